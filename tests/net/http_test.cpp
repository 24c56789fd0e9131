// The HTTP client over real HTTPS, against the project's own test server on 127.0.0.1.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <fstream>
#include <functional>
#include <sstream>

#include "platform/core/NumberText.h"
#include "platform/core/TextBounds.h"
#include "platform/net/CurlHttpClient.h"
#include "platform/net/Json.h"
#include "tests/net/NetTestSupport.h"
#include "tests/net/TestServer.h"
#include "tests/platform/MiniPlayer.h"

namespace {

using nettest::Reports;
using nettest::settle;
using nlohmann::json;

const std::string kDiag = "/server_api/nilai_cerita/save_diagnostik.php";
const std::string kSave = "/server_api/cerita/save_cerita.php";
const std::string kList = "/server_api/cerita/get_cerita.php";
const std::string kUpload = "/server_api/cerita/upload_cover.php";
const std::string kCovers = "/server_api/cerita/uploads/cover/";

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

rt::Form pupil(const std::string& nama) {
    return {{"nis", "0042"},
            {"nama", nama},
            {"kelas", "5A"},
            {"sekolah", "SDN 1 Hijau"},
            {"nilai", "70"}};
}

rt::Form story(const std::string& judul) {
    return {{"user", "Kelompok Bumi"}, {"nama_sekolah", "SDN 1 Hijau"},
            {"nama_kelompok", "Bumi"}, {"nama_anggota", "Ani, Budi"},
            {"judul_cerita", judul},   {"isi_cerita", "Pada suatu hari...\nSungai bersih."},
            {"cover_url", ""}};
}

class Http : public nettest::WithTestServer {
protected:
    MiniPlayer player{{}};  // the requests' handlers are bound through it

    std::unique_ptr<rt::CurlHttpClient> makeClient(int timeoutMs = 60000) {
        return std::make_unique<rt::CurlHttpClient>(
            rt::CurlHttpClient::Config{s_server->caFile(), timeoutMs});
    }

