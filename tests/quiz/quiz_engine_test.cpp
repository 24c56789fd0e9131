// The quiz engine's rules: shuffles, judging, the badge's hold, the end of a run, leaving.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <set>

#include "tests/quiz/QuizTestKit.h"

namespace {

using lesson::quiz::QuizEngine;
using lesson::quiz::RowShuffle;
using lesson::quiz::Soal;
using lesson::quiz::SoalPtr;
using namespace quiztest;

// ---- the shuffles, with a scripted random source ------------------------------------

class ScriptedRandom : public rt::Random {
public:
    // The values are handed out from the front, in the order in which the test lists them.
    explicit ScriptedRandom(std::vector<double> values) : m_values(values.begin(), values.end()) {}
    // Counts the draw before looking at the script, so draws past its end are counted too. Those
    // return 0 and do not fail, which leaves it to the check of the count to reveal a shuffle that
    // draws too often.
    double next() override {
        ++drawn;
        if (m_values.empty()) return 0;
        double v = m_values.front();
        m_values.pop_front();
        return v;
    }
    int drawn = 0;

private:
    std::deque<double> m_values;
};

// Joins the first column of each record, the question, so that an order of rows can be compared as
// one short string such as "BCDA".
std::string order(const std::vector<SoalPtr>& rows) {
    std::string s;
    for (auto& r : rows) s += (*r)[0];
    return s;
}

struct RowCase {
    const char* name;
    RowShuffle kind;
    std::vector<double> draws;
    const char* expected;
    int drawn;
};

class RowShuffles : public ::testing::TestWithParam<RowCase> {};

TEST_P(RowShuffles, SwapThePositionsTheirRuleNames) {
    std::vector<SoalPtr> rows;
    for (const char* q : {"A", "B", "C", "D"})
        rows.push_back(std::make_shared<const Soal>(Soal{q, "", "", "", "", ""}));
    // The address of record A, looked for again after the shuffle. Equal texts would not tell a
    // moved record from a copied one.
    const auto* first = rows[0].get();
    ScriptedRandom random(GetParam().draws);
    lesson::quiz::shuffleRows(GetParam().kind, rows, random);
    EXPECT_EQ(order(rows), GetParam().expected);
    EXPECT_EQ(random.drawn, GetParam().drawn);
    // The same records, moved, not copied.
    EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [&](auto& r) { return r.get() == first; }));
}

