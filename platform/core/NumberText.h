#pragma once

#include <string>

namespace rt {

// A number as the lesson writes it: a whole number without a fraction ("7", "1000", also
// for 7.0 and 1e3; "0" for -0), any other number in its shortest form that reads back as
// the same number ("2.5", "73.33333333333333"). Whole numbers from 1e21 up and numbers
// below 1e-6 keep their exponent ("1e+21"), which is shorter than writing them out.
std::string numberText(double v);

}  // namespace rt
