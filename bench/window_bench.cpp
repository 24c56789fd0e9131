// The window as a pupil runs it: repaints a second, the pixels they cover and the share of a
// core the process uses, on a still screen (the main menu) and on moving ones (the title
// animation, the particles over "materi"), each over 2.5 s of wall-clock time with the
// window's own timers on Qt's offscreen platform; beside them, in the same run, a bare widget
// repainting at 30 a second and a still one. Then one frame (a tick and its repaint) of the
// busiest screens next to a QPainter floor: one full window of pixels filled.
//
//   build/lesson_bench --benchmark_filter='Window|Frame'
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QPainter>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <memory>

#include "app/Lesson.h"
#include "platform/host/Host.h"
#include "platform/qt/StageWindow.h"
#include "platform/render/Renderer.h"
#include "tests/QtApp.h"
#include "tools/driver/Session.h"

namespace {

constexpr int kMeasureMs = 2500;

double cpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

void runEventLoop(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// A clock that can be wound on at once to reach a screen, and then follows the wall clock.
class FollowingClock : public rt::VirtualClock {
public:
    FollowingClock() { m_wall.start(); }
    int64_t nowUs() const override {
        const int64_t set = rt::VirtualClock::nowUs();
        return m_following ? std::max<int64_t>(set, m_offset + m_wall.nsecsElapsed() / 1000) : set;
    }
    void follow() {
        m_offset = rt::VirtualClock::nowUs() - m_wall.nsecsElapsed() / 1000;
        m_following = true;
    }

private:
    QElapsedTimer m_wall;
    int64_t m_offset = 0;
    bool m_following = false;
};

struct Measure {
    double seconds = 0, cpu = 0;
    int64_t paints = 0, pixels = 0;
};

void report(benchmark::State& state, const Measure& m, double windowPixels) {
    state.counters["repaints_per_s"] = m.paints / m.seconds;
    state.counters["cpu_pct_of_core"] = 100 * m.cpu / m.seconds;
    state.counters["pct_of_window_per_repaint"] =
        m.paints ? 100.0 * m.pixels / m.paints / windowPixels : 0;
}

// The lesson in its window: `reach` winds it on to the screen, then the window runs.
void windowOn(benchmark::State& state, void (*reach)(lesson::Lesson&)) {
    ensureQtApp();
    FollowingClock clock;
    rt::RecordingHost host;
    rt::SeededRandom random(1);
    lesson::Lesson l(driver::headlessBackends(clock, host, random),
                     lesson::Lesson::defaultAssetsDir());
    l.start();
    reach(l);
    clock.follow();
    for (auto _ : state) {
        rt::StageWindow w(l.runtime());
        w.show();
        runEventLoop(300);  // shown and painted once
        const int64_t paints0 = w.paints(), pixels0 = w.paintedPixels();
        QElapsedTimer wall;
        wall.start();
        const double cpu0 = cpuSeconds();
        runEventLoop(kMeasureMs);
        Measure m{wall.nsecsElapsed() / 1e9, cpuSeconds() - cpu0, w.paints() - paints0,
                  w.paintedPixels() - pixels0};
        report(state, m, double(w.width()) * w.height());
    }
}

void windTicks(lesson::Lesson& l, int ticks) {
    l.runtime().advanceTo(int64_t(l.runtime().ticks() + ticks) * 1000000 / rt::Runtime::kFrameRate);
}

void BM_WindowStillMenu(benchmark::State& state) {
    windowOn(state, [](lesson::Lesson& l) {
        windTicks(l, 462 + 150);  // the opening, the title, the menu's entrance
    });
}
BENCHMARK(BM_WindowStillMenu)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_WindowTitleAnimation(benchmark::State& state) {
    windowOn(state, [](lesson::Lesson& l) { windTicks(l, 305); });
}
BENCHMARK(BM_WindowTitleAnimation)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_WindowParticles(benchmark::State& state) {
    windowOn(state, [](lesson::Lesson& l) {
        windTicks(l, 1);
        l.root().gotoAndStop("materi");
        windTicks(l, 303);  // the particles have risen
    });
}
BENCHMARK(BM_WindowParticles)->Iterations(1)->Unit(benchmark::kMillisecond);

// Floors: a widget that fills itself 30 times a second, and one that is only shown.
class BareWidget : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), QColor(255, 255, 255));
        ++paints;
    }

public:
    int64_t paints = 0;
};