// Half draws, Fisher-Yates: i = 3 takes j = 2 and gives ABDC, i = 2 takes j = 1 and gives ADBC, i
// = 1 takes j = 1 and changes nothing. The mixed draws over the whole list take j = 2, 1, 3, 0 and
// give CBAD, CBAD, CBDA, ABDC.
INSTANTIATE_TEST_SUITE_P(
    Quiz, RowShuffles,
    ::testing::Values(
        // Fisher-Yates: i = 3, 2, 1, each with j = floor(r (i + 1)).
        RowCase{"FisherYatesDrawingZero", RowShuffle::FisherYates, {0, 0, 0}, "BCDA", 3},
        RowCase{"FisherYatesDrawingHigh", RowShuffle::FisherYates, {0.99, 0.99, 0.99}, "ABCD", 3},
        RowCase{"FisherYatesDrawingHalf", RowShuffle::FisherYates, {0.5, 0.5, 0.5}, "ADBC", 3},
        // The diagnostic quiz: i = 0 .. 3, each with j = floor(r 4) over the whole list.
        RowCase{"WholeListDrawingHigh",
                RowShuffle::SwapWithWholeList,
                {0.99, 0.99, 0.99, 0.99},
                "DABC",
                4},
        RowCase{"WholeListDrawingZero", RowShuffle::SwapWithWholeList, {0, 0, 0, 0}, "DABC", 4},
        RowCase{"WholeListDrawingMixed",
                RowShuffle::SwapWithWholeList,
                {0.5, 0.25, 0.75, 0},
                "ABDC",
                4}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Quiz, OptionsAreShuffledFromTheLastDown) {
    std::vector<std::string> options = {"R", "W1", "W2", "W3", "W4"};
    ScriptedRandom random({0, 0, 0, 0});
    lesson::quiz::shuffleOptions(options, random);
    // Five options take four draws, for i = 4 down to 1. Each draw of 0 swaps the front option
    // with the one at i, so R goes to the end at the first swap and the later swaps put the wrong
    // options back in their old order.
    EXPECT_EQ(options, (std::vector<std::string>{"W1", "W2", "W3", "W4", "R"}));
    EXPECT_EQ(random.drawn, 4);
}

// With every draw 0, the diagnostic quiz's swaps over the whole list rotate the bank to
// the right, Fisher-Yates rotates it to the left, and the right option ends on card 5.
struct ConstantZero : rt::Random {
    double next() override { return 0; }
};

struct OrderCase {
    const char* prefix;
    const char* label;
    std::vector<int> order;  // bank positions in the order of the run
};

class RunOrders : public ::testing::TestWithParam<OrderCase> {};

// Builds the lesson by hand because the shared session takes a seed, not a random source. The
// clock, the host and the source are declared before the lesson and so are destroyed after it.
TEST_P(RunOrders, FollowTheQuizsShuffleAndTheRuntimesRandomSource) {
    ensureQtApp();
    rt::VirtualClock clock;
    rt::RecordingHost host;
    ConstantZero zero;
    lesson::Lesson lesson(driver::headlessBackends(clock, host, zero),
                          lesson::Lesson::defaultAssetsDir());
    lesson.start();
    lesson.root().gotoAndStop(GetParam().label);
    auto& q = lesson.root().part<lesson::quiz::Quizzes>().engine(GetParam().prefix);
    std::vector<int> order;
    // The search compares pointers, so it relies on the run holding the very records of the bank.
    // A copied record would not be found and would give the bank's size as its position, which no
    // expected order contains.
    for (auto& r : q.tempSoal())
        order.push_back(
            static_cast<int>(std::find(q.soal().begin(), q.soal().end(), r) - q.soal().begin()));
    EXPECT_EQ(order, GetParam().order);
    EXPECT_EQ(rightCard(q), 5);
}

INSTANTIATE_TEST_SUITE_P(
    Quiz, RunOrders,
    ::testing::Values(OrderCase{"bi_", "quiz_diagnostik", {9, 0, 1, 2, 3, 4, 5, 6, 7, 8}},
                      OrderCase{"kuis_", "kuis4", {1, 2, 3, 4, 5, 6, 7, 8, 9, 0}},
                      OrderCase{"kuis1_", "kuis41", {1, 2, 3, 4, 5, 6, 7, 8, 9, 0}},
                      OrderCase{"kuis2_", "kuis42", {1, 2, 3, 4, 5, 6, 7, 8, 9, 0}}),
    [](const auto& info) { return std::string(info.param.label); });

// ---- one run of each quiz -----------------------------------------------------------

struct RunCase {
    const char* prefix;
    const char* label;
    // The name under which the root's score field is looked up once the run has ended.
    const char* scoreField;
    const char* next;           // the next button, shown at the end; nullptr: none
    const char* guardAfterEnd;  // nullptr: a tap after the end says nothing
    // The log lines expected from the end of the run, in order and with nothing before or after
    // them.
    std::vector<std::string> debugBlock;
};

class QuizRuns : public ::testing::TestWithParam<RunCase> {};

// An object of the quiz's screen, named with the quiz's prefix.
std::string field(const RunCase& c, const char* suffix) {
    return std::string(c.prefix) + suffix;
}

TEST_P(QuizRuns, TenRightAnswersScore100OnceEachQuestionAndEndWithTheDoneBadge) {
    const RunCase& c = GetParam();
    auto s = session();
    auto& root = s->root();
    root.hasil_nis = "0012";
    root.hasil_nama = "Siti  Aminah";
    root.hasil_kelas = "5A";
    root.hasil_sekolah = "SD Negeri 1 Hijau";
    // Scores for quiz 3 to average with its own. When the case is quiz 1 or quiz 2, the run
    // overwrites the one that belongs to it with 100.
    root.hasil_nilai_kuis4 = 70;
    root.hasil_nilai_kuis41 = 80;
    s->command(std::string("goto ") + c.label);
    auto& q = engine(*s, c.prefix);
    EXPECT_EQ(text(*s, field(c, "score_txt")), "0");
    EXPECT_FALSE(visible(*s, field(c, "buttonback")));

    // Multisets, so that a question shown twice in place of another makes the two differ, while
    // the shuffled order does not matter.
    std::multiset<std::string> shown, bank;
    for (auto& r : q.soal()) bank.insert((*r)[0]);
    for (int i = 0; i < 10; ++i) {
        ASSERT_EQ(q.noSoal(), i);
        const Soal& record = *q.tempSoal()[i];
        EXPECT_EQ(text(*s, field(c, "soal_txt")), record[0]);
        shown.insert(record[0]);
        // Column 0 of a record is the question and the other columns are the options. The cards
        // must show exactly these, in whatever order.
        std::multiset<std::string> cards, options(record.begin() + 1, record.end());
        for (int n = 1; n <= 5; ++n)
            cards.insert(text(*s, "jawaban_" + std::to_string(n) + ".jawaban_txt"));
        EXPECT_EQ(cards, options);
        tapCard(*s, rightCard(q));
        // The score rises at the tap, not when the hold ends: 10 after the first question, 100
        // after the tenth. The buttons checked next must still be hidden even after that tenth
        // tap, since the run ends with the hold.
        EXPECT_EQ(text(*s, field(c, "score_txt")), std::to_string(10 * (i + 1)));
        EXPECT_FALSE(visible(*s, field(c, "buttonback")));
        if (c.next) {
            EXPECT_FALSE(visible(*s, c.next));
        }
        // Cleared before each hold, so after the loop the events are those of the last hold alone.
        // The log can then be compared with the debug block as a whole.
        s->clearEvents();
        s->command("tick 61");
    }
    EXPECT_EQ(shown, bank);
    EXPECT_EQ(q.nilai(), 100);
    EXPECT_EQ(text(*s, field(c, "score_txt")), "100");
    EXPECT_EQ(lesson::quiz::scoreField(root, c.scoreField), 100);
    EXPECT_EQ(logs(*s), c.debugBlock);
    auto b = badges(*s);
    // The badge of the tenth answer has gone and the done badge has taken its place. Two here
    // would mean that the old one was left on the root.
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(b[0]->tp, 3);
    EXPECT_EQ(b[0]->currentFrame(), 3);
    EXPECT_EQ(s->eventsOf("play").back()["sym"], "suara_selesai");
    EXPECT_TRUE(visible(*s, field(c, "buttonback")));
    if (c.next) {
        EXPECT_TRUE(visible(*s, c.next));
    }

    // Finished: a tap changes nothing; the evaluation quizzes say so.
    s->clearEvents();
    tapCard(*s, 1);
    // Longer than a hold of 61 ticks, so a tap that had wrongly started one would have shown its
    // effect by now.
    s->command("tick 100");
    std::vector<std::string> expected;
    if (c.guardAfterEnd) expected.push_back(c.guardAfterEnd);
    EXPECT_EQ(logs(*s), expected);
    EXPECT_EQ(q.nilai(), 100);
    EXPECT_EQ(badges(*s).size(), 1u);
    EXPECT_EQ(badges(*s)[0]->scaleX, 1);  // grown, and stays until a leaving handler
}

// The rules differ in length by quiz: 30 signs for the diagnostic quiz and quiz 3, 32 for the
// other two.
const std::string kRule30(30, '='), kRule32(32, '=');

// The button names do not follow the labels: kuis41 goes on with btn_lanjut_kuis14 and kuis42 with
// btn_lanjut_kuis24. The names are therefore spelled out and not built from the label. The line
// after the end differs as well, as quiz 3 leaves out the question number.
INSTANTIATE_TEST_SUITE_P(
    Quiz, QuizRuns,
    ::testing::Values(
        RunCase{"bi_",
                "quiz_diagnostik",
                "hasil_nilai_diag",
                nullptr,
                nullptr,
                {kRule30, "KUIS DIAGNOSTIK SELESAI", "NIS: 0012", "NAMA: Siti  Aminah", "KELAS: 5A",
                 "SEKOLAH: SD Negeri 1 Hijau", "NILAI: 100", kRule30}},
        RunCase{"kuis_",
                "kuis4",
                "hasil_nilai_kuis4",
                "btn_lanjut_kuis4",
                "ERROR KUIS4: state jawaban tidak valid. no_soal = 10",
                {kRule32, "KUIS4 SELESAI", "NIS       : 0012", "NAMA      : Siti  Aminah",
                 "KELAS     : 5A", "SEKOLAH   : SD Negeri 1 Hijau", "NILAI KUIS4 : 100", kRule32}},
        RunCase{"kuis1_",
                "kuis41",
                "hasil_nilai_kuis41",
                "btn_lanjut_kuis14",
                "ERROR KUIS41: state jawaban tidak valid. no_soal = 10",
                {kRule32, "KUIS41 SELESAI", "NIS       : 0012", "NAMA      : Siti  Aminah",
                 "KELAS     : 5A", "SEKOLAH   : SD Negeri 1 Hijau", "NILAI KUIS41 : 100", kRule32}},
        // Quiz 3 also writes the average of the three: (70 + 80 + 100) / 3.
        RunCase{"kuis2_",
                "kuis42",
                "hasil_nilai_kuis42",
                "btn_lanjut_kuis24",
                "ERROR KUIS42: state jawaban tidak valid.",
                {kRule30, "HASIL AKHIR KUIS", "NIS       : 0012", "NAMA      : Siti  Aminah",
                 "KUIS4     : 70", "KUIS41    : 80", "KUIS42    : 100",
                 "RATA-RATA : 83.33333333333333", kRule30}}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(Quiz, ARunWithoutARightAnswerWritesZeroAndTheAverageIsLeftUnrounded) {
    auto s = session();
    s->root().hasil_nilai_kuis4 = 50;
    s->command("goto kuis4");
    for (int i = 0; i < 10; ++i) answer(*s, "kuis_", false);
    // The field held 50 before the run, so the 0 was really written. A run without points still
    // stores its result.
    EXPECT_EQ(s->root().hasil_nilai_kuis4, 0);

    s->root().hasil_nilai_kuis4 = 70;
    s->root().hasil_nilai_kuis41 = 80;
    s->command("goto kuis42");
    s->clearEvents();
    // Seven right answers make 70, and (70 + 80 + 70) / 3 is 73.33 and so on. The first quiz's 70
    // had to be set again above because its run had just written 0.
    for (int i = 0; i < 10; ++i) answer(*s, "kuis2_", i < 7);
    EXPECT_DOUBLE_EQ(s->root().hasil_rata2, 220.0 / 3);
    auto lines = logs(*s);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "RATA-RATA : 73.33333333333333"), lines.end());
}

// ---- taps within one hold -----------------------------------------------------------

std::vector<std::string> sounds(const driver::Session& s) {
    std::vector<std::string> out;
    // Walks through all events, not one kind at a time, so the order between stops and plays is
    // kept.
    for (auto& e : s.events()) {
        if (e["ev"] == "stopch") out.push_back("stop " + e["ch"].get<std::string>());
        if (e["ev"] == "play") out.push_back("play " + e["sym"].get<std::string>());
    }
    return out;
}

TEST(Quiz, TheBadgeGrowsOnTopLetsTapsThroughAndItsHoldCountsFromTheLastTap) {
    auto s = session();
    s->command("goto kuis4");
    auto& q = engine(*s, "kuis_");
    const std::string first = text(*s, "kuis_soal_txt");
    tapCard(*s, wrongCard(q));
    auto b = badges(*s);
    ASSERT_EQ(b.size(), 1u);
    // The last child of the root is drawn on top, so the badge covers the cards.
    EXPECT_EQ(b[0], s->root().children().back().get());
    EXPECT_EQ(b[0]->tp, 2);
    EXPECT_EQ(b[0]->currentFrame(), 2);
    EXPECT_EQ(b[0]->x, 650);
    EXPECT_EQ(b[0]->y, 400);
    // The scale starts at 0.1 and is 0.2 one tick later. At that pace 30 ticks would make 3.1, so
    // the exact 1 checked below shows that the growth is capped.
    EXPECT_DOUBLE_EQ(b[0]->scaleX, 0.1);
    s->command("tick 1");
    EXPECT_DOUBLE_EQ(b[0]->scaleX, 0.2);
    s->command("tick 29");
    EXPECT_EQ(b[0]->scaleX, 1);
    EXPECT_EQ(b[0]->scaleY, 1);

    // The right card, tapped right under the badge, is judged: the wrong badge gives way.
    const std::string right = "jawaban_" + std::to_string(rightCard(q));
    auto* card = s->find(right);
    // Checked before the tap: the point must belong to the card although the badge lies on top.
    // Tapping by coordinates goes through this hit test, which tapping by name need not show.
    EXPECT_EQ(s->runtime().hitTest(650, card->getBounds(nullptr).y + 20), card);
    s->clearEvents();
    s->command("tapxy 650 " + std::to_string(card->getBounds(nullptr).y + 20));
    EXPECT_EQ(sounds(*s), (std::vector<std::string>{"stop kuis_channelHasil", "play suara_benar"}));
    b = badges(*s);
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(b[0]->tp, 1);
    EXPECT_EQ(q.nilai(), 10);
    EXPECT_EQ(text(*s, "kuis_score_txt"), "10");
    // The first tap is 90 ticks old by now and the second 60, yet the question still stands. The
    // hold was started afresh by the second tap and ends on its 61st tick.
    s->command("tick 60");
    EXPECT_EQ(q.noSoal(), 0);
    EXPECT_EQ(text(*s, "kuis_soal_txt"), first);
    EXPECT_EQ(badges(*s).size(), 1u);
    s->command("tick 1");
    EXPECT_EQ(q.noSoal(), 1);
    EXPECT_TRUE(badges(*s).empty());
    EXPECT_EQ(q.hasil(), nullptr);
    EXPECT_NE(text(*s, "kuis_soal_txt"), first);
    s->command("tick 200");
    EXPECT_EQ(q.noSoal(), 1);  // it advanced once
}

TEST(Quiz, TwoRightTapsInOneHoldAddTwentyAndAdvanceOnce) {
    auto s = session();
    s->command("goto quiz_diagnostik");
    auto& q = engine(*s, "bi_");
    tapCard(*s, rightCard(q));
    // 21 ticks before the first hold would end. The question is still the current one, so the same
    // right card earns its 10 points again. After 61 more ticks the run has moved on by one
    // question, not two.
    s->command("tick 40");
    tapCard(*s, rightCard(q));
    EXPECT_EQ(q.nilai(), 20);
    EXPECT_EQ(text(*s, "bi_score_txt"), "20");
    s->command("tick 61");
    EXPECT_EQ(q.noSoal(), 1);
    s->command("tick 100");
    EXPECT_EQ(q.noSoal(), 1);
}

TEST(Quiz, ThePointerOverACardShowsItsSecondFrame) {
    auto s = session();
    s->command("goto kuis41");
    auto* card = dynamic_cast<rt::Clip*>(s->find("jawaban_4"));
    ASSERT_TRUE(card);
    s->command("tick 5");
    EXPECT_EQ(card->currentFrame(), 1);  // halted by the start
    s->command("over jawaban_4");
    EXPECT_EQ(card->currentFrame(), 2);
    // The card must stay on its second frame while the pointer rests on it, without playing on or
    // falling back by itself.
    s->command("tick 5");
    EXPECT_EQ(card->currentFrame(), 2);
    s->command("out jawaban_4");
    EXPECT_EQ(card->currentFrame(), 1);
}

// ---- leaving and coming back --------------------------------------------------------

TEST(Quiz, LeavingAnEvaluationQuizInAHoldTakesEverythingAwayAndKeepsTheScoreField) {
    auto s = session();
    s->root().hasil_nilai_kuis4 = 40;
    s->command("goto kuis4");
    auto& q = engine(*s, "kuis_");
    // One question is finished and the second is 10 ticks into its hold when the quiz is left. The
    // expected question number is therefore 1, and 2 would mean that the hold ran on after
    // leaving.
    answer(*s, "kuis_", true);
    tapCard(*s, rightCard(q));
    s->command("tick 10");
    EXPECT_EQ(s->root().channels().state("kuis_channelHasil"), "playing");
    s->clearEvents();
    s->command("tap btn_kuis_kuis4");
    EXPECT_EQ(s->root().currentLabel(), "inti");
    EXPECT_TRUE(badges(*s).empty());
    EXPECT_EQ(q.hasil(), nullptr);
    std::vector<std::string> unbound;
    // Tick unbindings are left out, so the count covers the cards and the buttons alone.
    for (auto& e : s->eventsOf("unbind"))
        if (e["input"] != "tick")
            unbound.push_back(e["obj"].get<std::string>() + ":" + e["handler"].get<std::string>());
    EXPECT_EQ(unbound.size(), 18u);  // five cards times three, and the three buttons
    EXPECT_EQ(unbound.back(), "btn_kuis_kuis4:buttonkuis_kuis4");
    EXPECT_EQ(s->root().channels().state("channelbgkuis41"), "stopped");
    // The two channels end differently: the one above still reports that it is stopped, while the
    // result channel can no longer be found at all.
    EXPECT_EQ(s->root().channels().get("kuis_channelHasil"), nullptr);
    s->command("tick 200");
    EXPECT_EQ(q.noSoal(), 1);
    EXPECT_EQ(s->root().hasil_nilai_kuis4, 40);
}

TEST(Quiz, LeavingTheDiagnosticQuizInAHoldOnlyTakesTheBadgeOff) {
    auto s = session();
    s->command("goto quiz_diagnostik");
    auto& q = engine(*s, "bi_");
    tapCard(*s, wrongCard(q));
    s->command("tick 5");
    // Kept from before leaving, to show that the engine still names the same badge afterwards. It
    // is read again below, so the badge must live on after it has left the root.
    auto* held = q.hasil();
    s->command("tap btn_menu_pengantar");
    EXPECT_EQ(s->root().currentLabel(), "menu");
    EXPECT_TRUE(badges(*s).empty());
    EXPECT_EQ(q.hasil(), held);  // still named
    // Without its tick binding the hold cannot end, which is why the question number is still 0
    // after 200 ticks. The result sound, by contrast, is left playing.
    EXPECT_FALSE(held->hasBindings("tick"));
    EXPECT_EQ(s->root().channels().state("bi_channelHasil"), "playing");
    EXPECT_EQ(s->root().channels().state("channelbgkuispengantar"), "stopped");
    s->command("tick 200");
    EXPECT_EQ(q.noSoal(), 0);
    EXPECT_EQ(s->root().hasil_nilai_diag, 0);
}

TEST(Quiz, ASecondVisitStartsANewRunAndTheFieldKeepsItsValueUntilItEnds) {
    auto s = session();
    s->root().hasil_nilai_kuis41 = 30;
    s->command("goto kuis41");
    auto& q = engine(*s, "kuis1_");
    // A copy of the list, which also keeps the first run's records alive. The pointer comparison
    // below needs that, since a freed record's address could be used again for a new one.
    const std::vector<SoalPtr> firstOrder = q.tempSoal();
    for (int i = 0; i < 10; ++i) answer(*s, "kuis1_", true);
    ASSERT_TRUE(visible(*s, "btn_lanjut_kuis14"));
    EXPECT_EQ(s->root().hasil_nilai_kuis41, 100);
    // The first run has written 100. The field is set back to 30 so that a write by the second
    // visit would show, be it on arrival or after a single answer.
    s->root().hasil_nilai_kuis41 = 30;
    s->command("tap btn_kuis1_kuis14");
    s->command("goto kuis41");
    EXPECT_EQ(q.nilai(), 0);
    EXPECT_EQ(q.noSoal(), 0);
    EXPECT_EQ(text(*s, "kuis1_score_txt"), "0");
    EXPECT_FALSE(visible(*s, "kuis1_buttonback"));
    EXPECT_FALSE(visible(*s, "btn_lanjut_kuis14"));
    std::vector<std::string> a, b;
    for (auto& r : firstOrder) a.push_back((*r)[0]);
    for (auto& r : q.tempSoal()) b.push_back((*r)[0]);
    // Ten questions could by chance come in the same order twice. The session's fixed seed makes
    // the outcome the same at each run of the test.
    EXPECT_NE(a, b);
    EXPECT_NE(q.tempSoal()[0], firstOrder[0]);  // a bank built anew
    // One answer gives the engine 10 points, but the field is written when a run ends, so it stays
    // at 30.
    answer(*s, "kuis1_", true);
    EXPECT_EQ(s->root().hasil_nilai_kuis41, 30);
}

}  // namespace
