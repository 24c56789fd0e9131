#include "platform/kit/LearningKit.h"

#include <algorithm>

#include "platform/assets/Library.h"
#include "platform/display/Widgets.h"
#include "platform/runtime/Runtime.h"

namespace rt {

LearningKit::LearningKit() {
    mouseEnabled = false;
    mouseChildren = false;
}

void LearningKit::enteredStage() {
    Sprite::enteredStage();
    m_ready = true;
}

void LearningKit::connect(const std::string& appCode) {
    // The kit keeps its database to itself; the app neither waits for nor hears of it.
    m_connectRequested = !appCode.empty();
    m_appCode = appCode;
    if (auto* r = Runtime::current()) r->trace({{"ev", "kit"}, {"op", "connect"}});
}

void LearningKit::registerButton(DisplayObject& root, const std::string& instanceName,
                                 const std::string& handlerName, std::function<void()> handler) {
    DisplayObject* button = root.childByName(instanceName);
    if (!button) return;
    std::weak_ptr<DisplayObject> self = weak_from_this();
    button->bind(ev::tap, handlerName, [self, handler](Event&) {
        auto kit = std::static_pointer_cast<LearningKit>(self.lock());
        if (!kit || kit->popupOpen()) return;
        handler();
    });
}

void LearningKit::showConfirmClose(const std::string& clipName, const std::string& title,
                                   const std::string& message) {
    auto* r = Runtime::current();
    if (!r || m_popup || !r->library()) return;
    m_popup = r->library()->make(clipName);
    auto& popup = *m_popup;
    if (auto* t = dynamic_cast<TextField*>(popup.childByName("judulTxt"))) t->setText(title);
    if (auto* t = dynamic_cast<TextField*>(popup.childByName("pesanTxt"))) t->setText(message);
    Stage& stage = r->stage();
    stage.addChild(m_popup);
    Rect b = popup.getBounds(&popup);
    double cx = b.valid ? b.x + b.w / 2 : 0, cy = b.valid ? b.y + b.h / 2 : 0;
    popup.x = stage.stageWidth() / 2 - cx;
    popup.y = stage.stageHeight() / 2 - cy;
    for (const char* name : {"okBtn", "noBtn"})
        if (auto* btn = popup.childByName(name))
            btn->bind(ev::tap, "kitPopupButton", [this](Event&) { dismiss(); });
    // Pop in: grow from 0.7 about the popup's centre while fading in.
    m_closingPopup = false;
    m_animTick = 0;
    double baseX = popup.x, baseY = popup.y;
    auto step = [this, cx, cy, baseX, baseY](Event&) {
        if (!m_popup) return;
        ++m_animTick;
        double p = std::min(1.0, double(m_animTick) / kPopTicks);
        double s = m_closingPopup ? 1.0 - 0.3 * p : 0.7 + 0.3 * p;
        m_popup->alpha = m_closingPopup ? 1.0 - p : p;
        m_popup->scaleX = m_popup->scaleY = s;
        m_popup->x = baseX + cx * (1 - s);
        m_popup->y = baseY + cy * (1 - s);
        if (m_closingPopup && p >= 1.0) {
            auto gone = m_popup;
            gone->unbind(ev::tick, "kitPopupMotion");
            gone->removeFromParent();
            m_popup.reset();
            if (auto* rt = Runtime::current()) rt->quit();
        } else if (!m_closingPopup && p >= 1.0) {
            m_popup->unbind(ev::tick, "kitPopupMotion");
        }
    };
    popup.alpha = 0;
    popup.bind(ev::tick, "kitPopupMotion", step);
}

void LearningKit::dismiss() {
    if (!m_popup || m_closingPopup) return;
    for (const char* name : {"okBtn", "noBtn"})
        if (auto* btn = m_popup->childByName(name)) btn->unbind(ev::tap, "kitPopupButton");
    m_closingPopup = true;
    m_animTick = 0;
    Rect b = m_popup->getBounds(m_popup.get());
    (void)b;
    // Restart the motion from the popup's present place, this time shrinking away.
    auto* popup = m_popup.get();
    popup->unbind(ev::tick, "kitPopupMotion");
    double cx = b.valid ? b.x + b.w / 2 : 0, cy = b.valid ? b.y + b.h / 2 : 0;
    double baseX = popup->x - cx * (1 - popup->scaleX), baseY = popup->y - cy * (1 - popup->scaleY);
    popup->bind(ev::tick, "kitPopupMotion", [this, cx, cy, baseX, baseY](Event&) {
        if (!m_popup) return;
        ++m_animTick;
        double p = std::min(1.0, double(m_animTick) / kPopTicks);
        double s = 1.0 - 0.3 * p;
        m_popup->alpha = 1.0 - p;
        m_popup->scaleX = m_popup->scaleY = s;
        m_popup->x = baseX + cx * (1 - s);
        m_popup->y = baseY + cy * (1 - s);
        if (p >= 1.0) {
            auto gone = m_popup;
            gone->unbind(ev::tick, "kitPopupMotion");
            gone->removeFromParent();
            m_popup.reset();
            if (auto* rt = Runtime::current()) rt->quit();
        }
    });
}

}  // namespace rt
