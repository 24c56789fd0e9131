// The driver's side of the network: the lesson's client pointed at the test server with
// --base and --ca, the trace of each request, and the commands that deliver the replies.
#include <gtest/gtest.h>

#include <QElapsedTimer>

#include "tests/net/NetTestSupport.h"
#include "tests/net/TestServer.h"
#include "tools/driver/Session.h"

namespace {

using nettest::Reports;
using nlohmann::json;

// Each path is used twice: appended to base() for the request's address, and as the "path" of an
// order to the test server, which is how an order finds its request.
const std::string kDiag = "/server_api/nilai_cerita/save_diagnostik.php";
const std::string kUpload = "/server_api/cerita/upload_cover.php";

// The name holds letters outside ASCII, so comparing the traced body with rt::formBody() also
// covers characters of several bytes.
rt::Form pupil() {
    return {{"nis", "0042"},
            {"nama", "Siti Ñur Ā"},
            {"kelas", "5A"},
            {"sekolah", "SDN 1"},
            {"nilai", "80"}};
}

// Each test gets a session of its own, so its counts of traced events start from zero. The
// handlers keep the address of the Reports they fill, so a test's Reports must live until its
// request has made its last report.
class DriverNet : public nettest::WithTestServer {
protected:
    void SetUp() override {
        WithTestServer::SetUp();
        driver::Session::Options o = sessionOptions();
        m_session = std::make_unique<driver::Session>(o);
    }

    // Starts a request through the lesson's own client; the test holds it, as the lesson
    // does, since the client reports only to requests that someone still holds.
    void start(std::shared_ptr<rt::HttpRequest> r, Reports& rep) {
        // Bound before the request starts, so that no report can come before its handler.
        rep.attach(m_session->runtime(), *r);
        m_session->runtime().net()->start(r);
        m_held.push_back(std::move(r));
    }
    std::string base() const { return m_session->root().settings().serverBase; }

    std::unique_ptr<driver::Session> m_session;
    std::vector<std::shared_ptr<rt::HttpRequest>> m_held;
};

TEST_F(DriverNet, NetWaitsForTheRequestAndTheTraceShowsItsStartAndEnd) {
    Reports rep;
    start(rt::HttpRequest::postForm(base() + kDiag, pupil()), rep);
    // Starting a request reports nothing by itself; the reports come while a command runs.
    EXPECT_TRUE(rep.seen.empty());

    m_session->command("net");

    ASSERT_EQ(rep.seen, (std::vector<std::string>{"httpStatus 200", "complete"}));
    EXPECT_TRUE(m_session->eventsOf("error").empty());
    auto starts = m_session->eventsOf("http");
    auto ends = m_session->eventsOf("http_done");
    ASSERT_EQ(starts.size(), 1u);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(starts[0]["method"], "POST");
    EXPECT_EQ(starts[0]["url"], s_server->url(kDiag));
    EXPECT_EQ(starts[0]["type"], "application/x-www-form-urlencoded");
    EXPECT_EQ(starts[0]["body"], rt::formBody(pupil()));
    EXPECT_EQ(ends[0]["id"], starts[0]["id"]);
    EXPECT_EQ(ends[0]["status"], 200);
    // Only reports other than httpStatus set rep.text, so here it is the text that came with
    // "complete".
    EXPECT_EQ(ends[0]["body"], rep.text);
}

TEST_F(DriverNet, AnUploadIsTracedWithItsFieldsFileNameAndSizeInsteadOfItsBody) {
    Reports rep;
    std::string bytes(3000, '\x89');
    // The quote in the file's name is deliberate: the trace below shows the name without it. The
    // size counts the file's 3000 bytes alone, not the multipart text around them.
    start(rt::HttpRequest::upload(base() + kUpload, {"file", "sam\"pul.png", bytes},
                                  {{"filename", "sampul.png"}}),
          rep);
    m_session->command("net");

    auto starts = m_session->eventsOf("http");
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0]["type"], "multipart/form-data");
    EXPECT_EQ(starts[0]["fields"], (json{{"filename", "sampul.png"}}));
    EXPECT_EQ(starts[0]["field"], "file");
    EXPECT_EQ(starts[0]["file"], "sampul.png");
    EXPECT_EQ(starts[0]["size"], 3000);
    EXPECT_FALSE(starts[0].contains("body"));
    EXPECT_EQ(m_session->eventsOf("http_done").size(), 1u);
}

TEST_F(DriverNet, AFailureIsTracedWithItsKindAndText) {
    // The order binds only the suite's server; the stranger is a second server with its own
    // orders, so its request fails on the certificate alone.
    s_server->next({{"path", kDiag}, {"mode", "drop"}});
    TestServer stranger;  // a CA that the lesson's client does not trust
    Reports dropped, refused;
    start(rt::HttpRequest::postForm(base() + kDiag, pupil()), dropped);
    start(rt::HttpRequest::postForm(stranger.url(kDiag), pupil()), refused);
    m_session->command("net");

    EXPECT_EQ(dropped.seen, (std::vector<std::string>{"ioError"}));
    EXPECT_EQ(refused.seen, (std::vector<std::string>{"securityError"}));
    // Keyed by text, so each failure is matched to its request whichever ends first. A text
    // missing from the trace yields an empty kind and fails the comparison.
    std::map<std::string, std::string> kinds;
    for (auto& e : m_session->eventsOf("http_fail")) {
        EXPECT_FALSE(e["text"].get<std::string>().empty());
        kinds[e["text"]] = e["kind"];
    }
    EXPECT_EQ(kinds[dropped.text], "io");
    EXPECT_EQ(kinds[refused.text], "security");
}

TEST_F(DriverNet, NetGivesUpWithAClearErrorWhenARequestOutlastsItsLimit) {
    s_server->next({{"path", kDiag}, {"mode", "stall"}});
    Reports rep;
    start(rt::HttpRequest::postForm(base() + kDiag, pupil()), rep);

    m_session->command("net 300");

    auto errors = m_session->eventsOf("error");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0]["text"], "net: 1 request(s) still under way after 300 ms");
    EXPECT_TRUE(rep.seen.empty());
    // Giving up ends the wait, not the request: it stays under way and can still be delivered
    // later.
    EXPECT_EQ(m_session->runtime().net()->underWay(), 1);

    s_server->releaseStalls();
    m_session->command("net");
    // Events accumulate over the session, so a count still at 1 means the second "net" added no
    // error.
    EXPECT_EQ(m_session->eventsOf("error").size(), 1u);
    EXPECT_FALSE(rep.seen.empty());
}

TEST_F(DriverNet, TickAndWaitDeliverTheRepliesThatHaveArrived) {
    for (const char* command : {"tick 1", "wait 10"}) {
        Reports rep;
        start(rt::HttpRequest::postForm(base() + kDiag, pupil()), rep);
        // One command may run before the reply is in, so it is repeated until both reports are
        // seen. After 20 s the loop ends and the comparison fails instead of hanging.
        QElapsedTimer wall;
        wall.start();
        while (rep.seen.size() < 2 && wall.elapsed() < 20000) m_session->command(command);
        EXPECT_EQ(rep.seen, (std::vector<std::string>{"httpStatus 200", "complete"})) << command;
    }
}

// No server is needed, so this test does without the fixture and must set up the Qt application
// itself.
TEST(DriverNetOptions, ACaFileWithoutACertificateStopsTheSessionAtOnce) {
    ensureQtApp();
    driver::Session::Options o;
    o.settings.caFile = "/nonexistent/ca.pem";
    EXPECT_THROW(driver::Session{o}, std::runtime_error);
}

}  // namespace
