// Hostile replies from the server, through the lesson's own client against the project's
// HTTPS test server: nesting far deeper than any reply needs, numbers beyond a double, a
// word of 300,000 letters and a body of 50 MB, in each key that becomes text, for the
// score upload, the cover upload, the story save, the gallery list and the detail view.
// Each ends within a second of its reply in its failure popup, or with the card or the
// detail showing a bounded text; the app goes on and the typed texts stay.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <sstream>
#include <streambuf>

#include "app/MainMC.h"
#include "platform/core/TextBounds.h"
#include "platform/display/Widgets.h"
#include "quiz/ScoreUpload.h"
#include "tests/net/NetTestSupport.h"
#include "tests/worksheet/WorksheetSession.h"
#include "worksheet/Gallery.h"
#include "worksheet/GalleryStory.h"

namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

const std::string kScorePath = "/server_api/nilai_cerita/save_diagnostik.php";
const std::string kUploadPath = "/server_api/cerita/upload_cover.php";
const std::string kSavePath = "/server_api/cerita/save_cerita.php";
const std::string kListPath = "/server_api/cerita/get_cerita.php";
const char* kModeration =
    "\n\nKarya akan tampil di Galeri Karya setelah proses moderasi.\n\nTekan OK untuk melihat "
    "galeri.";
const char* kUnreadable = "Respons server tidak dapat diproses.\n\nSilakan coba kembali.";
const std::vector<std::string> kTexts = {"Sari",       "SD Negeri 1 Hijau", "Kelompok Bakau",
                                         "Sari, Budi", "Sungai Jernih",     "Pada suatu pagi."};

// The trace as the driver writes it, with the wall-clock time at which the reply to the
// request whose address ends in `path` came, or its failure (its "http_done" or
// "http_fail" line).
class TraceStamps : public std::streambuf {
public:
    std::string path;
    std::optional<Clock::time_point> replied;
    bool allJson = true;             // every line written reads back as JSON
    std::vector<std::string> lines;  // those below 100,000 bytes

protected:
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        std::string_view line(s, static_cast<size_t>(n));
        if (line == "\n") return n;
        if (!json::accept(line)) allJson = false;
        if (line.size() < 100000) lines.emplace_back(line);
        // Keys are written in order: "body" comes before "ev" and "id".
        for (std::string_view ended : {R"("ev":"http_done","id":)", R"("ev":"http_fail","id":)"}) {
            const size_t at = line.find(ended);
            if (at != std::string_view::npos && m_id &&
                std::stoi(std::string(line.substr(at + ended.size(), 12))) == *m_id)
                replied = Clock::now();
        }
        if (line.size() < 100000 && line.find(R"("ev":"http",)") != std::string_view::npos) {
            json e = json::parse(line);
            const std::string url = e.value("url", "");
            if (!path.empty() && url.size() >= path.size() &&
                url.compare(url.size() - path.size(), path.size(), path) == 0)
                m_id = e["id"].get<int>();
        }
        return n;
    }
    int overflow(int c) override { return c; }

private:
    std::optional<int> m_id;
};

// The value a hostile server puts in a key: raw JSON, made of repeated parts so that the
// order to the test server stays small.
struct Case {
    const char* name;
    json parts;             // [[text, times], ...]
    bool readable;          // still JSON, within the reader's limits
    size_t letters;         // of the word in it, when readable
    bool tooLarge = false;  // beyond the client's bound on a reply
};
json deepParts(int depth) {
    return json::array(
        {json::array({"[", depth}), json::array({"0", 1}), json::array({"]", depth})});
}
json wordParts(size_t letters) {
    return json::array(
        {json::array({"\"", 1}), json::array({"a", letters}), json::array({"\"", 1})});
}
const Case kDeep{"Nested100000Deep", deepParts(100000), false, 0};
const Case kHuge{"OneE999", json::array({json::array({"1e999", 1})}), false, 0};
const Case kNegHuge{"MinusOneE999", json::array({json::array({"-1e999", 1})}), false, 0};
const Case kWord{"Word300000Letters", wordParts(300000), true, 300000};
const Case kBody50MB{"Body50MB", wordParts(50u << 20), false, 0, true};
// Just within the client's bound.
const Case kBody30MB{"Body30MB", wordParts(30u << 20), true, 30u << 20};
const std::string kTooLarge = "reply larger than " + std::to_string(32u << 20) + " bytes";

