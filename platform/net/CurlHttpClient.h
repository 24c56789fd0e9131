#pragma once

#include <curl/curl.h>

#include <QSocketNotifier>
#include <QTemporaryFile>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/net/Http.h"

namespace rt {

// The HTTP client over libcurl's multi interface, driven from the app's one Qt event loop:
// libcurl tells which sockets to watch (QSocketNotifier) and when to call it back (QTimer);
// every report is dispatched on the main thread. HTTPS only, certificate and host checks
// always on.
//
// Each POST goes out once, on a connection of its own that is closed after it: libcurl
// never sends it again and it never follows a redirect (a 3xx is a reply like any other).
// A GET may reuse a connection and follows at most 5 redirects (301, 302, 303, 307, 308),
// each checked before it is followed: only within the request's redirect scope (by default
// its own server: https, the same host, the same port). A redirect anywhere else is not
// followed and ends the request as "securityError", the refused address in the trace; one
// redirect too many is an "ioError". A body is read whole whatever its framing
// (Content-Length, chunked, or up to the connection's close).
class CurlHttpClient : public HttpClient {
public:
    struct Config {
        // A PEM file of CA certificates trusted besides the system's (trial builds, the
        // driver's --ca, the tests). Empty: the system's alone.
        std::string caFile;
        // ms without any byte moving either way before a transfer counts as an I/O failure.
        int transferTimeoutMs = 60000;
        // The most bytes of a reply's body, as decoded: a longer one ends as an I/O failure
        // as soon as it is seen to be (by its Content-Length, or when its bytes pass the
        // bound). Far above any reply the lesson reads, a gallery list of 10,000 stories
        // among them; it keeps a hostile reply, or a small compressed one that unpacks to
        // gigabytes, from taking the memory and freezing the lesson while it is read.
        size_t maxReplyBytes = 32u << 20;
    };

    // Throws std::runtime_error when `caFile` is given and holds no certificate.
    explicit CurlHttpClient(Config config);
    ~CurlHttpClient() override;
    CurlHttpClient(const CurlHttpClient&) = delete;
    CurlHttpClient& operator=(const CurlHttpClient&) = delete;

    void start(const std::shared_ptr<HttpRequest>& request) override;
    int underWay() const override { return static_cast<int>(m_transfers.size()); }

    int transferTimeoutMs() const override { return m_config.transferTimeoutMs; }
    void setTransferTimeoutMs(int ms) override { m_config.transferTimeoutMs = ms; }
    const Config& config() const { return m_config; }
    // Where the "http", "http_done" and "http_fail" events go.
    void setTrace(std::function<void(nlohmann::json)> trace) { m_trace = std::move(trace); }

private:
    struct Transfer;
    // The notifiers of one socket that libcurl asked to watch.
    struct Watch {
        std::unique_ptr<QSocketNotifier> read{};
        std::unique_ptr<QSocketNotifier> write{};
    };

    static int onSocket(CURL* easy, curl_socket_t s, int what, void* client, void*);
    static int onTimer(CURLM*, long timeoutMs, void* client);
    void watch(curl_socket_t s, int what);
    void unwatch(curl_socket_t s);
    // Lets libcurl work on a socket (or on its time-outs), then ends what it finished.
    void act(curl_socket_t s, int events);
    void endFinished();
    // Takes the transfer out of libcurl and sends its reports; `code` is libcurl's result,
    // `idle` true when the transfer time-out ended it.
    void end(CURL* easy, CURLcode code, bool idle);
    // Sends the transfer on to `target`, on the same handle; false when libcurl cannot.
    bool follow(Transfer& t, const std::string& target);
    void trace(nlohmann::json e) const {
        if (m_trace) m_trace(std::move(e));
    }

    Config m_config{};
    // The system's CAs and the extra ones, PEM, in a file of this client's own (closed to
    // other users); not open: libcurl's own bundle.
    QTemporaryFile m_caBundle{};
    CURLM* m_multi = nullptr;
    QTimer m_timer{};  // libcurl's own time-outs
    std::map<curl_socket_t, Watch> m_watches{};
    std::map<CURL*, std::shared_ptr<Transfer>> m_transfers{};
    int m_nextId = 1;
    std::function<void(nlohmann::json)> m_trace{};
};

// Why a GET of `from` may not follow a redirect to `target` (an absolute address), or the
// empty text when it may: `target` must be https on the same host (letters in any case)
// and port as `from`. With a `scope` (an address; its path up to its last "/" is the
// folder), `target` must also lie on the scope's server, its decoded path under the
// folder with no ".." segment in the rest (hasDotDotSegment), so that no escape such as
// "%2e%2e", "..%2f" or "..%5c" leaves it.
std::string redirectRefusal(const std::string& from, const std::string& target,
                            const std::string& scope);

// A client whose trace goes to the player `ctx` (which must outlive it).
std::unique_ptr<CurlHttpClient> tracedClient(Context& ctx, CurlHttpClient::Config config);

}  // namespace rt
