#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Events.h"
#include "platform/display/DisplayObject.h"

namespace worksheet {

class McLkpd;

// Frame 2: the gallery of stories in pages of cards. The list is loaded from the server
// each time the frame is shown; four cards a page, paged by dragging sideways, with a
// row of page dots; a tap on a card opens its story on frame 3.
class Gallery {
public:
    explicit Gallery(McLkpd& clip) : m_clip(clip) {}
    ~Gallery();
    Gallery(const Gallery&) = delete;
    Gallery& operator=(const Gallery&) = delete;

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
    void buatCard(const nlohmann::json& story, int index);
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
        std::shared_ptr<rt::EventDispatcher> loader;
    };
    const std::vector<Card>& cards() const { return m_cards; }

private:
    rt::DisplayObject* container() const;
    rt::DisplayObject* dots() const;
    std::shared_ptr<rt::DisplayObject> stage() const;
    Card* cardOf(const rt::EventDispatcher* target);
    // A report of a list request that is no longer the one under way.
    bool fromOtherRequest(const rt::Event& e) const;
    // Only the pages in view and their neighbours are drawn: a list of a thousand stories
    // would otherwise draw every card on each frame.
    void showPagesInView();
    // The pages drawn while the container stands at `x`: first and last.
    std::pair<int, int> pagesAround(double x) const;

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
