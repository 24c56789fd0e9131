// The gallery with 4 and with 1,000 stories: building it from the list's reply, the covers
// arriving, one frame's tick, a render of the page on show, a pointer move of a drag with
// its render; and the detail view of a story of 100,000 characters.
//
//   build/lesson_bench --benchmark_filter=Gallery
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <fstream>

#include "platform/render/Renderer.h"
#include "tests/worksheet/WorksheetHarness.h"

namespace {

long residentKb() {
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return 0;
}

std::unique_ptr<WorksheetHarness> galleryOf(int stories, bool covers) {
    auto h = std::make_unique<WorksheetHarness>();
    h->s->runtime().setTrace(nullptr);  // the window runs without a trace
    h->galleryOf(storiesUpTo(stories));
    if (covers)
        for (auto& c : h->gallery().cards())
            if (c.loader) WorksheetHarness::answer(*c.loader, 640, 480);
    return h;
}

void render(WorksheetHarness& h, QImage& img) {
    static const rt::Renderer r;
    QPainter p(&img);
    r.render(p, h.stage());
    p.end();
    benchmark::DoNotOptimize(img.constBits());
}

// The list's reply taken in: the old cards go, one card a story, the dots.
void BM_GalleryBuild(benchmark::State& state) {
    auto h = galleryOf(0, false);
    const std::string body = storiesUpTo(static_cast<int>(state.range(0))).dump();
    for (auto _ : state) {
        h->gallery().loadCerita();
        h->reply(body);
    }
    state.counters["cards"] = static_cast<double>(h->gallery().cards().size());
}
BENCHMARK(BM_GalleryBuild)->Arg(4)->Arg(1000)->Unit(benchmark::kMillisecond);

// Every card's cover arriving, 640 x 480 each.
void BM_GalleryCoversArrive(benchmark::State& state) {
    auto h = galleryOf(0, false);
    const std::string body = storiesUpTo(static_cast<int>(state.range(0))).dump();
    for (auto _ : state) {
        state.PauseTiming();
        h->gallery().loadCerita();
        h->reply(body);
        state.ResumeTiming();
        for (auto& c : h->gallery().cards())
            if (c.loader) WorksheetHarness::answer(*c.loader, 640, 480);
    }
    state.counters["resident_MB"] = residentKb() / 1024.0;
}
BENCHMARK(BM_GalleryCoversArrive)->Arg(4)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_GalleryTick(benchmark::State& state) {
    auto h = galleryOf(static_cast<int>(state.range(0)), true);
    for (auto _ : state) h->s->command("tick 1");
}
BENCHMARK(BM_GalleryTick)->Arg(4)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_GalleryRenderPage(benchmark::State& state) {
    auto h = galleryOf(static_cast<int>(state.range(0)), true);
    QImage img(1280, 720, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) render(*h, img);
}
BENCHMARK(BM_GalleryRenderPage)->Arg(4)->Arg(1000)->Unit(benchmark::kMillisecond);

// A drag between two pages: each pointer move moves the cards, and the frame is drawn
// again at once.
void BM_GalleryDragMoveAndRender(benchmark::State& state) {
    auto h = galleryOf(static_cast<int>(state.range(0)), true);
    QImage img(1280, 720, QImage::Format_ARGB32_Premultiplied);
    auto p = h->middleOf(0);
    h->s->runtime().pointerDown(p.x, p.y);
    double dx = 0;
    for (auto _ : state) {
        dx = dx <= -640 ? 0 : dx - 16;
        h->s->runtime().pointerMove(p.x + dx, p.y);
        render(*h, img);
    }
    h->s->runtime().pointerUp(p.x + dx, p.y);
}
BENCHMARK(BM_GalleryDragMoveAndRender)->Arg(4)->Arg(1000)->Unit(benchmark::kMillisecond);

nlohmann::json longStory() {
    nlohmann::json story = storyNo(1);
    std::string isi;
    while (isi.size() < 100000) isi += "Sungai itu kembali jernih karena warga bergotong royong. ";
    isi.resize(100000);
    story["isi_cerita"] = isi;
    return story;
}

// Frame 3 shown for a story of 100,000 characters: the texts, the lines laid out, the
// scroll bar set up.
void BM_DetailShowLongStory(benchmark::State& state) {
    auto h = galleryOf(0, false);
    h->clip->dataDetail = longStory();
    for (auto _ : state) {
        h->clip->gotoAndStop(3);
        h->detail().cleanupDetail();
        h->clip->gotoAndStop(1);
    }
}
BENCHMARK(BM_DetailShowLongStory)->Unit(benchmark::kMillisecond);

// A wheel turn over that story and the render that follows it.
void BM_DetailWheelAndRender(benchmark::State& state) {
    auto h = galleryOf(0, false);
    h->clip->dataDetail = longStory();
    h->clip->gotoAndStop(3);
    QImage img(1280, 720, QImage::Format_ARGB32_Premultiplied);
    auto* text = h->clip->objAs<rt::TextField>("txtDetailIsi");
    rt::Point c = text->localToGlobal({text->boxWidth() / 2, text->boxHeight() / 2});
    int delta = -3;
    for (auto _ : state) {
        if (text->scrollV() >= text->maxScrollV()) delta = 3;
        if (text->scrollV() <= 1) delta = -3;
        h->s->runtime().wheel(c.x, c.y, delta);
        render(*h, img);
    }
    state.counters["lines"] = text->numLines();
}
BENCHMARK(BM_DetailWheelAndRender)->Unit(benchmark::kMillisecond);

}  // namespace
