// The four quiz screens: their scripts' sounds and stops in order, every leaving button's
// stops and move, the two series end to end, and the question banks' form.
#include <gtest/gtest.h>

#include <QString>
#include <fstream>
#include <set>

#include "quiz/Banks.h"
#include "tests/quiz/QuizTestKit.h"

namespace {

using namespace quiztest;

// "stop C", "play S V C" and "halt" (of the root) in trace order, from event `from` on.
std::vector<std::string> sounds(const driver::Session& s, size_t from = 0, size_t to = SIZE_MAX) {
    // The range is half open, and `to` is capped at the number of events, so the default SIZE_MAX
    // reads to the end of the trace. A `from` of SIZE_MAX, as indexOf gives when it finds nothing,
    // yields an empty list.
    std::vector<std::string> out;
    const auto& ev = s.events();
    for (size_t i = from; i < std::min(to, ev.size()); ++i) {
        const auto& e = ev[i];
        if (e["ev"] == "stopch") out.push_back("stop " + e["ch"].get<std::string>());
        if (e["ev"] == "play")
            out.push_back("play " + e["sym"].get<std::string>() + " " + e["vol"].dump() + " " +
                          e["ch"].get<std::string>());
        // A halt that carries "clip" belongs to a nested clip's timeline, so only the root's own
        // halts are listed.
        if (e["ev"] == "halt" && !e.contains("clip")) out.push_back("halt");
    }
    return out;
}

// Gives the index of the first event at or after `from` that `pred` accepts, or SIZE_MAX when
// there is none. SIZE_MAX is larger than every real index, so a missing event fails any check that
// it comes before another.
size_t indexOf(const driver::Session& s, const std::function<bool(const nlohmann::json&)>& pred,
               size_t from = 0) {
    for (size_t i = from; i < s.events().size(); ++i)
        if (pred(s.events()[i])) return i;
    return SIZE_MAX;
}

struct EntryCase {
    const char* label;
    int frame;
    // True when the playhead must still be on `frame` three ticks after entry. False demands that
    // it has moved on, as on quiz_diagnostik, whose script has no halt.
    bool stops;
    std::vector<std::string> script;  // sounds and halts of the frame script, in order
};

class QuizScreens : public ::testing::TestWithParam<EntryCase> {};

// Cuts the trace at the end of the frame script, compares the sounds up to there as one ordered
// list, and then checks that the first answer card is bound between the last of those sounds and
// the script's end.
TEST_P(QuizScreens, PlaySetUpAndStopInTheirOrderThenStartTheQuiz) {
    const EntryCase& c = GetParam();
    auto s = session();
    s->clearEvents();
    s->command(std::string("play ") + c.label);  // played into, a halt shows
    // A script_end without "clip" is the root's, so scripts of nested clips that finish earlier
    // don't cut the list short.
    size_t end =
        indexOf(*s, [](auto& e) { return e["ev"] == "script_end" && !e.contains("clip"); });
    EXPECT_EQ(sounds(*s, 0, end), c.script);
    // The engine starts last: the cards are bound after the script's last sound.
    size_t lastSound = 0;
    // Keeps the index of the last play or stop inside the script. Halts are not counted, since
    // only the sounds have to come before the engine's start.
    for (size_t i = 0; i < end; ++i)
        if (s->events()[i]["ev"] == "play" || s->events()[i]["ev"] == "stopch") lastSound = i;
    // The tap binding of jawaban_1 marks the engine's start. If it never happened, `start` would
    // be SIZE_MAX and pass the first check below, so the second one, against `end`, is needed as
    // well.
    size_t start = indexOf(*s, [](auto& e) {
        return e["ev"] == "bind" && e["obj"] == "jawaban_1" && e["input"] == "tap";
    });
    EXPECT_GT(start, lastSound);
    EXPECT_LT(start, end);
    s->command("tick 3");
    // Compares two truths: a row that stops must be on its frame, and a row that doesn't stop must
    // be on another one.
    EXPECT_EQ(s->root().currentFrame() == c.frame, c.stops);
}

// The order inside each list matters: kuis4 stops channelbg_contoh8 before its own music starts,
// while kuis41 and kuis42 start theirs first and stop the previous quiz's music afterwards.
INSTANTIATE_TEST_SUITE_P(
    Quiz, QuizScreens,
    ::testing::Values(
        EntryCase{"quiz_diagnostik",
                  1041,
                  false,
                  {"stop channelbg_pengantar", "play bg_kuispengantar 0.3 channelbgkuispengantar"}},
        EntryCase{"kuis4",
                  3734,
                  true,
                  {"halt", "stop channelbg_contoh8", "play bgkuis41 0.2 channelbgkuis41",
                   "stop channelkuis1", "stop channelkuis2", "stop channelkuis3",
                   "stop channelbg_contoh7"}},
        EntryCase{"kuis41",
                  3736,
                  true,
                  {"halt", "play bgkuis42 0.1 channelbgkuis42", "stop channelbgkuis41"}},
        EntryCase{"kuis42",
                  3738,
                  true,
                  {"halt", "play bgkuis43 0.2 channelbgkuis43", "stop channelbgkuis42"}}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(Quiz, TheDiagnosticMenuButtonIsBoundByTheScriptBeforeItsStops) {
    auto s = session();
    s->command("goto quiz_diagnostik");
    // The handler is matched as well as the object, so another binding on the same button can't
    // satisfy the check.
    size_t bind = indexOf(*s, [](auto& e) {
        return e["ev"] == "bind" && e["obj"] == "btn_menu_pengantar" &&
               e["handler"] == "buttonmenuquiz";
    });
    size_t stop = indexOf(*s, [](auto& e) { return e["ev"] == "stopch"; });
    EXPECT_LT(bind, stop);
}

// One row for each button that leaves a quiz. The prefix picks the engine that is answered, and
// the channel lists are split at the move, so a stop that changes sides fails even if the channel
// still ends up stopped.
struct LeaveCase {
    const char* prefix;
    const char* label;
    const char* button;
    // True for a button that appears only after the tenth answer, so the test plays the whole quiz
    // first. False for one that can be tapped while a question is still open.
    bool shownAtTheEnd;
    const char* target;
    std::vector<std::string> before;  // channels stopped before the move, in order
    std::vector<std::string> after;   // and after it
    // Tick bindings are left out of this number.
    int unbinds;                      // bindings released before the move
};

class LeavingButtons : public ::testing::TestWithParam<LeaveCase> {};

// Brings the quiz to a moment when a badge is on the stage, taps the button, and reads the trace
// in two parts: from the tap to the move, and from the end of the arrival script onwards.
TEST_P(LeavingButtons, TakeOffTheBadgeStopTheirChannelsAndMove) {
    const LeaveCase& c = GetParam();
    auto s = session();
    s->command(std::string("goto ") + c.label);
    if (c.shownAtTheEnd) {
        // Nine answers go through the helper, but the tenth card is tapped directly so that its
        // hold can be timed: the button is still hidden after 60 ticks and visible after the 61st.
        for (int i = 0; i < 9; ++i) answer(*s, c.prefix, true);
        tapCard(*s, rightCard(engine(*s, c.prefix)));
        s->command("tick 60");
        EXPECT_FALSE(visible(*s, c.button));  // not before the tenth hold has ended
        s->command("tick 1");
        ASSERT_TRUE(visible(*s, c.button));
    } else {
        tapCard(*s, rightCard(engine(*s, c.prefix)));  // leave during a hold
        s->command("tick 5");
    }
    // Both ways must leave exactly one badge up, or the check that none remains after the move
    // would prove nothing.
    ASSERT_EQ(badges(*s).size(), 1u);
    // From here index 0 is the first event of the tap, so everything before `move` was done by the
    // button itself.
    s->clearEvents();
    s->command(std::string("tap ") + c.button);
    size_t move = indexOf(*s, [](auto& e) { return e["ev"] == "move"; });
    ASSERT_NE(move, SIZE_MAX);
    EXPECT_EQ(s->events()[move]["kind"], "goto");
    EXPECT_EQ(s->events()[move]["target"], c.target);
    // The target frame's own script runs between `move` and `shown`, and its sounds go into
    // neither list. Going from kuis4 to kuis41, for example, the stop of channelbgkuis41 in the
    // arriving script is not counted as the button's.
    size_t shown = indexOf(
        *s, [](auto& e) { return e["ev"] == "script_end" && !e.contains("clip"); }, move);
    // Drops plays and halts and cuts off the five characters of "stop ", so "stop channelbgkuis41"
    // becomes "channelbgkuis41".
    auto stopsOf = [](std::vector<std::string> v) {
        std::vector<std::string> out;
        for (auto& x : v)
            if (x.rfind("stop ", 0) == 0) out.push_back(x.substr(5));
        return out;
    };
    EXPECT_EQ(stopsOf(sounds(*s, 0, move)), c.before);
    EXPECT_EQ(stopsOf(sounds(*s, shown)), c.after);
    int unbinds = 0;
    for (size_t i = 0; i < move; ++i)
        if (s->events()[i]["ev"] == "unbind" && s->events()[i]["input"] != "tick") ++unbinds;
    EXPECT_EQ(unbinds, c.unbinds);
    EXPECT_TRUE(badges(*s).empty());
    // "kuis1" names the frame of "kuis" too.
    EXPECT_EQ(s->root().currentFrame(), s->root().timeline().frameOf(c.target));
}

// The diagnostic buttons stop their music only after arrival, whereas the buttons of the other
// three quizzes stop theirs before the move.
const std::vector<std::string> kDiagAfter = {"channelbgkuispengantar"};

// The three buttons of a kuis screen share their channels and their 18 unbinds and differ in
// target and in when they show. Labels repeat across rows, so the test name joins label and button
// to stay unique.
INSTANTIATE_TEST_SUITE_P(
    Quiz, LeavingButtons,
    ::testing::Values(
        LeaveCase{"bi_", "quiz_diagnostik", "btn_menu_pengantar", false, "menu", {}, kDiagAfter, 0},
        LeaveCase{
            "bi_", "quiz_diagnostik", "bi_buttonback", true, "rekap_nilai1", {}, kDiagAfter, 0},
        LeaveCase{"kuis_",
                  "kuis4",
                  "kuis_buttonback",
                  true,
                  "kuis",
                  {"kuis_channelHasil", "channelbgkuis41"},
                  {},
                  18},
        LeaveCase{"kuis_",
                  "kuis4",
                  "btn_lanjut_kuis4",
                  true,
                  "kuis41",
                  {"kuis_channelHasil", "channelbgkuis41"},
                  {},
                  18},
        LeaveCase{"kuis_",
                  "kuis4",
                  "btn_kuis_kuis4",
                  false,
                  "inti",
                  {"kuis_channelHasil", "channelbgkuis41"},
                  {},
                  18},
        LeaveCase{"kuis1_",
                  "kuis41",
                  "kuis1_buttonback",
                  true,
                  "kuis1",
                  {"kuis1_channelHasil", "channelbgkuis42"},
                  {},
                  18},
        LeaveCase{"kuis1_",
                  "kuis41",
                  "btn_lanjut_kuis14",
                  true,
                  "kuis42",
                  {"kuis1_channelHasil", "channelbgkuis42"},
                  {},
                  18},
        LeaveCase{"kuis1_",
                  "kuis41",
                  "btn_kuis1_kuis14",
                  false,
                  "inti",
                  {"kuis1_channelHasil", "channelbgkuis42"},
                  {},
                  18},
        LeaveCase{"kuis2_",
                  "kuis42",
                  "kuis2_buttonback",
                  true,
                  "kuis2",
                  {"kuis2_channelHasil", "channelbgkuis43"},
                  {},
                  18},
        LeaveCase{"kuis2_",
                  "kuis42",
                  "btn_lanjut_kuis24",
                  true,
                  "rekap_nilai",
                  {"kuis2_channelHasil", "channelbgkuis43"},
                  {},
                  18},
        LeaveCase{"kuis2_",
                  "kuis42",
                  "btn_kuis2_kuis24",
                  false,
                  "inti",
                  {"kuis2_channelHasil", "channelbgkuis43"},
                  {},
                  18}),
    [](const auto& info) { return std::string(info.param.label) + "_" + info.param.button; });

TEST(Quiz, TheEvaluationSeriesRunsFromItsFormThroughTheThreeQuizzesToTheRecap) {
    auto s = session();
    s->command("play 3700");
    // Forty ticks are more than the 33 frames from 3700 to 3733, so being on exactly 3733 shows
    // that the playhead is held at the form.
    s->command("tick 40");
    ASSERT_EQ(s->root().currentFrame(), 3733);
    s->command("tap loginMC.loginBtn");
    s->command("type loginMC.txtNIS 0099");
    s->command("type loginMC.txtNama Dewi");
    s->command("type loginMC.txtKelas 6");
    s->command("type loginMC.txtSekolah SD Hijau");
    s->command("tap loginMC.btnMulaiKuis");
    const char* prefixes[] = {"kuis_", "kuis1_", "kuis2_"};
    const char* labels[] = {"kuis4", "kuis41", "kuis42"};
    const char* nexts[] = {"btn_lanjut_kuis4", "btn_lanjut_kuis14", "btn_lanjut_kuis24"};
    const int right[] = {7, 8, 7};
    for (int k = 0; k < 3; ++k) {
        // Each round relies on the previous next button having led to the following quiz, because
        // the prefix must match the screen that is showing.
        ASSERT_EQ(s->root().currentLabel(), labels[k]);
        // The first right[k] answers are right and the rest wrong. With 7, questions 0 to 6 score
        // and 7 to 9 don't, which gives 70 at ten points each.
        for (int i = 0; i < 10; ++i) answer(*s, prefixes[k], i < right[k]);
        s->command(std::string("tap ") + nexts[k]);
    }
    EXPECT_EQ(s->root().currentLabel(), "rekap_nilai");
    s->command("tick 30");
    EXPECT_EQ(s->root().currentLabel(), "rekap_nilai");
    EXPECT_EQ(s->root().hasil_nilai_kuis4, 70);
    EXPECT_EQ(s->root().hasil_nilai_kuis41, 80);
    EXPECT_EQ(s->root().hasil_nilai_kuis42, 70);
    // The stored average is not rounded: 70 + 80 + 70 is 220, and a third of it is 73.33 and so
    // on. Rounding belongs to the text on the recap.
    EXPECT_DOUBLE_EQ(s->root().hasil_rata2, 220.0 / 3);
    EXPECT_EQ(s->root().hasil_nama, "Dewi");
    for (const char* ch : {"channelbgkuis41", "channelbgkuis42", "channelbgkuis43"})
        EXPECT_EQ(s->root().channels().state(ch), "stopped") << ch;
}

TEST(Quiz, TheDiagnosticQuizRunsFromItsFormAndASecondVisitStartsItsMusicAgain) {
    auto s = session();
    // Both visits share one session, so a score, binding or channel state left over from the first
    // would show in the second.
    for (int visit = 0; visit < 2; ++visit) {
        s->command("play 1035");
        s->command("tick 10");
        ASSERT_EQ(s->root().currentFrame(), 1040);
        s->command("tap loginMCdiag.loginBtn");
        for (const char* f : {"txtNIS 7", "txtNama Ani", "txtKelas 4", "txtSekolah SD 2"})
            s->command(std::string("type loginMCdiag.") + f);
        // Cleared on each visit just before the quiz starts, so the single play expected below has
        // to come from this visit.
        s->clearEvents();
        s->command("tap loginMCdiag.btnMulaiKuis");
        ASSERT_EQ(s->root().currentLabel(), "quiz_diagnostik");
        EXPECT_EQ(s->eventsOf("play").size(), 1u);
        EXPECT_EQ(engine(*s, "bi_").nilai(), 0);
        // The even indexes 0, 2, 4, 6 and 8 are answered right, five of ten, hence the 50 below.
        for (int i = 0; i < 10; ++i) answer(*s, "bi_", i % 2 == 0);
        s->command("tap bi_buttonback");
        EXPECT_EQ(s->root().currentLabel(), "rekap_nilai1");
        EXPECT_EQ(s->root().hasil_nilai_diag, 50);
    }
}

// ---- the question banks -------------------------------------------------------------

int characters(const std::string& utf8) {
    // Counts code points, not bytes: an ellipsis takes three bytes in UTF-8 but counts as one
    // character against the length limits.
    return static_cast<int>(QString::fromStdString(utf8).toUcs4().size());
}

TEST(QuestionBanks, HoldFortyRecordsOfTheLessonsForm) {
    ensureQtApp();
    auto banks = lesson::quiz::Banks::load(lesson::Lesson::defaultAssetsDir() + "/quiz/banks.json");
    // The single character U+2026; three separate dots at the end of a question would fail.
    const std::string ellipsis = "\u2026";
    int records = 0, questionMarks = 0;
    for (const char* name : {"bi_soal", "kuis_soal", "kuis1_soal", "kuis2_soal"}) {
        ASSERT_TRUE(banks.has(name)) << name;
        const auto& bank = banks.all().at(name);
        EXPECT_EQ(bank.size(), 10u) << name;
        std::set<std::string> questions;
        // In a record, index 0 is the question and 1 to 5 are the texts that go with it.
        for (const auto& r : bank) {
            ++records;
            const std::string& q = r[0];
            questions.insert(q);
            for (const auto& t : r) {
                EXPECT_FALSE(t.empty());
                EXPECT_EQ(t.find_first_of("\n\r"), std::string::npos) << t;
                EXPECT_EQ(QString::fromStdString(t).trimmed().toStdString(), t) << t;
            }
            bool asks = q.size() > 0 && q.back() == '?';
            if (asks) {
                ++questionMarks;
                EXPECT_EQ(std::string(name), "bi_soal") << q;
            } else {
                // The length is checked first because the subtraction is unsigned: for a shorter
                // text it would wrap round and compare would throw.
                EXPECT_TRUE(q.size() >= ellipsis.size() &&
                            q.compare(q.size() - ellipsis.size(), ellipsis.size(), ellipsis) == 0)
                    << q;
            }
            EXPECT_LE(characters(q), 175) << q;
            for (int i = 1; i < 6; ++i) EXPECT_LE(characters(r[i]), 90) << r[i];
            // The five texts after the question must all differ within their record; the same text
            // may appear again in another record.
            EXPECT_EQ(std::set<std::string>(r.begin() + 1, r.end()).size(), 5u) << q;
        }
        EXPECT_EQ(questions.size(), 10u) << name;
    }
    EXPECT_EQ(records, 40);
    EXPECT_EQ(questionMarks, 1);
}

TEST(QuestionBanks, AMalformedFileIsRefusedWithItsPlace) {
    std::string file = testing::TempDir() + "banks_bad.json";
    // This record has five texts where six are needed. The stream is a temporary, so the file is
    // flushed and closed at the end of this statement, before load reads it.
    std::ofstream(file) << R"({"bi_soal": [["a", "b", "c", "d", "e"]]})";
    try {
        lesson::quiz::Banks::load(file);
        FAIL() << "loaded";
    } catch (const std::runtime_error& e) {
        // The message must name the bank and the record's index counted from zero, so the first
        // record is bi_soal[0].
        EXPECT_NE(std::string(e.what()).find("bi_soal[0]"), std::string::npos) << e.what();
    }
}

}  // namespace
