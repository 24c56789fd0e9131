// The rising particles and the typewriter of the materials pages: formulas, timings, stops.
#include <gtest/gtest.h>

#include <cmath>

#include "app/Lesson.h"
#include "app/media/Particles.h"
#include "app/media/Typewriter.h"
#include "tests/QtApp.h"
#include "tools/driver/Session.h"

namespace {

using lesson::ParticleClip;
using lesson::Particles;

// A random source whose draws the test knows: 0.013, 0.026, ... wrapping below 1.
class CountingRandom : public rt::Random {
public:
    double next() override { return value(m_n++); }
    // With n counted from 0, draw 0 is 0.013 and draw 75 is 0.988; draw 76 would be 1.001 and
    // wraps to 0.004. Being static, it lets a test work out any draw without using one up.
    static double value(int n) { return std::fmod(0.013 * (n + 1), 0.997); }
    // A restart just before the step under test makes its draws value(0), value(1) and so on, and
    // makes draws() count that step alone.
    void restart() { m_n = 0; }
    int draws() const { return m_n; }

private:
    int m_n = 0;
};

// The lesson on the virtual clock with the known random source.
struct EffectsTest : ::testing::Test {
    // The clock, host and random source are declared before the lesson that works with them, so
    // they are destroyed after it; TearDown also drops the lesson first.
    rt::VirtualClock clock;
    rt::RecordingHost host;
    CountingRandom random;
    std::unique_ptr<lesson::Lesson> lesson;

    void SetUp() override {
        ensureQtApp();
        lesson = std::make_unique<lesson::Lesson>(driver::headlessBackends(clock, host, random),
                                                  lesson::Lesson::defaultAssetsDir());
        lesson->start();
    }
    void TearDown() override { lesson.reset(); }

