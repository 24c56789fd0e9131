#include "platform/net/CurlHttpClient.h"

#include <QSocketNotifier>
#include <cctype>
#include <fstream>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace rt {

namespace {

// Whether `s` is UTF-8 as the JSON writer accepts it (no overlong forms, no surrogates).
bool validUtf8(const std::string& s) {
    const size_t n = s.size();
    for (size_t i = 0; i < n;) {
        auto c = static_cast<unsigned char>(s[i]);
        size_t more = 0;
        unsigned char lo = 0x80, hi = 0xBF;  // the range of the byte after the first
        if (c >= 0xC2 && c <= 0xDF) {
            more = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            more = 2;
            if (c == 0xE0) lo = 0xA0;
            if (c == 0xED) hi = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            more = 3;
            if (c == 0xF0) lo = 0x90;
            if (c == 0xF4) hi = 0x8F;
        } else if (c >= 0x80) {
            return false;
        }
        if (n - i <= more) return false;
        for (size_t k = 1; k <= more; ++k) {
            auto b = static_cast<unsigned char>(s[i + k]);
            if (k == 1 ? (b < lo || b > hi) : (b & 0xC0) != 0x80) return false;
        }
        i += more + 1;
    }
    return true;
}

// A text for the trace, which must be UTF-8.
std::string traceText(const std::string& s) {
    return validUtf8(s) ? s : "(not UTF-8, " + std::to_string(s.size()) + " bytes)";
}

std::string fileContentType(const std::string& name) {
    auto dot = name.rfind('.');
    std::string ext = dot == std::string::npos ? "" : name.substr(dot + 1);
    for (auto& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext == "png") return "image/png";
    if (ext == "jpg" || ext == "jpeg") return "image/jpeg";
    return "application/octet-stream";
}

std::string readWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void initCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
            throw std::runtime_error("libcurl cannot be set up");
    });
}

