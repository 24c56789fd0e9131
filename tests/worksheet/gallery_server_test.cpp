// The gallery and the detail view end to end, against the project's HTTPS test server:
// stories saved there appear as cards with their covers, and the server's failures and
// late replies are taken as the gallery must take them.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include "tests/net/NetTestSupport.h"
#include "tests/net/TestServer.h"
#include "tests/worksheet/WorksheetHarness.h"

namespace {

using nlohmann::json;

const std::string kList = "/server_api/cerita/get_cerita.php";
const std::string kCovers = "/server_api/cerita/uploads/cover/";

std::string png(int w, int h, QImage::Format format = QImage::Format_RGB32) {
    QImage img(w, h, format);
    img.fill(1);
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return bytes.toStdString();
}

class GalleryServer : public nettest::WithTestServer {
protected:
    // The suite's server, with no stories yet at each test, and another server on the
    // same certificate (one that redirects may point to).
    static void SetUpTestSuite() {
        WithTestServer::SetUpTestSuite();
        TestServerOptions so;
        so.certDir = s_server->certDir();
        s_other = new TestServer(so);
    }
    static void TearDownTestSuite() {
        delete s_other;
        s_other = nullptr;
        WithTestServer::TearDownTestSuite();
    }
    void SetUp() override {
        s_server->restartEmpty();
        h = std::make_unique<WorksheetHarness>(sessionOptions(), true);
    }
    void TearDown() override { h.reset(); }

    // Saves a story on the server as the compose form does: the cover first, then the
    // story naming the cover's stored name (none: no cover). Returns the stored name.
    static std::string save(const std::string& title, const std::string& coverBytes) {
        auto c = s_server->client();
        std::string stored;
        if (!coverBytes.empty()) {
            httplib::MultipartFormDataItems items = {
                {"filename", "sampul.png", "", ""},
                {"file", coverBytes, "sampul.png", "image/png"}};
            auto r = c->Post("/server_api/cerita/upload_cover.php", items);
            EXPECT_TRUE(r && r->status == 200) << (r ? r->body : "no reply");
            stored = json::parse(r->body).at("filename");
        }
        httplib::Params form = {{"user", "Rina"},
                                {"nama_sekolah", "SDN 3 Bogor"},
                                {"nama_kelompok", "Melati"},
                                {"nama_anggota", "Rina, Dewi"},
                                {"judul_cerita", title},
                                {"isi_cerita", "Pada suatu hari."},
                                {"cover_url", stored}};
        auto r = c->Post("/server_api/cerita/save_cerita.php", form);
        EXPECT_TRUE(r && r->status == 200) << (r ? r->body : "no reply");
        return stored;
    }
    void settle() { h->s->command("net 20000"); }
    std::vector<std::string> pathsAsked() {
        std::vector<std::string> out;
        for (auto& r : s_server->requests()) out.push_back(r["path"]);
        return out;
    }
    static bool asked(const std::vector<std::string>& paths, const std::string& p) {
        return std::find(paths.begin(), paths.end(), p) != paths.end();
    }
    rt::Bitmap* cardPicture(int i) {
        auto* holder = h->gallery().cards().at(i).card->childByName("imgCover");
        return holder->numChildren() ? dynamic_cast<rt::Bitmap*>(holder->children()[0].get())
                                     : nullptr;
    }

