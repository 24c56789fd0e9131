// The closing section: the play through its eight pages, its hub, and every button.
#include <gtest/gtest.h>

#include "tests/BuiltMedia.h"
#include "tests/QtApp.h"
#include "tests/app/SectionRows.h"
#include "tools/driver/Session.h"

namespace {

using sectionrows::ButtonCase;
using Names = std::vector<std::string>;

// Every test here opens its own session, already on the menu, so no channel or trace carries over
// from one test to another.
std::unique_ptr<driver::Session> onMenu() {
    ensureQtApp();
    auto s = std::make_unique<driver::Session>(driver::Session::Options{});
    s->command("goto menu");
    return s;
}

// One page of the play as the test expects it. A `frames` of 0 marks the last page, where the play
// ends.
struct PageCase {
    int frame;
    const char* label;
    int frames;      // how long the play stays on the page
    Names sequence;  // the plays and stops of its script, in order
};

// In page order: index 0 is page 1, whose channel has no digit, and index 5 is page 6. Page 7 is
// the last page that needs this list; page 8 lists its stops itself.
const Names kEarlierNarrations = {"stop channelpenutup",  "stop channelpenutup2",
                                  "stop channelpenutup3", "stop channelpenutup4",
                                  "stop channelpenutup5", "stop channelpenutup6"};

// The narrations of the pages before `page`: for page 3 the first two entries, channelpenutup and
// channelpenutup2. Valid for pages 1 to 7, since 8 would reach past the end of the list.
Names narrationsBefore(int page) {
    return Names(kEarlierNarrations.begin(), kEarlierNarrations.begin() + (page - 1));
}

// The pattern that pages 2 to 7 share: start the own narration, stop all the earlier ones, then
// start a new background copy in the page's own channel. Page 3 gives play penutup3, two stops and
// play bg_penutup into channelbg_penutup3. Earlier backgrounds are not stopped here, which is why
// copies overlap.
Names pageSequence(int page) {
    std::string n = std::to_string(page);
    Names seq = {"play penutup" + n + " channelpenutup" + n};
    for (auto& s : narrationsBefore(page)) seq.push_back(s);
    seq.push_back("play bg_penutup channelbg_penutup" + n);
    return seq;
}

// Each `frames` is the distance to the next page's frame: 3763 + 536 = 4299 for page 1, 5873 + 395
// = 6268 for page 7. If a page moves, the counts on both sides of it, and the total the play test
// expects, must follow.
std::vector<PageCase> pages() {
    // clang-format off
    std::vector<PageCase> out = {
        {3763, "penutup", 536,
         {"stop channelbg_penutup0", "play penutup channelpenutup", "play bg_penutup channelbg_penutup"}},
        {4299, "penutup2", 302, pageSequence(2)},
        {4601, "penutup3", 551, pageSequence(3)},
        {5152, "penutup4", 164, pageSequence(4)},
        {5316, "penutup5", 227, pageSequence(5)},
        {5543, "penutup6", 330, pageSequence(6)},
        {5873, "penutup7", 395, pageSequence(7)},
    };
    // clang-format on
    PageCase last{6268, "penutup8", 0, {"play penutup8 channelpenutup8"}};
    // Page 8 is the one that silences the backgrounds too. The order counts, because the whole
    // sequence is compared: the hub's and the seven pages' backgrounds first, then the seven
    // narrations, all between its own two plays.
    for (const char* ch :
         {"channelbg_penutup0", "channelbg_penutup", "channelbg_penutup2", "channelbg_penutup3",
          "channelbg_penutup4", "channelbg_penutup5", "channelbg_penutup6", "channelbg_penutup7",
          "channelpenutup", "channelpenutup2", "channelpenutup3", "channelpenutup4",
          "channelpenutup5", "channelpenutup6", "channelpenutup7"})
        last.sequence.push_back(std::string("stop ") + ch);
    last.sequence.push_back("play bg_penutup channelbg_penutup8");
    out.push_back(last);
    return out;
}

// Walks the play one tick at a time. Each round checks the page just reached, then ticks through
// its frames, so that the last tick lands on the next page and leaves that page's script in the
// trace for the next round.
TEST(Closing, TheMenusClosingButtonPlaysAllEightPagesInto8In2505Frames) {
    auto s = onMenu();
    s->clearEvents();
    s->command("tap btn_penutup");
    auto& ch = s->root().channels();
    int tick = 0, total = 0;
    auto cases = pages();
    for (size_t i = 0; i < cases.size(); ++i) {
        const PageCase& page = cases[i];
        SCOPED_TRACE(page.label);
        ASSERT_EQ(s->root().currentFrame(), page.frame) << "after " << tick << " ticks";
        // Reads the trace since the last clear, so it must come before the clearEvents below.
        EXPECT_EQ(sectionrows::scriptSequence(*s, page.frame), page.sequence);
        // Page 1's channels carry no digit and page 2's end in 2, hence i + 1.
        std::string n = i == 0 ? "" : std::to_string(i + 1);
        // The page's own two sounds play; every earlier narration is silent, and the
        // earlier backgrounds go on (or ended by themselves) until page 8.
        EXPECT_EQ(ch.state("channelpenutup" + n), "playing");
        EXPECT_EQ(ch.state("channelbg_penutup" + n), "playing");
        for (size_t k = 0; k < i; ++k) {
            std::string m = k == 0 ? "" : std::to_string(k + 1);
            EXPECT_NE(ch.state("channelpenutup" + m), "playing") << m;
            // On pages 2 to 7 an earlier background may be playing or have ended, but nothing may
            // have stopped it. On page 8 (i is 7) it must be silent, whether stopped or ended by
            // itself.
            if (i < 7)
                EXPECT_NE(ch.state("channelbg_penutup" + m), "stopped") << m;
            else
                EXPECT_NE(ch.state("channelbg_penutup" + m), "playing") << m;
        }
        // Leaves before the trace is cleared, so the stops of page 8's script are still there to
        // be counted after the loop.
        if (page.frames == 0) break;
        EXPECT_TRUE(s->root().isPlaying());
        s->clearEvents();
        for (int f = 0; f < page.frames; ++f) {
            s->command("tick 1");
            ++tick;
            // No script runs on the page's own frames after its first.
            if (f + 1 < page.frames) {
                // The page's last tick is left out, as it enters the next page and runs that
                // page's script.
                ASSERT_TRUE(s->eventsOf("script").empty()) << f;
            }
        }
        total += page.frames;
    }
    // The sum of the seven stays: 536 + 302 + 551 + 164 + 227 + 330 + 395.
    EXPECT_EQ(total, 2505);
    EXPECT_EQ(s->root().currentLabel(), "penutup8");
    EXPECT_FALSE(s->root().isPlaying());
    // Background copies overlap during the play: page 6's and page 7's were still
    // sounding when page 8 stopped them.
    int stoppedPlaying = 0;
    // A stop event carries the state the channel had when the stop came, so "playing" here means a
    // copy that was really cut. The rfind at position 0 tests for the prefix, which keeps the
    // narrations out of the count.
    for (auto& e : s->eventsOf("stopch"))
        if (e["state"] == "playing" && e["ch"].get<std::string>().rfind("channelbg_", 0) == 0)
            ++stoppedPlaying;
    EXPECT_GE(stoppedPlaying, 2);
    // The play is over, so 90 more ticks must not move the root off page 8.
    s->command("tick 90");
    EXPECT_EQ(s->root().currentFrame(), 6268);
}

TEST(Closing, TheHubHoldsAndStartsANewCopyOfItsMusicOnEveryVisit) {
    auto s = onMenu();
    s->clearEvents();
    s->command("goto menu_penutup");
    EXPECT_EQ(sectionrows::scriptSequence(*s, 3762), (Names{"play bg_penutup channelbg_penutup0"}));
    // Keeps the sound itself, not the field, so that it can still be asked for its state after the
    // next visit has put another sound into the same channel.
    auto first = s->root().channels().get("channelbg_penutup0");
    EXPECT_DOUBLE_EQ(first->volume(), 0.2);
    // To page 1 and back. The first tap stops channelbg_penutup0, and the return runs the hub's
    // script again, which fills the channel with a new sound.
    s->command("tap btn_tindaklanjut");
    s->command("tap btn_kembali_penutup");
    auto second = s->root().channels().get("channelbg_penutup0");
    EXPECT_NE(first, second);
    EXPECT_STREQ(rt::stateName(first->state(s->runtime().nowUs())), "stopped");
    EXPECT_EQ(s->root().channels().state("channelbg_penutup0"), "playing");
    // The hub is frame 3762, directly before page 1, so a single frame of advance would already
    // leave it.
    s->command("tick 60");
    EXPECT_EQ(s->root().currentLabel(), "menu_penutup");
}

// A button pressed in mid-play goes to its target instead of playing from it, so the automatic run
// through the pages stops there.
TEST(Closing, TheNextButtonOfPage3DuringThePlayShowsPage4AndEndsThePlay) {
    auto s = onMenu();
    s->command("tap btn_penutup");
    // 536 + 302 ticks, the stays of pages 1 and 2, end on the first frame of page 3.
    s->command("tick 838");  // pages 1 and 2
    ASSERT_EQ(s->root().currentLabel(), "penutup3");
    s->command("tick 20");
    s->command("tap btn_lanjut_penutup3");
    EXPECT_EQ(s->root().currentLabel(), "penutup4");
    EXPECT_FALSE(s->root().isPlaying());
    // More than the 164 frames that page 4 lasts in the play: if the root were still playing it
    // would have reached page 5 at 5316 by now.
    s->command("tick 200");
    EXPECT_EQ(s->root().currentFrame(), 5152);
    auto& ch = s->root().channels();
    // The next button stops only page 3's two channels, and page 4's script stops only narrations,
    // so the copies begun on pages 1 and 2 sound on.
    EXPECT_EQ(ch.state("channelbg_penutup"), "playing");
    EXPECT_EQ(ch.state("channelbg_penutup2"), "playing");
    EXPECT_EQ(ch.state("channelbg_penutup3"), "stopped");
    EXPECT_EQ(ch.state("channelpenutup3"), "stopped");
    // Page 4's narration, begun 200 ticks ago, sounds until its own end.
    EXPECT_EQ(ch.state("channelpenutup4"),
              builtSoundSeconds("penutup4") > 200 / 30.0 ? "playing" : "ended");
}

// The back button of page 8 stops the narration but not the background, unlike the other pages'
// back buttons. Page 7's script then starts its own copy, so two backgrounds sound at once.
TEST(Closing, FromTheHubThePantunShowsPage8WhoseBackButtonLeavesItsMusicPlaying) {
    auto s = onMenu();
    s->command("goto menu_penutup");
    s->command("tap btn_pantun");
    auto& ch = s->root().channels();
    EXPECT_EQ(s->root().currentLabel(), "penutup8");
    EXPECT_EQ(ch.state("channelbg_penutup0"), "stopped");
    EXPECT_EQ(ch.state("channelpenutup8"), "playing");
    EXPECT_EQ(ch.state("channelbg_penutup8"), "playing");
    s->command("tap btn_kembali_penutup8");
    EXPECT_EQ(s->root().currentLabel(), "penutup7");
    EXPECT_EQ(ch.state("channelpenutup8"), "stopped");
    EXPECT_EQ(ch.state("channelbg_penutup8"), "playing");
    EXPECT_EQ(ch.state("channelbg_penutup7"), "playing");
}

// Reached by the back button, page 1 stands still. Reached by the menu's closing button, the same
// frame starts the play through all the pages.
TEST(Closing, ThePage2BackButtonShowsPage1WhichHolds) {
    auto s = onMenu();
    s->command("goto penutup2");
    s->command("tap btn_kembali_penutup2");
    EXPECT_EQ(s->root().currentFrame(), 3763);
    EXPECT_FALSE(s->root().isPlaying());
    s->command("tick 30");
    EXPECT_EQ(s->root().currentFrame(), 3763);
}

// ---- every button ---------------------------------------------------------------------

// clang-format off
const std::vector<ButtonCase> kClosingButtons = {
    {"menu_penutup", "btn_kembali_menu_penutup", "buttonbtn_kembali_menu_penutup", "menu", false, {"channelbg_penutup0"}, {}},
    {"menu_penutup", "btn_tindaklanjut", "buttonbtn_tindaklanjut", "penutup", false, {"channelbg_penutup0"}, {}},
    {"menu_penutup", "btn_pantun", "buttonbtn_pantun", "penutup8", false, {"channelbg_penutup0"}, {}},
    {"menu_penutup", "btn_penguatan", "buttonbtn_penguatan", "penutup7", false, {"channelbg_penutup0"}, {}},
    {"menu_penutup", "btn_kesimpulan", "buttonbtn_kesimpulan", "penutup3", false, {"channelbg_penutup0"}, {}},
    {"penutup", "btn_menu_penutup", "buttonmenupenutup", "menu", false, {"channelpenutup", "channelbg_penutup"}, {}},
    {"penutup", "btn_lanjut_penutup", "buttonlanjutpenutup", "penutup2", false, {"channelpenutup"}, {}},
    {"penutup", "btn_kembali_penutup", "buttonkembalipenutup", "menu_penutup", false, {"channelpenutup", "channelbg_penutup"}, {}},
    {"penutup2", "btn_menu_penutup2", "buttonmenupenutup2", "menu_penutup", false, {"channelpenutup2", "channelbg_penutup", "channelbg_penutup2"}, {}},
    {"penutup2", "btn_lanjut_penutup2", "buttonlanjutpenutup2", "penutup3", false, {"channelpenutup2", "channelbg_penutup2"}, {}},
    {"penutup2", "btn_kembali_penutup2", "buttonkembalipenutup2", "penutup", false, {"channelpenutup2", "channelbg_penutup2"}, {}},
    {"penutup3", "btn_menu_penutup3", "buttonmenupenutup3", "menu_penutup", false, {"channelpenutup3", "channelbg_penutup", "channelbg_penutup3"}, {}},
    {"penutup3", "btn_lanjut_penutup3", "buttonlanjutpenutup3", "penutup4", false, {"channelpenutup3", "channelbg_penutup3"}, {}},
    {"penutup3", "btn_kembali_penutup3", "buttonkembalipenutup3", "penutup2", false, {"channelpenutup3", "channelbg_penutup3"}, {}},
    {"penutup4", "btn_menu_penutup4", "buttonmenupenutup4", "menu_penutup", false, {"channelpenutup4", "channelbg_penutup", "channelbg_penutup4"}, {}},
    {"penutup4", "btn_lanjut_penutup4", "buttonlanjutpenutup4", "penutup5", false, {"channelpenutup4", "channelbg_penutup4"}, {}},
    {"penutup4", "btn_kembali_penutup4", "buttonkembalipenutup4", "penutup3", false, {"channelpenutup4", "channelbg_penutup4"}, {}},
    {"penutup5", "btn_menu_penutup5", "buttonmenupenutup5", "menu_penutup", false, {"channelpenutup5", "channelbg_penutup", "channelbg_penutup5"}, {}},
    {"penutup5", "btn_lanjut_penutup5", "buttonlanjutpenutup5", "penutup6", false, {"channelpenutup5", "channelbg_penutup5"}, {}},
    {"penutup5", "btn_kembali_penutup5", "buttonkembalipenutup5", "penutup4", false, {"channelpenutup5", "channelbg_penutup5"}, {}},
    {"penutup6", "btn_menu_penutup6", "buttonmenupenutup6", "menu_penutup", false, {"channelpenutup6", "channelbg_penutup", "channelbg_penutup6"}, {}},
    {"penutup6", "btn_lanjut_penutup6", "buttonlanjutpenutup6", "penutup7", false, {"channelpenutup6", "channelbg_penutup6"}, {}},
    {"penutup6", "btn_kembali_penutup6", "buttonkembalipenutup6", "penutup5", false, {"channelpenutup6", "channelbg_penutup6"}, {}},
    {"penutup7", "btn_menu_penutup7", "buttonmenupenutup7", "menu_penutup", false, {"channelpenutup7", "channelbg_penutup", "channelbg_penutup7"}, {}},
    {"penutup7", "btn_lanjut_penutup7", "buttonlanjutpenutup7", "penutup8", false, {"channelpenutup7", "channelbg_penutup7"}, {}},
    {"penutup7", "btn_kembali_penutup7", "buttonkembalipenutup7", "penutup6", false, {"channelpenutup7", "channelbg_penutup7"}, {}},
    {"penutup8", "btn_menu_penutup8", "buttonmenupenutup8", "menu_penutup", false, {"channelpenutup8", "channelbg_penutup", "channelbg_penutup8"}, {}},
    {"penutup8", "btn_lanjut_penutup8", "buttonlanjutpenutup8", "menu", false, {"channelpenutup8", "channelbg_penutup8"}, {}},
    {"penutup8", "btn_kembali_penutup8", "buttonkembalipenutup8", "penutup7", false, {"channelpenutup8"}, {}},
};
// clang-format on

class ClosingButtons : public ::testing::TestWithParam<ButtonCase> {};

// Runs once for each row, in a session of its own that starts with "goto" to the row's screen, as
// no row here gives a `reach`. The rows' channel lists are compared in order, and their empty last
// list means that nothing may be stopped once the target's script has run.
TEST_P(ClosingButtons, StopTheirChannelsThenMove) {
    sectionrows::checkButton(GetParam());
}

// Names each case by screen and button, such as penutup3_btn_lanjut_penutup3. GoogleTest wants
// these names unique, so a screen and button pair may stand in the table only once.
INSTANTIATE_TEST_SUITE_P(Closing, ClosingButtons, ::testing::ValuesIn(kClosingButtons),
                         sectionrows::caseName);

// Catches a button that the lesson has and the table above lacks, which the row tests could not
// notice. Count, order, screen, button and handler are compared here; targets and channels are
// left to the row tests.
TEST(Closing, TheTablesHoldExactlyTheseButtons) {
    sectionrows::expectTableRows("closing", kClosingButtons);
}

}  // namespace