enum class Endpoint { Score, Upload, Save, List, Detail };

// Where the value goes: the endpoint, the key and the rest of the reply around it.
struct Target {
    const char* name;
    Endpoint endpoint;
    const char* key;
    const char* before;  // the reply up to the value
    const char* after;
};
const Target kTargets[] = {
    {"ScoreError", Endpoint::Score, "error", R"({"success":false,"error":)", "}"},
    {"ScoreId", Endpoint::Score, "id", R"({"success":true,"id":)", "}"},
    {"UploadFilename", Endpoint::Upload, "filename", R"({"success":true,"filename":)", "}"},
    {"UploadError", Endpoint::Upload, "error", R"({"success":false,"error":)", "}"},
    {"SaveId", Endpoint::Save, "id", R"({"success":true,"id":)", "}"},
    {"SaveStatus", Endpoint::Save, "status", R"({"success":true,"id":9,"status":)", "}"},
    {"ListTitle", Endpoint::List, "judul_cerita",
     R"([{"user":"Rina","nama_sekolah":"SDN 3","nama_kelompok":"Melati","judul_cerita":)", "}]"},
    {"DetailText", Endpoint::Detail, "isi_cerita",
     R"([{"user":"Rina","judul_cerita":"Hutan","isi_cerita":)", "}]"},
};

std::string letters(size_t n) {
    return std::string(n, 'a');
}
// A word as a popup, a card or a short field shows it.
std::string shown(size_t n, size_t maxChars = rt::kShownChars) {
    return n > maxChars ? letters(maxChars) + "…" : letters(n);
}
// A debug line of `label` and a word, as the log keeps it.
std::string logged(const std::string& label, size_t n) {
    return rt::logExcerpt(label + letters(n));
}

class HostileReplies : public nettest::WithTestServer {
protected:
    void SetUp() override {
        WithTestServer::SetUp();
        driver::Session::Options o = sessionOptions();
        o.out = &m_trace;
        m_w = std::make_unique<wstest::Worksheet>(o, false);
    }

    driver::Session& s() { return *m_w->s; }
    lesson::MainMC& root() { return s().root(); }
    std::vector<std::string> logs() { return m_w->logs(); }
    bool hasLog(const std::string& line) {
        auto all = logs();
        return std::find(all.begin(), all.end(), line) != all.end();
    }
    bool hasLogStarting(const std::string& start) {
        for (auto& l : logs())
            if (l.rfind(start, 0) == 0) return true;
        return false;
    }

    void order(const std::string& path, const Case& c, const Target& t) {
        m_stamps.path = path;
        json parts = json::array({json::array({t.before, 1})});
        for (auto& p : c.parts) parts.push_back(p);
        parts.push_back(json::array({t.after, 1}));
        s_server->next({{"path", path}, {"bodyParts", parts}});
    }
    // Runs the requests under way; returns the wall-clock time from the hostile reply to
    // the moment all is handled.
    double settleMs() {
        s().command("net 60000");
        EXPECT_TRUE(s().eventsOf("error").empty()) << s().eventsOf("error")[0].dump();
        EXPECT_TRUE(m_stamps.replied) << "no reply came";
        if (!m_stamps.replied) return 0;
        return std::chrono::duration<double, std::milli>(Clock::now() - *m_stamps.replied).count();
    }

    TraceStamps m_stamps;
    std::ostream m_trace{&m_stamps};
    std::unique_ptr<wstest::Worksheet> m_w;
};

class Hostile : public HostileReplies,
                public ::testing::WithParamInterface<std::tuple<Case, Target>> {};

