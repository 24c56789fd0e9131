#include "worksheet/GalleryStory.h"

#include <cctype>

#include "platform/net/Http.h"
#include "platform/net/Json.h"

namespace worksheet {

using nlohmann::json;

std::string storyText(const json& story, const char* key) {
    if (!story.is_object()) return {};
    auto it = story.find(key);
    return it == story.end() ? std::string() : rt::jsonText(*it);
}

namespace {
bool hasScheme(const std::string& s) {
    if (s.empty() || !std::isalpha(static_cast<unsigned char>(s[0]))) return false;
    for (unsigned char c : s) {
        if (c == ':') return true;
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return false;
    }
    return false;
}

// Backslashes count as separators too: some servers read them so.
bool hasDotDotSegment(const std::string& s) {
    size_t start = 0;
    while (start <= s.size()) {
        size_t end = s.find_first_of("/\\", start);
        if (end == std::string::npos) end = s.size();
        if (s.compare(start, end - start, "..") == 0 && end - start == 2) return true;
        start = end + 1;
    }
    return false;
}
}  // namespace

CoverAddress coverAddress(const std::string& serverBase, const json& story) {
    std::string name = storyText(story, "cover_url");
    if (name.empty() || name == "null") name = kNoCover;
    if (hasScheme(name)) return {{}, "cover_url berisi alamat lengkap " + quotedForLog(name)};
    if (name.front() == '/' || name.find("//") != std::string::npos)
        return {{}, "cover_url berisi \"//\" " + quotedForLog(name)};
    if (hasDotDotSegment(name))
        return {{}, "cover_url keluar dari folder cover " + quotedForLog(name)};
    return {serverBase + kCoverFolder + rt::percentEncode(name, "/"), {}};
}

std::string quotedForLog(const std::string& text) {
    return json(text).dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace worksheet
