#pragma once

namespace rt {
class HttpClient;
class DecodePool;
}  // namespace rt

namespace driver {

class Session;

// The driver's command `net [MS]`: processes Qt's events until every request under way
// has ended, for at most MS milliseconds of wall-clock time (default 30000).
void addNetCommands(Session& session);

// Processes Qt's events until `client` has no request under way and every picture of
// `pictures` (the decode pool of the loaders), if given, is decoded and reported, or
// `limitMs` of wall-clock time have passed; returns whether all that ended. The virtual
// clock stands still: the reports run at the lesson's current time.
bool waitForRequests(rt::HttpClient& client, int limitMs, const rt::DecodePool* pictures = nullptr);

// Delivers whatever Qt has ready (finished replies among it) without waiting.
void processPendingEvents();

}  // namespace driver
