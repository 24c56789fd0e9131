#include "platform/core/TextBounds.h"

namespace rt {

namespace {
// A byte that continues a character begun before it.
bool continues(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The bytes of the character at `i`: its lead byte and the continuation bytes it asks
// for, or the one byte when they are not there.
size_t charLength(std::string_view s, size_t i) {
    const auto c = static_cast<unsigned char>(s[i]);
    size_t n = 1;
    if (c >= 0xC2 && c <= 0xDF)
        n = 2;
    else if (c >= 0xE0 && c <= 0xEF)
        n = 3;
    else if (c >= 0xF0 && c <= 0xF4)
        n = 4;
    if (s.size() - i < n) return 1;
    for (size_t k = 1; k < n; ++k)
        if (!continues(s[i + k])) return 1;
    return n;
}
}  // namespace

std::string shortened(std::string_view text, size_t maxChars) {
    // No more bytes than characters allowed: nothing to cut.
    if (text.size() <= maxChars) return std::string(text);
    size_t at = 0;
    for (size_t chars = 0; at < text.size(); ++chars) {
        if (chars == maxChars) return std::string(text.substr(0, at)) + "…";
        at += charLength(text, at);
    }
    return std::string(text);
}

std::string logExcerpt(std::string_view line) {
    if (line.size() <= kLogLineBytes) return std::string(line);
    size_t cut = kLogLineBytes;
    for (int back = 0; back < 3 && cut > 0 && continues(line[cut]); ++back) --cut;
    return std::string(line.substr(0, cut)) + "… (" + std::to_string(line.size()) + " byte)";
}

}  // namespace rt
