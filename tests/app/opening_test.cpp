// Start-up and the title animation of frame 303.
#include <gtest/gtest.h>

#include <cmath>

#include "app/media/TitleAnimation.h"
#include "tests/QtApp.h"
#include "tools/driver/Session.h"

namespace {

using lesson::TitleAnimation;

// The same number for every draw: with 0.02 every star lives 25.3 ticks, flies at 3.1 px a
// tick at 0.04 pi, spins -9.6 degrees a tick, is scaled 0.514 and gold; every sparkle
// window spawns its two stars.
class ConstantRandom : public rt::Random {
public:
    explicit ConstantRandom(double v) : m_value(v) {}
    double next() override { return m_value; }

private:
    double m_value = 0;
};

// The lesson on frame 303 from t = 0, with no ticks of its own: each test says when the
// per-frame handler runs by setting the millisecond clock and dispatching one tick.
class TitleAnimationTest : public ::testing::Test {
protected:
    void SetUp() override {
        ensureQtApp();
        m_lesson =
            std::make_unique<lesson::Lesson>(driver::headlessBackends(m_clock, m_host, m_random),
                                             lesson::Lesson::defaultAssetsDir());
        m_lesson->start();
        root().gotoAndStop(303);
    }
    lesson::MainMC& root() { return m_lesson->root(); }
    TitleAnimation& anim() { return root().part<TitleAnimation>(); }
    rt::DisplayObject& title() { return anim().title(); }
    void tickAt(double ms) {
        m_clock.set(static_cast<int64_t>(ms * 1000));
        root().dispatch(rt::ev::tick);
    }
    // Ticks 30 a second, from `fromMs` on, `n` times; returns the time of the last.
    double ticks(double fromMs, int n) {
        double t = fromMs;
        for (int i = 0; i < n; ++i) tickAt(t = fromMs + i * 1000.0 / 30);
        return t;
    }
    size_t stars() { return anim().burstParticles.size(); }

