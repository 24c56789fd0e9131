// Two players in one process, side by side.
#include <gtest/gtest.h>

#include "platform/display/Drag.h"
#include "tests/platform/MiniPlayer.h"

namespace {

TEST(TwoPlayers, EachRunsOnItsOwnClockBindingsTimersAndTrace) {
    MiniPlayer a;
    auto other = std::make_unique<MiniPlayer>();
    MiniPlayer& b = *other;
    for (MiniPlayer* p : {&a, &b}) {
        p->makeRoot(10, {{1, "first"}, {4, "fourth"}},
                    {MiniPlayer::placement("btn", 1, 10, MiniPlayer::buttonAt(0, 0))});
        p->start();
    }

    int ticksA = 0, ticksB = 0, timerA = 0, timerB = 0;
    rt::Binding onTickA =
        a.root->bind(*a.runtime, rt::ev::tick, "count", [&](rt::Event&) { ++ticksA; });
    rt::Binding onTickB =
        b.root->bind(*b.runtime, rt::ev::tick, "count", [&](rt::Event&) { ++ticksB; });
    auto timerOfA = std::make_shared<rt::Timer>(*a.runtime, 100, 1);
    auto timerOfB = std::make_shared<rt::Timer>(*b.runtime, 100, 1);
    rt::Binding doneA =
        timerOfA->bind(*a.runtime, rt::ev::timerComplete, "done", [&](rt::Event&) { ++timerA; });
    rt::Binding doneB =
        timerOfB->bind(*b.runtime, rt::ev::timerComplete, "done", [&](rt::Event&) { ++timerB; });
    timerOfA->start();
    timerOfB->start();
    b.events.clear();

    // Only a's clock moves: a's playhead, tick handler and timer, and nothing of b.
    a.ticks(5);
    EXPECT_EQ(a.root->currentFrame(), 6);
    EXPECT_EQ(ticksA, 5);
    EXPECT_EQ(timerA, 1);
    EXPECT_EQ(b.root->currentFrame(), 1);
    EXPECT_EQ(b.runtime->nowUs(), 0);
    EXPECT_EQ(ticksB, 0);
    EXPECT_EQ(timerB, 0);
    EXPECT_TRUE(b.events.empty()) << b.events.front().dump();
    EXPECT_EQ(a.kinds("frame", "label"), (std::vector<std::string>{"\"first\"", "\"fourth\""}));
    EXPECT_EQ(a.runtime->tickCount(), 5u);
    EXPECT_EQ(b.runtime->tickCount(), 0u);

    // A drag runs in the player whose object it moves; the other player's stays idle.
    auto* button = a.root->childByName("btn");
    ASSERT_NE(button, nullptr);
    a.runtime->pointerDown(10, 10);
    a.runtime->drag().start(*button, rt::Rect::none());
    EXPECT_EQ(a.runtime->drag().dragged(), button);
    EXPECT_EQ(b.runtime->drag().dragged(), nullptr);
    b.runtime->pointerMove(300, 300);
    EXPECT_EQ(button->x, 0);
    a.runtime->pointerMove(40, 30);
    EXPECT_EQ(button->x, 30);
    EXPECT_EQ(button->y, 20);
    EXPECT_TRUE(b.events.empty()) << b.events.front().dump();

    // b's clock moves b alone.
    a.events.clear();
    b.ticks(3);
    EXPECT_EQ(b.root->currentFrame(), 4);
    EXPECT_EQ(ticksB, 3);
    EXPECT_EQ(timerB, 1);
    EXPECT_EQ(ticksA, 5);
    EXPECT_TRUE(a.events.empty()) << a.events.front().dump();

    // One player gone, the other plays on; what outlives the one gone (its timer, the
    // bindings' values) does nothing.
    other.reset();
    EXPECT_FALSE(onTickB.bound());
    timerOfB->start();
    a.ticks(2);
    EXPECT_EQ(timerB, 1);
    EXPECT_EQ(ticksA, 7);
    EXPECT_EQ(a.root->currentFrame(), 8);
}

}  // namespace