    // Runs one request to the end and returns its reports.
    Reports run(const std::shared_ptr<rt::HttpRequest>& r, int timeoutMs = 60000) {
        auto c = makeClient(timeoutMs);
        Reports rep;
        rep.attach(*player.runtime, *r);
        c->start(r);
        settle(*c);
        return rep;
    }
};

TEST_F(Http, AFormPostArrivesWithItsFieldsInOrderAndNonAsciiValuesIntact) {
    rt::Form fields = pupil("Siti Ñur Ā");
    Reports rep = run(rt::HttpRequest::postForm(s_server->url(kDiag), fields));

    ASSERT_EQ(rep.seen, (std::vector<std::string>{"httpStatus 200", "complete"}));
    EXPECT_EQ(rt::parseJson(rep.text).value.value("success", false), true) << rep.text;
    json seen = s_server->requests().back();
    EXPECT_EQ(seen["type"], "application/x-www-form-urlencoded");
    EXPECT_EQ(seen["body"], rt::formBody(fields));
    json expected = json::array();
    for (auto& [k, v] : fields) expected.push_back({k, v});
    EXPECT_EQ(seen["fields"], expected);
    EXPECT_EQ(s_server->store()["diagnostik"].back()["nama"], "Siti Ñur Ā");
}

TEST(FormBody, PercentEncodesNamesAndValuesAsUtf8InTheOrderGiven) {
    struct Case {
        rt::Form form;
        const char* body;
    } cases[] = {
        {{{"a", "1"}, {"b", "2"}}, "a=1&b=2"},
        {{{"b", "2"}, {"a", "1"}}, "b=2&a=1"},
        {{{"nama", "Siti Ñur Ā"}}, "nama=Siti%20%C3%91ur%20%C4%80"},
        {{{"x", "a&b=c+d%e/f?"}}, "x=a%26b%3Dc%2Bd%25e%2Ff%3F"},
        {{{"ok", "AZaz09-._~"}}, "ok=AZaz09-._~"},
        {{{"teks", "baris 1\nbaris 2"}}, "teks=baris%201%0Abaris%202"},
        {{{"kosong", ""}, {"nilai", "66.67"}}, "kosong=&nilai=66.67"},
        {{{"na me", "v"}}, "na%20me=v"},
        {{}, ""},
    };
    for (auto& c : cases) EXPECT_EQ(rt::formBody(c.form), c.body);
}

TEST_F(Http, AnUploadStoresTheBytesSentAndItsFileNameCannotAddHeadersOrParts) {
    // Every byte value, and lines that look like a part's boundary and headers.
    std::string bytes;
    for (int round = 0; round < 400; ++round)
        for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
    bytes += "\r\n--boundary\r\nContent-Disposition: form-data; name=\"x\"\r\n\r\n";
    std::string evilName = "sam\"pul\r\nX-Injected: 1\r\n\r\n--b.png";

    Reports rep = run(rt::HttpRequest::upload(s_server->url(kUpload), {"file", evilName, bytes},
                                              {{"filename", "sampul.png"}}));

    ASSERT_EQ(rep.seen, (std::vector<std::string>{"httpStatus 200", "complete"}));
    json reply = rt::parseJson(rep.text).value;
    ASSERT_EQ(reply.value("success", false), true) << rep.text;
    std::string stored = reply["filename"];
    EXPECT_EQ(readFile(s_server->dataDir() + "/covers/" + stored), bytes);

    json seen = s_server->requests().back();
    ASSERT_EQ(seen["files"].size(), 1u);
    EXPECT_EQ(seen["files"][0]["field"], "file");
    EXPECT_EQ(seen["files"][0]["filename"], "sampulX-Injected: 1--b.png");
    EXPECT_EQ(seen["files"][0]["type"], "image/png");
    EXPECT_EQ(seen["fields"], json::array({json::array({"filename", "sampul.png"})}));
}

TEST_F(Http, AGetListsTheStoredStoriesNewestFirst) {
    for (const char* judul : {"Sungai Kita", "Hutan Ñiur Ā"})
        ASSERT_EQ(run(rt::HttpRequest::postForm(s_server->url(kSave), story(judul))).seen.back(),
                  "complete");

    Reports rep = run(rt::HttpRequest::get(s_server->url(kList)));

    ASSERT_EQ(rep.seen, (std::vector<std::string>{"httpStatus 200", "complete"}));
    auto parsed = rt::parseJson(rep.text);
    ASSERT_TRUE(parsed.ok && parsed.value.is_array()) << rep.text;
    ASSERT_GE(parsed.value.size(), 2u);
    EXPECT_EQ(parsed.value[0]["judul_cerita"], "Hutan Ñiur Ā");
    EXPECT_EQ(parsed.value[1]["judul_cerita"], "Sungai Kita");
    EXPECT_EQ(parsed.value[0]["isi_cerita"], "Pada suatu hari...\nSungai bersih.");
}

// An HTTP error status is reported as the status, and the body still comes as the reply:
// the lesson's reply rules judge the body, whatever the status.
class HttpErrorStatus : public Http, public ::testing::WithParamInterface<int> {};

TEST_P(HttpErrorStatus, StillGivesTheBodyAfterTheStatus) {
    std::string body = R"({"success":false,"error":"Server sibuk"})";
    s_server->next({{"path", kDiag}, {"status", GetParam()}, {"body", body}});

    Reports rep = run(rt::HttpRequest::postForm(s_server->url(kDiag), pupil("Ani")));

    EXPECT_EQ(rep.seen,
              (std::vector<std::string>{"httpStatus " + std::to_string(GetParam()), "complete"}));
    EXPECT_EQ(rep.text, body);
}

INSTANTIATE_TEST_SUITE_P(Statuses, HttpErrorStatus, ::testing::Values(400, 403, 404, 500, 503),
                         [](const auto& info) { return "Status" + std::to_string(info.param); });

TEST_F(Http, TheServersOwnRefusalOfBadInputComesWithItsStatusAndBody) {
    rt::Form fields = pupil("Ani");
    fields[1].second = "   ";
    Reports rep = run(rt::HttpRequest::postForm(s_server->url(kDiag), fields));
    EXPECT_EQ(rep.seen, (std::vector<std::string>{"httpStatus 400", "complete"}));
    EXPECT_EQ(rt::parseJson(rep.text).value["error"], "Data tidak lengkap: nama wajib diisi.");
}

// The three kinds of request that the lesson sends.
struct Kind {
    const char* name;
    const std::string* path;
    std::function<std::shared_ptr<rt::HttpRequest>(const std::string& url)> make;
};
const Kind kKinds[] = {
    {"FormPost", &kDiag,
     [](const std::string& url) { return rt::HttpRequest::postForm(url, pupil("Ani")); }},
    {"Upload", &kUpload,
     [](const std::string& url) {
         return rt::HttpRequest::upload(url, {"file", "sampul.png", std::string(40000, '\x89')},
                                        {{"filename", "sampul.png"}});
     }},
    {"Get", &kList, [](const std::string& url) { return rt::HttpRequest::get(url); }},
};

void PrintTo(const Kind& k, std::ostream* os) {
    *os << k.name;
}

// How a reply's end is told: its length, chunked coding, or the connection's close (with
// or without a TLS close_notify before it).
struct Framing {
    const char* name;
    json order;  // without "path" and "body"
};
const Framing kFramings[] = {
    {"Length", {{"mode", "normal"}}},
    {"Chunked", {{"mode", "slow"}, {"chunks", 5}, {"delayMs", 0}}},
    {"CloseWithCloseNotify", {{"mode", "close"}}},
    {"CloseWithoutCloseNotify", {{"mode", "close"}, {"closeNotify", false}}},
};

void PrintTo(const Framing& f, std::ostream* os) {
    *os << f.name;
}

class Framings : public Http, public ::testing::WithParamInterface<std::tuple<Framing, Kind>> {};

TEST_P(Framings, EndInTheReplyWithTheWholeBodyAtOnceAndOneRequest) {
    auto [framing, kind] = GetParam();
    // Big enough for many TLS records.
    std::string body = R"({"success":true,"isi":")" + std::string(100000, 'x') + "\"}";
    json order = framing.order;
    order["path"] = *kind.path;
    order["body"] = body;
    order["status"] = 201;
    s_server->next(order);
    QElapsedTimer wall;
    wall.start();