    std::unique_ptr<WorksheetHarness> h;
    static inline TestServer* s_other = nullptr;
};

TEST_F(GalleryServer, SavedStoriesShowAsCardsWithTheirCoversAndOpenInTheDetail) {
    std::string cover = save("Sungai Jernih", png(400, 200));
    save("Pohon di Halaman", "");
    h->openGallery();
    settle();
    auto& cards = h->gallery().cards();
    ASSERT_EQ(cards.size(), 2u);
    // The server lists the newest first.
    EXPECT_EQ(h->text(cards[0].card.get(), "txtJudul"), "Pohon di Halaman");
    EXPECT_EQ(h->text(cards[1].card.get(), "txtJudul"), "Sungai Jernih");
    EXPECT_EQ(h->text(cards[1].card.get(), "txtSekolah"), "SDN 3 Bogor");
    EXPECT_EQ(h->text(cards[1].card.get(), "txtKelompok"), "Melati");
    // Both covers came, the placeholder for the story without one.
    auto paths = pathsAsked();
    EXPECT_TRUE(asked(paths, kCovers + cover));
    EXPECT_TRUE(asked(paths, kCovers + "no-image.png"));
    for (int i = 0; i < 2; ++i) {
        auto* pic = cardPicture(i);
        ASSERT_TRUE(pic && pic->image) << i;
        EXPECT_NEAR(pic->width(), 120, 1e-9);
        EXPECT_NEAR(pic->height(), 90, 1e-9);
    }
    EXPECT_TRUE(h->s->host().lines.empty()) << h->s->host().lines.front();

    auto p = h->middleOf(1);
    h->s->command("tapxy " + h->num(p.x) + " " + h->num(p.y));
    ASSERT_EQ(h->clip->currentFrame(), 3);
    settle();
    EXPECT_EQ(h->text("txtDetailJudul"), "Sungai Jernih");
    EXPECT_EQ(h->text("txtDetailUser"), "Rina");
    EXPECT_TRUE(h->logged("DETAIL COVER: " + s_server->url(kCovers + cover)));
    auto* box = h->obj("mcCover");
    ASSERT_EQ(box->numChildren(), 1);
    auto* pic = dynamic_cast<rt::Bitmap*>(box->children()[0].get());
    ASSERT_TRUE(pic && pic->image);
    EXPECT_NEAR(pic->width(), 130, 1e-9);
    EXPECT_NEAR(pic->height(), 65, 1e-9);
    EXPECT_NEAR(pic->y, 32.5, 1e-9);

    // Back in the gallery the list is asked for again.
    h->s->command("tap kembaliBtn");
    settle();
    EXPECT_EQ(h->gallery().cards().size(), 2u);
    paths = pathsAsked();
    EXPECT_EQ(std::count(paths.begin(), paths.end(), kList), 2);
}

struct ListFailure {
    const char* name;
    json order;  // without "path"
    const char* logStart;
};
void PrintTo(const ListFailure& c, std::ostream* os) {
    *os << c.name;
}

class GalleryServerFailure : public GalleryServer,
                             public ::testing::WithParamInterface<ListFailure> {};

TEST_P(GalleryServerFailure, IsOnlyLoggedAndLeavesTheGalleryEmpty) {
    save("Sungai Jernih", "");
    json order = GetParam().order;
    order["path"] = kList;
    s_server->next(order);
    h->openGallery();
    settle();
    EXPECT_TRUE(h->gallery().cards().empty());
    EXPECT_EQ(h->gallery().totalPage, 0);
    ASSERT_EQ(h->s->host().lines.size(), 1u);
    EXPECT_EQ(h->s->host().lines[0].rfind(GetParam().logStart, 0), 0u) << h->s->host().lines[0];
    // Leaving and entering again is the way to try again.
    s_server->reset();
    h->s->command("tap kembaliBtn");
    h->openGallery();
    settle();
    EXPECT_EQ(h->gallery().cards().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Gallery, GalleryServerFailure,
    ::testing::Values(
        ListFailure{"dropped", {{"mode", "drop"}}, "Gagal mengambil data cerita: "},
        ListFailure{"error_page",
                    {{"status", 500}, {"body", "<h1>500</h1>"}, {"type", "text/html"}},
                    "JSON get_cerita tidak valid: "},
        ListFailure{"not_an_array", {{"body", "{\"error\":\"db\"}"}}, "Data cerita kosong."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GalleryServer, CoversThatFailAreLoggedAndTheirCardsStayWithoutACover) {
    std::string huge = save("Besar", png(9000, 8000, QImage::Format_Mono));
    std::string fine = save("Baik", png(80, 60));
    std::string missing = save("Hilang", png(80, 60));
    std::string notImage = save("Bukan Gambar", png(80, 60));
    s_server->next({{"path", kCovers + missing}, {"status", 404}, {"body", "tidak ada"}});
    s_server->next({{"path", kCovers + notImage}, {"body", "bukan gambar"}, {"type", "image/png"}});
    h->openGallery();
    settle();
    ASSERT_EQ(h->gallery().cards().size(), 4u);
    // Newest first: not an image, missing, fine, huge.
    EXPECT_TRUE(cardPicture(2)->image);
    for (int i : {0, 1, 3}) EXPECT_FALSE(cardPicture(i)->image) << i;
    std::vector<std::string> failures;
    for (auto& l : h->s->host().lines)
        if (l.rfind("Cover gagal dimuat: ", 0) == 0) failures.push_back(l);
    EXPECT_EQ(failures.size(), 3u);
    EXPECT_EQ(h->s->host().lines.size(), 3u);
}

TEST_F(GalleryServer, CoverNamesReachTheServerAsTheyWereStoredAndNoneLeavesTheFolder) {
    json list = json::array();
    for (const char* name : {"foto kelas.png", "a#b.png", "c.png?v=2&x=a%20b", "../get_cerita.php",
                             "//evil.example/x.png", "https://evil.example/x.png"})
        list.push_back({{"judul_cerita", name}, {"cover_url", name}});
    s_server->next({{"path", kList}, {"body", list.dump()}});
    h->openGallery();
    settle();
    ASSERT_EQ(h->gallery().cards().size(), 6u);
    auto paths = pathsAsked();
    for (const char* name : {"foto kelas.png", "a#b.png", "c.png"})
        EXPECT_TRUE(asked(paths, kCovers + name)) << name;
    // What follows "?" reaches the server as the query.
    for (auto& r : s_server->requests()) {
        if (r["path"] == kCovers + "c.png") {
            EXPECT_EQ(r["query"], json::parse(R"([["v", "2"], ["x", "a b"]])"));
        }
    }
    // Only the list and the three covers were asked for.
    EXPECT_EQ(paths.size(), 4u);
    int refused = 0;
    for (auto& l : h->s->host().lines)
        if (l.rfind("Cover gagal dimuat: cover_url ", 0) == 0) ++refused;
    EXPECT_EQ(refused, 3);
}

struct Redirect {
    const char* name;
    bool ofTheList;         // else of the story's cover (on its card, then in the detail)
    bool toTheOtherServer;  // else to `target` on the same server
    std::string target;     // the path redirected to; "COVER": the story's own cover
    const char* refusal;    // what the log tells after the address; empty: it arrives
};
void PrintTo(const Redirect& c, std::ostream* os) {
    *os << c.name;
}
class GalleryRedirect : public GalleryServer, public ::testing::WithParamInterface<Redirect> {};

// A redirect of the list or of a cover to another server is not followed: nothing is asked
// of that server, and the gallery takes it as a failure, only logged. A cover's redirect
// within the server but out of the cover folder is refused too; the list's on its server
// and a cover's within the folder are followed.
TEST_P(GalleryRedirect, IsFollowedOnlyWhereTheRequestMayGo) {
    const Redirect& c = GetParam();
    std::string cover = save("Sungai Jernih", png(80, 60));
    s_other->reset();
    const std::string target = c.target == "COVER" ? kCovers + cover : c.target;
    const std::string location = c.toTheOtherServer ? s_other->url(target) : s_server->url(target);
    auto redirect = [&] {
        s_server->next({{"path", c.ofTheList ? kList : kCovers + cover},
                        {"status", 302},
                        {"body", "Pindah"},
                        {"type", "text/html"},
                        {"location", location}});
    };
    redirect();
    h->openGallery();
    settle();
    const bool arrives = std::string(c.refusal).empty();
    const std::string why = std::string("redirect not followed (") + c.refusal + "): " + location;
    const std::string told =
        (c.ofTheList ? "Gagal mengambil data cerita: " : "Cover gagal dimuat: ") + why;
    if (c.ofTheList) {
        EXPECT_EQ(h->gallery().cards().size(), arrives ? 1u : 0u);
    } else {
        ASSERT_EQ(h->gallery().cards().size(), 1u);
        EXPECT_EQ(cardPicture(0)->image != nullptr, arrives);
        // The detail view loads the cover with the same rule.
        redirect();
        auto p = h->middleOf(0);
        h->s->command("tapxy " + h->num(p.x) + " " + h->num(p.y));
        ASSERT_EQ(h->clip->currentFrame(), 3);
        settle();
        auto* box = h->obj("mcCover");
        ASSERT_EQ(box->numChildren(), 1);
        EXPECT_EQ(dynamic_cast<rt::Bitmap*>(box->children()[0].get())->image != nullptr, arrives);
        EXPECT_EQ(h->logged("Cover detail gagal dimuat: " + why), !arrives);
    }
    EXPECT_EQ(h->logged(told), !arrives) << told;
    if (arrives) {
        for (const char* failed : {"Gagal mengambil", "Cover gagal", "Cover detail gagal"})
            EXPECT_FALSE(h->logged(failed)) << failed;
    }
    EXPECT_EQ(s_other->counts(), json::object());
    if (!arrives && !c.toTheOtherServer) {
        EXPECT_EQ(s_server->count(target), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Gallery, GalleryRedirect,
    ::testing::Values(Redirect{"ListToAnotherServer", true, true, kList, "another server"},
                      Redirect{"ListOnItsServer", true, false, kList, ""},
                      Redirect{"CoverToAnotherServer", false, true, "COVER", "another server"},
                      Redirect{"CoverOutOfTheFolder", false, false, "/",
                               "outside /server_api/cerita/uploads/cover/"},
                      Redirect{"CoverWithinTheFolder", false, false, kCovers + "no-image.png", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GalleryServer, AListThatAnswersAfterTheGalleryWasLeftChangesNothing) {
    save("Sungai Jernih", png(80, 60));
    s_server->next({{"path", kList}, {"mode", "stall"}});
    h->openGallery();
    h->s->command("net 300");  // the list is held back
    h->s->command("tap kembaliBtn");
    ASSERT_EQ(h->clip->currentFrame(), 1);
    s_server->releaseStalls();
    settle();
    EXPECT_TRUE(h->gallery().cards().empty());
    EXPECT_TRUE(h->s->host().lines.empty());
}

TEST_F(GalleryServer, CoversThatArriveAfterTheCardsWentLandNowhere) {
    std::string cover = save("Sungai Jernih", png(80, 60));
    s_server->next({{"path", kCovers + cover}, {"mode", "stall"}});
    h->openGallery();
    // The list comes in, however slow the build; the cover is held back until released.
    for (int i = 0; i < 400 && h->gallery().cards().empty(); ++i) h->s->command("net 50");
    ASSERT_EQ(h->gallery().cards().size(), 1u);
    h->s->command("tap kembaliBtn");
    s_server->releaseStalls();
    settle();
    EXPECT_TRUE(h->gallery().cards().empty());
    EXPECT_TRUE(h->s->host().lines.empty());
}

}  // namespace
