#pragma once

#include <array>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/Events.h"
#include "platform/display/DisplayObject.h"

namespace rt {
class Bitmap;
}

namespace worksheet {

class McLkpd;

// Frame 2: the gallery of stories in pages of cards. The list is loaded from the server
// each time the frame is shown; four cards a page, paged by dragging sideways, with a
// row of page dots; a tap on a card opens its story on frame 3.
class Gallery {
public:
    explicit Gallery(McLkpd& clip) : m_clip(clip) {}
    ~Gallery();
    // Its handlers reach into it: it stays where it is made.
    Gallery(const Gallery&) = delete;
    Gallery& operator=(const Gallery&) = delete;
    Gallery(Gallery&&) = delete;
    Gallery& operator=(Gallery&&) = delete;

    // The frame's script, after the clip has stopped on the frame.
    void frameScript();

    // The layout, set by each showing of the frame.
    double marginX = 100;  // px, a page's left edge to its first column
    double marginY = 40;   // px, the container's top to the first row
    double gapX = 40;      // px between the two columns
    double gapY = 40;      // px between the two rows
    int col = 2;           // cards in a row
    int row = 2;           // rows on a page
    double cardW = 450;    // px
    double cardH = 140;    // px
    double pageWidth = 0;  // px, the stage's width when the gallery starts
    // The drag: the pointer's x (clip coordinates) and the container's x at the press.
    double startX = 0;      // px
    double containerX = 0;  // px
    int pageIndex = 0;      // the page on show, from 0
    int totalPage = 0;      // ceil(stories / 4) once the list has arrived
    // The list request under way, or none.
    std::shared_ptr<rt::EventDispatcher> ceritaLoader;

    // Start.
    void initGaleri();
    void startGallery();
    void kembaliForm(rt::Event& tap);
    // The list.
    void loadCerita();
    void dataLoaded(rt::Event& complete);
    void dataLoadError(rt::Event& failure);
    // Cards and covers.
    void buatCard(nlohmann::json story, int index);
    void coverLoaded(rt::Event& complete);
    void coverError(rt::Event& failure);
    // Page dots.
    void buatDot(int count);
    void updateDot(int page);
    // Paging.
    void dragStart(rt::Event& press);
    void dragging(rt::Event& move);
    void dragStop(rt::Event& release);
    void slideTo(int page);
    void bukaDetail(rt::Event& tap);
    // Clean-up, before the clip leaves the frame.
    void clearCards();
    void removeSwipe();
    void cleanupGallery();

    // What the cards hold (for tests and the driver): one entry a card, in order.
    struct Card {
        std::shared_ptr<rt::DisplayObject> card;
        // The card's story; none for a list element that is not an object.
        std::optional<nlohmann::json> dataCerita;
        std::string coverUrl;  // empty when the cover was refused
        // The cover's load under way, or none.
        std::shared_ptr<rt::EventDispatcher> loader;
        // The copy of the cover held: none yet, a small one (the card's page is far from
        // the one on show) or the one kept for showing. A failed load is not tried again.
        enum class Cover { None, Small, Shown };
        Cover cover = Cover::None;
        Cover loading = Cover::None;  // the copy the load under way decodes to
        bool failed = false;
        // `bukaDetail` on the card; `coverError` and `coverLoaded` on the loader.
        rt::Binding tap, loaderError, loaderComplete;
    };
    const std::vector<Card>& cards() const { return m_cards; }

private:
    rt::DisplayObject* container() const;
    rt::DisplayObject* dots() const;
    std::shared_ptr<rt::DisplayObject> stage() const;
    Card* cardOf(const rt::EventDispatcher* target);
    static rt::Bitmap* coverPicture(Card& entry);
    // Lets go of the list request's handlers.
    void unbindList();
    // A report of a list request that is no longer the one under way.
    bool fromOtherRequest(const rt::Event& e) const;
    // Only the pages in view and their neighbours are drawn: a list of a thousand stories
    // would otherwise draw every card on each frame.
    void showPagesInView();
    // The pages drawn while the container stands at `x`: first and last.
    std::pair<int, int> pagesAround(double x) const;
    int pageCount() const;

    // Covers are loaded a few at a time in the order the pupil meets them: the page on
    // show, then its neighbours, then the others outwards. The pages near the one on
    // show hold their covers as shown; the others a small copy, until they come near.
    void pumpCovers();
    int nextCover();  // the card whose cover is to load next, or -1
    bool needsCover(int card) const;
    Card::Cover wantedCover(int card) const;
    void startCover(int card);
    void keepSmall(Card& card);
    // The page on show changed: the order and the copies held follow it.
    void recentre(int page);

    int m_coversUnderWay = 0;  // of these cards and of cards gone since
    int m_centre = 0;          // the page the covers' order starts from
    int m_scan = 0;            // no cover waits on the pages closer than this to m_centre
    bool m_pumping = false;
    std::unordered_map<const rt::EventDispatcher*, int> m_loading;  // loader -> card
    // Loads of cards gone that are still under way: they count until they end
    // (`coverDropped` on ioError and complete).
    struct Leftover {
        std::shared_ptr<rt::EventDispatcher> loader;
        rt::Binding error, complete;
    };
    std::vector<Leftover> m_leftover;
    // The handler `initGaleri`, the back button's, the container's press, the stage's
    // release and move, the list request's three (complete, ioError, securityError).
    rt::Binding m_initGaleri, m_kembaliForm, m_dragStart, m_dragStop, m_onDragging;
    std::array<rt::Binding, 3> m_listBindings;

    McLkpd& m_clip;
    std::vector<Card> m_cards;
    // A press on the cards began the drag now running.
    bool m_dragging = false;
    // The release just seen ended a drag of more than 120 px: the tap that follows it on
    // the same card opens nothing.
    bool m_swiped = false;
    int m_firstShown = 0;  // pages drawn: m_firstShown .. m_lastShown
    int m_lastShown = -1;
};

}  // namespace worksheet
