// The busiest moments of the materials pages: a tick with 25 particles rising while the
// root plays, and one render of such a screen at 1280 x 720.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstdlib>

#include "app/media/Particles.h"
#include "platform/render/Renderer.h"
#include "tests/QtApp.h"
#include "tools/driver/Session.h"

namespace {

// The lesson with the `mc_ayoo` particles running: played from "struktur5" up to frame
// 1460 (the last frame of "struktur6"'s page) or on into "unsur_intrinsik".
std::unique_ptr<driver::Session> withAyooParticles(int ticksAfter1460) {
    ensureQtApp();
    auto s = std::make_unique<driver::Session>(driver::Session::Options{});
    s->command("goto struktur5");
    s->command("tap btn_lanjut_struktur5");
    s->command("tick " + std::to_string(296 + ticksAfter1460));
    // The window runs without a trace.
    s->runtime().setTrace(nullptr);
    return s;
}

void oneTick(rt::Runtime& rt) {
    rt.advanceTo((rt.ticks() + 1) * 1000000 / rt::Runtime::kFrameRate);
}

// 25 `mc_ayoo` clips while the playhead runs through the transition into
// "unsur_intrinsik"; the play is wound back before it reaches the page's stop.
void BM_TickAyooParticlesWhilePlaying(benchmark::State& state) {
    auto s = withAyooParticles(1);
    auto& root = s->root();
    for (auto _ : state) {
        if (root.currentFrame() >= 1499) {
            state.PauseTiming();
            root.gotoAndPlay(1461);
            state.ResumeTiming();
        }
        oneTick(s->runtime());
    }
    if (root.part<lesson::Particles>().particles.size() != 25) state.SkipWithError("not 25");
}
BENCHMARK(BM_TickAyooParticlesWhilePlaying)->Unit(benchmark::kMicrosecond);

// 25 `mc_pernah` clips over "materi".
void BM_TickPernahParticles(benchmark::State& state) {
    ensureQtApp();
    driver::Session s(driver::Session::Options{});
    s.command("goto materi");
    s.command("wait 10100");
    s.runtime().setTrace(nullptr);
    for (auto _ : state) oneTick(s.runtime());
    if (s.root().part<lesson::Particles>().particlesPernah.size() != 25)
        state.SkipWithError("not 25");
}
BENCHMARK(BM_TickPernahParticles)->Unit(benchmark::kMicrosecond);

// "unsur_intrinsik" (background, card, text, three buttons) under 25 `mc_ayoo` clips.
void BM_RenderUnsurIntrinsikWithParticles(benchmark::State& state) {
    auto s = withAyooParticles(60);
    auto& stage = s->runtime().stage();
    QImage img(static_cast<int>(stage.windowWidth()), static_cast<int>(stage.windowHeight()),
               QImage::Format_ARGB32_Premultiplied);
    rt::Renderer renderer;
    for (auto _ : state) {
        QPainter p(&img);
        renderer.render(p, stage);
        p.end();
        benchmark::DoNotOptimize(img.constBits());
    }
    state.counters["width"] = img.width();
    state.counters["height"] = img.height();
}
BENCHMARK(BM_RenderUnsurIntrinsikWithParticles)->Unit(benchmark::kMillisecond);

// "materi" under 25 `mc_pernah` clips.
void BM_RenderMateriWithParticles(benchmark::State& state) {
    ensureQtApp();
    driver::Session s(driver::Session::Options{});
    s.command("goto materi");
    s.command("wait 10500");
    auto& stage = s.runtime().stage();
    QImage img(static_cast<int>(stage.windowWidth()), static_cast<int>(stage.windowHeight()),
               QImage::Format_ARGB32_Premultiplied);
    rt::Renderer renderer;
    for (auto _ : state) {
        QPainter p(&img);
        renderer.render(p, stage);
        p.end();
        benchmark::DoNotOptimize(img.constBits());
    }
}
BENCHMARK(BM_RenderMateriWithParticles)->Unit(benchmark::kMillisecond);

}  // namespace
