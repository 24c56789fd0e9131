#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>

#include "platform/core/Events.h"

namespace rt {
class TextField;
class DisplayObject;
}  // namespace rt

namespace worksheet {

class McLkpd;

// Frame 3: one story shown whole, its text scrolled by lines with a scroll bar (its thumb
// dragged, or the mouse wheel over the text).
class Detail {
public:
    explicit Detail(McLkpd& clip) : m_clip(clip) {}
    ~Detail();
    // Its handlers reach into it: it stays where it is made.
    Detail(const Detail&) = delete;
    Detail& operator=(const Detail&) = delete;
    Detail(Detail&&) = delete;
    Detail& operator=(Detail&&) = delete;

    // The frame's script, after the clip has stopped on the frame.
    void frameScript();

    // The story on show: the view's own copy of the story picked in the gallery.
    std::optional<nlohmann::json> detail;
    // The loader of the cover on show, or none.
    std::shared_ptr<rt::EventDispatcher> coverLoaderDetail;
    // px, the thumb's travel: the track's height less the thumb's.
    double scrollArea = 0;

    void tampilkanDetail();
    void loadCoverDetail();
    void coverDetailLoaded(rt::Event& complete);
    void coverDetailsError(rt::Event& failure);
    void setupScroll();
    void startScroll(rt::Event& press);
    void updateScroll(rt::Event& tick);
    void stopScroll(rt::Event& release);
    void wheelScroll(rt::Event& wheel);
    void kembaliGaleri(rt::Event& tap);
    void cleanupDetail();

private:
    rt::TextField* story() const;
    rt::DisplayObject* track() const;
    rt::DisplayObject* thumb() const;
    rt::DisplayObject* coverBox() const;
    void unbindCoverLoader();

    McLkpd& m_clip;
    rt::Binding m_kembaliGaleri;
    // The cover's load: complete, ioError.
    rt::Binding m_coverLoaded, m_coverError;
    // The scroll bar: the thumb's press, the text's wheel, the stage's release, the
    // clip's tick while the thumb is dragged.
    rt::Binding m_startScroll, m_wheelScroll, m_stopScroll, m_updateScroll;
};

}  // namespace worksheet
