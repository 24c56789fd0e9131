#include "tools/driver/NetCommands.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>

#include "platform/net/Http.h"
#include "tools/driver/Session.h"

namespace driver {

void processPendingEvents() {
    if (QCoreApplication::instance()) QCoreApplication::processEvents();
}

bool waitForRequests(rt::HttpClient& client, int limitMs) {
    if (!QCoreApplication::instance()) return client.underWay() == 0;
    QDeadlineTimer deadline(limitMs);
    // Wakes the wait below now and then, so that the deadline is looked at even while
    // no reply comes (a stalled server).
    QTimer wake;
    wake.start(10);  // ms
    while (client.underWay() > 0 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    return client.underWay() == 0;
}

void addNetCommands() {
    Session::addCommand(
        "net", [](Session& s, const std::vector<std::string>& args, const std::string&) {
            rt::HttpClient* client = s.runtime().net();
            if (!client) return s.error("net: the lesson has no HTTP client");
            int limitMs = args.empty() ? 30000 : std::stoi(args[0]);
            if (!waitForRequests(*client, limitMs))
                s.error("net: " + std::to_string(client->underWay()) +
                        " request(s) still under way after " + std::to_string(limitMs) + " ms");
        });
}

}  // namespace driver
