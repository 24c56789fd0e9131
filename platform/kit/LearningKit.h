#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/Clip.h"

namespace rt {

// The learning-media kit placed on the root: it connects to its own online database with
// the app's application code, takes taps on buttons registered with it, and shows its
// confirm-and-close popup. It draws nothing of its own. It works in the player `ctx`
// (its trace, its library and stage; closing it); with none, it only keeps what it is
// handed.
class LearningKit : public Sprite {
public:
    explicit LearningKit(Context* ctx);

    // Hands over the application code; returns at once and reports nothing back.
    void connect(const std::string& appCode);
    bool ready() const { return m_ready; }
    // The code handed to the last connect (kept by the kit, never traced).
    const std::string& appCode() const { return m_appCode; }

    // Binds the kit's own tap handler, known as `handlerName`, to the child of `root`
    // with that instance name; a tap calls `handler` unless a popup of the kit is open.
    // The kit keeps the binding: it is released when the kit goes.
    void registerButton(DisplayObject& root, const std::string& instanceName,
                        const std::string& handlerName, std::function<void()> handler);

    // Shows an instance of the library clip `clipName` with `title` in its judulTxt and
    // `message` in its pesanTxt; either of its buttons okBtn and noBtn dismisses it, and
    // the app closes once it has gone. Does nothing while a popup of the kit is open.
    void showConfirmClose(const std::string& clipName, const std::string& title,
                          const std::string& message);
    bool popupOpen() const { return m_popup != nullptr; }

    void enteredStage() override;

    static constexpr int kPopTicks = 8;  // length of the pop-in and pop-out, in ticks

private:
    void dismiss();
    void animate();
    std::weak_ptr<LearningKit> weakKit();
    std::weak_ptr<Context*> m_ctx;
    bool m_ready = false;
    std::string m_appCode;
    std::shared_ptr<DisplayObject> m_popup;
    std::vector<Binding> m_buttons;       // the taps of the buttons registered
    std::vector<Binding> m_popupButtons;  // its okBtn and noBtn
    Binding m_motion;                     // the pop-in or pop-out under way
    bool m_closingPopup = false;
    int m_animTick = 0;
};

}  // namespace rt
