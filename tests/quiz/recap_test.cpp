// The recap screens' set-up (what they show, the send button's state, the order of their
// scripts), the end screens' sounds and buttons, and the numbers as the pupil reads them.
#include <gtest/gtest.h>

#include <optional>

#include "app/MainMC.h"
#include "quiz/ScoreUpload.h"
#include "tests/app/SectionRows.h"
#include "tests/quiz/QuizTestKit.h"

namespace {

using namespace quiztest;
using sectionrows::ButtonCase;
using sectionrows::Names;

// Returns a reference to the session's own part, so a flag set through it is the one the recap
// script sees.
lesson::quiz::ScoreUploads& uploads(driver::Session& s) {
    return s.root().part<lesson::quiz::ScoreUploads>();
}

// ---- numbers --------------------------------------------------------------------------

TEST(RecapNumbers, AScoreIsAWholeNumberAndTheAverageHasTwoRoundedDecimals) {
    using lesson::quiz::averageText;
    using lesson::quiz::scoreText;
    EXPECT_EQ(scoreText(0), "0");
    EXPECT_EQ(scoreText(100), "100");
    EXPECT_EQ(scoreText(70), "70");
    // `sum` is the total of three scores and is divided by 3 in the loop. 200 gives 66.666… and
    // rounds up to "66.67", 100 gives 33.333… and rounds down to "33.33", and 210 keeps its zeros
    // as "70.00".
    struct Case {
        double sum;
        const char* shown;
    } cases[] = {{0, "0.00"},    {200, "66.67"}, {100, "33.33"}, {210, "70.00"},
                 {230, "76.67"}, {10, "3.33"},   {20, "6.67"},   {300, "100.00"}};
    for (auto& c : cases) EXPECT_EQ(averageText(c.sum / 3), c.shown) << c.sum;
}

// ---- the recap screens ----------------------------------------------------------------

struct Identity {
    // Unset and empty are different states: an unset field is shown as "-", an empty one as an
    // empty text.
    std::optional<std::string> nis, nama, kelas, sekolah;
};

struct RecapCase {
    const char* name;
    const char* label;
    Identity identity;
    // The diagnostic recap shows only `diag`; the other three feed the evaluation recap and its
    // average.
    double diag, k4, k41, k42;
    // Only the fields listed here are checked, so a row can be limited to the one text it is
    // about.
    std::vector<std::pair<const char*, const char*>> texts;  // field → what it shows
};

class RecapSetUp : public ::testing::TestWithParam<RecapCase> {};

// Stores the results straight on the root instead of playing the quizzes, enters the recap, and
// checks the fields, the send state and the script's order. One test serves both recaps, with
// `diagnostic` choosing the flag, button, address and handler.
TEST_P(RecapSetUp, ShowsTheFieldsAsStoredAndOffersTheSendAfresh) {
    const RecapCase& c = GetParam();
    auto s = session();
    auto& root = s->root();
    root.hasil_nis = c.identity.nis;
    root.hasil_nama = c.identity.nama;
    root.hasil_kelas = c.identity.kelas;
    root.hasil_sekolah = c.identity.sekolah;
    root.hasil_nilai_diag = c.diag;
    root.hasil_nilai_kuis4 = c.k4;
    root.hasil_nilai_kuis41 = c.k41;
    root.hasil_nilai_kuis42 = c.k42;
    root.hasil_rata2 = 5;  // stale: the evaluation recap works it out again
    bool diagnostic = std::string(c.label) == "rekap_nilai1";
    // The sending flag is raised before entry, as if an earlier send were still running, so
    // finding it false afterwards shows that the set-up cleared it.
    auto& up = uploads(*s);
    (diagnostic ? up.sedangKirimNilai : up.sedangKirimNilai2) = true;
    const char* button = diagnostic ? "btnKirimNilai" : "btnKirimNilai2";

    s->clearEvents();
    s->command(std::string("play ") + c.label);  // played into, the halt shows
    s->command("tick 5");
    ASSERT_EQ(root.currentLabel(), c.label);

    for (auto& [field, shown] : c.texts) EXPECT_EQ(text(*s, field), shown) << field;
    // Only the evaluation recap works out an average: with 70, 60 and 70 the stale 5 must have
    // become 200 / 3.
    if (!diagnostic) {
        EXPECT_DOUBLE_EQ(root.hasil_rata2, (c.k4 + c.k41 + c.k42) / 3);
    }
    EXPECT_FALSE(diagnostic ? up.sedangKirimNilai : up.sedangKirimNilai2);
    // The address is built from the server base in the settings, so the expected value is put
    // together the same way rather than written out whole.
    EXPECT_EQ(
        diagnostic ? up.API_SAVE_NILAI1 : up.API_SAVE_NILAI,
        root.settings().serverBase + (diagnostic ? "/server_api/nilai_cerita/save_diagnostik.php"
                                                 : "/server_api/nilai_cerita/save_evaluasi.php"));
    auto* b = root.obj(button);
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->mouseEnabled);
    EXPECT_EQ(b->alpha, 1.0);
    // The whole list is compared, so a second handler, or the same one bound twice, would fail
    // here.
    EXPECT_EQ(
        b->handlers(rt::ev::tap),
        (std::vector<std::string>{diagnostic ? "konfirmasiKirimNilai" : "konfirmasiKirimNilai2"}));