// Throws unless `url` is a valid https address with a host.
void checkAddress(const std::string& url) {
    std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> u(curl_url(), &curl_url_cleanup);
    if (!u || curl_url_set(u.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK)
        throw std::runtime_error("not a valid address: " + url);
    char* scheme = nullptr;
    char* host = nullptr;
    bool https = curl_url_get(u.get(), CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
                 std::string(scheme) == "https";
    bool hasHost = curl_url_get(u.get(), CURLUPART_HOST, &host, 0) == CURLUE_OK && *host;
    curl_free(scheme);
    curl_free(host);
    if (!hasHost) throw std::runtime_error("not a valid address: " + url);
    if (!https) throw std::runtime_error("only https addresses are allowed: " + url);
}

// The parts of an absolute address that decide where a request goes; `ok` false when it
// is none. The path is decoded (an escape that decodes to a control character makes the
// address none) after libcurl took out its "." and ".." segments.
struct Place {
    bool ok = false;
    std::string scheme, host, port, path;
};

Place placeOf(const std::string& url) {
    Place p;
    std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> u(curl_url(), &curl_url_cleanup);
    if (!u || curl_url_set(u.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) return p;
    auto part = [&](CURLUPart which, unsigned flags, std::string& out) {
        char* v = nullptr;
        if (curl_url_get(u.get(), which, &v, flags) != CURLUE_OK) return false;
        out = v;
        curl_free(v);
        return true;
    };
    if (!part(CURLUPART_SCHEME, 0, p.scheme) || !part(CURLUPART_HOST, 0, p.host) ||
        !part(CURLUPART_PORT, CURLU_DEFAULT_PORT, p.port) ||
        !part(CURLUPART_PATH, CURLU_URLDECODE, p.path))
        return p;
    for (auto* s : {&p.scheme, &p.host})
        for (auto& c : *s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    p.ok = true;
    return p;
}

// The redirects a GET follows.
bool followable(long status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}
constexpr size_t kMaxRedirects = 5;

// Refusals of the connection by TLS, and of an address that is not https.
bool securityFailure(CURLcode code) {
    switch (code) {
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_CRL_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        case CURLE_SSL_INVALIDCERTSTATUS:
        case CURLE_SSL_ENGINE_NOTFOUND:
        case CURLE_SSL_ENGINE_SETFAILED:
        case CURLE_SSL_ENGINE_INITFAILED:
        case CURLE_USE_SSL_FAILED:
        case CURLE_UNSUPPORTED_PROTOCOL:
            return true;
        default:
            return false;
    }
}

}  // namespace

std::string redirectRefusal(const std::string& from, const std::string& target,
                            const std::string& scope) {
    Place to = placeOf(target);
    if (!to.ok) return "not a valid address";
    if (to.scheme != "https") return "not an https address";
    Place here = placeOf(from);
    if (!here.ok || to.host != here.host || to.port != here.port) return "another server";
    if (scope.empty()) return {};
    Place folder = placeOf(scope);
    if (!folder.ok || to.host != folder.host || to.port != folder.port) return "another server";
    std::string under = folder.path.substr(0, folder.path.rfind('/') + 1);
    if (to.path.compare(0, under.size(), under) != 0 ||
        hasDotDotSegment(to.path.substr(under.size())))
        return "outside " + under;
    return {};
}

struct CurlHttpClient::Transfer {
    std::weak_ptr<HttpRequest> request{};
    int id = 0;
    bool get = false;
    std::string url{};    // the address asked for last (the request's, or a redirect's)
    std::string scope{};  // where redirects may go (HttpRequest::redirectScope)
    std::vector<std::string> redirects{};  // the addresses redirected to, in order
    int timeoutMs = 0;  // ms without a byte moving before the transfer ends as an I/O failure
    CURL* easy = nullptr;
    curl_mime* mime = nullptr;
    curl_slist* headers = nullptr;
    std::string postBody{};
    std::string body{};  // the reply's body as it comes
    size_t maxBody = 0;  // bytes
    bool tooLarge = false;
    char error[CURL_ERROR_SIZE] = {};
    curl_off_t sent = 0;  // bytes of the request body sent so far
    // The transfer time-out, started again whenever a byte moves. It may be the timer whose
    // signal ends the transfer, so it goes once that signal is handled.
    QTimer* idle = new QTimer();

    ~Transfer() {
        idle->stop();
        idle->deleteLater();
        if (easy) curl_easy_cleanup(easy);
        if (mime) curl_mime_free(mime);
        if (headers) curl_slist_free_all(headers);
    }

    void moved() { idle->start(timeoutMs); }

    static size_t onBody(char* data, size_t, size_t n, void* self) {
        auto* t = static_cast<Transfer*>(self);
        if (n > t->maxBody - t->body.size()) {
            t->tooLarge = true;
            return 0;  // ends the transfer
        }
        t->body.append(data, n);
        t->moved();
        return n;
    }
    static size_t onHeader(char*, size_t, size_t n, void* self) {
        static_cast<Transfer*>(self)->moved();
        return n;
    }
    static int onProgress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t ulNow) {
        auto* t = static_cast<Transfer*>(self);
        if (ulNow != t->sent) {
            t->sent = ulNow;
            t->moved();
        }
        return 0;
    }
};

CurlHttpClient::CurlHttpClient(Config config) : m_config(std::move(config)) {
    initCurlOnce();
    if (!m_config.caFile.empty()) {
        std::string extra = readWhole(m_config.caFile);
        if (extra.find("-----BEGIN CERTIFICATE-----") == std::string::npos)
            throw std::runtime_error("no CA certificate can be read from " + m_config.caFile);
        // libcurl takes one bundle: the system's, as libcurl finds it, then the extra CAs.
        std::string system;
        if (CURL* probe = curl_easy_init()) {
            char* path = nullptr;
            if (curl_easy_getinfo(probe, CURLINFO_CAINFO, &path) == CURLE_OK && path)
                system = readWhole(path);
            curl_easy_cleanup(probe);
        }
        const std::string bundle = system + "\n" + extra;
        if (!m_caBundle.open() ||
            m_caBundle.write(bundle.data(), static_cast<qint64>(bundle.size())) !=
                static_cast<qint64>(bundle.size()) ||
            !m_caBundle.flush())
            throw std::runtime_error("the CA bundle cannot be written");
    }
    m_multi = curl_multi_init();
    if (!m_multi) throw std::runtime_error("libcurl cannot be set up");
    curl_multi_setopt(m_multi, CURLMOPT_SOCKETFUNCTION, &CurlHttpClient::onSocket);
    curl_multi_setopt(m_multi, CURLMOPT_SOCKETDATA, this);
    curl_multi_setopt(m_multi, CURLMOPT_TIMERFUNCTION, &CurlHttpClient::onTimer);
    curl_multi_setopt(m_multi, CURLMOPT_TIMERDATA, this);
    m_timer.setSingleShot(true);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { act(CURL_SOCKET_TIMEOUT, 0); });
}

CurlHttpClient::~CurlHttpClient() {
    // Transfers still under way end here without a report.
    for (auto& [easy, t] : m_transfers) curl_multi_remove_handle(m_multi, easy);
    m_transfers.clear();
    curl_multi_cleanup(m_multi);
    m_watches.clear();
}

int CurlHttpClient::onSocket(CURL*, curl_socket_t s, int what, void* client, void*) {
    auto* self = static_cast<CurlHttpClient*>(client);
    if (what == CURL_POLL_REMOVE)
        self->unwatch(s);
    else
        self->watch(s, what);
    return 0;
}

int CurlHttpClient::onTimer(CURLM*, long timeoutMs, void* client) {
    // libcurl is not called back from within its own callback: the timer does it.
    auto* self = static_cast<CurlHttpClient*>(client);
    if (timeoutMs < 0)
        self->m_timer.stop();
    else
        self->m_timer.start(static_cast<int>(timeoutMs));
    return 0;
}

void CurlHttpClient::watch(curl_socket_t s, int what) {
    Watch& w = m_watches[s];
    auto notifier = [this, s](QSocketNotifier::Type type, int events) {
        auto n = std::make_unique<QSocketNotifier>(s, type);
        QObject::connect(n.get(), &QSocketNotifier::activated,
                         [this, s, events] { act(s, events); });
        return n;
    };
    bool in = what == CURL_POLL_IN || what == CURL_POLL_INOUT;
    bool out = what == CURL_POLL_OUT || what == CURL_POLL_INOUT;
    if (in && !w.read) w.read = notifier(QSocketNotifier::Read, CURL_CSELECT_IN);
    if (out && !w.write) w.write = notifier(QSocketNotifier::Write, CURL_CSELECT_OUT);
    if (w.read) w.read->setEnabled(in);
    if (w.write) w.write->setEnabled(out);
}

void CurlHttpClient::unwatch(curl_socket_t s) {
    auto it = m_watches.find(s);
    if (it == m_watches.end()) return;
    // A notifier may be the one whose signal is being handled: it goes once that is over.
    for (auto* n : {it->second.read.release(), it->second.write.release()}) {
        if (!n) continue;
        n->setEnabled(false);
        n->deleteLater();
    }
    m_watches.erase(it);
}

void CurlHttpClient::act(curl_socket_t s, int events) {
    int running = 0;
    curl_multi_socket_action(m_multi, s, events, &running);
    endFinished();
}

void CurlHttpClient::endFinished() {
    std::vector<std::pair<CURL*, CURLcode>> finished;
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(m_multi, &left))
        if (msg->msg == CURLMSG_DONE) finished.emplace_back(msg->easy_handle, msg->data.result);
    for (auto& [easy, code] : finished) end(easy, code, false);
}