    rt::VirtualClock m_clock;
    rt::RecordingHost m_host;
    ConstantRandom m_random{0.02};
    std::unique_ptr<lesson::Lesson> m_lesson;
};

// ---- phases ---------------------------------------------------------------------------

struct PhaseCase {
    const char* name;
    double t;  // ms since the start
    double alpha, scaleX, scaleY, dy, rotation;
};

class TitlePhases : public TitleAnimationTest, public ::testing::WithParamInterface<PhaseCase> {};

// One tick at t, the first of the run: the phase is chosen by t alone.
TEST_P(TitlePhases, AFirstTickAtTSetsThePhasesValues) {
    const PhaseCase& c = GetParam();
    ASSERT_EQ(anim().baseX, 640);
    ASSERT_EQ(anim().baseY, 330);
    tickAt(c.t);
    const double eps = 1e-9;
    EXPECT_NEAR(title().alpha, c.alpha, eps);
    EXPECT_NEAR(title().scaleX, c.scaleX, eps);
    EXPECT_NEAR(title().scaleY, c.scaleY, eps);
    EXPECT_NEAR(title().y, 330 + c.dy, eps);
    EXPECT_NEAR(title().rotation, c.rotation, eps);
    EXPECT_EQ(title().x, 640);  // never animated
}

INSTANTIATE_TEST_SUITE_P(
    TitleAnimation, TitlePhases,
    // clang-format off
    ::testing::Values(
        PhaseCase{"start", 0, 0, 0.2, 0.2, 60, 0},
        PhaseCase{"fadeIn200", 200, 0.88, 0.95, 0.95, 21.6, -4.937396119256774},
        PhaseCase{"fadeIn250", 250, 1, 1, 1, 15, -7},
        PhaseCase{"middleTop", 950, 1, 1.09, 0.91, -14, 3.5013293859956454},
        PhaseCase{"middle1200", 1200, 1, 1.0578508848717885, 0.9421491151282114,
                  -8.999026535611552, -1.5785245246032893},
        PhaseCase{"fadeOut4250", 4250, 0.75, 0.969305875, 0.969305875, -15, -2.1924375},
        PhaseCase{"fadeOut4400", 4400, 0.36, 1.102969216, 1.102969216, -24, 7.354944},
        PhaseCase{"end", 4500, 0, 1, 1, 0, 0}),
    // clang-format on
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TitleAnimationTest, TheEntryBurstOf14ComesOnceOnTheFirstTickAfter275ms) {
    for (double t : {0.0, 100.0, 200.0, 275.0}) tickAt(t);
    EXPECT_FALSE(anim().entryBurstSpawned);
    EXPECT_EQ(stars(), 0u);
    tickAt(276);
    EXPECT_TRUE(anim().entryBurstSpawned);
    EXPECT_EQ(stars(), 14u);
    tickAt(300);
    tickAt(480);
    EXPECT_EQ(stars(), 14u);
}

TEST_F(TitleAnimationTest, ALateFirstTickSkipsTheFadeInAndItsBurst) {
    tickAt(600);
    EXPECT_EQ(title().alpha, 1);
    ticks(633, 60);  // to 2600 ms, no sparkle window among them
    EXPECT_FALSE(anim().entryBurstSpawned);
    EXPECT_EQ(stars(), 0u);
}

TEST_F(TitleAnimationTest, TheExitBurstOf16ComesOnceOnTheFirstTickFrom4000ms) {
    tickAt(0);
    tickAt(3999);
    EXPECT_FALSE(anim().exitBurstSpawned);
    EXPECT_EQ(stars(), 0u);
    tickAt(4000);
    EXPECT_TRUE(anim().exitBurstSpawned);
    EXPECT_EQ(stars(), 16u);
    tickAt(4200);
    EXPECT_EQ(stars(), 16u);
}

TEST_F(TitleAnimationTest, NoTickInTheFadeOutSkipsTheExitBurstAndTheMenuFollowsAtOnce) {
    tickAt(0);
    tickAt(3990);
    EXPECT_EQ(root().currentFrame(), 303);
    tickAt(4500);
    EXPECT_FALSE(anim().exitBurstSpawned);
    EXPECT_EQ(root().currentLabel(), "menu");
    EXPECT_FALSE(root().isPlaying());
    EXPECT_FALSE(root().isBound(rt::ev::tick, "updateAnimation"));
    // The done event's handler stays bound.
    EXPECT_TRUE(root().hasBindings(TitleAnimation::kDoneEvent));
}

TEST_F(TitleAnimationTest, SparklesComeOnlyInTheFirst20msOfEach1300msCycle) {
    tickAt(0);
    // m = t - 500: 19 and 1319 lie in a window, 20 and 1320 do not.
    tickAt(519);
    EXPECT_EQ(stars(), 2u);
    tickAt(520);
    tickAt(1300);
    EXPECT_EQ(stars(), 2u);
    tickAt(1819);
    EXPECT_EQ(stars(), 4u);
    tickAt(1820);
    EXPECT_EQ(stars(), 4u);
}

// ---- stars ----------------------------------------------------------------------------

TEST_F(TitleAnimationTest, StarsOfMaxLife25_3GoOnTheir26thTickAndTheMenuOnTheSameTick) {
    tickAt(0);
    tickAt(4000);
    ASSERT_EQ(stars(), 16u);
    std::vector<std::shared_ptr<rt::Shape>> shapes;
    for (auto& s : anim().burstParticles) {
        EXPECT_DOUBLE_EQ(s.maxLife, 25.3);
        shapes.push_back(s.shape);
    }
    double t = ticks(4000 + 1000.0 / 30, 25);
    ASSERT_GT(t, 4500);  // the end phase waits for them
    EXPECT_EQ(root().currentFrame(), 303);
    for (auto& s : shapes) {
        EXPECT_DOUBLE_EQ(s->alpha, 1 - 25 / 25.3);
        EXPECT_EQ(s->parent(), anim().burstHolder.get());
    }
    tickAt(t + 1000.0 / 30);
    EXPECT_EQ(stars(), 0u);
    for (auto& s : shapes) EXPECT_EQ(s->parent(), nullptr);
    EXPECT_EQ(root().currentLabel(), "menu");
}

TEST_F(TitleAnimationTest, TheEndStateIsSetAgainOnEveryTickUntilTheLastStarGoes) {
    tickAt(0);
    tickAt(4000);
    int endTicks = 0;
    for (int k = 1; root().currentFrame() == 303 && k <= 40; ++k) {
        double t = 4000 + k * 100.0 / 3;
        // Something else moved the title since the last tick.
        title().x = 10;
        title().y = 20;
        title().alpha = 0.5;
        title().rotation = 33;
        title().scaleX = title().scaleY = 2;
        tickAt(t);
        if (t < 4500) continue;
        ++endTicks;
        EXPECT_EQ(title().x, 640);
        EXPECT_EQ(title().y, 330);
        EXPECT_EQ(title().alpha, 0);
        EXPECT_EQ(title().rotation, 0);
        EXPECT_EQ(title().scaleX, 1);
        EXPECT_EQ(title().scaleY, 1);
    }
    EXPECT_EQ(endTicks, 12);  // the ticks from 4500 ms to the stars' 26th, at 4866 ms
    EXPECT_EQ(root().currentLabel(), "menu");
}

TEST_F(TitleAnimationTest, AStarMovesByItsVelocityFallsSpinsAndFadesEachTick) {
    tickAt(0);
    tickAt(4000);
    const TitleAnimation::Star& s = anim().burstParticles.front();
    const double vx = 3.0755555740748814, vy = -1.6114669759506568;  // 3.1 px at 0.04 pi, -2
    EXPECT_NEAR(s.vx, vx, 1e-12);
    EXPECT_NEAR(s.vy, vy, 1e-12);
    EXPECT_DOUBLE_EQ(s.rotSpeed, -9.6);
    EXPECT_DOUBLE_EQ(s.shape->scaleX, 0.514);
    EXPECT_DOUBLE_EQ(s.shape->scaleY, 0.514);
    EXPECT_EQ(s.shape->x, 0);
    EXPECT_EQ(s.shape->y, 0);
    uint32_t fill = 0;
    for (auto& c : s.shape->graphics().commands())
        if (c.op == rt::Graphics::Op::Fill) fill = c.colour.rgb;
    EXPECT_EQ(fill, 0xFFD700u);
    tickAt(4033);
    tickAt(4066);
    EXPECT_NEAR(s.shape->x, 2 * vx, 1e-9);
    EXPECT_NEAR(s.shape->y, vy + (vy + 0.35), 1e-9);
    EXPECT_NEAR(s.vy, vy + 0.7, 1e-9);
    EXPECT_DOUBLE_EQ(s.shape->rotation, -19.2);
    EXPECT_EQ(s.life, 2);
    EXPECT_DOUBLE_EQ(s.shape->alpha, 1 - 2 / 25.3);
}

TEST(TitleStar, IsAFivePointedStarOfRadius8AroundItsOrigin) {
    rt::Graphics g;
    TitleAnimation::drawStar(g, 0xFF6B35);
    int lines = 0;
    for (auto& c : g.commands()) lines += c.op == rt::Graphics::Op::LineTo;
    EXPECT_EQ(lines, 10);
    rt::Rect b = g.bounds();
    EXPECT_NEAR(b.left(), -7.608452130361228, 1e-9);
    EXPECT_NEAR(b.right(), 7.608452130361228, 1e-9);
    EXPECT_NEAR(b.top(), -8, 1e-9);
    EXPECT_NEAR(b.bottom(), 6.47213595499958, 1e-9);
    EXPECT_TRUE(g.hits({0, 0}));
}

TEST(TitleEasing, BothStartAtZeroAndEndAtOne) {
    EXPECT_EQ(TitleAnimation::easeOutElastic(0), 0);
    EXPECT_EQ(TitleAnimation::easeOutElastic(1), 1);
    EXPECT_EQ(TitleAnimation::easeInBack(0), 0);
    EXPECT_DOUBLE_EQ(TitleAnimation::easeInBack(1), 1);
    // The elastic overshoots on its way; the back ease dips below 0 first.
    EXPECT_DOUBLE_EQ(TitleAnimation::easeOutElastic(0.2), 1.25);
    EXPECT_NEAR(TitleAnimation::easeOutElastic(0.999), 1, 1e-3);
    EXPECT_LT(TitleAnimation::easeInBack(0.5), 0);
    EXPECT_LT(TitleAnimation::easeInBack(0.62), 0);
    EXPECT_GT(TitleAnimation::easeInBack(0.64), 0);
}

// ---- the shine ------------------------------------------------------------------------

TEST_F(TitleAnimationTest, TheShineSweepsUnderAMaskOverTheTitlesBoundsBelowTheStars) {
    auto& a = anim();
    auto& kids = title().children();
    ASSERT_GE(kids.size(), 3u);
    EXPECT_EQ(kids[kids.size() - 3].get(), a.shineHolder.get());
    EXPECT_EQ(kids[kids.size() - 2].get(), a.shineMask.get());
    EXPECT_EQ(kids[kids.size() - 1].get(), a.burstHolder.get());
    EXPECT_EQ(a.shineHolder->mask(), a.shineMask.get());
    EXPECT_EQ(a.shine->parent(), a.shineHolder.get());

    // The bounds are the title's own, as the editor drew it.
    auto fresh = root().library().make(TitleAnimation::kTitleName);
    rt::Rect drawn = fresh->getBounds(fresh.get());
    const rt::Rect& b = a.bLocalBounds;
    EXPECT_TRUE(b.valid);
    EXPECT_DOUBLE_EQ(b.x, drawn.x);
    EXPECT_DOUBLE_EQ(b.y, drawn.y);
    EXPECT_DOUBLE_EQ(b.w, drawn.w);
    EXPECT_DOUBLE_EQ(b.h, drawn.h);
    rt::Rect m = a.shineMask->graphics().bounds();
    EXPECT_DOUBLE_EQ(m.x, b.x);
    EXPECT_DOUBLE_EQ(m.y, b.y);
    EXPECT_DOUBLE_EQ(m.w, b.w);
    EXPECT_DOUBLE_EQ(m.h, b.h);

    ASSERT_EQ(a.shine->graphics().gradients().size(), 1u);
    const rt::Gradient& g = a.shine->graphics().gradients()[0];
    EXPECT_EQ(g.colours, (std::vector<uint32_t>{0xFFFFFF, 0xFFFFFF, 0xFFFFFF}));
    EXPECT_EQ(g.alphas, (std::vector<double>{0, 0.75, 0}));
    EXPECT_EQ(g.ratios, (std::vector<int>{0, 128, 255}));
    EXPECT_EQ(g.w, 70);
    EXPECT_DOUBLE_EQ(g.h, 1.6 * b.h);
    EXPECT_EQ(g.rotation, 0);
    EXPECT_EQ(g.tx, -25);
    EXPECT_EQ(g.ty, 0);

    // Outside the mask at first, then one sweep from left - 70 to right + 70 every 1100 ms.
    EXPECT_DOUBLE_EQ(a.shine->x, b.left() - 70);
    tickAt(0);
    tickAt(1200);
    EXPECT_NEAR(a.shine->x, b.left() - 70 + (b.w + 140) * (700.0 / 1100), 1e-9);
    tickAt(1600);
    EXPECT_NEAR(a.shine->x, b.left() - 70, 1e-9);
}

// ---- start-up, through the driver -----------------------------------------------------

TEST(StartUp, Frame2StartsTheOpeningMusicThenConnectsTheKitWithTheAppCode) {
    ensureQtApp();
    driver::Session::Options o;
    o.settings.appCode = "KODE-UJI-01";
    driver::Session s(o);
    s.command("tick 1");
    std::vector<std::string> seen;
    bool inScript = false;
    for (auto& e : s.events()) {
        if (e["ev"] == "script" && e["n"] == 2) inScript = true;
        if (!inScript) continue;
        if (e["ev"] == "play")
            seen.push_back("play " + e["sym"].get<std::string>() + " " +
                           e["ch"].get<std::string>() + " " +
                           std::to_string(e["vol"].get<double>()));
        if (e["ev"] == "kit") seen.push_back("kit " + e["op"].get<std::string>());
        if (e["ev"] == "script_end") break;
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"play intro channelintro 1.000000", "kit connect"}));
    ASSERT_NE(s.root().kit(), nullptr);
    EXPECT_TRUE(s.root().kit()->ready());
    EXPECT_EQ(s.root().kit()->appCode(), "KODE-UJI-01");
    EXPECT_TRUE(s.root().isPlaying());  // the connect holds nothing up
    s.command("tick 300");
    EXPECT_EQ(s.root().currentFrame(), 302);
    EXPECT_TRUE(s.root().isPlaying());
}

