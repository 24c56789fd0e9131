// Bindings, input dispatch, closing and time.
#include <gtest/gtest.h>

#include "tests/platform/MiniPlayer.h"

namespace {

using InputTest = OneButtonTest;

// The button covers x 100 to 200 and y 100 to 150, so a tap at (120, 120) hits it here and in the
// tests below. A name already bound for the type is refused, and the handler bound first stays.
TEST_F(InputTest, HandlersRunInBindingOrderAndAreHeldOnce) {
    p.bind(*button, rt::ev::tap, "first", record("first"));
    p.bind(*button, rt::ev::tap, "second", record("second"));
    EXPECT_FALSE(p.bind(*button, rt::ev::tap, "first", record("first again")));
    p.tapAt(120, 120);
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second"}));
}

// Unbinding takes effect at once, even for a handler still due in the running dispatch, while a
// new binding waits for the next one. On the second tap a runs again, but its bind of c is refused
// as a duplicate, so c runs once.
TEST_F(InputTest, DispatchWorksOnASnapshot) {
    p.bind(*button, rt::ev::tap, "a", [&](rt::Event&) {
        ran.push_back("a");
        p.unbind(*button, rt::ev::tap, "b");
        p.bind(*button, rt::ev::tap, "c", record("c"));
    });
    p.bind(*button, rt::ev::tap, "b", record("b"));
    p.tapAt(120, 120);
    EXPECT_EQ(ran, (std::vector<std::string>{"a"}));  // b was removed, c came too late
    ran.clear();
    p.tapAt(120, 120);
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "c"}));
}

// A handler bound further up the chain while a tap travels (a move to a screen whose
// script binds the stage) waits for the next tap; one bound before the tap hears it.
TEST_F(InputTest, ATapReachesOnlyHandlersBoundBeforeItStarted) {
    // On the first tap the stage is reached after root and stage have got new handlers, yet only
    // "before" runs there. The handler a also releases its own binding while it runs, so the
    // second tap starts at the root.
    auto& stage = p.runtime->stage();
    p.bind(stage, rt::ev::tap, "before", record("before"));
    p.bind(*button, rt::ev::tap, "a", [&](rt::Event&) {
        ran.push_back("a");
        p.unbind(*button, rt::ev::tap, "a");
        p.bind(*p.root, rt::ev::tap, "onRoot", record("root"));
        p.bind(stage, rt::ev::tap, "onStage", record("stage"));
    });
    p.tapAt(120, 120);
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "before"}));
    ran.clear();
    p.tapAt(120, 120);
    EXPECT_EQ(ran, (std::vector<std::string>{"root", "before", "stage"}));
}

// The handlers of one object run in binding order before the tap moves on, as the two on the stage
// show.
TEST_F(InputTest, ATapReachesTheObjectThenItsParentsThenTheStage) {
    p.bind(*button, rt::ev::tap, "onButton", record("button"));
    p.bind(*p.root, rt::ev::tap, "onRoot", record("root"));
    p.bind(p.runtime->stage(), rt::ev::tap, "onStage1", record("stage 1"));
    p.bind(p.runtime->stage(), rt::ev::tap, "onStage2", record("stage 2"));
    p.tapAt(120, 120);
    EXPECT_EQ(ran, (std::vector<std::string>{"button", "root", "stage 1", "stage 2"}));
}

// One setting of the cover's two input flags. The name becomes part of the test's name, so it may
// hold only letters, digits and underscores and must be unique.
struct CoverCase {
    const char* name;
    bool mouseEnabled;
    bool mouseChildren;
    bool reachesButton;
};

class Covering : public InputTest, public ::testing::WithParamInterface<CoverCase> {};