void CurlHttpClient::start(const std::shared_ptr<HttpRequest>& request) {
    if (!request) throw std::runtime_error("no request");
    if (request->state() != HttpRequest::State::New)
        throw std::runtime_error("the request was started before");
    checkAddress(request->url());

    auto t = std::make_shared<Transfer>();
    t->easy = curl_easy_init();
    if (!t->easy) throw std::runtime_error("libcurl cannot start a request");
    CURL* easy = t->easy;
    int id = m_nextId++;
    t->request = request;
    t->id = id;
    t->timeoutMs = m_config.transferTimeoutMs;
    t->get = request->method() == HttpRequest::Method::Get;
    t->url = request->url();
    t->scope = request->redirectScope();

    curl_easy_setopt(easy, CURLOPT_URL, request->url().c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_PROXY,
                     "");  // straight to the server, whatever proxy the environment names
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t->error);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::onBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, t.get());
    t->maxBody = m_config.maxReplyBytes;
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t->maxBody));
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Transfer::onHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, t.get());
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &Transfer::onProgress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, t.get());
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    // Never lower the checks: the peer proves who it is with a certificate that leads to a
    // trusted CA and names the host. No TLS error is ever ignored.
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    // The CAs come from one bundle file, which libcurl reads into a certificate store once
    // and keeps for the connections that follow (a CA folder or a bundle in memory would
    // be read again for each connection, some 30 ms of the main thread).
    if (m_caBundle.isOpen()) {
        const QByteArray path = m_caBundle.fileName().toLocal8Bit();
        curl_easy_setopt(easy, CURLOPT_CAINFO, path.constData());  // libcurl copies it
    }
    curl_easy_setopt(easy, CURLOPT_CAPATH, nullptr);

    nlohmann::json e = {{"ev", "http"},
                        {"id", id},
                        {"method", request->methodName()},
                        {"url", traceText(request->url())}};
    if (request->method() == HttpRequest::Method::Get) {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
        // Redirects are followed here, one by one, each checked first (end()).
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    } else {
        // Once on the wire and no more: a connection of its own, closed after the reply, so
        // that libcurl never sends the request again on a fresh connection when a reused one
        // turns out dead. A 3xx reply is a reply like any other.
        curl_easy_setopt(easy, CURLOPT_FRESH_CONNECT, 1L);
        curl_easy_setopt(easy, CURLOPT_FORBID_REUSE, 1L);
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
        // The body goes at once, without waiting for a "100 Continue".
        t->headers = curl_slist_append(t->headers, "Expect:");
        if (request->isForm()) {
            t->postBody = request->body();
            t->headers =
                curl_slist_append(t->headers, "Content-Type: application/x-www-form-urlencoded");
            curl_easy_setopt(easy, CURLOPT_POST, 1L);
            curl_easy_setopt(easy, CURLOPT_POSTFIELDS, t->postBody.data());
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                             static_cast<curl_off_t>(t->postBody.size()));
            e["type"] = request->contentType();
            e["body"] = t->postBody;
        } else {
            t->mime = curl_mime_init(easy);
            nlohmann::json fields = nlohmann::json::object();
            for (auto& [name, value] : request->fields()) {
                curl_mimepart* part = curl_mime_addpart(t->mime);
                curl_mime_name(part, headerSafeFileName(name).c_str());
                curl_mime_data(part, value.data(), value.size());
                fields[traceText(name)] = traceText(value);
            }
            const auto& file = *request->file();
            std::string safeName = headerSafeFileName(file.fileName);
            curl_mimepart* part = curl_mime_addpart(t->mime);
            curl_mime_name(part, headerSafeFileName(file.field).c_str());
            curl_mime_filename(part, safeName.c_str());
            curl_mime_type(part, fileContentType(safeName).c_str());
            curl_mime_data(part, file.bytes.data(), file.bytes.size());
            curl_easy_setopt(easy, CURLOPT_MIMEPOST, t->mime);
            e["type"] = request->contentType();
            e["fields"] = fields;
            e["field"] = traceText(file.field);
            e["file"] = traceText(safeName);
            e["size"] = file.bytes.size();
        }
    }
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, t->headers);

    t->idle->setSingleShot(true);
    QObject::connect(t->idle, &QTimer::timeout, [this, easy] { end(easy, CURLE_OK, true); });
    if (curl_multi_add_handle(m_multi, easy) != CURLM_OK)
        throw std::runtime_error("libcurl cannot start a request");
    t->moved();
    request->markStarted(id);
    m_transfers[easy] = std::move(t);
    trace(std::move(e));
}