TEST(StartUp, TheTitleHoldsFrame303UntilItsLastStarHasGoneThenTheMenu) {
    ensureQtApp();
    driver::Session s(driver::Session::Options{});
    s.command("tick 302");
    ASSERT_EQ(s.root().currentFrame(), 303);
    EXPECT_FALSE(s.root().isPlaying());
    auto& a = s.root().part<TitleAnimation>();
    int menuTick = 0;
    for (int tick = 303; tick <= 470 && !menuTick; ++tick) {
        bool hadStars = !a.burstParticles.empty();
        s.command("tick 1");
        if (s.root().currentFrame() == 445) {
            menuTick = tick;
            EXPECT_TRUE(hadStars);  // the menu came with the last star, not with t = 4500
        } else {
            EXPECT_EQ(s.root().currentFrame(), 303);
        }
    }
    // The exit burst comes on tick 422 (t = 4000 ms), its stars live below 40 ticks.
    EXPECT_GT(menuTick, 437);
    EXPECT_LE(menuTick, 462);
    EXPECT_TRUE(a.burstParticles.empty());
    EXPECT_TRUE(a.entryBurstSpawned);
    EXPECT_TRUE(a.exitBurstSpawned);
    EXPECT_FALSE(s.root().isPlaying());
    // The opening music plays on into the menu; nothing ever stops it.
    EXPECT_EQ(s.root().channels().state("channelintro"), "playing");
    for (auto& e : s.eventsOf("stopch")) EXPECT_NE(e["ch"], "channelintro");
    EXPECT_EQ(s.eventsOf("error").size(), 0u);
}

}  // namespace
