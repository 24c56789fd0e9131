#include "tools/driver/NetCommands.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>

#include "platform/net/DecodePool.h"
#include "platform/net/Http.h"
#include "tools/driver/Session.h"

namespace driver {

void processPendingEvents() {
    if (QCoreApplication::instance()) QCoreApplication::processEvents();
}

namespace {
// Requests still under way, or pictures of ended ones still being decoded.
bool busy(const rt::HttpClient& client, const rt::DecodePool* pictures) {
    return client.underWay() > 0 || (pictures && pictures->pending() > 0);
}
}  // namespace

bool waitForRequests(rt::HttpClient& client, int limitMs, const rt::DecodePool* pictures) {
    if (!QCoreApplication::instance()) return !busy(client, pictures);
    QDeadlineTimer deadline(limitMs);
    // Wakes the wait below now and then, so that the deadline is looked at even while
    // no reply comes (a stalled server).
    QTimer wake;
    wake.start(10);  // ms
    while (busy(client, pictures) && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    return !busy(client, pictures);
}

void addNetCommands(Session& session) {
    session.addCommand(
        "net", [](Session& s, const std::vector<std::string>& args, const std::string&) {
            rt::HttpClient* client = s.runtime().net();
            if (!client) return s.error("net: the lesson has no HTTP client");
            int limitMs = args.empty() ? 30000 : std::stoi(args[0]);
            if (!waitForRequests(*client, limitMs, &s.runtime().decodePool()))
                s.error("net: " + std::to_string(client->underWay()) +
                        " request(s) still under way after " + std::to_string(limitMs) + " ms");
        });
}

}  // namespace driver
