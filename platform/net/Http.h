#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Events.h"

namespace rt {

// The reports of a request, in the order in which they can come: "httpStatus" once the
// server's status line is known (Event::code = the status), then exactly one of
// "complete" (Event::text = the reply's body, whatever the status; Event::code = the
// status again), "ioError" (no connection, a dropped connection, the transfer time-out)
// or "securityError" (TLS and other refusals of the connection, a redirect that may not be
// followed), both with Event::text = the error's text.
namespace ev {
inline constexpr const char* httpStatus = "httpStatus";
inline constexpr const char* complete = "complete";
inline constexpr const char* ioError = "ioError";
inline constexpr const char* securityError = "securityError";
}  // namespace ev

// Form fields in the order in which they are sent.
using Form = std::vector<std::pair<std::string, std::string>>;

// The body of a form-encoded POST: "name=value" pairs joined by "&", names and values
// percent-encoded as UTF-8 (everything except A-Z a-z 0-9 - . _ ~, a blank as %20).
std::string formBody(const Form& fields);
// Every byte outside A-Z a-z 0-9 - . _ ~ and the characters of `alsoKept` as %XX
// (upper-case hex); "%" itself is encoded unless `alsoKept` holds it.
std::string percentEncode(const std::string& utf8, std::string_view alsoKept = {});

// Whether a path has a ".." segment, with "/" and "\" both separating segments (some
// servers read a backslash so): a path that would climb out of the folder it starts in.
bool hasDotDotSegment(const std::string& path);

// A file name made safe for a Content-Disposition header: line breaks and other control
// characters, quotes and backslashes are dropped, so that a name cannot add headers or
// parts.
std::string headerSafeFileName(const std::string& name);

// One HTTP request and the object that the lesson binds its handlers to. The client does
// not keep it alive: whoever wants its reports holds it, and a report that arrives after
// the object is gone (or after its handlers were unbound) changes nothing.
class HttpRequest : public EventDispatcher {
public:
    enum class Method { Get, Post };
    enum class State { New, UnderWay, Ended };

    struct FilePart {
        std::string field;     // the part's field name, e.g. "file"
        std::string fileName;  // the name the server is told (made header-safe when sent)
        std::string bytes;     // the file's content
    };

    static std::shared_ptr<HttpRequest> get(std::string url);
    static std::shared_ptr<HttpRequest> postForm(std::string url, Form fields);
    // A multipart/form-data POST: the form variables, then the file part.
    static std::shared_ptr<HttpRequest> upload(std::string url, FilePart file, Form vars);

    Method method() const { return m_method; }
    const char* methodName() const { return m_method == Method::Get ? "GET" : "POST"; }
    const std::string& url() const { return m_url; }
    // The form's fields, or the variables of an upload.
    const Form& fields() const { return m_fields; }
    const std::optional<FilePart>& file() const { return m_file; }
    bool isForm() const { return m_method == Method::Post && !m_file; }
    // "application/x-www-form-urlencoded", "multipart/form-data", or empty for a GET.
    std::string contentType() const;
    // The form-encoded body of a form POST; empty otherwise.
    std::string body() const { return isForm() ? formBody(m_fields) : std::string(); }

    // Where a GET may be redirected to: addresses under this one (an address ending in
    // "/", a folder), on the same https server. Empty (the default): anywhere on the
    // request's own server (same host, same port). A POST follows no redirect.
    void setRedirectScope(std::string folder) { m_redirectScope = std::move(folder); }
    const std::string& redirectScope() const { return m_redirectScope; }

    State state() const { return m_state; }
    int id() const { return m_id; }          // given by the client when it starts; 0 before
    int status() const { return m_status; }  // the HTTP status once known, else 0

    std::string traceName() const override;

    // For the client that carries the request out.
    void markStarted(int id) {
        m_id = id;
        m_state = State::UnderWay;
    }
    void markEnded(int status) {
        m_status = status;
        m_state = State::Ended;
    }

private:
    HttpRequest(Method m, std::string url) : m_method(m), m_url(std::move(url)) {}

    Method m_method = Method::Get;
    std::string m_url{};
    Form m_fields{};
    std::optional<FilePart> m_file{};
    std::string m_redirectScope{};
    State m_state = State::New;
    int m_id = 0;
    int m_status = 0;
};

// Carries requests out over HTTPS. One client serves the whole run; its reports arrive
// on the app's one event loop, one after another.
class HttpClient {
public:
    virtual ~HttpClient() = default;
    // Starts the request. Throws std::runtime_error, and reports nothing, when it cannot
    // be started (an address that is not a valid https address, a request started before).
    virtual void start(const std::shared_ptr<HttpRequest>& request) = 0;
    // Requests started and not yet ended (also those whose object is gone).
    virtual int underWay() const = 0;
    // ms without a byte moving either way after which a request ends as an I/O failure;
    // for requests started from then on.
    virtual int transferTimeoutMs() const = 0;
    virtual void setTransferTimeoutMs(int ms) = 0;
};

}  // namespace rt
