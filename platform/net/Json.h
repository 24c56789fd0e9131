#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace rt {

// A reply's text read as JSON. Any JSON value counts, also a top-level null, number,
// text or array; only text that is not JSON fails, with the parser's message.
struct JsonResult {
    bool ok = false;
    nlohmann::json value;
    std::string error;  // the parser's message when !ok
};

JsonResult parseJson(const std::string& text);

// A value as a message shows it: a text as the text itself, a number by numberText
// (platform/core/NumberText.h), anything else (true, an object, an array) as its compact
// JSON; null as the empty text.
std::string jsonText(const nlohmann::json& value);

}  // namespace rt
