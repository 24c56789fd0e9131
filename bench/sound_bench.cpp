// The mixer's read, as the audio output's pull makes it: three plays of the lesson's
// sounds (two backgrounds and a narration) mixed 1024 frames at a time at 44.1 kHz.
//
//   build/lesson_bench --benchmark_filter=Mixer
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <atomic>
#include <chrono>
#include <memory>
#include <vector>

#include "platform/headless/VirtualClock.h"
#include "platform/sound/Sound.h"
#include "platform/time/Scheduler.h"
#include "tests/AllocationCount.h"
#include "tests/QtApp.h"

namespace {

constexpr int kFrames = 1024;
constexpr int kRate = 44100;

struct ThreePlays {
    rt::VirtualClock clock;
    rt::SoundLibrary lib{(ensureQtApp(), QCoreApplication::applicationDirPath().toStdString()) +
                         "/assets/sounds"};
    std::unique_ptr<rt::Mixer> mixer;
    void start() {
        mixer = std::make_unique<rt::Mixer>(lib, clock);
        for (const char* s : {"bgkuis41", "bg_kuispengantar", "apa_itu_teks_cerita"})
            mixer->play(s, 0.5);
    }
};

// `ahead`: the voices are topped up between reads, as the audio output does after each.
void BM_MixerRead(benchmark::State& state, bool ahead) {
    ThreePlays p;
    p.start();
    std::vector<float> out(2 * kFrames);
    long reads = 0, allocations = 0;
    double worstUs = 0, totalUs = 0;
    for (auto _ : state) {
        // The shortest of the three plays lasts 34.7 s, 1400 reads 32.5 s: start again
        // before it ends.
        if (reads % 1400 == 1399) {
            state.PauseTiming();
            p.start();
            state.ResumeTiming();
        }
        const long before = alloccount::allocations();
        auto t0 = std::chrono::steady_clock::now();
        p.mixer->render(out.data(), kFrames, kRate);
        auto t1 = std::chrono::steady_clock::now();
        allocations += alloccount::allocations() - before;
        const double us = std::chrono::duration<double, std::micro>(t1 - t0).count();
        worstUs = std::max(worstUs, us);
        totalUs += us;
        benchmark::DoNotOptimize(out.data());
        if (ahead) p.mixer->decodeAhead();
        ++reads;
    }
    state.counters["allocs/read"] = double(allocations) / double(std::max(1L, reads));
    state.counters["mean_read_us"] = totalUs / double(std::max(1L, reads));
    state.counters["worst_read_us"] = worstUs;
}
BENCHMARK_CAPTURE(BM_MixerRead, decoding_in_the_read, false);
BENCHMARK_CAPTURE(BM_MixerRead, decoded_ahead, true);

}  // namespace