    Reports rep = run(kind.make(s_server->url(*kind.path)));

    EXPECT_EQ(rep.seen, (std::vector<std::string>{"httpStatus 201", "complete"}));
    EXPECT_EQ(rep.text, body);
    EXPECT_LT(wall.elapsed(), 1000);
    EXPECT_EQ(s_server->count(*kind.path), 1);
}

INSTANTIATE_TEST_SUITE_P(Replies, Framings,
                         ::testing::Combine(::testing::ValuesIn(kFramings),
                                            ::testing::ValuesIn(kKinds)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    std::get<1>(info.param).name;
                         });

class Drops : public Http, public ::testing::WithParamInterface<std::tuple<const char*, Kind>> {};

TEST_P(Drops, AreOneIoErrorAfterOneRequestAtTheServer) {
    auto [mode, kind] = GetParam();
    auto c = makeClient();
    // A connection to the server already open from an earlier GET: a POST does not go out
    // on it, and nothing is sent again when the connection drops.
    if (kind.path != &kList) {
        auto warm = rt::HttpRequest::get(s_server->url(kList));
        c->start(warm);
        settle(*c);
    }
    s_server->next({{"path", *kind.path}, {"mode", mode}, {"times", 5}});
    size_t stored = s_server->store()["diagnostik"].size();

    auto r = kind.make(s_server->url(*kind.path));
    Reports rep;
    rep.attach(*player.runtime, *r);
    c->start(r);
    settle(*c);

    EXPECT_EQ(rep.seen, (std::vector<std::string>{"ioError"}));
    EXPECT_FALSE(rep.text.empty());
    EXPECT_EQ(s_server->count(*kind.path), 1);
    EXPECT_EQ(s_server->store()["diagnostik"].size(), stored);
}

INSTANTIATE_TEST_SUITE_P(Connections, Drops,
                         ::testing::Combine(::testing::Values("drop", "dropAfterRead"),
                                            ::testing::ValuesIn(kKinds)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param)) +
                                    std::get<1>(info.param).name;
                         });

