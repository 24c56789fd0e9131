#pragma once

#include <string>

namespace rt {

// A number as the lesson writes it: a whole number below 1e21 in digits without a fraction
// ("7", "1000", also for 7.0 and 1e3; "0" for -0), any other number in its shortest form
// that reads back as the same number ("2.5", "73.33333333333333", "1e-04", "1e+21").
std::string numberText(double v);

}  // namespace rt
