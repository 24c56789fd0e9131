// Measurements of the player's budgets: a tick, a render of the stage, start-up, memory.
//
//   build/lesson_bench --benchmark_min_time=0.2
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <fstream>
#include <string>

#include "platform/render/Renderer.h"
#include "tests/QtApp.h"
#include "tools/driver/Session.h"

namespace {

long residentKb() {
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return 0;
}

std::unique_ptr<driver::Session> sessionOn(const std::string& label) {
    ensureQtApp();
    auto s = std::make_unique<driver::Session>(driver::Session::Options{});
    s->command("tick 462");  // the opening and the title animation, into the menu
    if (!label.empty()) s->command("goto " + label);
    return s;
}

// The busiest screens tick: every playing timeline moves on and the per-frame handlers run.
void BM_Tick(benchmark::State& state, const char* label, bool play) {
    auto s = sessionOn("");
    s->command(std::string(play ? "play " : "goto ") + label);
    for (auto _ : state) {
        s->command("tick 1");
        if (!play) continue;
        if (!s->root().isPlaying()) s->command(std::string("play ") + label);
    }
}
BENCHMARK_CAPTURE(BM_Tick, menu, "menu", false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Tick, closing_play, "penutup", true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Tick, greeting_play, "pembukaan", true)->Unit(benchmark::kMicrosecond);

void BM_Render(benchmark::State& state, const char* label) {
    auto s = sessionOn(label);
    rt::Renderer r;
    QImage img(1280, 720, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter p(&img);
        r.render(p, s->runtime().stage());
        p.end();
        benchmark::DoNotOptimize(img.constBits());
    }
}
BENCHMARK_CAPTURE(BM_Render, menu, "menu")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Render, greeting, "pembukaan")->Unit(benchmark::kMillisecond);

// From nothing to the first frame shown: loading the content, building the tables,
// checking them and showing frame 1.
void BM_StartToFirstFrame(benchmark::State& state) {
    ensureQtApp();
    for (auto _ : state) {
        driver::Session s(driver::Session::Options{});
        benchmark::DoNotOptimize(s.root().currentFrame());
    }
}
BENCHMARK(BM_StartToFirstFrame)->Unit(benchmark::kMillisecond);

// Every labelled screen visited once, each shown for a second with its sounds playing;
// reports the resident memory afterwards.
void BM_VisitEveryScreen(benchmark::State& state) {
    for (auto _ : state) {
        auto s = sessionOn("");
        for (auto& [frame, label] : s->root().timeline().labels) {
            s->command("goto " + label);
            s->command("tick 30");
        }
        state.counters["resident_MB"] = residentKb() / 1024.0;
    }
}
BENCHMARK(BM_VisitEveryScreen)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