TEST_F(Http, APostFollowsNoRedirectAndAGetAtMostFive) {
    // A redirect of the list to itself, for ever: a GET gives up after 5 more requests.
    for (int i = 0; i < 10; ++i)
        s_server->next({{"path", kList}, {"status", 302}, {"body", "lagi"}, {"location", kList}});
    Reports get = run(rt::HttpRequest::get(s_server->url(kList)));
    EXPECT_EQ(get.seen, (std::vector<std::string>{"httpStatus 302", "ioError"}));
    EXPECT_EQ(s_server->count(kList), 6);

    // Not to an address without TLS.
    s_server->reset();
    s_server->next(
        {{"path", kList}, {"status", 301}, {"body", ""}, {"location", "http://127.0.0.1:9/x"}});
    EXPECT_EQ(run(rt::HttpRequest::get(s_server->url(kList))).seen,
              (std::vector<std::string>{"httpStatus 301", "securityError"}));

    s_server->reset();
    s_server->next({{"path", kDiag}, {"status", 303}, {"body", "pindah"}, {"location", kList}});
    Reports post = run(rt::HttpRequest::postForm(s_server->url(kDiag), pupil("Ani")));
    EXPECT_EQ(post.seen, (std::vector<std::string>{"httpStatus 303", "complete"}));
    EXPECT_EQ(post.text, "pindah");
    EXPECT_EQ(s_server->counts(), (json{{kDiag, 1}}));
}

// A GET redirected to another server is not followed: one request at the first server,
// none at the other, an access refusal whose trace names the address refused. Within the
// server it is followed and the trace names each hop.
TEST_F(Http, AGetFollowsARedirectOnlyWithinItsOwnServer) {
    TestServerOptions o;
    o.certDir = s_server->certDir();  // the same CA: only the address tells them apart
    TestServer other(o);
    auto c = makeClient();
    std::vector<json> events;
    c->setTrace([&](json e) { events.push_back(std::move(e)); });
    auto runWith = [&](const std::shared_ptr<rt::HttpRequest>& r) {
        events.clear();
        Reports rep;
        rep.attach(*player.runtime, *r);
        c->start(r);
        settle(*c);
        return rep;
    };

    for (const std::string& elsewhere :
         {other.url(kList), "https://localhost:" + std::to_string(s_server->port()) + kList}) {
        s_server->reset();
        s_server->next(
            {{"path", kCovers + "a.png"}, {"status", 302}, {"body", ""}, {"location", elsewhere}});
        Reports rep = runWith(rt::HttpRequest::get(s_server->url(kCovers + "a.png")));
        EXPECT_EQ(rep.seen, (std::vector<std::string>{"httpStatus 302", "securityError"}));
        EXPECT_EQ(rep.text, "redirect not followed (another server): " + elsewhere);
        EXPECT_EQ(s_server->counts(), (json{{kCovers + "a.png", 1}})) << elsewhere;
        ASSERT_EQ(events.size(), 2u);
        EXPECT_EQ(events[1]["ev"], "http_fail");
        EXPECT_EQ(events[1]["kind"], "security");
        EXPECT_EQ(events[1]["status"], 302);
        EXPECT_EQ(events[1]["refused"], elsewhere);
    }
    EXPECT_EQ(other.counts(), json::object());

    // A relative address on the same server is followed, and so is an absolute one.
    s_server->reset();
    s_server->next({{"path", kCovers + "a.png"},
                    {"status", 307},
                    {"body", ""},
                    {"location", "../../get_cerita.php?v=1"}});
    const std::string absolute = "https://127.0.0.1:" + std::to_string(s_server->port()) + kList;
    s_server->next({{"path", kList}, {"status", 301}, {"body", "x"}, {"location", absolute}});
    s_server->next({{"path", kList}, {"body", "daftar"}});
    Reports rep = runWith(rt::HttpRequest::get(s_server->url(kCovers + "a.png")));
    EXPECT_EQ(rep.seen, (std::vector<std::string>{"httpStatus 200", "complete"}));
    EXPECT_EQ(rep.text, "daftar");
    EXPECT_EQ(s_server->counts(), (json{{kCovers + "a.png", 1}, {kList, 2}}));
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1]["redirects"], (json{s_server->url(kList) + "?v=1", absolute}));
}

