// The two score uploads against the project's HTTPS test server: both series end to end
// from their first screen to their end screen with the stored records read back, the
// popups' messages and the debug lines word for word, the reply rules, the guard and the
// send button, piled-up popups, a stalled server, an untrusted certificate.
#include <gtest/gtest.h>

#include "app/MainMC.h"
#include "platform/display/Widgets.h"
#include "quiz/ScoreUpload.h"
#include "tests/net/NetTestSupport.h"
#include "tests/net/TestServer.h"
#include "tests/quiz/QuizTestKit.h"

namespace {

using namespace quiztest;
using nlohmann::json;
using Lines = std::vector<std::string>;

// The paths name a scripted reply's target on the test server and are also what its request counts
// are read by, so both uses share one constant.
const std::string kDiagPath = "/server_api/nilai_cerita/save_diagnostik.php";
const std::string kEvalPath = "/server_api/nilai_cerita/save_evaluasi.php";
// Round brackets give thirty equals signs; braces would take 30 and '=' as two characters.
const std::string kRow(30, '=');

// What a test needs to know of one chain.
struct Chain {
    const char* name;
    // A frame label. The tests go to it, and it also tells the two chains apart in diagnostic().
    const char* recap;
    const char* button;
    // The label expected once OK is tapped on the success popup.
    const char* endScreen;
    std::string path;
    const char* store;  // the server's store of its records
    // The label is a C string, so it is compared by content through std::string; a plain == would
    // compare addresses.
    bool diagnostic() const { return std::string(recap) == "rekap_nilai1"; }
};
// Copies kDiagPath while it is itself initialised, so the path constants have to stay above it in
// the file.
const Chain kDiag{"diagnostic",  "rekap_nilai1", "btnKirimNilai",
                  "quiz_ending", kDiagPath,      "diagnostik"};
const Chain kEval{"evaluation", "rekap_nilai", "btnKirimNilai2", "kuis5", kEvalPath, "evaluasi"};

// A snapshot of one popup. The texts are copies, but obj is a plain pointer that does not keep the
// popup alive, so it may be used for more than comparing addresses only while that popup is on the
// root.
struct Popup {
    rt::DisplayObject* obj;
    std::string title, message;
};

// Drives one session against the shared test server. The usual order is atRecap(), send(),
// settle(), then a look at top(), sendEnabled(), guard() and the server's store. The store may
// hold records of other tests, so tests look at the last record or at how much the count has
// grown.
class Upload : public nettest::WithTestServer {
protected:
    // Runs after a failed ASSERT as well, so a stalled reply is let go even when the test stopped
    // early. The session is still there at this point, since members go only with the fixture
    // itself.
    void TearDown() override { s_server->releaseStalls(); }

    // A session whose build-time base address is `base`, trusting the test server's CA.
    void open(const std::string& base = {}) {
        ensureQtApp();
        driver::Session::Options o = sessionOptions();
        // An empty base keeps the address that sessionOptions() chose.
        if (!base.empty()) o.settings.serverBase = base;
        m_s = std::make_unique<driver::Session>(o);
    }
    driver::Session& s() { return *m_s; }
    lesson::MainMC& root() { return m_s->root(); }
    // The guards and the popupKirim slot that the tests read live in this part of the root. Each
    // chain has its own guard, but the confirmation slot is a single one used by both.
    lesson::quiz::ScoreUploads& uploads() { return root().part<lesson::quiz::ScoreUploads>(); }
    // True from the start of a request until its outcome has been handled; sedangKirimNilai
    // belongs to the diagnostic chain and sedangKirimNilai2 to the evaluation.
    bool guard(const Chain& c) {
        return c.diagnostic() ? uploads().sedangKirimNilai : uploads().sedangKirimNilai2;
    }

    // Puts the pupil's identity and scores on the root and shows the chain's recap.
    void atRecap(const Chain& c, double diag = 80, double k4 = 70, double k41 = 60,
                 double k42 = 70) {
        // Opens a session only if there is none. A test that needs another base address calls
        // open(base) first and keeps that session here, as do the later passes of a loop over both
        // chains.
        if (!m_s) open();
        root().hasil_nis = "0042";
        // Both special letters take two bytes in UTF-8, and Ā is outside Latin-1, so a step that
        // used Latin-1 by mistake would lose it and fail the comparisons.
        root().hasil_nama = "Siti Ñur Ā";
        root().hasil_kelas = "5A";
        root().hasil_sekolah = "SDN 1";
        root().hasil_nilai_diag = diag;
        root().hasil_nilai_kuis4 = k4;
        root().hasil_nilai_kuis41 = k41;
        root().hasil_nilai_kuis42 = k42;
        // Showing the recap again also re-enables a send button that an earlier success left
        // disabled, so a test can call this more than once.
        s().command(std::string("goto ") + c.recap);
        // A fatal check needs a function returning void, and it leaves only this helper: the
        // calling test carries on.
        ASSERT_EQ(root().currentLabel(), c.recap);
    }

