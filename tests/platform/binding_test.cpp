// Bindings as values: released with their owner, empty once their target is gone.
#include <gtest/gtest.h>

#include "tests/platform/MiniPlayer.h"

namespace {

struct BindingTest : OneButtonTest {
    size_t count(const std::string& ev) const {
        return static_cast<size_t>(std::count_if(p.events.begin(), p.events.end(), [&](auto& e) {
            return e.value("ev", "") == ev && e.value("handler", "") == "onTap";
        }));
    }
};

// An owner whose handler reaches into it, as the lesson's screens are.
struct Owner {
    explicit Owner(rt::Context& ctx, rt::EventDispatcher& target)
        : tap(target.bind(ctx, rt::ev::tap, "onTap", [this](rt::Event&) { ++taps; })) {}
    Owner(const Owner&) = delete;
    Owner& operator=(const Owner&) = delete;
    int taps = 0;
    rt::Binding tap;
};

TEST_F(BindingTest, AnOwnersHandlersGoWithIt) {
    auto owner = std::make_unique<Owner>(*p.runtime, *button);
    p.tapAt(120, 120);
    EXPECT_EQ(owner->taps, 1);
    EXPECT_TRUE(button->isBound(rt::ev::tap, "onTap"));
    owner.reset();
    EXPECT_FALSE(button->isBound(rt::ev::tap, "onTap"));
    p.tapAt(120, 120);  // would reach the freed owner if the handler had stayed
    EXPECT_EQ(count("bind"), 1u);
    EXPECT_EQ(count("unbind"), 1u);
}

TEST_F(BindingTest, AValueIsEmptyOnceItsTargetIsGone) {
    auto target = std::make_shared<rt::Sprite>();
    rt::Binding b = target->bind(*p.runtime, rt::ev::tap, "onTap", record("x"));
    EXPECT_TRUE(b.bound());
    EXPECT_EQ(b.target(), target.get());
    target.reset();
    EXPECT_FALSE(b.bound());
    EXPECT_EQ(b.target(), nullptr);
    b.release();  // nothing left to unbind, and nothing is touched
    EXPECT_EQ(count("unbind"), 0u);
}

TEST_F(BindingTest, ReleasingAndReassigningUnbindOnce) {
    rt::Binding b = button->bind(*p.runtime, rt::ev::tap, "onTap", record("first"));
    // The same name again binds nothing: the first binding stays the one that runs.
    rt::Binding again = button->bind(*p.runtime, rt::ev::tap, "onTap", record("again"));
    EXPECT_FALSE(again.bound());
    again = {};
    EXPECT_TRUE(button->isBound(rt::ev::tap, "onTap"));
    p.tapAt(120, 120);
    // Assigning a new binding lets go of the old one first.
    b = button->bind(*p.runtime, rt::ev::tap, "other", record("second"));
    EXPECT_FALSE(button->isBound(rt::ev::tap, "onTap"));
    p.tapAt(120, 120);
    rt::Binding moved = std::move(b);
    EXPECT_FALSE(b.bound());  // NOLINT: a moved-from binding is empty
    b.release();
    EXPECT_TRUE(moved.bound());
    moved.release();
    moved.release();
    p.tapAt(120, 120);
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(count("unbind"), 1u);
}

TEST_F(BindingTest, AHandlerReleasedDuringDispatchDoesNotRun) {
    rt::Binding second;
    rt::Binding first = button->bind(*p.runtime, rt::ev::tap, "first", [&](rt::Event&) {
        ran.push_back("first");
        second.release();
    });
    second = button->bind(*p.runtime, rt::ev::tap, "second", record("second"));
    p.tapAt(120, 120);
    EXPECT_EQ(ran, (std::vector<std::string>{"first"}));
}

TEST(BindingWithoutPlayer, ObjectsThatOutliveThePlayerTellItNothing) {
    auto target = std::make_shared<rt::Sprite>();
    rt::Binding b;
    {
        MiniPlayer p;
        b = target->bind(*p.runtime, rt::ev::tap, "onTap", [](rt::Event&) {});
    }
    target->dispatch(rt::ev::tap);  // no player left to trace it
    b.release();
    EXPECT_FALSE(target->isBound(rt::ev::tap, "onTap"));
}

}  // namespace

namespace {

// A tick handler that frees the next object in the tick's order and makes a new one in its
// place (the allocator gives it the freed address, as a rule): the new one is heard from
// the next tick on, never in the freed one's place.
TEST_F(BindingTest, AnObjectMadeDuringATickWaitsForTheNextOne) {
    std::shared_ptr<rt::Sprite> freed = std::make_shared<rt::Sprite>();
    std::shared_ptr<rt::Sprite> made;
    rt::Binding first = p.root->bind(*p.runtime, rt::ev::tick, "first", [&](rt::Event&) {
        ran.push_back("first");
        if (!freed) return;
        freed.reset();
        made = std::make_shared<rt::Sprite>();
        p.bind(*made, rt::ev::tick, "made", record("made"));
    });
    p.bind(*freed, rt::ev::tick, "freed", record("freed"));
    p.ticks(1);
    EXPECT_EQ(ran, (std::vector<std::string>{"first"}));
    p.ticks(1);
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "first", "made"}));
}

}  // namespace
