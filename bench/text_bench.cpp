// Texts with long unbroken runs: a keystroke into the worksheet's story field holding
// 100,000 characters (one word, or the words of a story), with the render that shows it;
// and the send popup showing a 300,000-letter word, from the message set to the picture.
// One keystroke should stay under a frame (1/30 s):
//
//   build/lesson_bench --benchmark_filter=Text
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QImage>
#include <QPainter>

#include "platform/render/Renderer.h"
#include "tests/worksheet/WorksheetHarness.h"

namespace {

const rt::Renderer& renderer() {
    static const rt::Renderer r;
    return r;
}

void renderStage(WorksheetHarness& h, QImage& img) {
    QPainter p(&img);
    renderer().render(p, h.stage());
    p.end();
    benchmark::DoNotOptimize(img.constBits());
}

QString longRun(int length, bool words) {
    QString s;
    const QString story = "Sungai itu kembali jernih karena warga bergotong royong. ";
    while (s.size() < length) s += words ? story : QString(1000, QChar('a'));
    s.truncate(length);
    return s;
}

// One letter typed at the end of `txtIsi`, then the stage drawn as the window draws it
// after a keystroke. Arg 1: a story of words; 0: one word of letters.
void BM_TextTypeIntoLongStory(benchmark::State& state) {
    WorksheetHarness h;
    h.s->runtime().setTrace(nullptr);
    auto* isi = h.on<rt::TextField>("txtIsi");
    isi->setText(longRun(100000, state.range(0) != 0));
    h.s->runtime().setFocus(isi);
    QImage img(1280, 720, QImage::Format_ARGB32_Premultiplied);
    renderStage(h, img);
    rt::KeyInput letter;
    letter.text = "b";
    rt::KeyInput back;
    back.key = rt::KeyInput::Key::Backspace;
    bool grow = true;
    QElapsedTimer clock;
    double keyMs = 0;
    for (auto _ : state) {
        // Typing and rubbing out by turns keeps the text at its length.
        clock.start();
        h.s->runtime().key(grow ? letter : back);
        keyMs += clock.nsecsElapsed() / 1e6;
        grow = !grow;
        renderer().gatherDamage(h.stage());
        renderStage(h, img);
    }
    state.counters["lines"] = isi->numLines();
    // The share of the keystroke itself (the edit and its layout), the rest is drawing.
    state.counters["key_ms"] = keyMs / static_cast<double>(state.iterations());
}
BENCHMARK(BM_TextTypeIntoLongStory)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The send popup shown with a message of one 300,000-letter word, and drawn.
void BM_TextPopupLongWord(benchmark::State& state) {
    WorksheetHarness h;
    h.s->runtime().setTrace(nullptr);
    const std::string word = longRun(static_cast<int>(state.range(0)), false).toStdString();
    QImage img(1280, 720, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        h.clip->tampilPopupKirim("GAGAL", word, "error");
        renderStage(h, img);
    }
    h.clip->hapusPopupKirim();
}
BENCHMARK(BM_TextPopupLongWord)->Arg(300000)->Unit(benchmark::kMillisecond);

}  // namespace