bool CurlHttpClient::follow(Transfer& t, const std::string& target) {
    curl_multi_remove_handle(m_multi, t.easy);
    t.url = target;
    t.redirects.push_back(target);
    t.body.clear();
    t.error[0] = 0;
    curl_easy_setopt(t.easy, CURLOPT_URL, target.c_str());
    if (curl_multi_add_handle(m_multi, t.easy) != CURLM_OK) return false;
    t.moved();
    return true;
}

void CurlHttpClient::end(CURL* easy, CURLcode code, bool idle) {
    auto it = m_transfers.find(easy);
    if (it == m_transfers.end()) return;
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);

    const char* outcome = ev::complete;
    std::string text;
    std::string refused;  // a redirect's address that was not followed
    if (idle) {
        outcome = ev::ioError;
        text = "transfer timed out: nothing received for " + std::to_string(it->second->timeoutMs) +
               " ms";
    } else if (code != CURLE_OK) {
        outcome = securityFailure(code) ? ev::securityError : ev::ioError;
        const Transfer& failed = *it->second;
        text = failed.error[0] ? std::string(failed.error) : std::string(curl_easy_strerror(code));
        if (failed.tooLarge || code == CURLE_FILESIZE_EXCEEDED)
            text = "reply larger than " + std::to_string(failed.maxBody) + " bytes";
    } else if (char* location = nullptr;
               it->second->get && followable(status) &&
               curl_easy_getinfo(easy, CURLINFO_REDIRECT_URL, &location) == CURLE_OK && location) {
        Transfer& t = *it->second;
        const std::string target = location;
        const std::string why = redirectRefusal(t.url, target, t.scope);
        if (!why.empty()) {
            outcome = ev::securityError;
            text = "redirect not followed (" + why + "): " + target;
            refused = target;
        } else if (t.redirects.size() >= kMaxRedirects) {
            outcome = ev::ioError;
            text = "more than " + std::to_string(kMaxRedirects) + " redirects: " + target;
            refused = target;
        } else if (follow(t, target)) {
            return;
        } else {
            outcome = ev::ioError;
            text = "libcurl cannot follow the redirect to " + target;
        }
    }

    std::shared_ptr<Transfer> t = std::move(it->second);
    m_transfers.erase(it);
    curl_multi_remove_handle(m_multi, easy);

    nlohmann::json redirects = nlohmann::json::array();
    for (auto& r : t->redirects) redirects.push_back(traceText(r));
    if (outcome == ev::complete) {
        nlohmann::json done = {{"ev", "http_done"}, {"id", t->id}, {"status", status}};
        if (!t->redirects.empty()) done["redirects"] = redirects;
        if (validUtf8(t->body))
            done["body"] = t->body;
        else
            done["bytes"] = t->body.size();
        trace(std::move(done));
    } else {
        nlohmann::json fail = {{"ev", "http_fail"},
                               {"id", t->id},
                               {"kind", outcome == ev::ioError ? "io" : "security"},
                               {"text", traceText(text)}};
        if (status) fail["status"] = status;
        if (!t->redirects.empty()) fail["redirects"] = redirects;
        if (!refused.empty()) fail["refused"] = traceText(refused);
        trace(std::move(fail));
    }

    // Held while its handlers run, so that a handler may drop the last reference.
    const std::weak_ptr<HttpRequest> listened = t->request;
    std::shared_ptr<HttpRequest> request = listened.lock();
    std::string body = std::move(t->body);
    t.reset();
    if (!request) return;
    request->markEnded(static_cast<int>(status));
    if (status) {
        Event e;
        e.type = ev::httpStatus;
        e.code = static_cast<int>(status);
        request->dispatch(e);
        // Let go of here: a status handler that dropped the last reference has taken the
        // request down with it, and wants nothing more from it.
        request.reset();
        request = listened.lock();
        if (!request) return;
    }
    Event e;
    e.type = outcome;
    e.code = static_cast<int>(status);
    e.text = outcome == ev::complete ? std::move(body) : text;
    request->dispatch(e);
}

std::unique_ptr<CurlHttpClient> tracedClient(Context& ctx, CurlHttpClient::Config config) {
    auto client = std::make_unique<CurlHttpClient>(std::move(config));
    client->setTrace([&ctx](nlohmann::json e) { ctx.trace(std::move(e)); });
    return client;
}

}  // namespace rt