struct RedirectCase {
    const char* name;
    std::string from, target, scope;
    std::string refusal;  // empty: followed
};
void PrintTo(const RedirectCase& c, std::ostream* os) {
    *os << c.name;
}
class RedirectScope : public ::testing::TestWithParam<RedirectCase> {};

TEST_P(RedirectScope, DecidesWhereAGetMayBeRedirected) {
    const RedirectCase& c = GetParam();
    EXPECT_EQ(rt::redirectRefusal(c.from, c.target, c.scope), c.refusal);
}

const std::string kFrom = "https://sekolah.id:8443/server_api/cerita/uploads/cover/a.png";
const std::string kFolder = "https://sekolah.id:8443/server_api/cerita/uploads/cover/";
const std::string kOut = "outside /server_api/cerita/uploads/cover/";

INSTANTIATE_TEST_SUITE_P(
    Http, RedirectScope,
    ::testing::Values(
        RedirectCase{"SameServer", kFrom, "https://sekolah.id:8443/lain.php", "", ""},
        RedirectCase{"HostInCapitals", kFrom, "https://SEKOLAH.ID:8443/lain.php", "", ""},
        RedirectCase{"DefaultPortWrittenOut", "https://sekolah.id/a", "https://sekolah.id:443/b",
                     "", ""},
        RedirectCase{"OtherHost", kFrom, "https://evil.example:8443/a.png", "", "another server"},
        RedirectCase{"OtherNameOfTheSameMachine", "https://127.0.0.1:8443/a",
                     "https://localhost:8443/a", "", "another server"},
        RedirectCase{"OtherPort", kFrom, "https://sekolah.id:9443/a.png", "", "another server"},
        RedirectCase{"PlainHttp", kFrom, "http://sekolah.id:8443/a.png", "",
                     "not an https address"},
        RedirectCase{"UserInfoBeforeAnotherHost", kFrom, "https://sekolah.id:8443@evil.example/",
                     "", "another server"},
        RedirectCase{"InTheFolder", kFrom, kFolder + "b.png", kFolder, ""},
        RedirectCase{"InAFolderBelow", kFrom, kFolder + "2024/b.png?v=1", kFolder, ""},
        RedirectCase{"FolderOfTheScopesFile", kFrom, kFolder + "b.png", kFolder + "a.png", ""},
        RedirectCase{"ScriptBesideTheFolder", kFrom,
                     "https://sekolah.id:8443/server_api/cerita/get_cerita.php", kFolder, kOut},
        RedirectCase{"NameThatOnlyStartsLikeTheFolder", kFrom,
                     "https://sekolah.id:8443/server_api/cerita/uploads/cover.png", kFolder, kOut},
        RedirectCase{"DotDotTakenOutByTheAddress", kFrom, kFolder + "../get_cerita.php", kFolder,
                     kOut},
        RedirectCase{"EncodedDotDot", kFrom, kFolder + "%2e%2E/get_cerita.php", kFolder, kOut},
        RedirectCase{"DotDotBeforeAnEncodedSlash", kFrom, kFolder + "..%2fget_cerita.php", kFolder,
                     kOut},
        RedirectCase{"DotDotBeforeABackslash", kFrom, kFolder + "..%5cget_cerita.php", kFolder,
                     kOut},
        RedirectCase{"EncodedControlCharacter", kFrom, kFolder + "a%00.png", kFolder,
                     "not a valid address"},
        RedirectCase{"FolderOnAnotherHost", kFrom,
                     "https://evil.example/server_api/cerita/"
                     "uploads/cover/b.png",
                     kFolder, "another server"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Http, AStalledServerIsAnIoErrorOnceNothingMovedForTheTransferTimeOut) {
    s_server->next({{"path", kDiag}, {"mode", "stall"}});
    QElapsedTimer wall;
    wall.start();

    Reports rep = run(rt::HttpRequest::postForm(s_server->url(kDiag), pupil("Ani")), 1500);

    EXPECT_EQ(rep.seen, (std::vector<std::string>{"ioError"}));
    EXPECT_NE(rep.text.find("timed out"), std::string::npos) << rep.text;
    EXPECT_GE(wall.elapsed(), 1400);
    EXPECT_LT(wall.elapsed(), 10000);
}

TEST_F(Http, ASlowReplyThatKeepsMovingOutlastsTheTransferTimeOut) {
    // 4 pieces, 600 ms apart: 2.4 s in all, never 1.5 s without a byte.
    std::string body = R"({"success":true,"id":7,"pesan":"lambat tapi sampai"})";
    s_server->next(
        {{"path", kDiag}, {"mode", "slow"}, {"body", body}, {"delayMs", 600}, {"chunks", 4}});
    QElapsedTimer wall;
    wall.start();

    Reports rep = run(rt::HttpRequest::postForm(s_server->url(kDiag), pupil("Ani")), 1500);

    EXPECT_EQ(rep.seen, (std::vector<std::string>{"httpStatus 200", "complete"}));
    EXPECT_EQ(rep.text, body);
    EXPECT_GE(wall.elapsed(), 2000);
}

TEST_F(Http, ACertificateTheClientDoesNotTrustIsASecurityErrorAndNoRequestIsSent) {
    TestServer stranger;  // its own CA, which this client does not know
    for (std::string ca : {s_server->caFile(), std::string()}) {
        rt::CurlHttpClient c({ca});
        auto r = rt::HttpRequest::postForm(stranger.url(kDiag), pupil("Ani"));
        Reports rep;
        rep.attach(*player.runtime, *r);
        c.start(r);
        settle(c);
        EXPECT_EQ(rep.seen, (std::vector<std::string>{"securityError"})) << "CA: " << ca;
        EXPECT_FALSE(rep.text.empty());
    }
    EXPECT_TRUE(stranger.requests().empty());
    EXPECT_TRUE(stranger.store()["diagnostik"].empty());
}

TEST_F(Http, AServerThatCannotBeReachedIsAnIoError) {
    TestServer gone;
    std::string url = gone.url(kDiag);
    gone.stop();
    Reports rep = run(rt::HttpRequest::postForm(url, pupil("Ani")));
    EXPECT_EQ(rep.seen, (std::vector<std::string>{"ioError"}));
    EXPECT_FALSE(rep.text.empty());
}

TEST_F(Http, ARequestThatCannotStartThrowsAtOnceAndReportsNothing) {
    auto c = makeClient();
    for (const char* url :
         {"http://127.0.0.1:9/x", "ftp://127.0.0.1/x", "bukan alamat", "", "https://"}) {
        auto r = rt::HttpRequest::get(url);
        Reports rep;
        rep.attach(*player.runtime, *r);
        EXPECT_THROW(c->start(r), std::runtime_error) << url;
        EXPECT_EQ(c->underWay(), 0);
        settle(*c);
        EXPECT_TRUE(rep.seen.empty()) << url;
    }
    auto once = rt::HttpRequest::get(s_server->url(kList));
    c->start(once);
    EXPECT_THROW(c->start(once), std::runtime_error);
    settle(*c);
    EXPECT_EQ(c->underWay(), 0);
}

TEST_F(Http, AReplyAfterTheRequestWasDroppedOrItsHandlersUnboundChangesNothing) {
    auto c = makeClient();
    for (int i = 0; i < 3; ++i)
        s_server->next({{"path", kList}, {"mode", "normal"}, {"delayMs", 200}});

    // Dropped: the handler would write into an object that is gone by then.
    auto gone = std::make_unique<int>(0);
    int* counter = gone.get();
    auto dropped = rt::HttpRequest::get(s_server->url(kList));
    rt::Context& ctx = *player.runtime;
    std::vector<rt::Binding> kept;
    for (const char* type : {rt::ev::httpStatus, rt::ev::complete, rt::ev::ioError})
        kept.push_back(
            dropped->bind(ctx, type, "writeGone", [counter](rt::Event&) { ++*counter; }));
    c->start(dropped);
    dropped.reset();
    gone.reset();

    // Unbound before the reply comes.
    int unboundCalls = 0;
    auto unbound = rt::HttpRequest::get(s_server->url(kList));
    rt::Binding count =
        unbound->bind(ctx, rt::ev::complete, "count", [&](rt::Event&) { ++unboundCalls; });
    c->start(unbound);
    count.release();

    // Let go of by its own status handler: the reply that follows goes nowhere.
    std::shared_ptr<rt::HttpRequest> holder = rt::HttpRequest::get(s_server->url(kList));
    int afterStatus = 0;
    kept.push_back(
        holder->bind(ctx, rt::ev::httpStatus, "letGo", [&](rt::Event&) { holder.reset(); }));
    kept.push_back(
        holder->bind(ctx, rt::ev::complete, "count", [&](rt::Event&) { ++afterStatus; }));
    c->start(holder);

    EXPECT_EQ(c->underWay(), 3);
    settle(*c);
    EXPECT_EQ(unboundCalls, 0);
    EXPECT_EQ(afterStatus, 0);
    EXPECT_EQ(holder, nullptr);
    EXPECT_EQ(c->underWay(), 0);
}

TEST_F(Http, AClientTakenDownWithRequestsUnderWayReportsNothing) {
    s_server->next({{"path", kList}, {"mode", "stall"}});
    int calls = 0;
    auto r = rt::HttpRequest::get(s_server->url(kList));
    for (const char* type :
         {rt::ev::httpStatus, rt::ev::complete, rt::ev::ioError, rt::ev::securityError})
        player.bind(*r, type, "count", [&](rt::Event&) { ++calls; });
    {
        auto c = makeClient();
        c->start(r);
        driver::waitForRequests(*c, 300);
        EXPECT_EQ(c->underWay(), 1);
    }
    driver::processPendingEvents();
    EXPECT_EQ(calls, 0);
    s_server->releaseStalls();
}

TEST(JsonReply, AnyJsonValueParsesAndOnlyTextThatIsNotJsonFails) {
    struct Case {
        const char* text;
        bool ok;
        json::value_t type;
    } cases[] = {
        {"null", true, json::value_t::null},
        {" 42 ", true, json::value_t::number_unsigned},
        {"-1.5", true, json::value_t::number_float},
        {"[1,2]", true, json::value_t::array},
        {"[]", true, json::value_t::array},
        {R"({"success":true})", true, json::value_t::object},
        {R"("true")", true, json::value_t::string},
        {"true", true, json::value_t::boolean},
        {"<html><body>500</body></html>", false, json::value_t::discarded},
        {"", false, json::value_t::discarded},
        {R"({"success":)", false, json::value_t::discarded},
        {"true false", false, json::value_t::discarded},
        {"{'success':true}", false, json::value_t::discarded},
    };
    for (auto& c : cases) {
        auto r = rt::parseJson(c.text);
        EXPECT_EQ(r.ok, c.ok) << c.text;
        if (c.ok)
            EXPECT_EQ(r.value.type(), c.type) << c.text;
        else
            EXPECT_FALSE(r.error.empty()) << c.text;
    }
}

TEST(JsonReply, AValueShowsAsItsTextOrItsCompactJson) {
    EXPECT_EQ(rt::jsonText("NIS sudah terdaftar"), "NIS sudah terdaftar");
    EXPECT_EQ(rt::jsonText(42), "42");
    EXPECT_EQ(rt::jsonText(true), "true");
    EXPECT_EQ(rt::jsonText(nullptr), "");
    EXPECT_EQ(rt::jsonText(json::parse(R"({"kode": 3, "pesan": "penuh"})")),
              R"({"kode":3,"pesan":"penuh"})");
    EXPECT_EQ(rt::jsonText(json::parse(R"([1, "dua"])")), R"([1,"dua"])");
}

std::string nested(int depth, const std::string& inner = "1") {
    return std::string(depth, '[') + inner + std::string(depth, ']');
}

// What a hostile server may send: the limits of depth and of numbers, and every failure
// of the parser, count as text that is not JSON.
TEST(JsonReply, DepthBeyondTheLimitAndNumbersBeyondADoubleAreNotJson) {
    struct Case {
        std::string text;
        bool ok;
    } cases[] = {
        {nested(rt::kJsonDepthLimit), true},
        {"{\"a\":" + nested(rt::kJsonDepthLimit - 1) + "}", true},
        {nested(rt::kJsonDepthLimit + 1), false},
        {"{\"a\":" + nested(rt::kJsonDepthLimit) + "}", false},
        {nested(100000), false},
        // Closed again and opened anew: the depth counts the open levels only.
        {"[" + nested(rt::kJsonDepthLimit - 1) + "," + nested(rt::kJsonDepthLimit - 1) + "]", true},
        {"1e999", false},
        {"-1e999", false},
        {R"({"success":false,"error":1e999})", false},
        {"1e308", true},
        {std::string(400, '9'), false},  // a whole number beyond a double
        {"\"\xff\"", false},
    };
    for (auto& c : cases) {
        auto r = rt::parseJson(c.text);
        EXPECT_EQ(r.ok, c.ok) << c.text.substr(0, 80);
        if (!c.ok) {
            EXPECT_FALSE(r.error.empty()) << c.text.substr(0, 80);
            EXPECT_TRUE(r.value.is_null());
        }
    }
}

// A value's text is bounded in characters, cut between whole characters, and in depth.
TEST(JsonReply, AValuesTextIsCutToWholeCharactersWithAnEllipsis) {
    const std::string word(300000, 'a');
    const std::string cut = std::string(rt::kShownChars, 'a') + "…";
    EXPECT_EQ(rt::jsonText(word), cut);
    EXPECT_EQ(rt::jsonText(std::string(rt::kShownChars, 'a')), std::string(rt::kShownChars, 'a'));
    EXPECT_EQ(rt::jsonText(word, rt::kWholeText), word);
    // Two-byte and four-byte characters are never split.
    EXPECT_EQ(rt::jsonText("ÑÑÑ", 2), "ÑÑ…");
    EXPECT_EQ(rt::jsonText("a😀b", 2), "a😀…");
    EXPECT_EQ(rt::jsonText(json::array({word}), 5), "[\"aaa…");
    EXPECT_EQ(rt::jsonText(json::array({word, 1})).size(), cut.size());
    // An array of a million elements is written only as far as shown.
    EXPECT_EQ(rt::jsonText(json(std::vector<int>(1000000, 7)), 6), "[7,7,7…");
    // Deeper than the reader takes, as only the lesson's own code can build it.
    json deep = 1;
    for (int i = 0; i < rt::kJsonDepthLimit + 50; ++i) deep = json::array({std::move(deep)});
    EXPECT_EQ(rt::jsonText(deep, rt::kWholeText), nested(rt::kJsonDepthLimit, "[…]"));
}

TEST(JsonReply, ALongDebugLineKeepsItsBeginningAndItsLength) {
    EXPECT_EQ(rt::logExcerpt("pendek"), "pendek");
    const std::string exact(rt::kLogLineBytes, 'x');
    EXPECT_EQ(rt::logExcerpt(exact), exact);
    EXPECT_EQ(rt::logExcerpt(exact + "y"),
              exact + "… (" + std::to_string(rt::kLogLineBytes + 1) + " byte)");
    // A two-byte character across the bound stays whole or goes whole.
    const std::string across = std::string(rt::kLogLineBytes - 1, 'x') + "Ñ" + "zz";
    EXPECT_EQ(rt::logExcerpt(across), std::string(rt::kLogLineBytes - 1, 'x') + "… (" +
                                          std::to_string(across.size()) + " byte)");
}

// One rule for every number that becomes text, from a reply or a score.
TEST(JsonReply, NumbersShowWholeWithoutAFractionAndOthersInTheirShortestForm) {
    struct Case {
        const char* reply;  // as the server sends it
        const char* shown;
    } cases[] = {{"7.0", "7"},
                 {"1e3", "1000"},
                 {"2.5", "2.5"},
                 {"-0", "0"},
                 {"-0.0", "0"},
                 {"-12.0", "-12"},
                 {"0.1", "0.1"},
                 {"1e20", "100000000000000000000"},
                 {"1e21", "1e+21"},
                 {"73.33333333333333", "73.33333333333333"},
                 {"9007199254740993", "9007199254740993"}};  // sent whole: kept exact
    for (auto& c : cases) EXPECT_EQ(rt::jsonText(json::parse(c.reply)), c.shown) << c.reply;
    EXPECT_EQ(rt::numberText(-0.0), "0");
    EXPECT_EQ(rt::numberText(100), "100");
}

}  // namespace
