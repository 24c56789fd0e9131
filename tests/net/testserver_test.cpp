// The test server itself: what it keeps across a restart, what it refuses, and that no
// name reaches outside its cover folder.
#include "tests/net/TestServer.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/QtApp.h"

namespace {

using nlohmann::json;

// The paths asked of the server. kCovers ends in a slash so that a name, escaped or not, can be
// appended as it stands.
const std::string kDiag = "/server_api/nilai_cerita/save_diagnostik.php";
const std::string kEval = "/server_api/nilai_cerita/save_evaluasi.php";
const std::string kUpload = "/server_api/cerita/upload_cover.php";
const std::string kSave = "/server_api/cerita/save_cerita.php";
const std::string kList = "/server_api/cerita/get_cerita.php";
const std::string kCovers = "/server_api/cerita/uploads/cover/";

// A complete, acceptable form. The refusal cases change one field of it at a time, so the rest
// must stay valid or the server may complain about another field.
httplib::Params diagnostic() {
    return {{"nis", "7"}, {"nama", "Ani"}, {"kelas", "5A"}, {"sekolah", "SDN 1"}, {"nilai", "90"}};
}
// nilai is the mean of the three quiz scores to two decimals: (70 + 80 + 50) / 3 = 66.67. Whoever
// changes a score here has to change nilai with it.
httplib::Params evaluation() {
    return {{"nis", "7"},           {"nama", "Ani"},       {"kelas", "5A"},
            {"sekolah", "SDN 1"},   {"nilai_kuis4", "70"}, {"nilai_kuis41", "80"},
            {"nilai_kuis42", "50"}, {"nilai", "66.67"}};
}
// The story text is 20000 characters long so that the restart test can see a long form field come
// back whole.
httplib::Params storyWith(const std::string& cover) {
    return {{"user", "Kelompok 3"},      {"nama_sekolah", "SDN 1"},
            {"nama_kelompok", "Melati"}, {"nama_anggota", "Ani, Budi"},
            {"judul_cerita", "Sungai"},  {"isi_cerita", std::string(20000, 'x')},
            {"cover_url", cover}};
}

// Posts a form and parses the reply. Without a response the result is a JSON null and status is
// left as it was, so callers set it to 0 first. Looking up "success" in that null gives null
// again, and the caller's comparison with true fails as it should.
json postForm(TestServer& s, const std::string& path, const httplib::Params& p,
              int* status = nullptr) {
    auto r = s.client()->Post(path.c_str(), p);
    if (!r) return nullptr;
    if (status) *status = r->status;
    return json::parse(r->body);
}

// Sends the file name twice, as a field and as the name of the file part. The content type is
// image/png for each upload, even for SAMPUL.JPG.
json uploadCover(TestServer& s, const std::string& fileName, const std::string& bytes,
                 int* status = nullptr) {
    httplib::MultipartFormDataItems items = {{"filename", fileName, "", ""},
                                             {"file", bytes, fileName, "image/png"}};
    auto r = s.client()->Post(kUpload.c_str(), items);
    if (!r) return nullptr;
    if (status) *status = r->status;
    return json::parse(r->body);
}

class TestServerSide : public ::testing::Test {
protected:
    // Runs before the test body, so the Qt application exists before a TestServer is made.
    void SetUp() override { ensureQtApp(); }
};

TEST_F(TestServerSide, ScoresStoriesAndCoversSurviveARestart) {
    TestServer s;
    ASSERT_EQ(postForm(s, kDiag, diagnostic())["success"], true);
    ASSERT_EQ(postForm(s, kEval, evaluation())["success"], true);
    // The cover goes first because a story naming a cover the server does not have is refused. Its
    // bytes are no real picture.
    std::string cover = uploadCover(s, "sampul.png", "\x89PNG bytes")["filename"];
    json saved = postForm(s, kSave, storyWith(cover));
    ASSERT_EQ(saved["success"], true) << saved;
    EXPECT_EQ(saved["status"], "approved");

    s.restart();

    // Read after the restart, so everything checked below has outlived the first run. Scores come
    // back as the strings that were sent.
    json store = s.store();
    ASSERT_EQ(store["diagnostik"].size(), 1u);
    EXPECT_EQ(store["diagnostik"][0]["nilai"], "90");
    ASSERT_EQ(store["evaluasi"].size(), 1u);
    EXPECT_EQ(store["evaluasi"][0]["nilai"], "66.67");
    ASSERT_EQ(store["cerita"].size(), 1u);
    EXPECT_EQ(store["cerita"][0]["id"], saved["id"]);
    EXPECT_EQ(store["cerita"][0]["isi_cerita"], std::string(20000, 'x'));
    auto list = json::parse(s.client()->Get(kList.c_str())->body);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]["cover_url"], cover);
    // The same bytes must come back, including the first one, which is outside ASCII.
    EXPECT_EQ(s.client()->Get((kCovers + cover).c_str())->body, "\x89PNG bytes");
    // The numbers go on after the restart.
    EXPECT_EQ(postForm(s, kDiag, diagnostic())["id"], store["diagnostik"][0]["id"].get<int>() + 1);
}

