#include "worksheet/Gallery.h"

#include <QImage>
#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

#include "platform/assets/Library.h"
#include "platform/display/Widgets.h"
#include "worksheet/GalleryNet.h"
#include "worksheet/GalleryStory.h"
#include "worksheet/McLkpd.h"

namespace worksheet {

using nlohmann::json;

namespace {
constexpr double kSwipePx = 120;   // px a drag must pass to turn the page
constexpr double kDotStepPx = 25;  // px between two page dots
constexpr double kDotDimAlpha = 0.3;
constexpr double kCoverW = 120;   // px, a card's cover, stretched to this size
constexpr double kCoverH = 90;    // px
constexpr int kCoverKeepW = 180;  // px kept of a larger cover: half as much again as
constexpr int kCoverKeepH = 135;  // its shown size, sharp enough on a dense screen and
                                  // about 100 KB a card
constexpr int kCoverSmallW = 40;  // px of the copy kept for a page far from the one on
constexpr int kCoverSmallH = 30;  // show: about 5 KB a card
constexpr int kCoversAtOnce = 4;  // cover loads under way at most
constexpr int kNearPages = 2;     // pages either side of the one on show that hold their
                                  // covers as shown

rt::Stage* currentStage(const McLkpd& clip) {
    auto* r = clip.context();
    return r ? &r->stage() : nullptr;
}

void setText(rt::DisplayObject* card, const char* field, const std::string& text) {
    if (auto* t = dynamic_cast<rt::TextField*>(card ? card->childByName(field) : nullptr))
        t->setText(text);
}
}  // namespace

Gallery::~Gallery() {
    // The stage outlives the clip: its handlers must not reach a gallery that is gone.
    m_dragStop.release();
    m_onDragging.release();
}

rt::DisplayObject* Gallery::container() const {
    return m_clip.obj("mcpoint");
}
rt::DisplayObject* Gallery::dots() const {
    return m_clip.obj("mcDotContainer");
}

// The picture inside a card's cover holder, if the card has one.
rt::Bitmap* Gallery::coverPicture(Card& entry) {
    auto* holder = entry.card->childByName("imgCover");
    return holder && holder->numChildren() > 0
               ? dynamic_cast<rt::Bitmap*>(holder->children().front().get())
               : nullptr;
}

Gallery::Card* Gallery::cardOf(const rt::EventDispatcher* target) {
    for (auto& c : m_cards)
        if (c.card.get() == target) return &c;
    return nullptr;
}

// ---- start ---------------------------------------------------------------------------

void Gallery::frameScript() {
    marginX = 100;
    marginY = 40;
    gapX = 40;
    gapY = 40;
    col = 2;
    row = 2;
    cardW = 450;
    cardH = 140;
    startX = 0;
    containerX = 0;
    pageIndex = 0;
    totalPage = 0;
    if (m_clip.onStage()) {
        initGaleri();
    } else {
        // Bound already: the first binding stays.
        if (rt::Binding made = m_clip.bind(m_clip.player(), rt::ev::addedToStage, "initGaleri",
                                           [this](rt::Event&) { initGaleri(); }))
            m_initGaleri = std::move(made);
    }
}

void Gallery::initGaleri() {
    m_initGaleri.release();
    // Shown on another frame meanwhile, the clip has no gallery to start.
    if (!m_clip.onStage() || m_clip.currentFrame() != 2) return;
    pageWidth = m_clip.stage()->stageWidth();
    startGallery();
}

void Gallery::startGallery() {
    pageIndex = 0;
    if (auto* c = container()) c->x = 0;
    rt::Context& ctx = m_clip.player();
    // Each bound afresh: what was bound before goes first.
    if (auto* back = m_clip.obj("kembaliBtn")) {
        m_kembaliForm.release();
        m_kembaliForm =
            back->bind(ctx, rt::ev::tap, "kembaliForm", [this](rt::Event& e) { kembaliForm(e); });
    }
    if (auto* c = container()) {
        m_dragStart.release();
        m_dragStart =
            c->bind(ctx, rt::ev::down, "dragStart", [this](rt::Event& e) { dragStart(e); });
    }
    if (auto* s = currentStage(m_clip)) {
        m_dragStop.release();
        m_dragStop = s->bind(ctx, rt::ev::up, "dragStop", [this](rt::Event& e) { dragStop(e); });
    }
    loadCerita();
}

void Gallery::kembaliForm(rt::Event&) {
    cleanupGallery();
    m_clip.gotoAndStop(1);
}

// ---- the list ------------------------------------------------------------------------

void Gallery::loadCerita() {
    std::string url = m_clip.settings().serverBase + "/server_api/cerita/get_cerita.php";
    // A list still on its way is superseded by the new one.
    if (ceritaLoader) unbindList();
    ceritaLoader = net::newRequest(url);
    rt::Context& ctx = m_clip.player();
    m_listBindings[0] = ceritaLoader->bind(ctx, net::kComplete, "dataLoaded",
                                           [this](rt::Event& e) { dataLoaded(e); });
    m_listBindings[1] = ceritaLoader->bind(ctx, net::kIoError, "dataLoadError",
                                           [this](rt::Event& e) { dataLoadError(e); });
    // A refused connection (a certificate that fails its check) is a failure of the
    // list like any other.
    m_listBindings[2] = ceritaLoader->bind(ctx, net::kSecurityError, "dataLoadError",
                                           [this](rt::Event& e) { dataLoadError(e); });
    std::string error = net::start(m_clip.context(), ceritaLoader);
    if (!error.empty()) m_clip.log("Gagal mengambil data cerita: " + error);
}

void Gallery::unbindList() {
    for (rt::Binding& b : m_listBindings) b.release();
}

bool Gallery::fromOtherRequest(const rt::Event& e) const {
    return e.currentTarget && e.currentTarget != ceritaLoader.get();
}

void Gallery::dataLoaded(rt::Event& e) {
    if (fromOtherRequest(e)) return;
    if (ceritaLoader) unbindList();
    net::Parsed parsed = net::parse(e.text);
    if (!parsed.ok) {
        m_clip.log("JSON get_cerita tidak valid: " + parsed.error);
        return;
    }
    if (!parsed.value.is_array()) {
        m_clip.log("Data cerita kosong.");
        return;
    }
    clearCards();
    // Each story moves into its card: the list and the cards' copies are never held at once.
    json& list = parsed.value;
    m_cards.reserve(list.size());
    for (size_t i = 0; i < list.size(); ++i) buatCard(std::move(list[i]), static_cast<int>(i));
    const int perPage = col * row;
    totalPage = static_cast<int>((list.size() + perPage - 1) / perPage);
    pageIndex = 0;
    if (auto* c = container()) c->x = 0;
    buatDot(totalPage);
    showPagesInView();
}

void Gallery::dataLoadError(rt::Event& e) {
    if (fromOtherRequest(e)) return;
    if (ceritaLoader) unbindList();
    m_clip.log("Gagal mengambil data cerita: " + e.text);
}

// ---- cards ---------------------------------------------------------------------------

void Gallery::buatCard(json story, int i) {
    auto* lib = m_clip.context() ? m_clip.context()->library() : nullptr;
    auto* into = container();
    if (!lib || !into) return;
    auto card = lib->make("mcCard");
    const int perPage = col * row;
    const int p = i / perPage, k = i % perPage, c = k % col, r = k / col;
    card->x = p * pageWidth + marginX + c * (cardW + gapX);
    card->y = marginY + r * (cardH + gapY);
    setText(card.get(), "txtJudul", storyText(story, "judul_cerita"));
    setText(card.get(), "txtSekolah", storyText(story, "nama_sekolah"));
    setText(card.get(), "txtKelompok", storyText(story, "nama_kelompok"));

    Card entry;
    entry.card = card;
    CoverAddress cover = coverAddress(m_clip.settings().serverBase, story);
    if (story.is_object()) entry.dataCerita = std::move(story);
    entry.coverUrl = cover.url;
    auto* holder = card->childByName("imgCover");
    if (holder)
        while (holder->numChildren() > 0) holder->removeChild(holder->children().back().get());
    if (!cover.refusal.empty()) {
        m_clip.log("Cover gagal dimuat: " + cover.refusal);
    } else if (holder) {
        holder->addChild(std::make_shared<rt::Bitmap>());
    }
    entry.tap = card->bind(m_clip.player(), rt::ev::tap, "bukaDetail",
                           [this](rt::Event& e) { bukaDetail(e); });
    // The page in view and its neighbours are drawn; the others wait until paged to.
    card->visible = p >= m_firstShown && p <= m_lastShown;
    m_cards.push_back(std::move(entry));
    into->addChild(card);
    card->setWidth(cardW);
    card->setHeight(cardH);
    // Its cover loads now when its turn has come, later otherwise.
    m_scan = std::min(m_scan, std::abs(p - m_centre));
    pumpCovers();
}

void Gallery::coverLoaded(rt::Event& e) {
    auto it = m_loading.find(e.currentTarget);
    if (it == m_loading.end()) return;
    const int index = it->second;
    m_loading.erase(it);
    Card& entry = m_cards[index];
    entry.loaderError.release();
    entry.loaderComplete.release();
    // The loader holds the picture as it came; only the card's copy is kept.
    entry.loader.reset();
    --m_coversUnderWay;
    const Card::Cover got = entry.loading;
    entry.loading = Card::Cover::None;
    auto* image = std::any_cast<std::shared_ptr<const QImage>>(&e.data);
    rt::Bitmap* picture = coverPicture(entry);
    if (image && *image && !(*image)->isNull() && picture) {
        const QImage& full = **image;
        const int w = got == Card::Cover::Small ? kCoverSmallW : kCoverKeepW;
        const int h = got == Card::Cover::Small ? kCoverSmallH : kCoverKeepH;
        // Decoded to that size already, unless it came from elsewhere.
        if (full.width() > w || full.height() > h)
            picture->image = std::make_shared<const QImage>(
                full.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        else
            picture->image = *image;
        picture->setWidth(kCoverW);
        picture->setHeight(kCoverH);
        entry.cover = got;
        // Its page went far from the one on show while it loaded.
        if (entry.cover == Card::Cover::Shown && wantedCover(index) == Card::Cover::Small)
            keepSmall(entry);
    }
    // Its page came near while a small copy loaded: it is loaded again.
    const int page = index / (col * row);
    if (needsCover(index)) m_scan = std::min(m_scan, std::abs(page - m_centre));
    pumpCovers();
}

void Gallery::coverError(rt::Event& e) {
    m_clip.log("Cover gagal dimuat: " + e.text);
    auto it = m_loading.find(e.currentTarget);
    if (it == m_loading.end()) return;
    Card& entry = m_cards[it->second];
    m_loading.erase(it);
    entry.loaderError.release();
    entry.loaderComplete.release();
    entry.loader.reset();
    entry.loading = Card::Cover::None;
    entry.failed = true;
    --m_coversUnderWay;
    pumpCovers();
}

int Gallery::pageCount() const {
    const int perPage = col * row;
    return perPage > 0 ? static_cast<int>((m_cards.size() + perPage - 1) / perPage) : 0;
}

Gallery::Card::Cover Gallery::wantedCover(int i) const {
    const int page = i / (col * row);
    return std::abs(page - m_centre) <= kNearPages ? Card::Cover::Shown : Card::Cover::Small;
}

bool Gallery::needsCover(int i) const {
    const Card& c = m_cards[i];
    return !c.loader && !c.failed && !c.coverUrl.empty() && c.cover < wantedCover(i);
}

int Gallery::nextCover() {
    const int perPage = col * row;
    const int pages = pageCount();
    const int cards = static_cast<int>(m_cards.size());
    for (;; ++m_scan) {
        const int after = m_centre + m_scan, before = m_centre - m_scan;
        if (after >= pages && before < 0) return -1;
        // The page after before the page before: the pupil drags forward first.
        for (int side = 0; side < (m_scan == 0 ? 1 : 2); ++side) {
            const int p = side == 0 ? after : before;
            if (p < 0 || p >= pages) continue;
            for (int i = p * perPage; i < std::min((p + 1) * perPage, cards); ++i)
                if (needsCover(i)) return i;
        }
    }
}

void Gallery::pumpCovers() {
    // A load that fails as it starts reports from inside startCover: it ends here.
    if (m_pumping) return;
    m_pumping = true;
    while (m_coversUnderWay < kCoversAtOnce) {
        const int i = nextCover();
        if (i < 0) break;
        startCover(i);
    }
    m_pumping = false;
}

void Gallery::startCover(int i) {
    Card& entry = m_cards[i];
    entry.loading = wantedCover(i);
    entry.loader = net::newImageLoader(m_clip.context());
    rt::Context& ctx = m_clip.player();
    entry.loaderError = entry.loader->bind(ctx, net::kIoError, "coverError",
                                           [this](rt::Event& e) { coverError(e); });
    entry.loaderComplete = entry.loader->bind(ctx, net::kComplete, "coverLoaded",
                                              [this](rt::Event& e) { coverLoaded(e); });
    m_loading[entry.loader.get()] = i;
    ++m_coversUnderWay;
    const bool small = entry.loading == Card::Cover::Small;
    rt::DecodeFit fit{small ? QSize(kCoverSmallW, kCoverSmallH) : QSize(kCoverKeepW, kCoverKeepH),
                      Qt::IgnoreAspectRatio};
    auto loader = entry.loader;  // entry may be reset by a failure reported at once
    net::startImage(loader, entry.coverUrl, fit, coverFolder(m_clip.settings().serverBase));
}

void Gallery::keepSmall(Card& entry) {
    rt::Bitmap* picture = coverPicture(entry);
    if (!picture || !picture->image) return;
    picture->image = std::make_shared<const QImage>(picture->image->scaled(
        kCoverSmallW, kCoverSmallH, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    picture->setWidth(kCoverW);
    picture->setHeight(kCoverH);
    entry.cover = Card::Cover::Small;
}

void Gallery::recentre(int page) {
    if (page == m_centre) return;
    const int old = m_centre;
    m_centre = page;
    m_scan = 0;
    const int perPage = col * row;
    const int cards = static_cast<int>(m_cards.size());
    for (int p = std::max(0, old - kNearPages); p <= old + kNearPages; ++p) {
        if (std::abs(p - m_centre) <= kNearPages) continue;
        for (int i = p * perPage; i < std::min((p + 1) * perPage, cards); ++i)
            if (m_cards[i].cover == Card::Cover::Shown) keepSmall(m_cards[i]);
    }
    pumpCovers();
}

// ---- dots ----------------------------------------------------------------------------

void Gallery::buatDot(int n) {
    auto* lib = m_clip.context() ? m_clip.context()->library() : nullptr;
    auto* into = dots();
    if (!lib || !into) return;
    while (into->numChildren() > 0) into->removeChild(into->children().back().get());
    for (int k = 0; k < n; ++k) {
        auto dot = lib->make("mcDot");
        dot->x = kDotStepPx * k;
        dot->alpha = kDotDimAlpha;
        into->addChild(dot);
    }
    if (n > 0) updateDot(0);
}

void Gallery::updateDot(int p) {
    auto* into = dots();
    if (!into) return;
    for (auto& d : into->children()) d->alpha = kDotDimAlpha;
    if (p >= 0 && p < into->numChildren()) into->children()[p]->alpha = 1;
}

// ---- paging --------------------------------------------------------------------------

void Gallery::dragStart(rt::Event& e) {
    m_swiped = false;
    auto* c = container();
    auto* s = currentStage(m_clip);
    if (!m_clip.onStage() || !c || !s) return;
    startX = m_clip.globalToLocal({e.stageX, e.stageY}).x;
    containerX = c->x;
    m_dragging = true;
    // Bound already: the first binding stays.
    if (rt::Binding made = s->bind(m_clip.player(), rt::ev::move, "dragging",
                                   [this](rt::Event& ev) { dragging(ev); }))
        m_onDragging = std::move(made);
}

void Gallery::dragging(rt::Event& e) {
    auto* c = container();
    if (!c) return;
    c->x = containerX + (m_clip.globalToLocal({e.stageX, e.stageY}).x - startX);
    showPagesInView();
}

void Gallery::dragStop(rt::Event&) {
    m_onDragging.release();
    if (!m_dragging) return;
    m_dragging = false;
    auto* c = container();
    if (!c) return;
    const double d = c->x - containerX;
    m_swiped = std::abs(d) > kSwipePx;
    if (d < -kSwipePx && pageIndex < totalPage - 1)
        ++pageIndex;
    else if (d > kSwipePx && pageIndex > 0)
        --pageIndex;
    slideTo(pageIndex);
}

void Gallery::slideTo(int p) {
    if (auto* c = container()) c->x = -p * pageWidth;
    updateDot(p);
    showPagesInView();
    recentre(p);
}

std::pair<int, int> Gallery::pagesAround(double x) const {
    if (pageWidth <= 0) return {0, std::numeric_limits<int>::max()};
    // The page under the clip's origin, and one page either side of the view.
    const int under = static_cast<int>(std::floor(-x / pageWidth));
    return {std::max(0, under - 1), under + 2};
}

void Gallery::showPagesInView() {
    auto* c = container();
    if (!c) return;
    const int perPage = col * row;
    const int pages = static_cast<int>((m_cards.size() + perPage - 1) / perPage);
    auto [first, last] = pagesAround(c->x);
    auto setPage = [&](int p, bool shown) {
        const int end = std::min<int>((p + 1) * perPage, static_cast<int>(m_cards.size()));
        for (int i = p * perPage; i < end; ++i) m_cards[i].card->visible = shown;
    };
    for (int p = m_firstShown; p <= std::min(m_lastShown, pages - 1); ++p)
        if (p < first || p > last) setPage(p, false);
    for (int p = first; p <= std::min(last, pages - 1); ++p)
        if (p < m_firstShown || p > m_lastShown) setPage(p, true);
    m_firstShown = first;
    m_lastShown = last;
}

void Gallery::bukaDetail(rt::Event& e) {
    // The release before this tap ended a swipe: it turned the page, it opens nothing.
    if (m_swiped) return;
    Card* entry = cardOf(e.currentTarget);
    if (!entry || !entry->dataCerita) return;
    m_clip.dataDetail = entry->dataCerita;
    cleanupGallery();
    m_clip.gotoAndStop(3);
}

// ---- clean-up ------------------------------------------------------------------------

void Gallery::clearCards() {
    // The loads of cards gone before that have ended.
    std::erase_if(m_leftover, [](const Leftover& l) { return !l.complete.bound(); });
    for (auto& entry : m_cards) {
        entry.tap.release();
        // A cover still on its way lands nowhere, but its load counts until it ends.
        if (entry.loader) {
            auto* l = entry.loader.get();
            entry.loaderError.release();
            entry.loaderComplete.release();
            auto ended = [this, l](rt::Event&) {
                // Let go of, not forgotten: the loader is running this handler.
                for (Leftover& left : m_leftover)
                    if (left.loader.get() == l) {
                        left.error.release();
                        left.complete.release();
                    }
                --m_coversUnderWay;
                pumpCovers();
            };
            rt::Context& ctx = m_clip.player();
            Leftover left{std::move(entry.loader), {}, {}};
            left.error = l->bind(ctx, net::kIoError, "coverDropped", ended);
            left.complete = l->bind(ctx, net::kComplete, "coverDropped", ended);
            m_leftover.push_back(std::move(left));
        }
    }
    // The last card first: each leaves the end of the container's children, which costs
    // nothing to take away (from the front, the rest would move up, for every card).
    for (auto it = m_cards.rbegin(); it != m_cards.rend(); ++it) it->card->removeFromParent();
    m_cards.clear();
    m_loading.clear();
    m_centre = 0;
    m_scan = 0;
    m_dragging = false;
    // The next cards are drawn around the page that the container shows now.
    auto* c = container();
    std::tie(m_firstShown, m_lastShown) = pagesAround(c ? c->x : 0);
}

void Gallery::removeSwipe() {
    m_dragStop.release();
    m_onDragging.release();
    m_dragStart.release();
    m_dragging = false;
}

void Gallery::cleanupGallery() {
    removeSwipe();
    m_kembaliForm.release();
    if (ceritaLoader) {
        unbindList();
        ceritaLoader.reset();
    }
    clearCards();
}

}  // namespace worksheet
