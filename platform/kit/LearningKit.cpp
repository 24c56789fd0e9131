/*
 * Taps on buttons found by name run the app's handlers, except while the kit's popup is open. The
 * popup is built from a library clip, centred on the stage and popped in over several ticks; a tap
 * on one of its buttons runs the same motion backwards, and the last tick removes it and quits the
 * player. The player is reached through a weak handle looked up at each use, so a kit without one
 * skips that work.
 */
#include "platform/kit/LearningKit.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/assets/Library.h"
#include "platform/display/Widgets.h"

namespace rt {

LearningKit::LearningKit(Context* ctx) {
    if (ctx) m_ctx = ctx->handle();
    mouseEnabled = false;
    mouseChildren = false;
}

// The kit must already be owned by a shared_ptr, or shared_from_this throws; this rules out a call
// from the constructor.
std::weak_ptr<LearningKit> LearningKit::weakKit() {
    return std::static_pointer_cast<LearningKit>(shared_from_this());
}

void LearningKit::enteredStage() {
    Sprite::enteredStage();
    m_ready = true;
}

void LearningKit::connect(const std::string& appCode) {
    // The kit keeps its database to itself; the app neither waits for nor hears of it.
    m_appCode = appCode;
    if (auto* r = Context::of(m_ctx)) r->trace({{"ev", "kit"}, {"op", "connect"}});
}

void LearningKit::registerButton(DisplayObject& root, const std::string& instanceName,
                                 const std::string& handlerName, std::function<void()> handler) {
    DisplayObject* button = root.childByName(instanceName);
    Context* ctx = Context::of(m_ctx);
    if (!button || !ctx) return;
    // The buttons of screens left are gone, and their bindings with them.
    std::erase_if(m_buttons, [](const Binding& b) { return !b.bound(); });
    // Captured weakly, so the tap handler neither keeps the kit alive nor calls the app once the
    // kit is gone.
    std::weak_ptr<DisplayObject> self = weak_from_this();
    m_buttons.push_back(button->bind(*ctx, ev::tap, handlerName, [self, handler](Event&) {
        auto kit = std::static_pointer_cast<LearningKit>(self.lock());
        if (!kit || kit->popupOpen()) return;
        handler();
    }));
}

void LearningKit::showConfirmClose(const std::string& clipName, const std::string& title,
                                   const std::string& message) {
    Context* r = Context::of(m_ctx);
    if (!r || m_popup || !r->library()) return;
    m_popup = r->library()->make(clipName);
    auto& popup = *m_popup;
    if (auto* t = dynamic_cast<TextField*>(popup.childByName("judulTxt"))) t->setText(title);
    if (auto* t = dynamic_cast<TextField*>(popup.childByName("pesanTxt"))) t->setText(message);
    Stage& stage = r->stage();
    stage.addChild(m_popup);
    // The clip's origin need not be its middle, so the centre of its bounds is subtracted. On a
    // stage 800 wide, bounds starting at -50 and 300 wide give cx = 100 and x = 300.
    Rect b = popup.getBounds(&popup);
    double cx = b.valid ? b.x + b.w / 2 : 0, cy = b.valid ? b.y + b.h / 2 : 0;
    popup.x = stage.stageWidth() / 2 - cx;
    popup.y = stage.stageHeight() / 2 - cy;
    m_popupButtons.clear();
    for (const char* name : {"okBtn", "noBtn"})
        if (auto* btn = popup.childByName(name))
            m_popupButtons.push_back(
                btn->bind(*r, ev::tap, "kitPopupButton", [self = weakKit()](Event&) {
                    if (auto kit = self.lock()) kit->dismiss();
                }));
    m_closingPopup = false;
    popup.alpha = 0;
    animate();
}

void LearningKit::dismiss() {
    // The popup stays set until the pop-out ends, so the flag is what keeps a second dismissal
    // from starting the motion over.
    if (!m_popup || m_closingPopup) return;
    m_popupButtons.clear();
    m_closingPopup = true;
    animate();
}

void LearningKit::animate() {
    // Pops in by growing from 0.7 about the popup's centre while fading in, and out by
    // shrinking back while fading out; the app closes once it has gone.
    DisplayObject* popup = m_popup.get();
    Rect b = popup->getBounds(popup);
    double cx = b.valid ? b.x + b.w / 2 : 0, cy = b.valid ? b.y + b.h / 2 : 0;
    // The position the popup would have at scale 1. With cx = 100, scale 0.7 and x = 330 the base
    // is 300, so a dismissal during the pop-in still shrinks about the same centre.
    double baseX = popup->x - cx * (1 - popup->scaleX);
    double baseY = popup->y - cy * (1 - popup->scaleY);
    m_animTick = 0;
    m_motion.release();
    Context* ctx = Context::of(m_ctx);
    if (!ctx) return;
    auto motion = [self = weakKit(), cx, cy, baseX, baseY](Event&) {
        auto kit = self.lock();
        if (!kit || !kit->m_popup) return;
        DisplayObject& o = *kit->m_popup;
        bool closing = kit->m_closingPopup;
        // Tick 4 of 8 gives p = 0.5, which means scale 0.85 and alpha 0.5 in either direction.
        double p = std::min(1.0, double(++kit->m_animTick) / kPopTicks);
        double s = closing ? 1.0 - 0.3 * p : 0.7 + 0.3 * p;
        o.alpha = closing ? 1.0 - p : p;
        o.scaleX = o.scaleY = s;
        o.x = baseX + cx * (1 - s);
        o.y = baseY + cy * (1 - s);
        if (p < 1.0) return;
        kit->m_motion.release();
        if (!closing) return;
        // Moving it out makes popupOpen() false before the quit, while the local pointer keeps the
        // popup alive through its removal.
        auto gone = std::move(kit->m_popup);
        gone->removeFromParent();
        if (auto* r = Context::of(kit->m_ctx)) r->quit();
    };
    m_motion = popup->bind(*ctx, ev::tick, "kitPopupMotion", motion);
}

}  // namespace rt
