#include "worksheet/McLkpd.h"

#include <stdexcept>

#include "app/SendPopup.h"
#include "platform/assets/Library.h"
#include "worksheet/Compose.h"
#include "worksheet/Detail.h"
#include "worksheet/Gallery.h"

namespace worksheet {

McLkpd::McLkpd(lesson::Settings settings) : m_settings(std::move(settings)) {
    m_compose = std::make_unique<Compose>(*this);
    m_gallery = std::make_unique<Gallery>(*this);
    m_detail = std::make_unique<Detail>(*this);
    // Each frame's script first stops the clip on its own frame; no code of the clip plays
    // the timeline.
    addFrameScript(1, [this] {
        stop();
        m_compose->frameScript();
    });
    addFrameScript(2, [this] {
        stop();
        m_gallery->frameScript();
    });
    addFrameScript(3, [this] {
        stop();
        m_detail->frameScript();
    });
    setCleanup(2, [this] { m_gallery->cleanupGallery(); });
    setCleanup(3, [this] { m_detail->cleanupDetail(); });
}

McLkpd::~McLkpd() = default;

rt::Context& McLkpd::player() const {
    auto* ctx = context();
    if (!ctx) throw std::logic_error("the worksheet runs in no player");
    return *ctx;
}

void McLkpd::log(const std::string& line) {
    if (auto* r = context()) r->log(line);
}

void McLkpd::tampilPopupKirim(const std::string& title, const std::string& message,
                              const std::string& mode) {
    hapusPopupKirim();
    auto* r = context();
    if (!r || !r->library()) return;
    popupKirimMode = mode;
    auto popup = lesson::makeSendPopup(*r->library(), title, message);
    popup->name = "popupKirim";
    if (auto* ok = popup->childByName("okBtn")) {
        if (mode == "loading") {
            ok->visible = false;
        } else {
            ok->visible = true;
            m_popupOk = ok->bind(player(), rt::ev::tap, "tutupPopupKirim",
                                 [this](rt::Event& e) { tutupPopupKirim(e); });
        }
    }
    popupKirim = popup;
    lesson::showSendPopup(*this, popup, this->stage());
}

void McLkpd::centrePopupKirim(const rt::Stage* stage) {
    if (!popupKirim || !stage) return;
    // Centred on the stage's middle, counted in the clip's own coordinates.
    lesson::centreSendPopup(*popupKirim, *stage);
}

void McLkpd::tutupPopupKirim(rt::Event&) {
    std::string mode = popupKirimMode;
    hapusPopupKirim();
    if (mode == "success") changeFrame(2);
}

void McLkpd::hapusPopupKirim() {
    if (!popupKirim) return;
    auto popup = popupKirim;
    m_popupOk.release();
    if (popup->parent() == this) removeChild(popup.get());
    popupKirim = nullptr;
    popupKirimMode.clear();
}

void McLkpd::setPopupMessage(const std::string& message) {
    if (!popupKirim) return;
    if (auto* t = dynamic_cast<rt::TextField*>(popupKirim->childByName("pesanTxt")))
        t->setText(message);
}

void McLkpd::changeFrame(int frame) {
    if (auto it = m_cleanups.find(currentFrame()); it != m_cleanups.end()) {
        auto cleanup = it->second;
        cleanup();
    }
    gotoAndStop(frame);
}

void McLkpd::setCleanup(int frame, std::function<void()> cleanup) {
    m_cleanups[frame] = std::move(cleanup);
}

void McLkpd::shownAgain() {
    if (currentFrame() == 0) return;
    // A send under way goes on while the group is away, and a popup on show (how a send
    // ended, among others) waits for it: frame 1 is found as it was left.
    if (currentFrame() == 1 && (sedangKirim || popupKirim)) {
        m_compose->shownAgain();
        // A popup shown while the clip was off the stage stands at the clip's origin: it
        // goes to the middle of the stage the clip is shown on now.
        if (auto* r = context()) centrePopupKirim(&r->stage());
        return;
    }
    changeFrame(1);
}

nlohmann::json McLkpd::stateJson() const {
    return {{"frame", currentFrame()},
            {"sedangKirim", sedangKirim},
            {"popupKirimMode", popupKirimMode},
            {"coverFileName", m_compose->coverFileName},
            {"cover", m_compose->fileRef ? m_compose->fileRef->name() : std::string()}};
}

}  // namespace worksheet