TEST_P(Covering, OnlyObjectsThatTakeNoInputLetTapsThrough) {
    // The cover is added to the root after the button and its 400 x 400 shape lies over it, so the
    // tap meets the cover first.
    auto cover = std::make_shared<rt::Sprite>();
    auto shape = std::make_shared<rt::Shape>();
    shape->graphics().beginFill(0xFF0000);
    shape->graphics().drawRect(0, 0, 400, 400);
    cover->addChild(shape);
    cover->mouseEnabled = GetParam().mouseEnabled;
    cover->mouseChildren = GetParam().mouseChildren;
    p.root->addChild(cover);
    // Only the button has a handler, so ran stays empty exactly when the cover kept the tap. It
    // lets taps through only with both flags off; with mouseChildren alone its shape still catches
    // them.
    p.bind(*button, rt::ev::tap, "onButton", record("button"));
    p.tapAt(120, 120);
    EXPECT_EQ(!ran.empty(), GetParam().reachesButton);
}

INSTANTIATE_TEST_SUITE_P(
    Input, Covering,
    ::testing::Values(CoverCase{"a_particle_lets_taps_through", false, false, true},
                      CoverCase{"a_panel_catches_them", true, true, false},
                      CoverCase{"a_panel_without_input_of_its_own_still_catches_them", false, true,
                                false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(InputTest, PressOnOneObjectAndReleaseElsewhereIsNoTap) {
    p.bind(*button, rt::ev::tap, "onButton", record("button"));
    p.runtime->pointerDown(120, 120);
    // (600, 600) is outside the button. A tap needs press and release on the same object.
    p.runtime->pointerUp(600, 600);
    EXPECT_TRUE(ran.empty());
}

TEST_F(InputTest, PointerOverAndOutFollowThePointer) {
    p.bind(*button, rt::ev::over, "over", record("over"));
    p.bind(*button, rt::ev::out, "out", record("out"));
    p.runtime->pointerMove(120, 120);
    // Still inside the button, so this move must not report a second over.
    p.runtime->pointerMove(130, 125);
    p.runtime->pointerMove(600, 600);
    EXPECT_EQ(ran, (std::vector<std::string>{"over", "out"}));
}

// quit() cuts the running dispatch short: neither the next handler on the button nor the one on
// its parent runs.
TEST_F(InputTest, NothingIsDispatchedOnceTheAppIsClosing) {
    p.bind(*button, rt::ev::tap, "closes", [&](rt::Event&) {
        ran.push_back("closes");
        p.runtime->quit();
    });
    p.bind(*button, rt::ev::tap, "later", record("later"));
    p.bind(*p.root, rt::ev::tap, "parent", record("parent"));
    p.tapAt(120, 120);
    EXPECT_EQ(ran, (std::vector<std::string>{"closes"}));
    EXPECT_TRUE(p.host.quitRequested);
    // Binding is still possible after quit(), but the three ticks below reach no handler, so ran
    // keeps its single entry.
    p.bind(*p.root, rt::ev::tick, "tick", record("tick"));
    p.ticks(3);
    EXPECT_EQ(ran.size(), 1u);
}

// The last argument of a Timer is the number of rounds: 1 fires once, 0 goes on until stop(). Time
// passes only through waitMs, so the limits can be checked to the millisecond.
TEST_F(InputTest, TimersAndDelayedCallsFollowTheVirtualClock) {
    auto once = std::make_shared<rt::Timer>(*p.runtime, 10000, 1);
    p.bind(*once, rt::ev::timerComplete, "done", record("once done"));
    auto every = std::make_shared<rt::Timer>(*p.runtime, 55, 0);
    int typed = 0;
    p.bind(*every, rt::ev::timer, "type", [&](rt::Event&) { ++typed; });
    once->start();
    every->start();
    p.runtime->delay(200, [&] { ran.push_back("delayed"); });
    // One millisecond short of the delayed call, which must not have run yet.
    p.waitMs(199);
    EXPECT_TRUE(ran.empty());
    p.waitMs(1);
    EXPECT_EQ(ran, (std::vector<std::string>{"delayed"}));
    EXPECT_EQ(typed, 3);  // at 55, 110 and 165 ms
    // 199 + 1 + 9799 brings the clock to 9999 ms, the last moment before the timer completes.
    p.waitMs(10000 - 200 - 1);
    EXPECT_EQ(ran.size(), 1u);
    p.waitMs(1);
    EXPECT_EQ(ran.back(), "once done");
    // A stopped timer stays silent: 1000 ms would have been room for 18 more rounds of 55 ms.
    every->stop();
    int before = typed;
    p.waitMs(1000);
    EXPECT_EQ(typed, before);
}

TEST_F(InputTest, TheTickRunsPerFrameHandlersThirtyTimesASecond) {
    int n = 0;
    p.bind(*p.root, rt::ev::tick, "count", [&](rt::Event&) { ++n; });
    p.waitMs(1000);
    EXPECT_EQ(n, 30);
    // After the release the clock goes on but the count must stay at 30.
    p.unbind(*p.root, rt::ev::tick, "count");
    p.waitMs(1000);
    EXPECT_EQ(n, 30);
}

TEST_F(InputTest, TextFieldTakesTypingSelectionAndPaste) {
    // A clipboard in memory, so the test neither reads nor changes the one of the desktop.
    struct Board : rt::Clipboard {
        QString t;
        QString text() const override { return t; }
        void setText(const QString& s) override { t = s; }
    } board;
    p.runtime->setClipboard(&board);
    auto field = std::make_shared<rt::TextField>();
    field->setEditable(true);
    field->setBoxSize(300, 40);
    field->x = 400;
    field->y = 300;
    p.root->addChild(field);
    // The field starts at (400, 300), so this tap lands in it and gives it the focus, which the
    // typing and keys below depend on.
    p.tapAt(410, 310);
    ASSERT_EQ(p.runtime->focus(), field.get());
    p.runtime->textInput("Siti Ñur");
    rt::KeyInput left;
    left.key = rt::KeyInput::Key::Left;
    left.shift = true;
    // Typing leaves the caret at the end, so three steps to the left with shift select the last
    // three letters; Ñ counts as one.
    for (int i = 0; i < 3; ++i) p.runtime->key(left);  // select "Ñur"
    // A fresh key without shift. Cut leaves "Siti " and puts "Ñur" on the clipboard, paste brings
    // it back at the caret, and backspace then takes only the r.
    rt::KeyInput k;
    k.key = rt::KeyInput::Key::Cut;
    p.runtime->key(k);
    EXPECT_EQ(field->text(), "Siti ");
    EXPECT_EQ(board.t, "Ñur");
    k.key = rt::KeyInput::Key::Paste;
    p.runtime->key(k);
    k.key = rt::KeyInput::Key::Backspace;
    p.runtime->key(k);
    EXPECT_EQ(field->text(), "Siti Ñu");
}

TEST(TextFieldScroll, ScrollsByLinesWithinItsMaximum) {
    // No player is made here, so the Qt application has to be set up by hand before the field.
    ensureQtApp();
    rt::TextField t;
    t.setMultiline(true);
    t.setWordWrap(true);
    t.setBoxSize(200, 60);
    QString many;
    for (int i = 0; i < 20; ++i) many += QString("baris %1\n").arg(i);
    t.setText(many);
    EXPECT_GT(t.numLines(), 10);
    EXPECT_GT(t.maxScrollV(), 1);
    // Lines are counted from 1. Values outside the range are moved to its nearer end: 1000 to the
    // maximum, -3 to 1.
    t.setScrollV(1000);
    EXPECT_EQ(t.scrollV(), t.maxScrollV());
    t.setScrollV(-3);
    EXPECT_EQ(t.scrollV(), 1);
    // One short line fits the box, so the maximum falls back to 1 with the new text.
    t.setText("pendek");
    EXPECT_EQ(t.maxScrollV(), 1);
}

}  // namespace

namespace {

TEST_F(InputTest, AMaskedObjectTakesTapsOnlyWhereItsMaskShowsIt) {
    auto mask = std::make_shared<rt::Shape>();
    mask->graphics().beginFill(0);
    mask->graphics().drawRect(100, 100, 50, 50);  // the left half of the button
    // The mask is added over the button, yet the first tap still has to reach the button: a mask
    // limits where taps land and does not catch them itself.
    p.root->addChild(mask);
    button->setMask(mask);
    p.bind(*button, rt::ev::tap, "onButton", record("button"));
    p.tapAt(120, 120);
    // On the button but outside the mask, which ends at x = 150, so this tap adds nothing.
    p.tapAt(180, 120);
    EXPECT_EQ(ran, (std::vector<std::string>{"button"}));
}

}  // namespace
