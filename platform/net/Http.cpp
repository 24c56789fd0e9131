/*
 * Builds the request objects that a client carries out, and the text helpers for their bodies and
 * names. A factory fixes the method and address, then moves in the fields and file; that choice
 * later decides the content type and whether a form body exists. The body is built from the stored
 * fields on each call, with both halves of a pair percent-encoded, so "=" and "&" inside a value
 * cannot split it.
 */
#include "platform/net/Http.h"

namespace rt {

std::string percentEncode(const std::string& utf8, std::string_view alsoKept) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(utf8.size());
    // Unsigned, so a byte above 0x7F stays positive and c >> 4 indexes within the 16 digits: 0xC3
    // gives "%C3".
    for (unsigned char c : utf8) {
        bool kept = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                    c == '-' || c == '.' || c == '_' || c == '~' ||
                    alsoKept.find(static_cast<char>(c)) != std::string_view::npos;
        if (kept) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0xF];
        }
    }
    return out;
}

std::string formBody(const Form& fields) {
    std::string body;
    for (auto& [name, value] : fields) {
        // Even an empty first pair leaves "=" in the body, so later pairs still get their "&".
        if (!body.empty()) body += '&';
        body += percentEncode(name);
        body += '=';
        body += percentEncode(value);
    }
    return body;
}

bool hasDotDotSegment(const std::string& path) {
    size_t start = 0;
    // With "a/", start reaches size() and the empty last segment is compared too; find_first_of
    // and compare both accept that position.
    while (start <= path.size()) {
        size_t end = path.find_first_of("/\\", start);
        if (end == std::string::npos) end = path.size();
        if (path.compare(start, end - start, "..") == 0 && end - start == 2) return true;
        start = end + 1;
    }
    return false;
}

std::string headerSafeFileName(const std::string& name) {
    std::string out;
    for (unsigned char c : name)
        if (c >= 0x20 && c != 0x7F && c != '"' && c != '\\') out += static_cast<char>(c);
    return out;
}

std::shared_ptr<HttpRequest> HttpRequest::get(std::string url) {
    // The constructor is private, so std::make_shared could not call it.
    return std::shared_ptr<HttpRequest>(new HttpRequest(Method::Get, std::move(url)));
}

std::shared_ptr<HttpRequest> HttpRequest::postForm(std::string url, Form fields) {
    auto r = std::shared_ptr<HttpRequest>(new HttpRequest(Method::Post, std::move(url)));
    r->m_fields = std::move(fields);
    return r;
}

std::shared_ptr<HttpRequest> HttpRequest::upload(std::string url, FilePart file, Form vars) {
    auto r = std::shared_ptr<HttpRequest>(new HttpRequest(Method::Post, std::move(url)));
    r->m_fields = std::move(vars);
    r->m_file = std::move(file);
    return r;
}

std::string HttpRequest::contentType() const {
    if (m_method == Method::Get) return {};
    return m_file ? "multipart/form-data" : "application/x-www-form-urlencoded";
}

std::string HttpRequest::traceName() const {
    // The address without its scheme and host, enough to tell requests apart.
    std::string path = m_url;
    if (auto scheme = path.find("://"); scheme != std::string::npos) {
        auto slash = path.find('/', scheme + 3);
        path = slash == std::string::npos ? "/" : path.substr(slash);
    }
    return std::string("(http ") + methodName() + " " + path + ")";
}

}  // namespace rt