// The top popup_kirim on the root (the score uploads' popups).
struct RootPopup {
    rt::DisplayObject* obj = nullptr;
    std::string title = "<none>", message = "<none>";
};
RootPopup topPopup(lesson::MainMC& root) {
    RootPopup p;
    for (auto& c : root.children()) {
        auto* title = dynamic_cast<rt::TextField*>(c->childByName("judulTxt"));
        auto* message = dynamic_cast<rt::TextField*>(c->childByName("pesanTxt"));
        if (title && message && c->childByName("okBtn"))
            p = {c.get(), title->textUtf8(), message->textUtf8()};
    }
    return p;
}

TEST_P(Hostile, EndsInItsPopupOrABoundedTextWithinASecond) {
    const auto& [c, t] = GetParam();
    const size_t n = c.letters;
    double ms = 0;

    if (t.endpoint == Endpoint::Score) {
        root().hasil_nis = "0042";
        root().hasil_nama = "Siti";
        root().hasil_kelas = "5A";
        root().hasil_sekolah = "SDN 1";
        root().hasil_nilai_diag = 80;
        s().command("goto rekap_nilai1");
        order(kScorePath, c, t);
        s().command("tap btnKirimNilai");
        s().command("tap okBtn");
        ms = settleMs();
        RootPopup p = topPopup(root());
        auto& chain = *root().part<lesson::quiz::ScoreUploads>().chains()[0];
        EXPECT_FALSE(root().part<lesson::quiz::ScoreUploads>().sedangKirimNilai);
        EXPECT_EQ(chain.loader(), nullptr);
        if (c.tooLarge) {
            EXPECT_EQ(p.title, "Pengiriman Gagal");
            EXPECT_EQ(p.message, "Nilai belum tersimpan.\nPeriksa koneksi lalu coba kembali.");
            EXPECT_TRUE(hasLog("IO ERROR NILAI: " + kTooLarge));
        } else if (!c.readable) {
            EXPECT_EQ(p.title, "Pengiriman Gagal");
            EXPECT_EQ(p.message, "Response server tidak valid.");
            EXPECT_TRUE(hasLogStarting("ERROR PARSE JSON: "));
        } else if (std::string(t.key) == "error") {
            EXPECT_EQ(p.title, "Pengiriman Gagal");
            EXPECT_EQ(p.message, shown(n));
        } else {
            EXPECT_EQ(p.title, "Nilai Terkirim");
            EXPECT_EQ(p.message,
                      "Nilai kuis diagnostik berhasil disimpan.\n\nNama : Siti\nNilai Diagnostik "
                      ": 80");
            EXPECT_TRUE(hasLog(logged("ID: ", n)));
        }
        // The pupil's identity stays, and the popup's OK works.
        EXPECT_EQ(root().hasil_nama, "Siti");
        EXPECT_EQ(root().hasil_nis, "0042");
        s().command("tap okBtn");
        EXPECT_EQ(topPopup(root()).obj, nullptr);
        EXPECT_EQ(root().currentLabel(),
                  p.title == "Nilai Terkirim" ? "quiz_ending" : "rekap_nilai1");
        if (p.title != "Nilai Terkirim") {
            auto* send = root().obj("btnKirimNilai");
            ASSERT_NE(send, nullptr);
            EXPECT_TRUE(send->mouseEnabled);
        }
    } else if (t.endpoint == Endpoint::Upload || t.endpoint == Endpoint::Save) {
        s().command("goto lkpd3");
        m_w->fill(kTexts);
        m_w->pickCover(m_w->files.png("sampul.png", 64, 48));
        const bool upload = t.endpoint == Endpoint::Upload;
        order(upload ? kUploadPath : kSavePath, c, t);
        s().command("tap kirimBtn");
        ASSERT_EQ(m_w->title(), "MENGIRIM KARYA");
        ms = settleMs();
        const std::string key = t.key;
        if (c.tooLarge) {
            EXPECT_EQ(m_w->title(), upload ? "UPLOAD COVER GAGAL" : "PENYIMPANAN GAGAL");
            EXPECT_EQ(m_w->message(), std::string(upload ? "Cover belum berhasil dikirim."
                                                         : "Karya belum berhasil disimpan.") +
                                          "\n\nPeriksa koneksi internet lalu coba kembali.");
            EXPECT_TRUE(
                hasLog(std::string(upload ? "ERROR upload cover: " : "ERROR simpan cerita: ") +
                       kTooLarge));
        } else if (!c.readable) {
            EXPECT_EQ(m_w->title(), upload ? "UPLOAD GAGAL" : "PENGIRIMAN GAGAL");
            EXPECT_EQ(m_w->message(), kUnreadable);
        } else if (key == "error") {
            EXPECT_EQ(m_w->title(), "UPLOAD COVER GAGAL");
            EXPECT_EQ(m_w->message(), shown(n) + "\n\nSilakan coba kembali.");
            EXPECT_TRUE(hasLog(logged("ERROR upload dari server: ", n)));
        } else if (key == "filename") {
            // The stored name goes back with the story whole; this server knows no such
            // cover and refuses the story.
            EXPECT_EQ(s_server->requests().back()["path"], kSavePath);
            EXPECT_EQ(m_w->compose().coverFileName, letters(n));
            EXPECT_EQ(m_w->title(), "PENGIRIMAN GAGAL");
            EXPECT_EQ(m_w->message(), "Cover tidak ditemukan di server.\n\nSilakan coba kembali.");
            EXPECT_TRUE(hasLog(logged("Filename server: ", n)));
        } else if (key == "id") {
            EXPECT_EQ(m_w->title(), "KARYA BERHASIL DIKIRIM");
            EXPECT_EQ(m_w->message(), "Karya Anda telah berhasil dikirim.\n\nNomor karya: " +
                                          shown(n) + kModeration);
            EXPECT_TRUE(hasLog(logged("ID: ", n)));
        } else {
            EXPECT_EQ(m_w->title(), "KARYA BERHASIL DIKIRIM");
            EXPECT_EQ(
                m_w->message(),
                std::string("Karya Anda telah berhasil dikirim.\n\nNomor karya: 9") + kModeration);
            EXPECT_TRUE(hasLog(logged("STATUS: ", n)));
        }
        EXPECT_FALSE(m_w->clip().sedangKirim);
        // The group's texts stay, and the popup's OK works.
        const char* names[] = {"txtUser",    "txtNamaSekolah", "txtNamaKelompok",
                               "txtAnggota", "txtJudul",       "txtIsi"};
        for (size_t i = 0; i < 6; ++i) EXPECT_EQ(m_w->field(names[i])->textUtf8(), kTexts[i]);
        const bool sent = m_w->mode() == "success";
        m_w->ok();
        EXPECT_EQ(m_w->clip().currentFrame(), sent ? 2 : 1);
        if (!sent) {
            EXPECT_EQ(m_w->clip().popupKirim, nullptr);
            EXPECT_TRUE(m_w->clip().obj("kirimBtn")->mouseEnabled);
        }
    } else {
        s().command("goto lkpd3");
        order(kListPath, c, t);
        s().command("tap nextBtn");
        ASSERT_EQ(m_w->clip().currentFrame(), 2);
        ms = settleMs();
        auto& cards = m_w->clip().gallery().cards();
        if (c.tooLarge) {
            EXPECT_TRUE(cards.empty());
            EXPECT_TRUE(hasLog("Gagal mengambil data cerita: " + kTooLarge));
        } else if (!c.readable) {
            EXPECT_TRUE(cards.empty());
            EXPECT_TRUE(hasLogStarting("JSON get_cerita tidak valid: "));
        } else {
            ASSERT_EQ(cards.size(), 1u);
            auto* title = dynamic_cast<rt::TextField*>(cards[0].card->childByName("txtJudul"));
            ASSERT_NE(title, nullptr);
            if (t.endpoint == Endpoint::List) {
                EXPECT_EQ(title->textUtf8(), shown(n));
            } else {
                const auto start = Clock::now();
                rt::Rect b = cards[0].card->getBounds(nullptr);
                s().command("tapxy " + std::to_string(b.x + b.w / 2) + " " +
                            std::to_string(b.y + b.h / 2));
                ms += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
                ASSERT_EQ(m_w->clip().currentFrame(), 3);
                auto* isi = m_w->field("txtDetailIsi");
                EXPECT_EQ(isi->textUtf8(), shown(n, worksheet::kStoryChars));
                EXPECT_EQ(m_w->field("txtDetailJudul")->textUtf8(), "Hutan");
            }
        }
        // The way back works.
        s().command("tap kembaliBtn");
        EXPECT_EQ(m_w->clip().currentFrame(), t.endpoint == Endpoint::Detail && c.readable ? 2 : 1);
    }
    EXPECT_LT(ms, 1000 * nettest::kWallClockScale) << "from the reply to its popup or text";
    EXPECT_TRUE(m_stamps.allJson);
    EXPECT_FALSE(s().runtime().closing());
}