    lesson::MainMC& root() { return lesson->root(); }
    Particles& fx() { return root().part<Particles>(); }
    double W() { return lesson->runtime().stage().stageWidth(); }
    double H() { return lesson->runtime().stage().stageHeight(); }
    // The target comes from the tick count, not from the present time, so a clock standing between
    // two ticks still moves on by n ticks and rounding does not add up over calls.
    void ticks(int n) {
        auto& rt = lesson->runtime();
        rt.advanceTo((rt.ticks() + n) * 1000000 / rt::Runtime::kFrameRate);
    }
    // Goes by time and not by ticks, so it may stop between two ticks; the tests use it for the
    // edges of a delay.
    void waitMs(double ms) {
        lesson->runtime().advanceTo(lesson->runtime().nowUs() + int64_t(ms * 1000));
    }
    // Counts on the stage itself, apart from the particle lists, so a clip dropped from its list
    // but left on the stage would show up here.
    int particlesOnStage() {
        int n = 0;
        for (auto& c : root().children())
            if (dynamic_cast<ParticleClip*>(c.get())) ++n;
        return n;
    }
    // The clips are the root's topmost children, in the order of the list.
    void expectOnTop(const Particles::Clips& clips) {
        // The size check must come before the subtraction, as size_t would wrap below zero. With
        // 40 children and 25 clips, base is 15 and children 15 to 39 are compared.
        auto& kids = root().children();
        ASSERT_GE(kids.size(), clips.size());
        size_t base = kids.size() - clips.size();
        for (size_t i = 0; i < clips.size(); ++i) EXPECT_EQ(kids[base + i], clips[i]) << i;
    }
};

// ---- mc_pernah -------------------------------------------------------------------------

TEST_F(EffectsTest, PernahClipsComeTenSecondsAfterMateriWithTheFirstClipValues) {
    waitMs(5);  // so that the delay does not end on a tick, which would move the clips
    root().gotoAndStop("materi");
    EXPECT_EQ(fx().TOTAL_PERNAH, 25);
    ASSERT_TRUE(fx().timerDelayPernah);
    EXPECT_TRUE(fx().timerDelayPernah->running());
    // One millisecond short of the ten seconds: the list must still be empty here and full after
    // the next millisecond.
    waitMs(9999);
    EXPECT_TRUE(fx().particlesPernah.empty());
    random.restart();
    waitMs(1);
    ASSERT_EQ(fx().particlesPernah.size(), 25u);
    EXPECT_EQ(particlesOnStage(), 25);
    // Six draws for each clip: x, y, scale, alpha, speedY, speedX. These 150 draws run past the
    // wrap of the random source.
    EXPECT_EQ(random.draws(), 25 * 6);
    int n = 0;
    for (auto& p : fx().particlesPernah) {
        // Each call takes the next expected draw, so the checks below must stay in the order in
        // which the clips draw their values. The scale is drawn once and kept in a variable
        // because both axes share it.
        auto r = [&] { return CountingRandom::value(n++); };
        EXPECT_DOUBLE_EQ(p->x, W() * r());
        EXPECT_DOUBLE_EQ(p->y, H() + 10 * r());
        double scale = 0.3 + 0.7 * r();
        EXPECT_DOUBLE_EQ(p->scaleX, scale);
        EXPECT_DOUBLE_EQ(p->scaleY, scale);
        EXPECT_DOUBLE_EQ(p->alpha, 0.6 + 0.4 * r());
        EXPECT_DOUBLE_EQ(p->speedY, 2 + 4 * r());
        EXPECT_DOUBLE_EQ(p->speedX, -1 + 2 * r());
        EXPECT_FALSE(p->mouseEnabled);
        EXPECT_FALSE(p->mouseChildren);
    }
    expectOnTop(fx().particlesPernah);
}

TEST_F(EffectsTest, PernahClipsRiseFadeAndAreReplacedInTheTickTheyGo) {
    root().gotoAndStop("materi");
    waitMs(10000);
    ASSERT_EQ(fx().particlesPernah.size(), 25u);
    // One clip goes by its height rather than by fading.
    fx().particlesPernah[3]->y = -95;
    // The first tick takes this clip from -95 to -101, past the limit of -100, while its alpha is
    // still far above 0.
    fx().particlesPernah[3]->speedY = 6;
    int gone = 0, byHeight = 0;
    // Alpha falls by 0.01 a tick, so a first clip, starting between 0.6 and 1, lasts about 60 to
    // 100 ticks, and a replacement, starting at 1, about 100. 240 ticks therefore cover the end of
    // the first clips and of some that replaced them.
    for (int tick = 0; tick < 240; ++tick) {
        struct Was {
            std::shared_ptr<ParticleClip> p;
            double x, y, alpha;
        };
        // The snapshot owns its clips, so one that is removed during the tick can still be read
        // afterwards.
        std::vector<Was> before;
        for (auto& p : fx().particlesPernah) before.push_back({p, p->x, p->y, p->alpha});
        random.restart();
        ticks(1);
        const auto& now = fx().particlesPernah;
        ASSERT_EQ(now.size(), 25u);
        ASSERT_EQ(particlesOnStage(), 25);
        std::vector<std::shared_ptr<ParticleClip>> kept;
        int removed = 0;
        for (auto& w : before) {
            // Repeats the sums of the update from the values before the tick: move and fade first,
            // then judge the new values. The subtraction is written the same way so that rounding
            // near alpha 0 decides alike on both sides.
            double y = w.y - w.p->speedY, alpha = w.alpha - 0.01;
            bool goes = y < -100 || alpha <= 0;
            bool stays = std::find(now.begin(), now.end(), w.p) != now.end();
            EXPECT_EQ(stays, !goes);
            // A clip that goes must leave the stage as well as the list. The checks after this one
            // show that it still made its last move.
            EXPECT_EQ(w.p->parent() == &root(), !goes);
            EXPECT_DOUBLE_EQ(w.p->y, y);
            EXPECT_DOUBLE_EQ(w.p->x, w.x + w.p->speedX);
            if (goes) {
                ++removed;
                if (y < -100) ++byHeight;
            } else {
                kept.push_back(w.p);
            }
        }
        gone += removed;
        // The survivors keep their order; the replacements follow them, made with the
        // replacement values and not yet moved.
        ASSERT_EQ(std::vector(now.begin(), now.begin() + kept.size()), kept);
        // Back to 0 for each tick, matching the restart before it.
        int n = 0;
        for (size_t i = kept.size(); i < now.size(); ++i) {
            auto r = [&] { return CountingRandom::value(n++); };
            EXPECT_DOUBLE_EQ(now[i]->x, W() * r());
            EXPECT_DOUBLE_EQ(now[i]->y, H() + 100);
            EXPECT_DOUBLE_EQ(now[i]->scaleX, 0.3 + 0.7 * r());
            EXPECT_DOUBLE_EQ(now[i]->alpha, 1);
            EXPECT_DOUBLE_EQ(now[i]->speedY, 2 + 4 * r());
            EXPECT_DOUBLE_EQ(now[i]->speedX, -1 + 2 * r());
        }
        // A replacement draws only x, scale, speedY and speedX, since its height and alpha are
        // fixed. A tick that removes nothing must draw nothing.
        EXPECT_EQ(random.draws(), removed * 4);
        expectOnTop(now);
    }
    EXPECT_GT(gone, 25);  // every first clip has faded out by now, and some replacements
    // Only the clip placed near the top by hand leaves by height; the others fade out on their way
    // up, at less than 6 px a tick.
    EXPECT_EQ(byHeight, 1);
}

TEST_F(EffectsTest, PernahStopEndsAWaitOrARunAndDoesNothingWhenIdle) {
    fx().stopParticlesPernah();  // before any entry to "materi"
    // The timer does not exist until the first entry, so the stop has to cope with a null pointer.
    EXPECT_FALSE(fx().timerDelayPernah);
    root().gotoAndStop("materi");
    waitMs(4000);
    fx().stopParticlesPernah();
    // 4 s and 20 s make 24 s, well past the end of the ten-second delay, so a timer that was still
    // alive would have made its clips.
    waitMs(20000);
    EXPECT_TRUE(fx().particlesPernah.empty());
    EXPECT_EQ(particlesOnStage(), 0);
    root().gotoAndStop("materi");
    waitMs(10000);
    ticks(5);
    ASSERT_EQ(particlesOnStage(), 25);
    fx().stopParticlesPernah();
    EXPECT_EQ(particlesOnStage(), 0);
    // Clearing the stage is not enough: a handler still bound would go on running at each tick.
    EXPECT_FALSE(root().isBound(rt::ev::tick, "updateParticlesPernah"));
    fx().stopParticlesPernah();
    ticks(30);
    EXPECT_EQ(particlesOnStage(), 0);
}

// Through the driver: the handlers of "materi" and "pengertian1".
TEST(PernahParticles, MateriLeftWithinTenSecondsMakesNoClip) {
    ensureQtApp();
    driver::Session s(driver::Session::Options{});
    s.command("goto materi");
    s.command("wait 9990");
    s.command("tap btn_lanjut_materi");
    s.command("wait 30000");
    // No clip on the stage could also mean that clips were made and removed again; the missing
    // handler event shows that the delay never ended.
    for (auto& e : s.eventsOf("handler")) EXPECT_NE(e["name"], "mulaiParticlesPernah");
    EXPECT_TRUE(s.root().part<Particles>().particlesPernah.empty());
    for (auto& c : s.root().children()) EXPECT_FALSE(dynamic_cast<ParticleClip*>(c.get()));
}

TEST(PernahParticles, TapsGoThroughTheClipsToTheButtonsUnderThem) {
    ensureQtApp();
    driver::Session s(driver::Session::Options{});
    s.command("goto materi");
    s.command("wait 10000");
    auto& clips = s.root().part<Particles>().particlesPernah;
    ASSERT_EQ(clips.size(), 25u);
    auto* button = s.root().childByName("btn_lanjut_materi");
    // The bounds are taken without a target object, and their centre is used as the point for the
    // hit test.
    rt::Rect b = button->getBounds(nullptr);
    rt::Point centre{b.x + b.w / 2, b.y + b.h / 2};
    // Piles every clip onto the button's centre. No tick passes before the hit test, so they are
    // still there when it runs.
    for (auto& p : clips) {
        p->x = centre.x;
        p->y = centre.y;
    }
    EXPECT_EQ(s.runtime().hitTest(centre.x, centre.y), button);
    s.command("tap btn_lanjut_materi");
    EXPECT_EQ(s.root().currentLabel(), "pengertian1");
}

// ---- mc_ayoo ---------------------------------------------------------------------------

TEST_F(EffectsTest, AyooStartsWith25ClipsOneInEachColumnBelowTheBottomEdge) {
    // Unlike the clips of "materi", these come on entering the frame, without a delay, so the
    // restart must precede the jump.
    random.restart();
    root().gotoAndStop(1460);
    EXPECT_EQ(fx().TOTAL, 25);
    EXPECT_DOUBLE_EQ(fx().FADE_ZONE, 200);
    ASSERT_EQ(fx().particles.size(), 25u);
    EXPECT_EQ(random.draws(), 25 * 6);
    // The width of one column. Clip 0 draws 0.013 and stands at 0.013 w; clip 1 takes its x from
    // draw 6, 0.091, and stands at 1.091 w. As draws stay below 1, no clip reaches the next
    // column.
    double w = W() / 25;
    int n = 0;
    for (int i = 0; i < 25; ++i) {
        auto& p = fx().particles[i];
        auto r = [&] { return CountingRandom::value(n++); };
        EXPECT_DOUBLE_EQ(p->x, i * w + w * r());
        EXPECT_GE(p->x, i * w);
        EXPECT_LT(p->x, (i + 1) * w);
        EXPECT_DOUBLE_EQ(p->y, H() + 300 * r());
        EXPECT_DOUBLE_EQ(p->scaleX, 0.8 + 1.2 * r());
        EXPECT_DOUBLE_EQ(p->baseAlpha, 0.6 + 0.4 * r());
        EXPECT_DOUBLE_EQ(p->alpha, p->baseAlpha);
        EXPECT_DOUBLE_EQ(p->speedY, 2 + 4 * r());
        EXPECT_DOUBLE_EQ(p->speedX, -1 + 2 * r());
        EXPECT_FALSE(p->mouseEnabled);
        EXPECT_FALSE(p->mouseChildren);
    }
    expectOnTop(fx().particles);
    EXPECT_TRUE(root().isBound(rt::ev::tick, "updateParticles"));
}

struct FadeCase {
    const char* name;
    double y;         // px, after the tick's move
    // The share is y / 200, held between 0 and 1: 300 gives 1, 100 gives 0.5 and -10 gives 0.
    double fraction;  // of baseAlpha
    // The limit is strict: a clip at exactly -50 stays, one at -50.5 goes.
    bool replaced;
};
// Makes GoogleTest show the case's name in its messages instead of the raw bytes of the struct.
void PrintTo(const FadeCase& c, std::ostream* os) {
    *os << c.name;
}

class AyooFade : public EffectsTest, public ::testing::WithParamInterface<FadeCase> {};

TEST_P(AyooFade, AlphaFollowsTheHeightAndAClipIsReplacedAbove50PxOverTheTop) {
    root().gotoAndStop(1460);
    // A copy of the shared pointer, not a reference into the list, so the clip can still be
    // checked after it is replaced.
    auto p = fx().particles[7];
    p->speedY = 4;  // px: exact steps
    // Set one step lower than the wanted height: for the case at 100 the clip starts at 104, and
    // the tick brings it to 100.
    p->y = GetParam().y + p->speedY;
    double x = p->x;
    random.restart();
    ticks(1);
    EXPECT_DOUBLE_EQ(p->y, GetParam().y);
    EXPECT_DOUBLE_EQ(p->x, x + p->speedX);
    EXPECT_DOUBLE_EQ(p->alpha, p->baseAlpha * GetParam().fraction);
    auto& list = fx().particles;
    ASSERT_EQ(list.size(), 25u);
    bool stays = std::find(list.begin(), list.end(), p) != list.end();
    EXPECT_EQ(stays, !GetParam().replaced);
    EXPECT_EQ(p->parent() == &root(), !GetParam().replaced);
    EXPECT_EQ(particlesOnStage(), 25);
    if (GetParam().replaced) {
        // Anywhere across the width, 50 to 150 px below the bottom edge.
        auto& q = list.back();
        EXPECT_DOUBLE_EQ(q->x, W() * CountingRandom::value(0));
        EXPECT_DOUBLE_EQ(q->y, H() + 50 + 100 * CountingRandom::value(1));
        EXPECT_DOUBLE_EQ(q->scaleX, 0.8 + 1.2 * CountingRandom::value(2));
        EXPECT_DOUBLE_EQ(q->baseAlpha, 0.6 + 0.4 * CountingRandom::value(3));
        EXPECT_DOUBLE_EQ(q->alpha, q->baseAlpha);
        EXPECT_DOUBLE_EQ(q->speedY, 2 + 4 * CountingRandom::value(4));
        EXPECT_DOUBLE_EQ(q->speedX, -1 + 2 * CountingRandom::value(5));
        EXPECT_EQ(random.draws(), 6);
    } else {
        // No draw at all also shows that none of the other 24 clips was replaced in this tick.
        EXPECT_EQ(random.draws(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Effects, AyooFade,
                         ::testing::Values(FadeCase{"at300", 300, 1, false},
                                           FadeCase{"at200", 200, 1, false},
                                           FadeCase{"at100", 100, 0.5, false},
                                           FadeCase{"atMinus10", -10, 0, false},
                                           FadeCase{"atMinus50", -50, 0, false},
                                           FadeCase{"aboveMinus50", -50.5, 0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EffectsTest, Frame1460PassedAgainWhileRunningReplacesTheRunNeverAbove25) {
    root().gotoAndStop("struktur5");
    root().gotoAndPlay("struktur6");
    ticks(296);
    // The rest relies on the playhead having just reached the frame that starts the clips, so the
    // test ends here if the timeline's length changes.
    ASSERT_EQ(root().currentFrame(), 1460);
    ticks(20);
    // Copies the list, which keeps the first run's clips alive to be checked once the second run
    // has replaced them.
    auto first = fx().particles;
    // One frame before the start frame, so that playing on passes it again with the first run
    // still going.
    root().gotoAndPlay(1459);
    for (int i = 0; i < 60; ++i) {
        // Counted after each tick, so that even one tick with both runs on the stage would fail.
        ticks(1);
        EXPECT_EQ(particlesOnStage(), 25);
        EXPECT_EQ(fx().particles.size(), 25u);
    }
    for (auto& p : first) EXPECT_EQ(p->parent(), nullptr);
    // Sixty frames on from 1459 would be 1519, so the playhead has come to rest at 1501 by now.
    EXPECT_EQ(root().currentFrame(), 1501);
}

TEST_F(EffectsTest, AyooStopDoesNothingBeforeAStartAndEndsARun) {
    fx().stopParticles();
    EXPECT_EQ(particlesOnStage(), 0);
    root().gotoAndStop(1460);
    ticks(3);
    fx().stopParticles();
    EXPECT_TRUE(fx().particles.empty());
    EXPECT_EQ(particlesOnStage(), 0);
    EXPECT_FALSE(root().isBound(rt::ev::tick, "updateParticles"));
}

// ---- the typewriter --------------------------------------------------------------------

struct TypewriterTest : ::testing::Test {
    std::unique_ptr<driver::Session> s;
    int64_t entered = 0;  // us

    void SetUp() override {
        ensureQtApp();
        s = std::make_unique<driver::Session>(driver::Session::Options{});
        enter();
    }
    void enter() {
        s->command("goto pengertian1");
        // The zero point for at(), whose times count from the entry and do not add up from call to
        // call.
        entered = s->runtime().nowUs();
    }
    // Advances the clock to `ms` after the last entry.
    void at(double ms) { s->runtime().advanceTo(entered + int64_t(ms * 1000)); }
    // Looked up afresh at each call, as a new entry makes a new field. The shared pointer keeps a
    // field readable after it has left the stage.
    std::shared_ptr<rt::TextField> field() {
        return std::dynamic_pointer_cast<rt::TextField>(s->root().sharedChildByName("txt_running"));
    }
    lesson::Typewriter& tw() { return s->root().part<lesson::Typewriter>(); }
    int handlerRuns(const char* name) {
        int n = 0;
        for (auto& e : s->eventsOf("handler")) n += e["name"] == name;
        return n;
    }
    // Reads the text from a newly made library symbol, so the expected sentence does not depend on
    // what the typewriter holds. It is empty if the symbol is not a text field.
    QString sentence() {
        auto t =
            std::dynamic_pointer_cast<rt::TextField>(s->root().library().make("teksTypewriter"));
        return t ? t->text() : QString();
    }
};

TEST_F(TypewriterTest, TypesTheSentenceFrom3055MsTo7455MsOneUnitEvery55Ms) {
    QString text = sentence();
    // The times below rest on this length: the first unit comes at 3055 ms, the 81st at 3055 + 80
    // * 55 = 7455 ms.
    ASSERT_EQ(text.size(), 81);
    EXPECT_TRUE(text.endsWith('.'));
    EXPECT_EQ(tw().teksTypewriter, text);
    auto f = field();
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->text().isEmpty());
    at(3054);
    EXPECT_TRUE(f->text().isEmpty());
    at(3055);
    EXPECT_EQ(f->text(), text.left(1));
    // 39 steps after the first unit, at 5200 ms, 40 units stand in the field.
    at(3055 + 55 * 39);
    EXPECT_EQ(f->text(), text.left(40));
    EXPECT_EQ(tw().indexTypewriter, 40);
    at(7454);
    EXPECT_EQ(f->text(), text.left(80));
    at(7455);
    EXPECT_EQ(f->text(), text);
    EXPECT_TRUE(tw().timerTypewriter->running());
    at(7510);  // the tick after the last character stops the timer
    EXPECT_FALSE(tw().timerTypewriter->running());
    // 81 runs that type a unit and one more that finds the end and stops the timer.
    EXPECT_EQ(handlerRuns("jalankanTypewriter"), 82);
    at(20000);
    EXPECT_EQ(f->text(), text);
}

TEST_F(TypewriterTest, LeavingWhileTypingKeepsThePartAndANewEntryStartsEmpty) {
    auto f = field();
    at(5000);
    QString part = f->text();
    // (5000 - 3055) / 55 is 35.4, so 35 units have followed the first.
    EXPECT_EQ(part.size(), 36);  // one unit at 3055 ms and every 55 ms after it
    s->command("tap btn_lanjut_materi1");
    EXPECT_EQ(s->root().currentLabel(), "pengertian2");
    // Still counted from the first entry, and past 7455 ms, when typing that had not been stopped
    // would have finished the sentence.
    at(9000);
    EXPECT_EQ(f->text(), part);
    s->command("tap btn_kembali_materi2");
    // The button leads back without enter(), so the zero point has to be set here by hand.
    entered = s->runtime().nowUs();
    auto again = field();
    ASSERT_TRUE(again);
    // The old field is still held by f, so the new one cannot have the same address by chance.
    EXPECT_NE(again, f);
    EXPECT_TRUE(again->text().isEmpty());
    EXPECT_EQ(tw().indexTypewriter, 0);
    at(3054);
    EXPECT_TRUE(again->text().isEmpty());
    at(3055);
    EXPECT_EQ(again->text(), sentence().left(1));
    at(8000);
    EXPECT_EQ(again->text(), sentence());
}

TEST_F(TypewriterTest, LeftWithinThreeSecondsNothingIsTyped) {
    // One millisecond before the delay of 3000 ms ends.
    at(2999);
    s->command("tap btn_materi_pengertian1");
    at(10000);
    EXPECT_EQ(handlerRuns("mulaiTypewriter"), 0);
    EXPECT_EQ(handlerRuns("jalankanTypewriter"), 0);
}

TEST_F(TypewriterTest, WithoutTxtRunningNothingIsTypedAndNothingFails) {
    // Removed during the delay, so the start handler still runs once, finds no field and leaves
    // the typing timer stopped.
    s->root().removeChild(field().get());
    at(10000);
    EXPECT_EQ(handlerRuns("mulaiTypewriter"), 1);
    EXPECT_EQ(handlerRuns("jalankanTypewriter"), 0);
    EXPECT_FALSE(tw().timerTypewriter->running());
    EXPECT_TRUE(s->eventsOf("error").empty());
}

TEST_F(TypewriterTest, TheFieldGoneWhileTypingStopsTheTyping) {
    auto f = field();
    at(4000);
    s->root().removeChild(f.get());
    // 18 units are typed by 4000 ms and the next run is due at 4045 ms; that run must find the
    // field gone and stop the timer.
    at(4100);
    EXPECT_FALSE(tw().timerTypewriter->running());
    QString part = f->text();
    at(9000);
    EXPECT_EQ(f->text(), part);
    EXPECT_LT(part.size(), 81);
}

TEST(Typewriter, CleanupBeforeAnyEntryDoesNothing) {
    ensureQtApp();
    driver::Session fresh(driver::Session::Options{});
    auto& t = fresh.root().part<lesson::Typewriter>();
    // Both timers are still null here, and the cleanup must neither fail on that nor create them.
    t.cleanupTypewriter();
    EXPECT_FALSE(t.timerDelayTypewriter);
    EXPECT_FALSE(t.timerTypewriter);
}

}  // namespace
