#pragma once

#include <httplib.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace testserver {

// What the tests tell the server to answer, for the next requests to one path:
//   {"path": "/server_api/...", "status": 200, "body": "...", "type": "application/json",
//    "mode": "normal|drop|dropAfterRead|stall|slow|close", "delayMs": N, "chunks": N,
//    "times": N, "closeNotify": true|false, "location": "..."}
// normal: answers `body` with `status` (without `body`: the endpoint's own answer, with
//         `status` if given), after `delayMs` ms, its length in Content-Length;
// drop:   resets the connection as soon as the request's head is in, before its body is
//         read, without a byte of reply;
// dropAfterRead: reads the whole request, then resets the connection without a byte of
//         reply;
// stall:  keeps the connection open and answers nothing until the tests release the
//         stalls, the client gives up, or the server stops; then drops the connection;
// slow:   the answer of normal, its body sent in `chunks` pieces (default 4) with
//         `delayMs` ms before each (chunked coding);
// close:  the answer of normal without Content-Length or chunked coding, its end told by
//         the connection's close: a TLS close_notify first unless `closeNotify` is false.
// `location` adds a Location header (for redirects). `bodyHex` gives `body` as hex digits,
// two a byte, for a body that is not UTF-8; `bodyParts` as [[text, times], ...], each text
// repeated, for a body larger than an order may be.
// `times` (default 1) is how many requests the entry serves before the next one counts.
struct Override {
    std::string mode = "normal";
    std::optional<int> status;
    std::optional<std::string> body;
    std::optional<std::string> location;
    std::string type = "application/json; charset=utf-8";
    int delayMs = 0;  // ms
    int chunks = 4;
    int times = 1;
    bool closeNotify = true;

    static Override fromJson(const nlohmann::json& j);  // throws on a bad entry
};

class Control {
public:
    void push(const std::string& path, Override o);
    std::optional<Override> take(const std::string& path);
    // Takes the path's next entry only when it has the given mode (any mode when empty).
    std::optional<Override> takeIf(const std::string& path, const std::string& mode);
    // Forgets every entry and releases every stall.
    void reset();
    void releaseStalls();
    void stopping();

    // Blocks while the stall holds: until released, until the peer closes the
    // connection, or until `capMs` ms pass.
    void stall(const httplib::Request& req, int capMs = 600000);

    // Records a request as the server understood it (the tests read it back).
    void logRequest(nlohmann::ordered_json entry);
    nlohmann::ordered_json requests() const;
    // Counts a request to `path` as soon as its head is in, whatever happens to it then.
    void countRequest(const std::string& path);
    // {"path": requests received, ...}
    nlohmann::ordered_json counts() const;

private:
    mutable std::mutex m_mutex{};
    std::condition_variable m_wake{};
    std::map<std::string, std::deque<Override>> m_next{};
    uint64_t m_releases = 0;
    bool m_stopping = false;
    std::deque<nlohmann::ordered_json> m_log{};
    std::map<std::string, int> m_counts{};
};

// Ends the request's connection at once: the peer gets a reset, no reply.
void dropConnection(const httplib::Request& req);

// Writes the whole reply straight onto the request's TLS connection, framed by the
// connection's close alone (no Content-Length, no chunked coding), and closes the
// connection: after a TLS close_notify when `closeNotify`, else with a bare TCP close.
// The reply that the library tries to send after the handler goes nowhere.
void replyAndClose(const httplib::Request& req, int status, const std::string& type,
                   const std::string& body, bool closeNotify);

// Sends the response's body slowly: `chunks` pieces, `delayMs` ms before each.
void sendSlowly(httplib::Response& res, int chunks, int delayMs);

}  // namespace testserver
