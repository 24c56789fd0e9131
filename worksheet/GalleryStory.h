#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "platform/core/TextBounds.h"

namespace worksheet {

// The folder of the covers on the server, under its base address.
inline constexpr const char* kCoverFolder = "/server_api/cerita/uploads/cover/";
// The cover loaded for a story that names none.
inline constexpr const char* kNoCover = "no-image.png";

// The most characters of a story's text that the detail view shows.
inline constexpr size_t kStoryChars = 100000;

// A key of a story as the screen shows it: the empty text when the story is not an
// object or the key is missing or null, a text as itself, any other value as its JSON;
// at most `maxChars` characters, as rt::jsonText cuts them.
std::string storyText(const nlohmann::json& story, const char* key,
                      size_t maxChars = rt::kShownChars);

// Where a story's cover is loaded from: the server's base address, the cover folder and
// the story's `cover_url`, or the placeholder when `cover_url` is missing, null, empty or
// "null". `cover_url` names a file inside the cover folder, and what follows its first
// "?" is sent as the query. A scheme, a "//" (also one made by a leading "/") or a ".."
// segment in the path would take the request elsewhere and is refused. Only what may not
// stand in an address is percent-encoded (a blank, control characters, non-ASCII bytes,
// " < > \ ^ ` { | }), and "%" and "#" in the path too, so that the name reaches the
// server as it was stored; the address never has a fragment.
struct CoverAddress {
    std::string url;      // empty when refused
    std::string refusal;  // why it was refused, for the debug log
};
CoverAddress coverAddress(const std::string& serverBase, const nlohmann::json& story);
// The cover folder's address on the server: a cover load follows a redirect only to an
// address under it, so that a cover's bytes come from the folder alone.
std::string coverFolder(const std::string& serverBase);

// A value quoted for the debug log, so that a line break in it cannot start a new line.
std::string quotedForLog(const std::string& text);

}  // namespace worksheet
