#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "platform/core/TextBounds.h"

namespace rt {

// How deep a reply may nest its arrays and objects; a deeper one is not read.
inline constexpr int kJsonDepthLimit = 512;
// The whole text, uncut (for what is sent back or logged, where the log bounds it).
inline constexpr size_t kWholeText = std::string::npos;

// A reply's text read as JSON. Any JSON value counts, also a top-level null, number,
// text or array; text that is not JSON fails with the parser's message, and so do a
// number beyond a double (1e999) and nesting deeper than kJsonDepthLimit.
struct JsonResult {
    bool ok = false;
    nlohmann::json value;
    std::string error;  // the parser's message when !ok
};

JsonResult parseJson(const std::string& text);

// A value as a message shows it: a text as the text itself, a number by numberText
// (platform/core/NumberText.h), anything else (true, an object, an array) as its compact
// JSON; null as the empty text. At most `maxChars` characters, cut between whole
// characters and ending in "…" when cut (shortened, platform/core/TextBounds.h); levels
// nested deeper than kJsonDepthLimit show as "[…]" or "{…}".
std::string jsonText(const nlohmann::json& value, size_t maxChars = kShownChars);

}  // namespace rt
