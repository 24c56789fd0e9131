#pragma once

// What the network tests share: a recorder of a request's reports and a pump of Qt's
// events until the client is idle.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/net/DecodePool.h"
#include "platform/net/Http.h"
#include "tests/QtApp.h"
#include "tests/net/TestServer.h"
#include "tools/driver/NetCommands.h"
#include "tools/driver/Session.h"

namespace nettest {

// The reports of one request, in order: "httpStatus 200", "complete", "ioError", ...
struct Reports {
    std::vector<std::string> seen;
    std::string text;  // of the last report
    int status = 0;
    std::vector<rt::Binding> bound;

    // Records the reports of `r`, its handlers bound through `ctx`.
    void attach(rt::Context& ctx, rt::HttpRequest& r) {
        for (const char* type :
             {rt::ev::httpStatus, rt::ev::complete, rt::ev::ioError, rt::ev::securityError})
            bound.push_back(
                r.bind(ctx, type, std::string("record_") + type, [this, type](rt::Event& e) {
                    if (std::string(type) == rt::ev::httpStatus) {
                        status = e.code;
                        seen.push_back(std::string(type) + " " + std::to_string(e.code));
                    } else {
                        seen.push_back(type);
                        text = e.text;
                    }
                }));
    }
};

// A suite's one test server, started before its first test and stopped after its last;
// each test begins with the server's orders forgotten (a test that needs an empty store
// too calls s_server->restartEmpty()).
class WithTestServer : public ::testing::Test {
protected:
    // A session's options: the lesson talks to the suite's server and trusts its CA.
    static driver::Session::Options sessionOptions() {
        driver::Session::Options o;
        o.settings = s_server->lessonSettings();
        return o;
    }

    static void SetUpTestSuite() {
        ensureQtApp();
        s_server = new TestServer();
    }
    static void TearDownTestSuite() {
        delete s_server;
        s_server = nullptr;
    }
    void SetUp() override { s_server->reset(); }

    static inline TestServer* s_server = nullptr;
};

// A test's wall-clock bounds hold for a plain build; a build with the sanitizers checks
// every memory access and may take up to ten times as long.
#ifdef LESSON_SANITIZED
inline constexpr double kWallClockScale = 10;
#else
inline constexpr double kWallClockScale = 1;
#endif

// Runs Qt's events until every request of `client` has ended, and every picture of
// `pictures` is decoded (at most 20 s of wall-clock time: a real peer on 127.0.0.1
// answers in milliseconds).
inline void settle(rt::HttpClient& client, const rt::DecodePool* pictures = nullptr) {
    ASSERT_TRUE(driver::waitForRequests(client, 20000, pictures)) << "requests still under way";
}

}  // namespace nettest