void floorWidget(benchmark::State& state, bool repaint) {
    ensureQtApp();
    for (auto _ : state) {
        BareWidget w;
        w.setAttribute(Qt::WA_OpaquePaintEvent, true);
        w.resize(1280, 720);
        w.show();
        QTimer t;
        t.setTimerType(Qt::PreciseTimer);
        QObject::connect(&t, &QTimer::timeout, &w, [&] { w.update(); });
        if (repaint) t.start(1000 / 30);
        runEventLoop(300);
        const int64_t paints0 = w.paints;
        QElapsedTimer wall;
        wall.start();
        const double cpu0 = cpuSeconds();
        runEventLoop(kMeasureMs);
        Measure m{wall.nsecsElapsed() / 1e9, cpuSeconds() - cpu0, w.paints - paints0,
                  (w.paints - paints0) * 1280 * 720};
        report(state, m, 1280.0 * 720);
    }
}
BENCHMARK_CAPTURE(floorWidget, FloorWindowBareRepainting30fps, true)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(floorWidget, FloorWindowStill, false)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// One frame as the window makes it: a tick, then the changed pixels repainted into the
// window's picture (kept between frames, as the window's backing store is). Its time is the
// wall clock's; `cpu_ms_per_frame` the processor time of all the process's threads.
// The lesson wound on to a busy screen, without a trace (the window runs without one).
std::unique_ptr<driver::Session> busyScreen(const char* command, int ticks) {
    ensureQtApp();
    auto s = std::make_unique<driver::Session>(driver::Session::Options{});
    s->command(command);
    s->command("tick " + std::to_string(ticks));
    s->runtime().setTrace(nullptr);
    return s;
}

void oneTick(driver::Session& s) {
    s.runtime().advanceTo(int64_t(s.runtime().ticks() + 1) * 1000000 / rt::Runtime::kFrameRate);
}

void BM_Frame(benchmark::State& state, const char* command, int ticks) {
    auto session = busyScreen(command, ticks);
    driver::Session& s = *session;
    rt::Stage& stage = s.runtime().stage();
    rt::Renderer r;
    QImage img(int(stage.windowWidth()), int(stage.windowHeight()),
               QImage::Format_ARGB32_Premultiplied);
    int64_t pixels = 0, frames = 0;
    auto frame = [&] {
        rt::Damage d = r.gatherDamage(stage, true);
        if (d.empty()) return;
        const QRegion region = d.all ? QRegion(img.rect()) : d.region();
        QPainter p(&img);
        p.setClipRegion(region);
        r.render(p, stage, true, &region);
        for (const QRect& q : region) pixels += int64_t(q.width()) * q.height();
    };
    frame();
    pixels = 0;
    const int start = s.root().currentFrame();  // where each run of the screen begins
    const double cpu0 = cpuSeconds();
    for (auto _ : state) {
        oneTick(s);
        frame();
        ++frames;
        if (s.root().currentLabel() == "menu") {
            state.PauseTiming();
            s.command("play " + std::to_string(start));  // the same screen again
            state.ResumeTiming();
        }
    }
    // Qt shares large fills out among its pool's threads: the process's time counts them all.
    state.counters["cpu_ms_per_frame"] = frames ? 1000 * (cpuSeconds() - cpu0) / frames : 0;
    state.counters["pct_of_window_per_frame"] =
        frames ? 100.0 * pixels / frames / (double(img.width()) * img.height()) : 0;
}
BENCHMARK_CAPTURE(BM_Frame, title_animation, "tick 1", 305)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Frame, materi_particles, "goto materi", 303)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Frame, opening_scene, "tick 1", 60)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The same frame drawn in full and afresh: the whole stage painted after each tick, nothing
// kept.
void BM_FrameFull(benchmark::State& state, const char* command, int ticks) {
    auto s = busyScreen(command, ticks);
    rt::Renderer r;
    r.cacheDrawings = false;
    QImage img(1280, 720, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        oneTick(*s);
        QPainter p(&img);
        r.render(p, s->runtime().stage(), true);
    }
}
BENCHMARK_CAPTURE(BM_FrameFull, title_animation, "tick 1", 305)
    ->Iterations(120)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FrameFull, materi_particles, "goto materi", 303)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The floor of one frame: every pixel of the window filled once with QPainter.
void BM_FrameFloorQPainter(benchmark::State& state) {
    ensureQtApp();
    QImage img(1280, 720, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter p(&img);
        p.fillRect(img.rect(), QColor(255, 255, 255));
        p.end();
        benchmark::DoNotOptimize(img.constBits());
    }
}
BENCHMARK(BM_FrameFloorQPainter)->Unit(benchmark::kMillisecond);

}  // namespace
