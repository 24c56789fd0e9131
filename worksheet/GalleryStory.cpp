#include "worksheet/GalleryStory.h"

#include <cctype>

#include "platform/net/Http.h"
#include "platform/net/Json.h"

namespace worksheet {

using nlohmann::json;

std::string storyText(const json& story, const char* key, size_t maxChars) {
    if (!story.is_object()) return {};
    auto it = story.find(key);
    return it == story.end() ? std::string() : rt::jsonText(*it, maxChars);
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

// What may stand in a path as it is, besides A-Z a-z 0-9 - . _ ~: everything else (a
// blank, control characters, non-ASCII bytes, " < > \ ^ ` { | }, "%" and "#") is
// percent-encoded. "%" is encoded so that the name is read literally, "#" so that the
// address has no fragment and the server receives the whole name.
constexpr std::string_view kPathKept = "/!$&'()*+,;=:@";
// The query may also hold "?"; the escapes already in it are kept (queryPart).
constexpr std::string_view kQueryKept = "/?!$&'()*+,;=:@";

bool isHex(char c) {
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

// A query as the server wrote it: an escape "%XX" stays as it is, a lone "%" is encoded.
std::string queryPart(const std::string& q) {
    std::string out;
    size_t start = 0;
    for (size_t i = 0; i < q.size(); ++i) {
        if (q[i] != '%' || i + 2 >= q.size() || !isHex(q[i + 1]) || !isHex(q[i + 2])) continue;
        out += rt::percentEncode(q.substr(start, i - start), kQueryKept) + q.substr(i, 3);
        start = i + 3;
        i += 2;
    }
    return out + rt::percentEncode(q.substr(start), kQueryKept);
}
}  // namespace

CoverAddress coverAddress(const std::string& serverBase, const json& story) {
    std::string name = storyText(story, "cover_url", rt::kWholeText);
    if (name.empty() || name == "null") name = kNoCover;
    // The folder rule reads the path; what follows the first "?" is the query.
    size_t q = name.find('?');
    std::string path = name.substr(0, q);
    std::string query;
    if (q != std::string::npos) query.append("?").append(queryPart(name.substr(q + 1)));
    if (hasScheme(path)) return {{}, "cover_url berisi alamat lengkap " + quotedForLog(name)};
    if ((!path.empty() && path.front() == '/') || path.find("//") != std::string::npos)
        return {{}, "cover_url berisi \"//\" " + quotedForLog(name)};
    if (rt::hasDotDotSegment(path))
        return {{}, "cover_url keluar dari folder cover " + quotedForLog(name)};
    return {coverFolder(serverBase) + rt::percentEncode(path, kPathKept) + query, {}};
}

std::string coverFolder(const std::string& serverBase) {
    return serverBase + kCoverFolder;
}

std::string quotedForLog(const std::string& text) {
    return json(text).dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace worksheet
