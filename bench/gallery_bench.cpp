// The gallery with 4 and with 1,000 stories: building it from the list's reply, the covers
// arriving, one frame's tick, a render of the page on show, a pointer move of a drag with
// its render; and the detail view of a story of 100,000 characters. BM_GalleryLive opens
// the gallery of 10, 1,000 and 10,000 stories against the test server over HTTPS, each
// with a 640 x 480 cover; run each size in a process of its own for its peak memory:
//
//   build/lesson_bench --benchmark_filter=Gallery
//   build/lesson_bench --benchmark_filter=GalleryLive/10000/
#include <benchmark/benchmark.h>
#include <time.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QTimer>
#include <algorithm>
#include <fstream>
#include <map>

#include "platform/net/CurlHttpClient.h"
#include "platform/net/DecodePool.h"
#include "platform/render/Renderer.h"
#include "tests/net/TestServer.h"
#include "tests/worksheet/WorksheetHarness.h"

namespace {

long statusKb(const char* key) {
    std::ifstream in("/proc/self/status");
    const std::string k = std::string(key) + ":";
    for (std::string line; std::getline(in, line);)
        if (line.rfind(k, 0) == 0) return std::stol(line.substr(k.size()));
    return 0;
}
long residentKb() {
    return statusKb("VmRSS");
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
    state.counters["resident_MB"] = residentKb() / 1024.0;
}
BENCHMARK(BM_GalleryBuild)->Arg(4)->Arg(10)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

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
BENCHMARK(BM_GalleryTick)->Arg(4)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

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

// A 640 x 480 photo-like cover as PNG: smooth shading with grain, as a camera gives.
std::string photoPng() {
    QImage img(640, 480, QImage::Format_RGB32);
    QRandomGenerator noise(17);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            const int n = static_cast<int>(noise.bounded(24));
            img.setPixel(x, y,
                         qRgb((x * 255 / 640 + n) % 256, (y * 255 / 480 + n) % 256,
                              (128 + n + (x ^ y) % 32) % 256));
        }
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return bytes.toStdString();
}

double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// The gallery of N stories from the test server: the list, then every cover (640 x 480
// PNG, each at an address of its own). Reports, in ms: the list and its cards
// (list_cards_ms), the covers of the page on show (page_covers_ms, from the cards), every
// cover (all_covers_ms, from the cards), the main thread's CPU time over all of it
// (main_busy_ms); the most requests under way at once, the covers that failed, the
// resident and the peak memory (MB) after the covers, and one tick (tick_us).
void BM_GalleryLive(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    ensureQtApp();
    TestServer server;
    const std::string cover = [&] {
        auto c = server.client();
        httplib::MultipartFormDataItems items = {{"filename", "sampul.png", "", ""},
                                                 {"file", photoPng(), "sampul.png", "image/png"}};
        auto r = c->Post("/server_api/cerita/upload_cover.php", items);
        return nlohmann::json::parse(r->body).at("filename").get<std::string>();
    }();
    nlohmann::json list = storiesUpTo(n);
    for (int i = 0; i < n; ++i) list[i]["cover_url"] = cover + "?n=" + std::to_string(i);
    driver::Session::Options o;
    o.settings = server.lessonSettings();
    auto h = std::make_unique<WorksheetHarness>(o, true);
    h->s->runtime().setTrace(nullptr);
    auto* curl = dynamic_cast<rt::CurlHttpClient*>(h->s->runtime().net());
    int open = 0, peak = 0;
    curl->setTrace([&](const nlohmann::json& e) {
        const std::string ev = e.value("ev", "");
        if (ev == "http") peak = std::max(peak, ++open);
        if (ev == "http_done" || ev == "http_fail") --open;
    });
    auto hasCover = [&](int i) {
        auto& c = h->gallery().cards()[i];
        auto* holder = c.card->childByName("imgCover");
        auto* pic = holder && holder->numChildren()
                        ? dynamic_cast<rt::Bitmap*>(holder->children()[0].get())
                        : nullptr;
        return c.failed || (pic && pic->image);
    };
    // Waits for the next event; the timer wakes the wait now and then.
    QTimer wake;
    wake.start(10);  // ms
    auto pump = [] {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    };
    const long rssBefore = residentKb();
    double listCards = 0, pageCovers = 0, allCovers = 0, busy = 0;
    for (auto _ : state) {
        server.next({{"path", "/server_api/cerita/get_cerita.php"}, {"body", list.dump()}});
        QElapsedTimer wall;
        wall.start();
        const double cpu0 = threadCpuMs();
        h->openGallery();
        while (static_cast<int>(h->gallery().cards().size()) < n) pump();
        listCards = wall.nsecsElapsed() / 1e6;
        const int onPage = std::min(n, 4);
        auto pageDone = [&] {
            for (int i = 0; i < onPage; ++i)
                if (!hasCover(i)) return false;
            return true;
        };
        while (!pageDone()) pump();
        pageCovers = wall.nsecsElapsed() / 1e6 - listCards;
        while (curl->underWay() > 0 || h->s->runtime().decodePool().pending() > 0) pump();
        allCovers = wall.nsecsElapsed() / 1e6 - listCards;
        busy = threadCpuMs() - cpu0;
    }
    int failed = 0, without = 0;
    for (auto& l : h->s->host().lines)
        if (l.rfind("Cover gagal dimuat:", 0) == 0) ++failed;
    for (int i = 0; i < n; ++i)
        if (!hasCover(i)) ++without;
    QElapsedTimer t;
    t.start();
    constexpr int kTicks = 300;
    for (int k = 0; k < kTicks; ++k) h->s->command("tick 1");
    state.counters["tick_us"] = t.nsecsElapsed() / 1e3 / kTicks;
    state.counters["list_cards_ms"] = listCards;
    state.counters["page_covers_ms"] = pageCovers;
    state.counters["all_covers_ms"] = allCovers;
    state.counters["main_busy_ms"] = busy;
    state.counters["peak_requests"] = peak;
    state.counters["failed_covers"] = failed;
    state.counters["no_cover"] = without;
    state.counters["rss_MB"] = residentKb() / 1024.0;
    state.counters["rss_gallery_MB"] = (residentKb() - rssBefore) / 1024.0;
    state.counters["hwm_MB"] = statusKb("VmHWM") / 1024.0;
}
BENCHMARK(BM_GalleryLive)
    ->Arg(10)
    ->Arg(1000)
    ->Arg(10000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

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