TEST_F(TestServerSide, RefusesIncompleteOrMalformedInputWithAReason) {
    TestServer s;
    struct Case {
        std::string path;
        httplib::Params form;
        const char* error;
    };
    // The form is taken by value, so each case alters its own copy.
    auto without = [](httplib::Params p, const std::string& key) {
        p.erase(key);
        return p;
    };
    auto with = [](httplib::Params p, const std::string& key, const std::string& v) {
        // Params is a multimap: without the erase the old value would stay beside the new one and
        // the server would get both.
        p.erase(key);
        p.emplace(key, v);
        return p;
    };
    // Blanks count as missing, and 70.00 is refused although 70 would be in range. For the
    // evaluation, 70 fails because the scores average 66.67. A cover name that climbs out of the
    // folder gets the same answer as one that does not exist.
    std::vector<Case> cases = {
        {kDiag, without(diagnostic(), "sekolah"), "Data tidak lengkap: sekolah wajib diisi."},
        {kDiag, with(diagnostic(), "nama", "  "), "Data tidak lengkap: nama wajib diisi."},
        {kDiag, with(diagnostic(), "nilai", "70.00"), "Nilai tidak valid: nilai."},
        {kDiag, with(diagnostic(), "nilai", "110"), "Nilai tidak valid: nilai."},
        {kEval, with(evaluation(), "nilai", "70"), "Nilai tidak valid: nilai."},
        {kEval, with(evaluation(), "nilai_kuis41", "-10"), "Nilai tidak valid: nilai_kuis41."},
        {kSave, without(storyWith(""), "cover_url"), "Data tidak lengkap: cover_url wajib diisi."},
        {kSave, with(storyWith(""), "judul_cerita", ""),
         "Data tidak lengkap: judul_cerita wajib diisi."},
        {kSave, storyWith("../diagnostik.json"), "Cover tidak ditemukan di server."},
        {kSave, storyWith("cover_1_00000000.png"), "Cover tidak ditemukan di server."},
    };
    for (auto& c : cases) {
        // Set anew for each case, so a request without a response shows as 0 and not as the status
        // of the case before.
        int status = 0;
        json reply = postForm(s, c.path, c.form, &status);
        EXPECT_EQ(status, 400) << c.error;
        // The whole object is compared, so an extra field in the reply fails too.
        EXPECT_EQ(reply, (json{{"success", false}, {"error", c.error}}));
    }
    // An empty cover_url is a story without a cover.
    EXPECT_EQ(postForm(s, kSave, storyWith(""))["success"], true);
    // Refused forms must leave no trace: the one story is the one without a cover, saved just
    // above.
    json store = s.store();
    EXPECT_TRUE(store["diagnostik"].empty());
    EXPECT_TRUE(store["evaluasi"].empty());
    EXPECT_EQ(store["cerita"].size(), 1u);
}

