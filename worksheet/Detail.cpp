/*
 * Shows one story in full: its texts, its cover and a scroll bar for the long text. frameScript
 * copies the picked story and calls tampilkanDetail, which fills the fields, sets up the bar and
 * starts the cover's load; the picture arrives later as an event and is fitted into a placeholder.
 * The thumb and the text's scroll line are tied through scrollArea, the thumb's travel: a drag
 * sets the line, the wheel sets both. Leaving for the gallery releases the handlers and forgets
 * the loader.
 */
#include "worksheet/Detail.h"

#include <QImage>
#include <algorithm>
#include <cmath>
#include <tuple>

#include "platform/display/Drag.h"
#include "platform/display/Widgets.h"
#include "worksheet/GalleryNet.h"
#include "worksheet/GalleryStory.h"
#include "worksheet/McLkpd.h"

namespace worksheet {

namespace {
constexpr double kCoverBox = 130;  // px, the cover box's side
constexpr int kCoverKeep = 260;    // px kept of a larger cover's longer side: twice the box

rt::Stage* currentStage(const McLkpd& clip) {
    auto* r = clip.context();
    return r ? &r->stage() : nullptr;
}

void emptyOut(rt::DisplayObject* o) {
    if (o)
        while (o->numChildren() > 0) o->removeChild(o->children().back().get());
}
}  // namespace

Detail::~Detail() {
    // The stage outlives the clip: its handler must not reach a view that is gone.
    m_stopScroll.release();
    // Another object's drag is left alone; a drag of this thumb must not go on without its view.
    if (auto* t = thumb(); t && m_clip.player().drag().dragged() == t)
        m_clip.player().drag().stop();
}

// This lookup and the three below search anew at each call and may give null, so their callers
// test the result.
rt::TextField* Detail::story() const {
    return m_clip.objAs<rt::TextField>("txtDetailIsi");
}
rt::DisplayObject* Detail::track() const {
    return m_clip.obj("mcScroll");
}
rt::DisplayObject* Detail::thumb() const {
    auto* t = track();
    return t ? t->childByName("mcThumb") : nullptr;
}
rt::DisplayObject* Detail::coverBox() const {
    return m_clip.obj("mcCover");
}

void Detail::frameScript() {
    scrollArea = 0;
    detail = m_clip.dataDetail;
    if (detail && !detail->is_null())
        tampilkanDetail();
    else
        m_clip.log("ERROR: dataDetail kosong.");
    // Bound even when there is no story, so the way back to the gallery stays open.
    if (auto* back = m_clip.obj("kembaliBtn"))
        // Bound already: the first binding stays.
        if (rt::Binding made = back->bind(m_clip.player(), rt::ev::tap, "kembaliGaleri",
                                          [this](rt::Event& e) { kembaliGaleri(e); }))
            m_kembaliGaleri = std::move(made);
}

void Detail::tampilkanDetail() {
    // The story's text scrolls, so it may be long; the other fields hold a line.
    static constexpr std::tuple<const char*, const char*, size_t> kFields[] = {
        {"txtDetailJudul", "judul_cerita", rt::kShownChars},
        {"txtDetailNamaKelompok", "nama_kelompok", rt::kShownChars},
        {"txtDetailNamaSekolah", "nama_sekolah", rt::kShownChars},
        {"txtDetailAnggota", "nama_anggota", rt::kShownChars},
        {"txtDetailUser", "user", rt::kShownChars},
        {"txtDetailIsi", "isi_cerita", kStoryChars},
    };
    const nlohmann::json story = detail.value_or(nlohmann::json());
    for (auto [field, key, maxChars] : kFields)
        if (auto* t = m_clip.objAs<rt::TextField>(field))
            t->setText(storyText(story, key, maxChars));
    // Comes after the fields: how far the text scrolls depends on the text set above.
    setupScroll();
    loadCoverDetail();
}

// ---- the cover -----------------------------------------------------------------------

void Detail::loadCoverDetail() {
    // The cover of a story shown before is done with.
    unbindCoverLoader();
    // With this loader let go, the currentTarget test in the handlers no longer matches it.
    coverLoaderDetail.reset();
    CoverAddress cover =
        coverAddress(m_clip.settings().serverBase, detail.value_or(nlohmann::json()));
    if (!cover.refusal.empty()) {
        m_clip.log("Cover detail gagal dimuat: " + cover.refusal);
        emptyOut(coverBox());
        return;
    }
    m_clip.log("DETAIL COVER: " + cover.url);
    emptyOut(coverBox());
    coverLoaderDetail = net::newImageLoader(m_clip.context());
    m_coverLoaded = coverLoaderDetail->bind(m_clip.player(), net::kComplete, "coverDetailLoaded",
                                            [this](rt::Event& e) { coverDetailLoaded(e); });
    m_coverError = coverLoaderDetail->bind(m_clip.player(), net::kIoError, "coverDetailsError",
                                           [this](rt::Event& e) { coverDetailsError(e); });
    // An empty picture, the first child of the box just emptied: coverDetailLoaded looks for it
    // there and drops the cover when it is missing.
    if (auto* box = coverBox()) box->addChild(std::make_shared<rt::Bitmap>());
    // Decoded no larger than the copy kept of it.
    net::startImage(coverLoaderDetail, cover.url,
                    {QSize(kCoverKeep, kCoverKeep), Qt::KeepAspectRatio},
                    coverFolder(m_clip.settings().serverBase));
}

void Detail::unbindCoverLoader() {
    if (!coverLoaderDetail) return;
    m_coverLoaded.release();
    m_coverError.release();
}

void Detail::coverDetailLoaded(rt::Event& e) {
    if (e.currentTarget != coverLoaderDetail.get()) return;
    unbindCoverLoader();
    auto* image = std::any_cast<std::shared_ptr<const QImage>>(&e.data);
    auto* box = coverBox();
    auto* picture = box && box->numChildren() > 0
                        ? dynamic_cast<rt::Bitmap*>(box->children().front().get())
                        : nullptr;
    if (!picture || !image || !*image) return;
    const QImage& full = **image;
    picture->image = *image;
    const double w = full.width(), h = full.height();
    if (w <= 0 || h <= 0) return;
    if (full.width() > kCoverKeep || full.height() > kCoverKeep)
        picture->image = std::make_shared<const QImage>(
            full.scaled(kCoverKeep, kCoverKeep, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    // A 1000 x 500 picture gives s = min(0.13, 0.26) = 0.13, so it is shown 130 x 65 at x = 0, y =
    // 32.5. Its kept copy is 260 x 130, hence a scale of 130 / 260 = 0.5. The test for an empty
    // size above keeps these divisions from a zero.
    const double s = std::min(kCoverBox / w, kCoverBox / h);
    // The kept copy may be smaller than the picture: scale it to the picture's fitted size.
    picture->scaleX = w * s / picture->image->width();
    picture->scaleY = h * s / picture->image->height();
    picture->x = (kCoverBox - w * s) / 2;
    picture->y = (kCoverBox - h * s) / 2;
}

// The empty picture stays in the box, so the cover is left blank and the story can still be read.
void Detail::coverDetailsError(rt::Event& e) {
    if (e.currentTarget != coverLoaderDetail.get()) return;
    m_clip.log("Cover detail gagal dimuat: " + e.text);
    unbindCoverLoader();
}

// ---- the scroll bar ------------------------------------------------------------------

void Detail::setupScroll() {
    auto* text = story();
    auto* bar = track();
    auto* knob = thumb();
    if (!text || !bar || !knob) return;
    text->setScrollV(1);
    // A track 200 px high with a thumb of 40 leaves 160 px of travel.
    scrollArea = bar->getBounds(bar).h - knob->height();
    knob->y = 0;
    // Lines count from 1, so a maximum of 1 means that the whole text fits and the bar has nothing
    // to do.
    if (text->maxScrollV() <= 1) {
        bar->visible = false;
        return;
    }
    bar->visible = true;
    rt::Context& ctx = m_clip.player();
    // Bound already: the first binding stays.
    if (rt::Binding made =
            knob->bind(ctx, rt::ev::down, "startScroll", [this](rt::Event& e) { startScroll(e); }))
        m_startScroll = std::move(made);
    if (rt::Binding made =
            text->bind(ctx, rt::ev::wheel, "wheelScroll", [this](rt::Event& e) { wheelScroll(e); }))
        m_wheelScroll = std::move(made);
    // On the stage, since the pointer may have left the thumb when it is let go.
    if (auto* s = currentStage(m_clip))
        if (rt::Binding made =
                s->bind(ctx, rt::ev::up, "stopScroll", [this](rt::Event& e) { stopScroll(e); }))
            m_stopScroll = std::move(made);
}

void Detail::startScroll(rt::Event&) {
    auto* knob = thumb();
    if (!knob) return;
    // A width of 0 keeps the thumb on its vertical line; max() covers a thumb taller than its
    // track, where scrollArea is negative.
    m_clip.player().drag().start(*knob, rt::Rect::of(knob->x, 0, 0, std::max(0.0, scrollArea)));
    if (rt::Binding made = m_clip.bind(m_clip.player(), rt::ev::tick, "updateScroll",
                                       [this](rt::Event& e) { updateScroll(e); }))
        m_updateScroll = std::move(made);
}

void Detail::updateScroll(rt::Event&) {
    auto* text = story();
    auto* knob = thumb();
    if (!text || !knob || scrollArea <= 0) return;
    const double r = std::clamp(knob->y / scrollArea, 0.0, 1.0);
    const int lines = text->maxScrollV();
    text->setScrollV(1 + static_cast<int>(std::floor(r * (lines - 1))));
}

void Detail::stopScroll(rt::Event&) {
    // A release on the stage comes here with or without a drag of the thumb before it, hence the
    // test.
    if (auto* knob = thumb(); knob && m_clip.player().drag().dragged() == knob)
        m_clip.player().drag().stop();
    m_updateScroll.release();
}

void Detail::wheelScroll(rt::Event& e) {
    auto* text = story();
    auto* knob = thumb();
    if (!text) return;
    const int lines = text->maxScrollV();
    if (lines <= 1) return;
    const int line = std::clamp(text->scrollV() - e.delta, 1, lines);
    text->setScrollV(line);
    const double r = std::clamp(double(line - 1) / (lines - 1), 0.0, 1.0);
    if (knob) knob->y = r * scrollArea;
}

// ---- leaving -------------------------------------------------------------------------

void Detail::kembaliGaleri(rt::Event&) {
    // Done before the frame changes, while the thumb and the cover box can still be found by name.
    cleanupDetail();
    m_clip.gotoAndStop(2);
}

void Detail::cleanupDetail() {
    m_kembaliGaleri.release();
    if (auto* knob = thumb(); knob && m_clip.player().drag().dragged() == knob)
        m_clip.player().drag().stop();
    m_startScroll.release();
    m_wheelScroll.release();
    m_stopScroll.release();
    m_updateScroll.release();
    if (coverLoaderDetail) {
        unbindCoverLoader();
        // Forgetting the loader ends its load: a reply that still comes changes nothing.
        coverLoaderDetail.reset();
        emptyOut(coverBox());
    }
}

}  // namespace worksheet