    // The script's order: the halt, the set-up, then the send button's binding.
    std::vector<std::string> order;
    // Takes in every call event whatever its name, but only root halts and bindings of the send
    // button. The exact comparison below therefore also fails on an extra call or a repeated
    // binding.
    for (auto& e : s->events()) {
        if (e["ev"] == "halt" && !e.contains("clip")) order.push_back("halt");
        if (e["ev"] == "call") order.push_back("call " + e["name"].get<std::string>());
        if (e["ev"] == "bind" && e["obj"] == button)
            order.push_back("bind " + e["handler"].get<std::string>());
    }
    EXPECT_EQ(order, (std::vector<std::string>{
                         "halt", diagnostic ? "call siapkanRekapNilai" : "call siapkanRekapNilai2",
                         diagnostic ? "bind konfirmasiKirimNilai" : "bind konfirmasiKirimNilai2"}));
    EXPECT_TRUE(s->eventsOf("play").empty());
}

// The leading zeros show that the number is kept as text, and the letters outside ASCII show that
// the name reaches the field unchanged.
const Identity kSiti{"0042", "Siti Ñur Ā", "5A", "SDN 1 Lestari"};

// The evaluation rows cover each kind of average: 200 / 3 is rounded to 66.67, 210 / 3 is whole
// but still shown as 70.00, and all zeros give 0.00.
INSTANTIATE_TEST_SUITE_P(
    Recap, RecapSetUp,
    ::testing::Values(
        RecapCase{"diagnostic",
                  "rekap_nilai1",
                  kSiti,
                  70,
                  0,
                  0,
                  0,
                  {{"txtRekapNIS", "0042"},
                   {"txtRekapNama", "Siti Ñur Ā"},
                   {"txtRekapKelas", "5A"},
                   {"txtRekapSekolah", "SDN 1 Lestari"},
                   {"txtNilaiKuisDiagnostik", "70"}}},
        RecapCase{
            "diagnosticZero", "rekap_nilai1", kSiti, 0, 0, 0, 0, {{"txtNilaiKuisDiagnostik", "0"}}},
        RecapCase{"evaluationThirds",
                  "rekap_nilai",
                  kSiti,
                  0,
                  70,
                  60,
                  70,
                  {{"txtRekapNIS", "0042"},
                   {"txtRekapNama", "Siti Ñur Ā"},
                   {"txtRekapKelas", "5A"},
                   {"txtRekapSekolah", "SDN 1 Lestari"},
                   {"txtNilaiKuis4", "70"},
                   {"txtNilaiKuis41", "60"},
                   {"txtNilaiKuis42", "70"},
                   {"txtRata2", "66.67"}}},
        RecapCase{"evaluationWhole", "rekap_nilai", kSiti, 0, 70, 80, 60, {{"txtRata2", "70.00"}}},
        RecapCase{"evaluationZero",
                  "rekap_nilai",
                  kSiti,
                  0,
                  0,
                  0,
                  0,
                  {{"txtNilaiKuis4", "0"}, {"txtRata2", "0.00"}}},
        // Reached through "kuis2" before any form of the run: nothing entered is shown as "-".
        RecapCase{"evaluationNoIdentity",
                  "rekap_nilai",
                  Identity{},
                  0,
                  100,
                  90,
                  80,
                  {{"txtRekapNIS", "-"},
                   {"txtRekapNama", "-"},
                   {"txtRekapKelas", "-"},
                   {"txtRekapSekolah", "-"},
                   {"txtRata2", "90.00"}}},
        // Cleared by the evaluation form: shown as the empty texts they are.
        RecapCase{"evaluationClearedIdentity",
                  "rekap_nilai",
                  Identity{"", "", "", ""},
                  0,
                  10,
                  0,
                  0,
                  {{"txtRekapNIS", ""}, {"txtRekapNama", ""}, {"txtRata2", "3.33"}}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the end screens ------------------------------------------------------------------

TEST(EndScreens, BindTheirButtonsThenStartTheirSoundsAndKuis5StopsTheQuizChannels) {
    // `script` lists the sounds in order, without volumes; `buttons` is used only for its size,
    // the number of tap bindings expected.
    struct Case {
        const char* label;
        int frame;
        Names script;
        std::vector<const char*> buttons;
    } cases[] = {
        {"quiz_ending",
         1051,
         {"play quiz channelquiz", "play bgkuis5 channelbg_endingkuis"},
         {"btn_menu_quiz", "btn_lanjut_quiz"}},
        {"kuis5",
         3740,
         {"play kuis3 channelkuis3", "play bgkuis5 channelbgkuis5", "stop channelkuis1",
          "stop channelkuis2", "stop channelbgkuis41", "stop channelbgkuis42",
          "stop channelbgkuis43"},
         {"btn_lanjut_kuis5", "btn_kembali_kuis5", "btn_kuis_kuis5"}},
    };
    for (auto& c : cases) {
        // A new session for each screen, so that channels and events of the first can't affect the
        // second.
        auto s = session();
        s->clearEvents();
        s->command(std::string("goto ") + c.label);
        s->command("tick 10");
        // Still on the same frame after ten ticks, so the screen holds the playhead.
        EXPECT_EQ(s->root().currentFrame(), c.frame);
        EXPECT_EQ(sectionrows::scriptSequence(*s, c.frame), c.script) << c.label;
        // Every binding comes before the first sound.
        size_t firstPlay = SIZE_MAX, lastBind = 0, binds = 0;
        // `firstPlay` is set once, guarded by its SIZE_MAX start value, while `lastBind` is
        // overwritten by each later tap binding.
        for (size_t i = 0; i < s->events().size(); ++i) {
            const auto& e = s->events()[i];
            if (e["ev"] == "play" && firstPlay == SIZE_MAX) firstPlay = i;
            if (e["ev"] == "bind" && e["input"] == "tap") {
                lastBind = i;
                ++binds;
            }
        }
        // Without this count, a screen that bound nothing would leave `lastBind` at 0 and could
        // still pass the order check below.
        EXPECT_EQ(binds, c.buttons.size()) << c.label;
        EXPECT_LT(lastBind, firstPlay) << c.label;
    }
}

class EndScreenButtons : public ::testing::TestWithParam<ButtonCase> {};

TEST_P(EndScreenButtons, StopTheirChannelsAndMove) {
    sectionrows::checkButton(GetParam());
}

// Expected for both quiz_ending buttons. channelquiz, which that screen starts, is not in the
// list, and so its narration plays on after leaving.
const Names kIntroChannels = {"channelpengantar", "channelsalam",        "channelmotivasi",
                              "channeltujuan2",   "channeltujuan3",      "channeltujuan4",
                              "channeltujuan5",   "channelbg_endingkuis"};
// channelbgkuis43 is listed although the kuis5 script has already stopped it on entry; the buttons
// are expected to stop it again.
const Names kKuis5Channels = {"channelkuis3", "channelbgkuis43", "channelbgkuis5"};

// Used twice, to tap each button and to check the button tables, so a row added or changed here
// affects both tests.
const std::vector<ButtonCase> kEndRows = {
    {"quiz_ending", "btn_menu_quiz", "buttonmenuquiz1", "menu", false, {}, kIntroChannels},
    {"quiz_ending", "btn_lanjut_quiz", "buttonlanjutquiz1", "inti", false, {}, kIntroChannels},
    {"kuis5", "btn_lanjut_kuis5", "buttonlanjutkuis5", "lkpd", false, kKuis5Channels, {}},
    {"kuis5", "btn_kembali_kuis5", "buttonkembalikuis5", "kuis", false, kKuis5Channels, {}},
    {"kuis5", "btn_kuis_kuis5", "buttonkuis_kuis5", "inti", false, kKuis5Channels, {}},
};

INSTANTIATE_TEST_SUITE_P(Recap, EndScreenButtons, ::testing::ValuesIn(kEndRows),
                         sectionrows::caseName);

// The send buttons have no target and no channels. They are added here rather than to kEndRows, so
// the test that taps each button and checks its move doesn't run on them.
TEST(EndScreens, TheTablesHoldTheSendButtonsAndTheEndScreensButtons) {
    std::vector<ButtonCase> rows = {
        {"rekap_nilai1", "btnKirimNilai", "konfirmasiKirimNilai", "", false, {}, {}},
        {"rekap_nilai", "btnKirimNilai2", "konfirmasiKirimNilai2", "", false, {}, {}},
    };
    rows.insert(rows.end(), kEndRows.begin(), kEndRows.end());
    sectionrows::expectTableRows("recap and end screens", rows);
}

TEST(EndScreens, LeavingQuizEndingStopsItsMusicButNotItsNarration) {
    for (const char* button : {"btn_menu_quiz", "btn_lanjut_quiz"}) {
        auto s = session();
        s->command("goto quiz_ending");
        s->command("tick 30");
        s->command(std::string("tap ") + button);
        // The states are read 30 ticks after the tap, so they show what lasts on the next screen
        // and not just the moment of leaving.
        s->command("tick 30");
        EXPECT_EQ(s->root().channels().state("channelquiz"), "playing") << button;
        EXPECT_EQ(s->root().channels().state("channelbg_endingkuis"), "stopped") << button;
    }
}

// Leaves the diagnostic quiz by a direct jump while a badge is up, which skips that quiz's own
// leaving buttons, and checks that the end screen's button clears the badge away.
TEST(EndScreens, AQuizEndingButtonTakesOffTheDiagnosticBadgeStillOnTheRoot) {
    auto s = session();
    s->command("goto quiz_diagnostik");
    tapCard(*s, rightCard(engine(*s, "bi_")));
    s->command("tick 5");
    // The pointer is taken while the quiz is showing and kept, so the same badge can be examined
    // after both moves.
    auto* badge = engine(*s, "bi_").hasil();
    ASSERT_NE(badge, nullptr);
    s->command("goto quiz_ending");
    // The jump alone must leave the badge on the root; otherwise the button would have nothing to
    // remove.
    ASSERT_EQ(badge->parent(), &s->root());
    s->clearEvents();
    s->command("tap btn_lanjut_quiz");
    EXPECT_EQ(badge->parent(), nullptr);
    // Taking the badge off its parent is not enough: its tick handler has to be released too, or
    // it would go on running for a badge no longer shown.
    EXPECT_FALSE(badge->isBound(rt::ev::tick, "bi_gerak_hasil"));
    EXPECT_EQ(s->root().currentLabel(), "inti");
    // Off before the move.
    size_t unbind = SIZE_MAX, move = SIZE_MAX;
    // The trace was cleared before the tap, so both indexes come from the button. If the handler
    // was never released, `unbind` stays SIZE_MAX and the comparison fails.
    for (size_t i = 0; i < s->events().size(); ++i) {
        const auto& e = s->events()[i];
        if (e["ev"] == "unbind" && e["handler"] == "bi_gerak_hasil") unbind = i;
        if (e["ev"] == "move") move = i;
    }
    EXPECT_LT(unbind, move);
}

}  // namespace