// Bytes that are not UTF-8 in a reply, through the driver as it writes its trace: the
// debug lines quoting them are written with U+FFFD in their place, and the handler that
// logged them goes on to its popup and clears its guard.
TEST_F(HostileReplies, BytesThatAreNotUtf8LeaveAWorkingPopupAndGuard) {
    // {"success":false,"error":"\xff\xfe"} and a bare \xff
    const std::string badError = "7b2273756363657373223a66616c73652c226572726f72223a22fffe227d";
    root().hasil_nis = "0042";
    root().hasil_nama = "Siti";
    s().command("goto rekap_nilai1");
    s_server->next({{"path", kScorePath}, {"bodyHex", badError}});
    s().command("tap btnKirimNilai");
    s().command("tap okBtn");
    s().command("net");
    RootPopup p = topPopup(root());
    EXPECT_EQ(p.title, "Pengiriman Gagal");
    EXPECT_EQ(p.message, "Response server tidak valid.");
    EXPECT_FALSE(root().part<lesson::quiz::ScoreUploads>().sedangKirimNilai);
    EXPECT_TRUE(root().obj("btnKirimNilai")->mouseEnabled);
    ASSERT_EQ(s().eventsOf("http_done").size(), 1u);
    EXPECT_EQ(s().eventsOf("http_done")[0]["bytes"], badError.size() / 2);
    bool replaced = false;
    for (auto& l : m_stamps.lines)
        if (l.find("ERROR PARSE JSON:") != std::string::npos &&
            l.find("\xEF\xBF\xBD") != std::string::npos)
            replaced = true;
    EXPECT_TRUE(replaced) << "the parser's message, its byte written as U+FFFD";
    s().command("tap okBtn");
    EXPECT_EQ(topPopup(root()).obj, nullptr);

    // The worksheet's "MENGIRIM KARYA" gives way to its failure.
    s().command("goto lkpd3");
    m_w->fill(kTexts);
    m_w->pickCover(m_w->files.png("sampul.png", 64, 48));
    s_server->next({{"path", kUploadPath}, {"bodyHex", "ff"}});
    s().command("tap kirimBtn");
    s().command("net");
    EXPECT_EQ(m_w->title(), "UPLOAD GAGAL");
    EXPECT_EQ(m_w->message(), kUnreadable);
    EXPECT_FALSE(m_w->clip().sedangKirim);
    EXPECT_TRUE(m_w->clip().obj("kirimBtn")->mouseEnabled);
    m_w->ok();
    EXPECT_EQ(m_w->clip().popupKirim, nullptr);
    EXPECT_TRUE(m_stamps.allJson);
    EXPECT_TRUE(s().eventsOf("error").empty());
}

std::vector<std::tuple<Case, Target>> table() {
    std::vector<std::tuple<Case, Target>> out;
    for (const Target& t : kTargets) {
        for (const Case* c : {&kDeep, &kHuge, &kNegHuge, &kWord}) out.emplace_back(*c, t);
        // The body of 50 MB once an endpoint, in the key that the pupil sees.
        const std::string name = t.name;
        if (name == "ScoreError" || name == "UploadError" || name == "SaveId" ||
            name == "ListTitle")
            out.emplace_back(kBody50MB, t);
        // A list within the bound still shows.
        if (name == "ListTitle") out.emplace_back(kBody30MB, t);
    }
    return out;
}

INSTANTIATE_TEST_SUITE_P(Replies, Hostile, ::testing::ValuesIn(table()), [](const auto& info) {
    return std::string(std::get<1>(info.param).name) + "_" + std::get<0>(info.param).name;
});

}  // namespace