// The limit is 5 x 1024 x 1024 = 5242880 bytes, which is still accepted; one byte more is not. The
// type is judged by the name's ending, in either case.
TEST_F(TestServerSide, ACoverMustBeAPictureFileOfAtMostFiveMegabytes) {
    TestServer s;
    struct Case {
        std::string name;
        size_t size;
        const char* error;  // nullptr: accepted
    } cases[] = {
        {"sampul.png", 5242880, nullptr},
        {"SAMPUL.JPG", 10, nullptr},
        {"foto.jpeg", 10, nullptr},
        {"sampul.png", 5242881, "Ukuran file melebihi 5 MB."},
        {"sampul.png", 0, "File cover kosong."},
        {"sampul.gif", 10, "Jenis file tidak didukung (hanya JPG, JPEG, PNG)."},
        {"../../evil.php", 10, "Jenis file tidak didukung (hanya JPG, JPEG, PNG)."},
    };
    for (auto& c : cases) {
        int status = 0;
        // The content is just the letter p repeated, so the cases that pass show that the server
        // does not look for a picture in it.
        json reply = uploadCover(s, c.name, std::string(c.size, 'p'), &status);
        if (!c.error) {
            EXPECT_EQ(status, 200) << c.name;
            EXPECT_EQ(reply["success"], true);
            // The server makes up the name itself: a number, eight hex digits and a lower-case
            // ending, so SAMPUL.JPG has to come back ending in .jpg.
            EXPECT_TRUE(std::regex_match(reply["filename"].get<std::string>(),
                                         std::regex(R"(cover_[0-9]+_[0-9a-f]{8}\.(png|jpg|jpeg))")))
                << reply;
        } else {
            EXPECT_EQ(status, 400) << c.name;
            EXPECT_EQ(reply, (json{{"success", false}, {"error", c.error}})) << c.name;
        }
    }
    // Only the three accepted files are kept.
    EXPECT_EQ(s.store()["covers"].size(), 3u);
}

TEST_F(TestServerSide, NoCoverNameReachesOutsideTheCoverFolder) {
    TestServer s;
    // Puts a score in the store, so that a leaked diagnostik.json would contain the word nilai
    // looked for below.
    postForm(s, kDiag, diagnostic());
    {
        // The path leads to the data folder itself, one step above the covers. The .png ending
        // means that a check of the ending alone would not keep the file back. The block closes it
        // before the first request.
        std::ofstream secret(s.dataDir() + "/covers/../rahasia.png");
        secret << "rahasia";
    }
    // %2F is an escaped slash, %2E an escaped dot and %00 a zero byte, so the names test what
    // happens once the server has decoded them.
    for (const char* name :
         {"..%2Fdiagnostik.json", "..%2Frahasia.png", "%2E%2E%2Frahasia.png",
          "..%2F..%2F..%2Fetc%2Fpasswd", "diagnostik.json", "..", "cover_1_00000000.png%00.png"}) {
        auto r = s.client()->Get((kCovers + name).c_str());
        ASSERT_TRUE(r) << name;
        EXPECT_EQ(r->status, 404) << name;
        EXPECT_EQ(r->body.find("rahasia"), std::string::npos) << name;
        EXPECT_EQ(r->body.find("nilai"), std::string::npos) << name;
    }
    // A name that is allowed still works, so the 404s above do not come from a folder that serves
    // nothing.
    auto placeholder = s.client()->Get((kCovers + "no-image.png").c_str());
    EXPECT_EQ(placeholder->status, 200);
    EXPECT_EQ(placeholder->get_header_value("Content-Type"), "image/png");
}

TEST_F(TestServerSide, UnderModerationANewStoryWaitsAndIsNotListed) {
    // The third option is the status a new story gets; without it the restart test sees
    // "approved".
    TestServer s({{}, {}, "pending"});
    json saved = postForm(s, kSave, storyWith(""));
    EXPECT_EQ(saved["success"], true);
    EXPECT_EQ(saved["status"], "pending");
    // The list is an empty array, not null or an error, while the store below does hold the story.
    EXPECT_EQ(json::parse(s.client()->Get(kList.c_str())->body), json::array());
    EXPECT_EQ(s.store()["cerita"].size(), 1u);
    auto page = s.client()->Get("/");
    EXPECT_NE(page->body.find("Galeri Karya"), std::string::npos);
    EXPECT_NE(page->body.find("id=\"galeri\""), std::string::npos);
}

TEST_F(TestServerSide, TheGalleryPageShowsStoryTextsAsPlainText) {
    TestServer s;
    auto story = storyWith("");
    // Erased first, since emplace on a multimap would leave the old title in place as well.
    story.erase("judul_cerita");
    story.emplace("judul_cerita", "<script>alert(1)</script> & \"kita\"");
    ASSERT_EQ(postForm(s, kSave, story)["success"], true);
    std::string page = s.client()->Get("/")->body;
    // This searches the whole page, so the page's own markup may not contain a bare <script> tag
    // either.
    EXPECT_EQ(page.find("<script>"), std::string::npos);
    // Each character is escaped exactly once: escaping the ampersand after the brackets would give
    // &amp;lt; instead.
    EXPECT_NE(page.find("&lt;script&gt;alert(1)&lt;/script&gt; &amp; &quot;kita&quot;"),
              std::string::npos);
}

}  // namespace