    // Taps send, then the confirmation's OK: the request starts.
    void send(const Chain& c) {
        // On return the request is under way with its guard set, and the reply is handled in
        // settle(). A request the client refuses is the exception: its failure popup is already up
        // by then.
        s().command(std::string("tap ") + c.button);
        // With several popups open, a bare okBtn reaches the uppermost one.
        s().command("tap okBtn");
    }
    // Lets the network work finish, so that the result popup, the guard and the button can be
    // checked afterwards.
    void settle() {
        s().command("net");
        // Events gather until clearEvents(), so this also catches an error from an earlier
        // command. The [0] in the message is evaluated only on failure, when the list has an
        // entry.
        ASSERT_TRUE(s().eventsOf("error").empty()) << s().eventsOf("error")[0].dump();
    }

    // The popups on the root, lowest first.
    std::vector<Popup> popups() {
        // A popup is recognised by its parts: a direct child of the root with a title field, a
        // message field and an OK button. The list follows the child order, so the last entry is
        // the one on top.
        std::vector<Popup> out;
        for (auto& c : root().children()) {
            // The cast of a null pointer is null, so a child without such a field simply fails the
            // condition below.
            auto* title = dynamic_cast<rt::TextField*>(c->childByName("judulTxt"));
            auto* message = dynamic_cast<rt::TextField*>(c->childByName("pesanTxt"));
            if (title && message && c->childByName("okBtn"))
                out.push_back({c.get(), title->textUtf8(), message->textUtf8()});
        }
        return out;
    }
    Popup top() {
        auto all = popups();
        // Without a popup this gives a placeholder, so a comparison of the title fails with
        // readable text, where back() on an empty vector would be undefined.
        return all.empty() ? Popup{nullptr, "<none>", "<none>"} : all.back();
    }

    // Reads the button's input state and checks on the way that its look agrees: alpha 1.0 when
    // enabled, 0.5 when disabled. It returns a value, so it cannot use ASSERT and handles a
    // missing button itself.
    bool sendEnabled(const Chain& c) {
        auto* b = root().obj(c.button);
        EXPECT_NE(b, nullptr);
        if (!b) return false;
        EXPECT_EQ(b->alpha, b->mouseEnabled ? 1.0 : 0.5) << "the alpha does not match the input";
        return b->mouseEnabled;
    }
    // Takes the number of lines logged earlier as its mark: with a mark of 12 and 20 lines now, it
    // returns the last 8. The min keeps the start inside the list if the log is shorter than the
    // mark.
    Lines logsFrom(size_t from) {
        Lines all = logs(s());
        return Lines(all.begin() + std::min(from, all.size()), all.end());
    }

