// The timeline's rules: moves, plays, frame scripts, editor objects and bindings.
#include <gtest/gtest.h>

#include "platform/assets/Library.h"
#include "platform/display/Widgets.h"
#include "tests/platform/MiniPlayer.h"

namespace {

// A root of 20 frames: "pass" (frame 5) has a script that does not stop, "hold" (frame 10)
// one that stops; a button stands on frames 5 to 12.
struct TimelineTest : ::testing::Test {
    MiniPlayer p;
    // Frame numbers in the order their scripts ran, so a test can check both which scripts ran and
    // when.
    std::vector<int> scriptsRun;
    // Builds the root but does not start it: each test calls p.start() itself, which leaves room
    // to add or change frame scripts first.
    void SetUp() override {
        p.makeRoot(20, {{5, "pass"}, {10, "hold"}},
                   {MiniPlayer::placement("btn", 5, 12, MiniPlayer::buttonAt(100, 100))});
        p.root->addFrameScript(5, [this] { scriptsRun.push_back(5); });
        p.root->addFrameScript(10, [this] {
            scriptsRun.push_back(10);
            p.root->stop();
        });
    }
};

// One move to "pass" from frame 1, by gotoAndPlay if play is set and by gotoAndStop otherwise. The
// expected frame and playing state are those after ticksAfter ticks, not those right after the
// move.
struct MoveCase {
    const char* name;
    bool play;
    int ticksAfter;
    int expectFrame;
    bool expectPlaying;
};

// Takes the root and its scripts from TimelineTest and adds only the parameter, so the cases run
// against the same two labels as the plain tests.
class MoveRules : public TimelineTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(MoveRules, GoToHoldsAndPlayPasses) {
    const MoveCase& c = GetParam();
    p.start();
    p.root->gotoAndStop(1);
    if (c.play)
        p.root->gotoAndPlay("pass");
    else
        p.root->gotoAndStop("pass");
    p.ticks(c.ticksAfter);
    EXPECT_EQ(p.root->currentFrame(), c.expectFrame);
    EXPECT_EQ(p.root->isPlaying(), c.expectPlaying);
    // Later scripts are appended behind it: in the case that plays on to "hold" the list is 5, 10
    // by now, so only the front tells what the move itself ran.
    EXPECT_EQ(scriptsRun.front(), 5);  // the target's script ran inside the move
}

// From frame 5, 3 ticks of play give frame 8. With 30 ticks the play reaches frame 10 on the
// fifth, where the script stops it, and the other 25 must change nothing. The first case has the
// same 30 ticks to drift in, yet must stay on 5.
INSTANTIATE_TEST_SUITE_P(
    Timeline, MoveRules,
    ::testing::Values(MoveCase{"goto_holds_on_a_frame_without_stop", false, 30, 5, false},
                      MoveCase{"play_passes_it_and_stops_where_a_script_stops", true, 30, 10,
                               false},
                      MoveCase{"play_advances_one_frame_a_tick", true, 3, 8, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TimelineTest, ScriptRunsInsideTheMoveBeforeTheMoverGoesOn) {
    p.start();
    std::vector<std::string> order;
    p.root->addFrameScript(5, [&] { order.push_back("script of 5"); });
    p.root->gotoAndStop("pass");
    order.push_back("after the move");
    // Fatal, because order[0] is read next. The size also shows that the script ran once, neither
    // skipped nor repeated.
    ASSERT_EQ(order.size(), 2u);
    EXPECT_EQ(order[0], "script of 5");
}

TEST_F(TimelineTest, ALaterScriptOfAPlayRunsOnTheTickThatEntersItsFrame) {
    p.start();
    p.root->gotoAndPlay("pass");
    EXPECT_EQ(scriptsRun, (std::vector<int>{5}));
    // Four ticks bring the play from frame 5 to 9, one short of "hold", so its script must not
    // have run yet. The fifth tick enters frame 10 and runs it.
    p.ticks(4);
    EXPECT_EQ(scriptsRun, (std::vector<int>{5}));
    p.ticks(1);
    EXPECT_EQ(scriptsRun, (std::vector<int>{5, 10}));
}

TEST_F(TimelineTest, EditorObjectLivesOnItsSpanAndKeepsItsBindingsAcrossIt) {
    p.start();
    // Frames 4 and 13 lie just outside the button's span of 5 to 12, so the moves check both of
    // its ends, and that both 5 and 12 still belong to it.
    p.root->gotoAndStop(4);
    EXPECT_EQ(p.root->childByName("btn"), nullptr);
    p.root->gotoAndStop(5);
    auto* b = p.root->childByName("btn");
    ASSERT_NE(b, nullptr);
    int taps = 0;
    p.bind(*b, rt::ev::tap, "count", [&](rt::Event&) { ++taps; });
    p.root->gotoAndStop(12);
    // The same pointer, not just the same name: the button is kept while the moves stay within its
    // span, and the binding made on frame 5 is kept with it.
    ASSERT_EQ(p.root->childByName("btn"), b);
    p.tapAt(150, 120);
    EXPECT_EQ(taps, 1);
    p.root->gotoAndStop(13);
    EXPECT_EQ(p.root->childByName("btn"), nullptr);
    p.root->gotoAndStop(5);
    auto* again = p.root->childByName("btn");
    ASSERT_NE(again, nullptr);
    // The lost binding is what tells the new button from the old one. Comparing addresses would
    // not do, since a new object may be given the memory of one already freed.
    EXPECT_FALSE(again->isBound(rt::ev::tap, "count"));  // a new object, made anew
}

TEST_F(TimelineTest, ABindingMadeOnEveryVisitRunsOncePerTap) {
    int taps = 0;
    // Set before p.start(), so that every arrival on frame 10 binds again under the same event and
    // name, "buttonX".
    p.root->addFrameScript(10, [&] {
        p.root->stop();
        p.bind(*p.root->childByName("btn"), rt::ev::tap, "buttonX", [&](rt::Event&) { ++taps; });
    });
    p.start();
    for (int i = 0; i < 3; ++i) {
        // Leaving for frame 9 makes the next move a fresh visit that runs the script again. Frame
        // 9 is still within the button's span, so all the binds meet on one button; a binding
        // added per visit would count three or more taps below.
        p.root->gotoAndStop(9);
        p.root->gotoAndStop("hold");
    }
    p.tapAt(150, 120);
    EXPECT_EQ(taps, 1);
}

TEST_F(TimelineTest, CodeAddedObjectsStayAboveEditorObjectsAcrossMoves) {
    p.start();
    // The badge is added while the button is absent, so the button joins the children after it on
    // frame 5. Plain appending would put the button on top; the last child, which is the topmost,
    // must still be the badge.
    p.root->gotoAndStop(4);
    auto badge = std::make_shared<rt::Sprite>();
    badge->name = "badge";
    p.root->addChild(badge);
    p.root->gotoAndStop(5);
    ASSERT_NE(p.root->childByName("btn"), nullptr);
    EXPECT_EQ(p.root->children().back()->name, "badge");
}

TEST_F(TimelineTest, MissingLabelIsReportedAndTheMoveDoesNothing) {
    p.start();
    p.root->gotoAndStop(3);
    p.root->gotoAndStop("nowhere");
    EXPECT_EQ(p.root->currentFrame(), 3);
    // Exactly one error is reported, and the root stays on frame 3, where the move before left it.
    EXPECT_EQ(p.kinds("error", "text").size(), 1u);
}

TEST(Timeline, AFrameMayCarrySeveralLabels) {
    MiniPlayer p;
    p.makeRoot(10, {{3, "one"}, {3, "two"}});
    p.start();
    p.root->gotoAndStop("two");
    EXPECT_EQ(p.root->currentFrame(), 3);
    // The move went by "two"; this checks that the second label on the frame did not displace the
    // first.
    EXPECT_EQ(p.root->timeline().frameOf("one"), 3);
}

}  // namespace

namespace {

TEST(Library, AClipFilledFromTwoFilesHasTheObjectsOfBoth) {
    ensureQtApp();
    // Each order gets a library of its own, and the results must be the same: the larger frame
    // count, 3 rather than 1, and "a" below "b" even when the part was read first.
    for (bool partFirst : {false, true}) {
        rt::Library lib;
        nlohmann::json full = {
            {"symbols",
             {{"form",
               {{"kind", "clip"},
                {"frames", 1},
                {"objects", {{{"kind", "text"}, {"name", "a"}, {"from", 1}, {"to", 1}}}}}}}}};
        nlohmann::json part = {
            {"symbols",
             {{"form",
               {{"kind", "clip"},
                {"merge", true},
                {"frames", 3},
                {"objects", {{{"kind", "text"}, {"name", "b"}, {"from", 2}, {"to", 3}}}}}}}}};
        if (partFirst) {
            lib.addDocument(part, "part");
            lib.addDocument(full, "full");
        } else {
            lib.addDocument(full, "full");
            lib.addDocument(part, "part");
        }
        auto t = lib.timelineOf("form");
        EXPECT_EQ(t->totalFrames, 3);
        ASSERT_EQ(t->placements.size(), 2u);
        EXPECT_EQ(t->placements[0].name, "a");  // the full definition's objects lie lowest
        // Only a document marked "merge" may add to a symbol that already has its full definition;
        // a second full one is refused, whichever order the first two came in.
        EXPECT_THROW(lib.addDocument(full, "again"), std::runtime_error);
    }
}

// Instances of one symbol are made from what the library read once: each must still be an
// object of its own, whose drawing and texts change without touching the other's.
TEST(Library, InstancesOfOneSymbolChangeIndependently) {
    // Text fields measure their text with Qt fonts, which need the application object to exist
    // first.
    ensureQtApp();
    rt::Library lib;
    // clang-format off
    lib.addDocument({{"symbols", {{"card", {{"kind", "clip"}, {"frames", 1}, {"objects", {
        {{"kind", "shape"}, {"name", "face"}, {"draw", {{"fill", "#FF0000"}, {"rect", 0, 0, 10, 10}}}},
        {{"kind", "clip"}, {"name", "holder"}, {"x", 4}, {"frames", 2},
         {"draw", {{"fill", "#00FF00"}, {"circle", 5, 5, 5}}}},
        {{"kind", "text"}, {"name", "title"}, {"text", "Judul"}, {"w", 40}, {"fit", 8}}}}}}}}},
                    // clang-format on
                    "cards");
    auto a = lib.make("card"), b = lib.make("card");
    auto* faceA = a->childByName("face");
    auto* faceB = b->childByName("face");
    ASSERT_TRUE(faceA && faceB);
    faceA->graphics().beginFill(0x0000FF);
    // The new rectangle covers x 20 to 30, clear of the original 0 to 10, so a hit at (25, 5) can
    // come only from it. Were the drawing shared, the other face would be hit there too and its
    // width would be 30 instead of 10.
    faceA->graphics().drawRect(20, 0, 10, 10);
    faceA->graphics().endFill();
    EXPECT_TRUE(faceA->graphics().hits({25, 5}));
    EXPECT_FALSE(faceB->graphics().hits({25, 5}));
    EXPECT_EQ(faceB->graphics().commands().size(), 3u);  // fill, rect, end
    EXPECT_DOUBLE_EQ(faceB->getBounds(b.get()).w, 10);
    // The other way round: the second instance is changed and the first is checked, so neither may
    // be the one that owns the shared data.
    b->childByName("holder")->graphics().clear();
    EXPECT_FALSE(a->childByName("holder")->graphics().empty());
    EXPECT_EQ(static_cast<rt::Clip*>(a->childByName("holder"))->totalFrames(), 2);
    EXPECT_DOUBLE_EQ(a->childByName("holder")->x, 4);
    auto* titleA = dynamic_cast<rt::TextField*>(a->childByName("title"));
    auto* titleB = dynamic_cast<rt::TextField*>(b->childByName("title"));
    // The casts give null for a missing child as well as for one that is not a text field, so this
    // covers both before the titles are used.
    ASSERT_TRUE(titleA && titleB);
    // Too long for a box 40 wide even at the floor of 8, so this title is set smaller and then cut
    // with an ellipsis, while the other keeps its text and size.
    titleA->setText("Sebuah judul yang panjang sekali");
    EXPECT_EQ(titleB->text(), "Judul");
    EXPECT_LT(titleA->shownSize(), titleB->shownSize());
    EXPECT_TRUE(titleA->elided());
    EXPECT_FALSE(titleB->elided());
}

}  // namespace

namespace {

TEST(Timeline, APlayingClipLoopsButOneOfASingleFrameDoesNotRunItsScriptAgain) {
    MiniPlayer p;
    p.makeRoot(1, {});
    p.start();
    int single = 0, looped = 0;
    auto one = std::make_shared<rt::Clip>();
    one->addFrameScript(1, [&] { ++single; });
    auto three =
        std::make_shared<rt::Clip>(std::make_shared<rt::Timeline>(rt::Timeline{3, {}, {}}));
    three->addFrameScript(1, [&] { ++looped; });
    p.root->addChild(one);
    p.root->addChild(three);
    // The root was started before these clips were added, so they are started by hand; this runs
    // each one's script of frame 1 for the first time.
    one->start();
    three->start();
    // The three-frame clip goes 2, 3, 1, 2, 3, 1 over the six ticks: two returns to frame 1 on top
    // of the start make three runs. The other clip has no frame to move to, so no tick enters its
    // frame again.
    p.ticks(6);
    EXPECT_EQ(single, 1);
    EXPECT_EQ(looped, 3);  // frame 1 at the start, then after each pass of three frames
}

}  // namespace
