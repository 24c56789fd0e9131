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
//    "mode": "normal|drop|stall|slow", "delayMs": N, "chunks": N, "times": N}
// normal: answers `body` with `status` (without `body`: the endpoint's own answer, with
//         `status` if given), after `delayMs` ms;
// drop:   closes the connection at once, without a byte of reply;
// stall:  keeps the connection open and answers nothing until the tests release the
//         stalls, the client gives up, or the server stops; then drops the connection;
// slow:   the answer of normal, its body sent in `chunks` pieces (default 4) with
//         `delayMs` ms before each.
// `times` (default 1) is how many requests the entry serves before the next one counts.
struct Override {
    std::string mode = "normal";
    std::optional<int> status;
    std::optional<std::string> body;
    std::string type = "application/json; charset=utf-8";
    int delayMs = 0;  // ms
    int chunks = 4;
    int times = 1;

    static Override fromJson(const nlohmann::json& j);  // throws on a bad entry
};

class Control {
public:
    void push(const std::string& path, Override o);
    std::optional<Override> take(const std::string& path);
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

private:
    mutable std::mutex m_mutex{};
    std::condition_variable m_wake{};
    std::map<std::string, std::deque<Override>> m_next{};
    uint64_t m_releases = 0;
    bool m_stopping = false;
    std::deque<nlohmann::ordered_json> m_log{};
};

// Ends the request's connection at once: the peer gets a reset, no reply.
void dropConnection(const httplib::Request& req);

// Sends the response's body slowly: `chunks` pieces, `delayMs` ms before each.
void sendSlowly(httplib::Response& res, int chunks, int delayMs);

}  // namespace testserver
