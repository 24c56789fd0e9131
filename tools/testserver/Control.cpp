/*
 * Keeps, for each request path, a queue of scripted answers, and carries out those that an
 * ordinary reply cannot express: stalls, resets, replies ended by the connection's close, and slow
 * bodies. The queues, the request log, the counts and the release counter share one mutex. A
 * stalled handler waits on the condition variable tied to that mutex, so other threads can go on
 * pushing and reading meanwhile. The functions that end a connection reach its socket through the
 * request's TLS object and do nothing for a request without one.
 */
#include "tools/testserver/Control.h"

#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>

#include <chrono>
#include <memory>
#include <set>
#include <stdexcept>
#include <thread>

namespace testserver {

namespace {
// Bytes written as pairs of hex digits ("ff00"): a body that is not UTF-8, which a JSON
// text cannot carry.
std::string fromHex(const std::string& hex) {
    if (hex.size() % 2) throw std::runtime_error("bodyHex has an odd number of digits");
    std::string out;
    for (size_t i = 0; i < hex.size(); i += 2) {
        size_t used = 0;
        int byte = std::stoi(hex.substr(i, 2), &used, 16);
        // stoi stops at the first character it cannot use, so "fg" gives used = 1 and is refused
        // here; a pair like "zz" makes stoi itself throw.
        if (used != 2) throw std::runtime_error("bodyHex holds a non-hex digit");
        out += static_cast<char>(byte);
    }
    return out;
}
}  // namespace

// Absent keys keep the struct's defaults; status, body and location stay empty, so the caller can
// tell "not given" from a given value. A value of the wrong JSON type throws from the library.
Override Override::fromJson(const nlohmann::json& j) {
    Override o;
    if (!j.is_object()) throw std::runtime_error("an entry is a JSON object");
    o.mode = j.value("mode", "normal");
    static const std::set<std::string> modes = {"normal", "drop", "dropAfterRead",
                                                "stall",  "slow", "close"};
    if (!modes.count(o.mode))
        throw std::runtime_error("mode is one of normal, drop, dropAfterRead, stall, slow, close");
    if (j.contains("status")) o.status = j.at("status").get<int>();
    if (j.contains("body")) o.body = j.at("body").get<std::string>();
    if (j.contains("bodyHex")) o.body = fromHex(j.at("bodyHex").get<std::string>());
    // Of body, bodyHex and bodyParts, the last one present in this order wins. [["ab", 3], ["c",
    // 1]] gives "abababc".
    if (j.contains("bodyParts")) {
        std::string body;
        for (const auto& part : j.at("bodyParts")) {
            const auto text = part.at(0).get<std::string>();
            for (auto n = part.at(1).get<size_t>(); n > 0; --n) body += text;
        }
        o.body = std::move(body);
    }
    o.type = j.value("type", o.type);
    if (j.contains("location")) o.location = j.at("location").get<std::string>();
    o.delayMs = j.value("delayMs", 0);
    // At least 1, because sendSlowly divides by it.
    o.chunks = std::max(1, j.value("chunks", 4));
    o.times = std::max(1, j.value("times", 1));
    o.closeNotify = j.value("closeNotify", true);
    return o;
}

void Control::push(const std::string& path, Override o) {
    std::lock_guard lock(m_mutex);
    m_next[path].push_back(std::move(o));
}

std::optional<Override> Control::take(const std::string& path) {
    return takeIf(path, {});
}

std::optional<Override> Control::takeIf(const std::string& path, const std::string& mode) {
    std::lock_guard lock(m_mutex);
    auto it = m_next.find(path);
    // Only the front entry is looked at: a match further back waits its turn, so entries are
    // served in the order they were pushed.
    if (it == m_next.end() || it->second.empty() ||
        (!mode.empty() && it->second.front().mode != mode))
        return std::nullopt;
    Override o = it->second.front();
    // The copy is made before the count drops. With times = 2 the first call leaves the entry with
    // 1 and the second removes it.
    if (--it->second.front().times <= 0) it->second.pop_front();
    return o;
}

void Control::reset() {
    {
        std::lock_guard lock(m_mutex);
        m_next.clear();
        m_log.clear();
        m_counts.clear();
    }
    // Called after the block above has let go of the mutex: releaseStalls locks it again, and a
    // std::mutex locked twice by one thread deadlocks.
    releaseStalls();
}

void Control::releaseStalls() {
    std::lock_guard lock(m_mutex);
    // A counter rather than a flag: each stall compares it with the value it saw on entry, so a
    // release ends the stalls already waiting and a later one waits for a release of its own.
    ++m_releases;
    m_wake.notify_all();
}

void Control::stopping() {
    std::lock_guard lock(m_mutex);
    // Not set back, even by reset: from here on a new stall returns without waiting.
    m_stopping = true;
    m_wake.notify_all();
}

namespace {
int socketOf(const httplib::Request& req) {
    return req.ssl ? SSL_get_fd(req.ssl) : -1;
}

bool peerClosed(int fd) {
    if (fd < 0) return false;
    // A timeout of 0 asks for the state without waiting. POLLRDHUP tells that the peer has shut
    // its sending side, without reading any bytes from the connection.
    pollfd p{fd, POLLRDHUP, 0};
    return ::poll(&p, 1, 0) > 0 && (p.revents & (POLLRDHUP | POLLHUP | POLLERR));
}
}  // namespace

void Control::stall(const httplib::Request& req, int capMs) {
    int fd = socketOf(req);
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(capMs);
    std::unique_lock lock(m_mutex);
    uint64_t releases = m_releases;
    while (releases == m_releases && !m_stopping && std::chrono::steady_clock::now() < until) {
        // Nothing signals m_wake when the peer closes, so the wait ends every 20 ms to look at the
        // socket. The mutex is free during the wait and held again for the checks.
        m_wake.wait_for(lock, std::chrono::milliseconds(20));
        if (peerClosed(fd)) break;
    }
}

void Control::logRequest(nlohmann::ordered_json entry) {
    std::lock_guard lock(m_mutex);
    // Past 500 entries the oldest go first: the 501st pushes out the 1st. The counts have no such
    // limit.
    m_log.push_back(std::move(entry));
    while (m_log.size() > 500) m_log.pop_front();
}

nlohmann::ordered_json Control::requests() const {
    std::lock_guard lock(m_mutex);
    nlohmann::ordered_json out = nlohmann::ordered_json::array();
    for (auto& e : m_log) out.push_back(e);
    return out;
}

void Control::countRequest(const std::string& path) {
    std::lock_guard lock(m_mutex);
    ++m_counts[path];
}

nlohmann::ordered_json Control::counts() const {
    std::lock_guard lock(m_mutex);
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    for (auto& [path, n] : m_counts) out[path] = n;
    return out;
}

void dropConnection(const httplib::Request& req) {
    int fd = socketOf(req);
    if (fd < 0) return;
    // A reset rather than an orderly close, and nothing more can be written: the reply
    // that the library sends after the handler goes nowhere.
    linger hard{1, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
    ::shutdown(fd, SHUT_RDWR);
}

void replyAndClose(const httplib::Request& req, int status, const std::string& type,
                   const std::string& body, bool closeNotify) {
    int fd = socketOf(req);
    if (fd < 0) return;
    // A status of 404 gives the line "HTTP/1.1 404 Reply".
    std::string reply = "HTTP/1.1 " + std::to_string(status) + " " +
                        (status == 200 ? "OK" : "Reply") + "\r\nContent-Type: " + type +
                        "\r\nConnection: close\r\n\r\n" + body;
    // The library's own request object holds the connection's TLS state.
    SSL* ssl = const_cast<SSL*>(req.ssl);
    for (size_t sent = 0; sent < reply.size();) {
        int n = SSL_write(ssl, reply.data() + sent, static_cast<int>(reply.size() - sent));
        // A failed write ends the loop, and the connection is still closed below.
        if (n <= 0) break;
        sent += static_cast<size_t>(n);
    }
    // A single call sends the close_notify without waiting for the peer's. Without it the client
    // cannot tell a finished body from one cut short.
    if (closeNotify) SSL_shutdown(ssl);
    ::shutdown(fd, SHUT_RDWR);
}

void sendSlowly(httplib::Response& res, int chunks, int delayMs) {
    // The provider runs after this function has returned, so the body and the offset live on the
    // heap, shared by the lambda's copies.
    auto body = std::make_shared<std::string>(std::move(res.body));
    res.body.clear();
    std::string type = res.get_header_value("Content-Type");
    if (type.empty()) type = "application/octet-stream";
    // The provider's setter adds a Content-Type of its own; the old one left in place would be
    // sent as well.
    res.headers.erase("Content-Type");
    // Rounded up: 10 bytes in 4 chunks give pieces of 3, 3, 3 and 1. A short body can take fewer
    // pieces: 5 bytes go as 2, 2, 1. The minimum of 1 covers an empty body.
    size_t piece = std::max<size_t>(1, (body->size() + chunks - 1) / chunks);
    auto offset = std::make_shared<size_t>(0);
    res.set_chunked_content_provider(type, [=](size_t, httplib::DataSink& sink) {
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        size_t len = std::min(piece, body->size() - *offset);
        if (len > 0) sink.write(body->data() + *offset, len);
        *offset += len;
        // An empty body gets here on the first call, after one delay and with nothing written.
        if (*offset >= body->size()) sink.done();
        return true;
    });
}

}  // namespace testserver
