#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace rt {

// The most characters of a server's text that a popup's message, a card or a short field
// shows: the send popups hold this many of their widest letters at their smallest font,
// with the lines the worksheet adds after it, without scrolling.
inline constexpr size_t kShownChars = 450;
// The most bytes of one debug line.
inline constexpr size_t kLogLineBytes = 4000;

// The first `maxChars` characters of a UTF-8 text, cut between whole characters, and "…"
// after them when something was cut. A byte that is not UTF-8 counts as a character.
std::string shortened(std::string_view text, size_t maxChars);

// A debug line within kLogLineBytes: a longer one keeps its first bytes, cut between whole
// characters, and ends in "… (N byte)" with N the whole line's length.
std::string logExcerpt(std::string_view line);

}  // namespace rt