    // Null until open() or atRecap() has run, so s() and root() must not be used before.
    std::unique_ptr<driver::Session> m_s;
};

// ---- both series end to end ----------------------------------------------------------

TEST_F(Upload, TheDiagnosticSeriesRunsFromPendahuluanToQuizEndingAndIsStored) {
    open();
    s().command("goto menu");
    s().command("tap btn_pendahuluan");
    ASSERT_EQ(root().currentLabel(), "pendahuluan");
    s().command("tap btn_quiz_diagnostik");
    // The ticks carry the lesson on to the frame with the login form. The check after it is fatal
    // because the next taps address parts of that form.
    s().command("tick 20");
    ASSERT_EQ(root().currentFrame(), 1040);
    s().command("tap loginMCdiag.loginBtn");
    // The name is typed with a space before and after it; the recap, the message and the stored
    // record below are expected without them.
    for (const char* f :
         {"txtNIS 0042", "txtNama  Siti Ñur Ā ", "txtKelas 5A", "txtSekolah SDN 1 Lestari"})
        s().command(std::string("type loginMCdiag.") + f);
    s().command("tap loginMCdiag.btnMulaiKuis");
    ASSERT_EQ(root().currentLabel(), "quiz_diagnostik");
    // Seven of ten answers are right, which gives the score of 70 checked below.
    for (int i = 0; i < 10; ++i) answer(s(), "bi_", i < 7);
    s().command("tap bi_buttonback");
    ASSERT_EQ(root().currentLabel(), "rekap_nilai1");
    EXPECT_EQ(text(s(), "txtRekapNama"), "Siti Ñur Ā");
    EXPECT_EQ(text(s(), "txtNilaiKuisDiagnostik"), "70");

    send(kDiag);
    settle();
    EXPECT_EQ(top().title, "Nilai Terkirim");
    EXPECT_EQ(
        top().message,
        "Nilai kuis diagnostik berhasil disimpan.\n\nNama : Siti Ñur Ā\nNilai Diagnostik : 70");
    s().command("tap okBtn");
    EXPECT_EQ(root().currentLabel(), "quiz_ending");
    EXPECT_TRUE(popups().empty());
    // The OK also changes the sounds: one channel has been emptied and another is playing by the
    // time the end screen shows.
    EXPECT_EQ(root().channels().state("channelbgkuispengantar"), "empty");
    EXPECT_EQ(root().channels().state("channelquiz"), "playing");

    // The store may hold earlier records, and the newest is the last.
    json stored = s_server->store()["diagnostik"].back();
    EXPECT_EQ(stored["nis"], "0042");
    EXPECT_EQ(stored["nama"], "Siti Ñur Ā");
    EXPECT_EQ(stored["kelas"], "5A");
    EXPECT_EQ(stored["sekolah"], "SDN 1 Lestari");
    EXPECT_EQ(stored["nilai"], "70");
    // The fields are compared as an array of pairs, so their order counts too; a JSON object would
    // not show it.
    json fields = s_server->requests().back()["fields"];
    EXPECT_EQ(fields, json::parse(R"([["nis","0042"],["nama","Siti Ñur Ā"],["kelas","5A"],
                                       ["sekolah","SDN 1 Lestari"],["nilai","70"]])"));

    s().command("tap btn_lanjut_quiz");
    EXPECT_EQ(root().currentLabel(), "inti");
}

TEST_F(Upload, TheEvaluationSeriesRunsFromIntiToKuis5AndIsStored) {
    open();
    s().command("goto inti");
    s().command("tap btn_kuis");
    // Here the way to the login form takes far more ticks than in the diagnostic series.
    s().command("tick 600");
    ASSERT_EQ(root().currentFrame(), 3733);
    s().command("tap loginMC.loginBtn");
    for (const char* f : {"txtNIS 0099", "txtNama Dewi Ñ Ā", "txtKelas 6", "txtSekolah SD Hijau"})
        s().command(std::string("type loginMC.") + f);
    s().command("tap loginMC.btnMulaiKuis");
    // The three arrays run in parallel: entry k holds a quiz's answer prefix, its button onwards
    // and its number of right answers. 7, 6 and 7 of ten give 70, 60 and 70.
    const char* prefixes[] = {"kuis_", "kuis1_", "kuis2_"};
    const char* nexts[] = {"btn_lanjut_kuis4", "btn_lanjut_kuis14", "btn_lanjut_kuis24"};
    const int right[] = {7, 6, 7};
    for (int k = 0; k < 3; ++k) {
        for (int i = 0; i < 10; ++i) answer(s(), prefixes[k], i < right[k]);
        s().command(std::string("tap ") + nexts[k]);
    }
    ASSERT_EQ(root().currentLabel(), "rekap_nilai");
    EXPECT_EQ(text(s(), "txtRata2"), "66.67");
    // The sum of 200 over three quizzes is kept unrounded at 66.666..., and only the text shown
    // and the value sent are cut to two decimals.
    EXPECT_DOUBLE_EQ(root().hasil_rata2, 200.0 / 3);

    send(kEval);
    settle();
    EXPECT_EQ(top().title, "Nilai Terkirim");
    EXPECT_EQ(
        top().message,
        "Nilai berhasil disimpan.\n\nNama : Dewi Ñ Ā\nKuis 1 : 70\nKuis 2 : 60\nKuis 3 : 70\n\n"
        "Rata-rata : 66.67");
    s().command("tap okBtn");
    EXPECT_EQ(root().currentLabel(), "kuis5");
    EXPECT_EQ(root().channels().state("channelkuis3"), "playing");
    EXPECT_EQ(root().channels().state("channelbgkuis42"), "stopped");

    json stored = s_server->store()["evaluasi"].back();
    // The three single scores go before their average, and the average is sent as the rounded text
    // 66.67.
    EXPECT_EQ(
        s_server->requests().back()["fields"],
        json::parse(R"([["nis","0099"],["nama","Dewi Ñ Ā"],["kelas","6"],["sekolah","SD Hijau"],
                              ["nilai_kuis4","70"],["nilai_kuis41","60"],["nilai_kuis42","70"],
                              ["nilai","66.67"]])"));
    EXPECT_EQ(stored["nama"], "Dewi Ñ Ā");
    EXPECT_EQ(stored["kelas"], "6");
    EXPECT_EQ(stored["nilai_kuis41"], "60");
    EXPECT_EQ(stored["nilai"], "66.67");

    s().command("tap btn_lanjut_kuis5");
    EXPECT_EQ(root().currentLabel(), "lkpd");
}

// ---- messages and debug lines ---------------------------------------------------------

TEST_F(Upload, TheDiagnosticChainsMessagesAndDebugLinesAreTheLessonsOwn) {
    atRecap(kDiag, 80);
    s_server->next({{"path", kDiagPath}, {"body", R"({"success":true,"id":17})"}});
    // Taken after the recap is up and before the first tap, so the list below must match every
    // line logged from the confirmation to the reply, with no other line between.
    size_t mark = logs(s()).size();
    s().command("tap btnKirimNilai");
    EXPECT_EQ(top().title, "Konfirmasi Nilai");
    EXPECT_EQ(top().message,
              "NIS : 0042\nNama : Siti Ñur Ā\nKelas : 5A\nSekolah : SDN 1\n\nNilai Kuis Diagnostik "
              ": 80\n\n"
              "Kirim hasil kuis diagnostik ini?");
    s().command("tap okBtn");
    auto http = s().eventsOf("http");
    // Fatal, because the lines below read the first entry.
    ASSERT_EQ(http.size(), 1u);
    EXPECT_EQ(http[0]["url"], s_server->url(kDiagPath));
    EXPECT_EQ(http[0]["type"], "application/x-www-form-urlencoded");
    // The form body is UTF-8 with percent escapes: a space is %20 and not a plus sign, Ñ is %C3%91
    // and Ā is %C4%80.
    const std::string body =
        "nis=0042&nama=Siti%20%C3%91ur%20%C4%80&kelas=5A&sekolah=SDN%201&nilai=80";
    EXPECT_EQ(http[0]["body"], body);
    settle();
    // The two rows in succession are the end of the posted data's block and the start of the next.
    // The logged body has to be the very text that was sent.
    EXPECT_EQ(logsFrom(mark),
              (Lines{kRow, "DATA POST KE SERVER", "nis     : 0042", "nama    : Siti Ñur Ā",
                     "kelas   : 5A", "sekolah : SDN 1", "nilai   : 80", "POST    : " + body, kRow,
                     kRow, "MULAI KIRIM NILAI DIAGNOSTIK", "NIS: 0042", "NILAI DIAGNOSTIK: 80",
                     kRow, "HTTP STATUS SAVE NILAI DIAGNOSTIK: 200",
                     "RESPONSE SAVE NILAI DIAGNOSTIK:", R"({"success":true,"id":17})",
                     "NILAI BERHASIL DISIMPAN", "ID: 17"}));
    // The id is only logged.
    EXPECT_EQ(
        top().message,
        "Nilai kuis diagnostik berhasil disimpan.\n\nNama : Siti Ñur Ā\nNilai Diagnostik : 80");
}

TEST_F(Upload, TheEvaluationChainsMessagesAndDebugLinesAreTheLessonsOwn) {
    atRecap(kEval, 0, 70, 60, 70);
    // The reply differs from the diagnostic one in two ways, a status of 201 and an id that is a
    // text. Both are logged as they came, and the upload still counts as stored.
    s_server->next(
        {{"path", kEvalPath}, {"status", 201}, {"body", R"({"success":true,"id":"E-9"})"}});
    size_t mark = logs(s()).size();
    s().command("tap btnKirimNilai2");
    EXPECT_EQ(top().title, "Konfirmasi Nilai");
    EXPECT_EQ(
        top().message,
        "NIS : 0042\nNama : Siti Ñur Ā\nKelas : 5A\nSekolah : SDN 1\n\nKuis 1 : 70\nKuis 2 : 60\n"
        "Kuis 3 : 70\n\nRata-rata : 66.67\n\nKirim hasil nilai ini?");
    s().command("tap okBtn");
    settle();
    // Unlike the diagnostic chain, this one logs no block with the posted data.
    EXPECT_EQ(logsFrom(mark),
              (Lines{kRow, "MULAI KIRIM NILAI", "NIS: 0042", "KUIS4: 70", "KUIS41: 60",
                     "KUIS42: 70", "RATA2: 66.67", kRow, "HTTP STATUS SAVE NILAI: 201",
                     "RESPONSE SAVE NILAI:", R"({"success":true,"id":"E-9"})",
                     "NILAI BERHASIL DISIMPAN", "ID: E-9"}));
    EXPECT_EQ(s().eventsOf("http")[0]["body"],
              "nis=0042&nama=Siti%20%C3%91ur%20%C4%80&kelas=5A&sekolah=SDN%201&nilai_kuis4=70&"
              "nilai_kuis41=60&nilai_kuis42=70&nilai=66.67");
    EXPECT_EQ(top().title, "Nilai Terkirim");
}

TEST_F(Upload, ZeroScoresAreSentAsZeroAndTheAverageAsZeroPointZeroZero) {
    for (const Chain* c : {&kDiag, &kEval}) {
        // Zero is a real score and must not be taken for a missing one.
        atRecap(*c, 0, 0, 0, 0);
        send(*c);
        settle();
        EXPECT_EQ(top().title, "Nilai Terkirim") << c->name << ": " << top().message;
        json record = s_server->store()[c->store].back();
        // The diagnostic score is written as a whole number, the average with two decimals even
        // when it is zero.
        EXPECT_EQ(record["nilai"], c->diagnostic() ? "0" : "0.00") << c->name;
        if (!c->diagnostic()) {
            EXPECT_EQ(record["nilai_kuis4"], "0");
        }
        // The popup has to go before the next pass, since popups stay on the root across a change
        // of screen.
        s().command("tap okBtn");
        EXPECT_EQ(root().currentLabel(), c->endScreen);
    }
}

// ---- the reply rules ------------------------------------------------------------------

struct ReplyCase {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores.
    const char* name;
    int status;
    std::string body;
    bool success;
    std::string message;  // of a failure
};

// The parameters are the replies crossed with the chains: 24 replies and 2 chains make 48 runs.
class Replies : public Upload,
                public ::testing::WithParamInterface<std::tuple<ReplyCase, Chain>> {};

// Sends once against a scripted reply and follows it through the guard, the released request, the
// log, the popup and the button. The reply's body decides the outcome: a status of 500 with a
// readable error still shows that error.
TEST_P(Replies, DecideTheResultPopupAndTheSendButton) {
    const auto& [r, c] = GetParam();
    atRecap(c);
    s_server->next({{"path", c.path}, {"status", r.status}, {"body", r.body}});
    size_t mark = logs(s()).size();
    send(c);
    settle();
    Lines lines = logsFrom(mark);

    EXPECT_FALSE(guard(c));
    // Entry 0 of chains() is the diagnostic chain and entry 1 the evaluation. Once the reply is
    // handled the chain no longer holds its request.
    EXPECT_EQ(uploads().chains()[c.diagnostic() ? 0 : 1]->loader(), nullptr);
    ASSERT_EQ(popups().size(), 1u);
    Popup p = top();
    // The chain itself must also tell from the popup whether it reports a success, not just the
    // title.
    EXPECT_TRUE(uploads().chains()[c.diagnostic() ? 0 : 1]->kirimSukses(p.obj) == r.success);
    std::string replyLabel =
        c.diagnostic() ? "RESPONSE SAVE NILAI DIAGNOSTIK:" : "RESPONSE SAVE NILAI:";
    // The raw reply is logged as the line right after this label. Both iterator checks below must
    // pass before that line can be read.
    auto at = std::find(lines.begin(), lines.end(), replyLabel);
    ASSERT_NE(at, lines.end());
    ASSERT_NE(at + 1, lines.end());
    EXPECT_EQ(*(at + 1), r.body);
    if (r.success) {
        EXPECT_EQ(p.title, "Nilai Terkirim");
        EXPECT_FALSE(sendEnabled(c));
        EXPECT_EQ(lines.back(), "NILAI BERHASIL DISIMPAN");
    } else {
        EXPECT_EQ(p.title, "Pengiriman Gagal");
        EXPECT_EQ(p.message, r.message);
        EXPECT_TRUE(sendEnabled(c));
        // The expected message tells which cases are not JSON. The comparison below then works
        // both ways: the parse error line must be there for those and must be absent for the
        // others.
        bool badJson = r.message == "Response server tidak valid.";
        EXPECT_EQ(lines.back().rfind("ERROR PARSE JSON: ", 0) == 0, badJson) << lines.back();
        if (!badJson) {
            // A readable refusal adds no line of its own, so the reply's text stays the last one
            // logged.
            EXPECT_EQ(lines.back(), r.body);
        }
        // The failure popup's OK only closes it.
        s().command("tap okBtn");
        EXPECT_TRUE(popups().empty());
        EXPECT_EQ(root().currentLabel(), c.recap);
    }
}

// Shown when the reply is JSON but carries no usable error: none at all, or one that is empty,
// null, false or 0.
const std::string kBuiltIn = "Server gagal menyimpan nilai.";

// Only the JSON value true counts as success; the text "true", the number 1 and the text "1" are
// refusals. An error of another type is shown as compact JSON, so { "kode": 7 } loses its spaces
// and 42 appears as "42". An array is refused even when an object inside it says success.
INSTANTIATE_TEST_SUITE_P(
    Upload, Replies,
    ::testing::Combine(
        ::testing::Values(
            ReplyCase{"successTrue", 200, R"({"success":true})", true, ""},
            ReplyCase{"successIgnoresError", 200, R"({"success":true,"error":"abaikan"})", true,
                      ""},
            ReplyCase{"successText", 200, R"({"success":"true"})", false, kBuiltIn},
            ReplyCase{"successOne", 200, R"({"success":1})", false, kBuiltIn},
            ReplyCase{"successOneText", 200, R"({"success":"1","id":3})", false, kBuiltIn},
            ReplyCase{"successMissing", 200, R"({"id":3})", false, kBuiltIn},
            ReplyCase{"errorText", 200, R"({"success":false,"error":"NIS sudah terdaftar."})",
                      false, "NIS sudah terdaftar."},
            ReplyCase{"errorEmpty", 200, R"({"success":false,"error":""})", false, kBuiltIn},
            ReplyCase{"errorNull", 200, R"({"success":false,"error":null})", false, kBuiltIn},
            ReplyCase{"errorFalse", 200, R"({"success":false,"error":false})", false, kBuiltIn},
            ReplyCase{"errorZero", 200, R"({"success":false,"error":0})", false, kBuiltIn},
            ReplyCase{"errorNumber", 200, R"({"success":false,"error":42})", false, "42"},
            ReplyCase{"errorTrue", 200, R"({"success":false,"error":true})", false, "true"},
            ReplyCase{"errorObject", 200, R"({"success":false,"error":{ "kode": 7, "teks": "Ñ" }})",
                      false, R"({"kode":7,"teks":"Ñ"})"},
            ReplyCase{"errorArray", 200, R"({"success":false,"error":["a", 1]})", false,
                      R"(["a",1])"},
            ReplyCase{"errorMarkupIsText", 200, R"({"success":false,"error":"<b>Gagal</b>"})",
                      false, "<b>Gagal</b>"},
            ReplyCase{"jsonNull", 200, "null", false, kBuiltIn},
            ReplyCase{"jsonNumber", 200, "42", false, kBuiltIn},
            ReplyCase{"jsonArray", 200, R"([{"success":true}])", false, kBuiltIn},
            ReplyCase{"jsonText", 200, R"("success")", false, kBuiltIn},
            ReplyCase{"notJson", 200, "<html><body>Error 500</body></html>", false,
                      "Response server tidak valid."},
            ReplyCase{"empty", 200, "", false, "Response server tidak valid."},
            ReplyCase{"statusWithError", 500, R"({"success":false,"error":"Server sibuk"})", false,
                      "Server sibuk"},
            ReplyCase{"statusPage", 404, "<h1>Not Found</h1>", false,
                      "Response server tidak valid."}),
        ::testing::Values(kDiag, kEval)),
    [](const auto& info) {
        // Gives names such as errorNull_evaluation, which must be unique within the suite.
        return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
    });

// ---- the guard, the send button and the popups -----------------------------------------

TEST_F(Upload, TwoTapsOnSendLeaveOneConfirmation) {
    for (const Chain* c : {&kDiag, &kEval}) {
        atRecap(*c);
        s().command(std::string("tap ") + c->button);
        auto first = uploads().popupKirim;  // held, so that its address stays its own
        // Drops the events of the previous pass, so that the count of requests below covers this
        // chain alone.
        s().clearEvents();
        // The confirmation leaves the send button's centre free, so the tap reaches it.
        s().command(std::string("tap ") + c->button);
        ASSERT_EQ(popups().size(), 1u) << c->name;
        EXPECT_NE(top().obj, first.get()) << "the second tap made a new one in its place";
        // The replaced confirmation has left the root, so no second OK is there to be tapped.
        EXPECT_EQ(first->parent(), nullptr);
        EXPECT_EQ(uploads().popupKirim.get(), top().obj);
        s().command("tap okBtn");
        // The confirmation closes and its slot empties as the request starts, before any reply.
        EXPECT_EQ(uploads().popupKirim, nullptr);
        EXPECT_TRUE(popups().empty());
        settle();
        EXPECT_EQ(s().eventsOf("http").size(), 1u);
        s().command("tap okBtn");
        ASSERT_EQ(root().currentLabel(), c->endScreen);
    }
}

TEST_F(Upload, AfterASuccessTheButtonStaysDisabledUntilTheRecapIsShownAgain) {
    size_t stored = s_server->store()["diagnostik"].size();
    atRecap(kDiag);
    send(kDiag);
    settle();
    EXPECT_EQ(top().title, "Nilai Terkirim");
    EXPECT_FALSE(sendEnabled(kDiag));
    // The guard is free again, so from here it is the disabled button alone that prevents a second
    // upload.
    EXPECT_FALSE(guard(kDiag));
    // A tap on the disabled button reaches the screen beneath: no confirmation.
    s().command("tap btnKirimNilai");
    // The one popup left is the success popup, which is still open.
    EXPECT_EQ(popups().size(), 1u);
    EXPECT_EQ(uploads().popupKirim, nullptr);

    s().command("goto rekap_nilai1");
    EXPECT_TRUE(sendEnabled(kDiag));
    EXPECT_EQ(s_server->store()["diagnostik"].size(), stored + 1);
}

TEST_F(Upload, FailurePopupsPileUpEachOkClosesItsOwnAndTheNextSendTakesTheFieldsAsTheyAreThen) {
    size_t stored = s_server->store()["diagnostik"].size();
    atRecap(kDiag);
    // Before any reply byte: once as soon as the request's head is in, once after the whole
    // request was read. Each send reaches the server once.
    s_server->next({{"path", kDiagPath}, {"mode", "drop"}});
    // Scripted replies are used up in order, so both are queued before the first send.
    s_server->next({{"path", kDiagPath}, {"mode", "dropAfterRead"}});
    send(kDiag);
    settle();
    // A count of exactly 1 shows that the client did not repeat the failed request by itself.
    EXPECT_EQ(s_server->count(kDiagPath), 1);
    send(kDiag);
    settle();
    EXPECT_EQ(s_server->count(kDiagPath), 2);
    // Entry 0 is the lower popup from the first failure, entry 1 the upper one from the second.
    auto failed = popups();
    ASSERT_EQ(failed.size(), 2u);
    for (auto& p : failed) {
        EXPECT_EQ(p.title, "Pengiriman Gagal");
        EXPECT_EQ(p.message, "Nilai belum tersimpan.\nPeriksa koneksi lalu coba kembali.");
    }
    EXPECT_TRUE(sendEnabled(kDiag));
    EXPECT_FALSE(guard(kDiag));
    auto io = logs(s());
    EXPECT_EQ(std::count_if(io.begin(), io.end(),
                            [](auto& l) { return l.rfind("IO ERROR NILAI: ", 0) == 0; }),
              2);

    s().command("tap okBtn");  // the upper one
    ASSERT_EQ(popups().size(), 1u);
    EXPECT_EQ(top().obj, failed[0].obj);
    EXPECT_EQ(root().currentLabel(), "rekap_nilai1");

    // Clears the request counts, while the stored records must survive it for the comparison with
    // stored + 1 below.
    s_server->reset();
    // The recap is not shown again after this change, so the new name and score reach the server
    // only if the chain reads the fields at the time of the send.
    root().hasil_nama = "Budi";
    root().hasil_nilai_diag = 90;
    send(kDiag);
    settle();
    // The older failure popup lies under the new success popup.
    ASSERT_EQ(popups().size(), 2u);
    EXPECT_EQ(top().title, "Nilai Terkirim");
    s().command("tap okBtn");
    EXPECT_EQ(root().currentLabel(), "quiz_ending");
    // The failure popup still open stays over the end screen; its OK then only closes it.
    ASSERT_EQ(popups().size(), 1u);
    EXPECT_EQ(top().obj, failed[0].obj);
    // The popup must be the last child, which is the topmost, or the new screen would cover it.
    EXPECT_EQ(root().childIndex(failed[0].obj), root().numChildren() - 1);
    // The check for moves below should see this tap only, not the change to the end screen before
    // it.
    s().clearEvents();
    s().command("tap okBtn");
    EXPECT_TRUE(popups().empty());
    EXPECT_EQ(root().currentLabel(), "quiz_ending");
    EXPECT_TRUE(s().eventsOf("move").empty());

    json records = s_server->store()["diagnostik"];
    // Three sends, but the two dropped ones left no record.
    ASSERT_EQ(records.size(), stored + 1);
    EXPECT_EQ(records.back()["nama"], "Budi");
    EXPECT_EQ(records.back()["nilai"], "90");
}

TEST_F(Upload, AStalledServerKeepsTheGuardSetUntilTheStallTimeOutWhileTheAppStaysResponsive) {
    atRecap(kEval);
    // Set before the send, and short so that the test need not wait long. The same number comes
    // back in the log line at the end.
    s().runtime().net()->setTransferTimeoutMs(1500);
    s_server->next({{"path", kEvalPath}, {"mode", "stall"}});
    send(kEval);
    EXPECT_TRUE(guard(kEval));
    EXPECT_FALSE(sendEnabled(kEval));

    // The lesson goes on ticking, its sounds and screens answer, and nothing more starts.
    int64_t ticks = s().runtime().ticks();
    s().command("tick 3");
    EXPECT_EQ(s().runtime().ticks(), ticks + 3);
    // The button is disabled while the request runs, so this tap opens nothing.
    s().command("tap btnKirimNilai2");
    EXPECT_TRUE(popups().empty());
    uploads().evaluation().konfirmasiKirimNilai();  // guarded, whatever calls it
    EXPECT_TRUE(popups().empty());
    // Puts a confirmation up directly, past the guarded way in, to test the guard on its OK. Since
    // that OK is refused, the popup stays open and its slot stays filled.
    uploads().evaluation().tampilPopupKonfirmasiNilai("Konfirmasi Nilai", "?");
    s().command("tap okBtn");  // the confirmation's OK is guarded too
    EXPECT_EQ(s().eventsOf("http").size(), 1u);
    EXPECT_EQ(s().runtime().net()->underWay(), 1);
    EXPECT_TRUE(guard(kEval));
    // The test's own confirmation goes again.
    uploads().popupKirim->removeFromParent();
    // The slot is emptied last, because it is what the popup was reached through to take it off
    // the root.
    uploads().popupKirim = nullptr;

    // Returns once the time out has ended the request, which then takes the same path as a lost
    // connection.
    settle();
    EXPECT_FALSE(guard(kEval));
    EXPECT_TRUE(sendEnabled(kEval));
    EXPECT_EQ(top().title, "Pengiriman Gagal");
    EXPECT_EQ(top().message, "Nilai belum tersimpan.\nPeriksa koneksi lalu coba kembali.");
    EXPECT_EQ(logs(s()).back(), "IO ERROR NILAI: transfer timed out: nothing received for 1500 ms");
    EXPECT_EQ(root().currentLabel(), "rekap_nilai");
}

TEST_F(Upload, ACertificateTheAppDoesNotTrustIsAnAccessRefusal) {
    TestServer stranger;  // its own CA, which the session does not trust
    // Opened here, ahead of atRecap(), which would otherwise start a session on the usual server.
    open(stranger.base());
    for (const Chain* c : {&kDiag, &kEval}) {
        atRecap(*c);
        send(*c);
        settle();
        EXPECT_EQ(top().title, "Pengiriman Gagal") << c->name;
        // A different text from the one for a lost connection, as checking the connection would
        // not help here.
        EXPECT_EQ(top().message, "Akses ke server ditolak.");
        EXPECT_EQ(logs(s()).back().rfind("SECURITY ERROR NILAI: ", 0), 0u) << logs(s()).back();
        EXPECT_TRUE(sendEnabled(*c));
        EXPECT_FALSE(guard(*c));
        s().command("tap okBtn");
        EXPECT_EQ(root().currentLabel(), c->recap);
    }
    // The certificate is checked during the TLS handshake, before any HTTP data goes out, so the
    // pupil's data did not reach this server.
    EXPECT_TRUE(stranger.requests().empty());
    EXPECT_TRUE(stranger.store()["diagnostik"].empty());
    EXPECT_TRUE(stranger.store()["evaluasi"].empty());
}

// A 307 would have the pupil's identity and score sent again, to wherever it points; the
// send goes to the lesson's server alone and the redirect is read as the reply it is.
TEST_F(Upload, AScoreRedirectedToAnotherServerIsNotSentThere) {
    // Sharing the certificates matters: with a CA of its own, the second server would be refused
    // for its certificate and the test could not tell whether the redirect had been followed.
    TestServerOptions o;
    o.certDir = s_server->certDir();  // a server the session trusts as much as its own
    TestServer other(o);
    open();
    for (const Chain* c : {&kDiag, &kEval}) {
        // Empties the counts, so that each pass expects its own path alone with a count of 1.
        s_server->reset();
        s_server->next(
            {{"path", c->path}, {"status", 307}, {"body", ""}, {"location", other.url(c->path)}});
        atRecap(*c);
        send(*c);
        settle();
        EXPECT_EQ(top().title, "Pengiriman Gagal") << c->name;
        // The redirect's empty body is not JSON, hence this message.
        EXPECT_EQ(top().message, "Response server tidak valid.");
        EXPECT_TRUE(sendEnabled(*c));
        // The extra brackets keep the macro from splitting its argument at the comma within the
        // braces.
        EXPECT_EQ(s_server->counts(), (json{{c->path, 1}}));
        s().command("tap okBtn");
    }
    EXPECT_EQ(other.counts(), json::object());
    EXPECT_TRUE(other.store()["diagnostik"].empty());
    EXPECT_TRUE(other.store()["evaluasi"].empty());
}

TEST_F(Upload, ARequestThatCannotStartShowsItsOwnErrorAndReenablesTheButton) {
    open("http://127.0.0.1:9");  // not https: the client refuses it before it starts
    atRecap(kDiag);
    // No settle() follows, since the refusal comes while the request is being started and the
    // popup is up at once.
    send(kDiag);
    EXPECT_TRUE(s().eventsOf("http").empty());
    EXPECT_EQ(top().title, "Pengiriman Gagal");
    EXPECT_EQ(top().message,
              "Nilai belum berhasil dikirim.\n\nonly https addresses are allowed: "
              "http://127.0.0.1:9/server_api/nilai_cerita/save_diagnostik.php");
    EXPECT_TRUE(sendEnabled(kDiag));
    EXPECT_FALSE(guard(kDiag));
    // The refused request must not stay with the chain, and the guard must be free, or the pupil
    // could not try again.
    EXPECT_EQ(uploads().diagnostic().loader(), nullptr);
}

TEST_F(Upload, ANeverEnteredIdentityIsSentAsEmptyTextsAndTheServersRefusalIsShown) {
    size_t stored = s_server->store()["evaluasi"].size();
    open();
    // The other two scores stay at zero, so the average is 50 / 3, sent as 16.67.
    root().hasil_nilai_kuis4 = 50;
    // Goes to the recap directly, because atRecap() would fill in an identity.
    s().command("goto rekap_nilai");
    EXPECT_TRUE(sendEnabled(kEval));
    s().command("tap btnKirimNilai2");
    // The four lines take 8, 9, 10 and 12 characters with their line ends, and the blank line one
    // more: 40. The dashes are for display only, and the body below carries empty values.
    EXPECT_EQ(top().message.substr(0, 40), "NIS : -\nNama : -\nKelas : -\nSekolah : -\n\n");
    s().command("tap okBtn");
    settle();
    EXPECT_EQ(
        s().eventsOf("http")[0]["body"],
        "nis=&nama=&kelas=&sekolah=&nilai_kuis4=50&nilai_kuis41=0&nilai_kuis42=0&nilai=16.67");
    EXPECT_EQ(top().title, "Pengiriman Gagal");
    // This text is the error in the server's reply, shown in place of the built-in message.
    EXPECT_EQ(top().message, "Data tidak lengkap: nis wajib diisi.");
    EXPECT_EQ(s_server->store()["evaluasi"].size(), stored);
}

}  // namespace
