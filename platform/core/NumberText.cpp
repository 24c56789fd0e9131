/*
 * Formats a double through std::to_chars, choosing fixed notation for whole values.
 */
#include "platform/core/NumberText.h"

#include <charconv>
#include <cmath>

namespace rt {

std::string numberText(double v) {
    if (v == 0) return "0";  // -0 too
    // Ample room: a whole value here has at most 21 digits.
    char buf[64];
    bool whole = std::isfinite(v) && std::trunc(v) == v && std::fabs(v) < 1e21;
    auto r = whole ? std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed)
                   : std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

}  // namespace rt
