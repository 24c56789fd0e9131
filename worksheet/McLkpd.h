#pragma once

#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "app/MainMC.h"
#include "platform/display/Clip.h"

namespace worksheet {

class Compose;
class Gallery;
class Detail;

// The worksheet clip: frame 1 the compose form, frame 2 the gallery, frame 3 the detail
// view of one story. It reads and writes nothing of the root and talks to the server by
// itself. Each frame's work lives in a part of its own; the send popup and the changes
// of frame belong to the clip as a whole.
class McLkpd : public rt::Clip {
public:
    explicit McLkpd(lesson::Settings settings);
    ~McLkpd() override;
    // Its parts' handlers reach into it: it stays where it is made.
    McLkpd(const McLkpd&) = delete;
    McLkpd& operator=(const McLkpd&) = delete;
    McLkpd(McLkpd&&) = delete;
    McLkpd& operator=(McLkpd&&) = delete;

    const lesson::Settings& settings() const { return m_settings; }
    // The player the clip runs in: the one of the library that made it, or of the stage
    // it is on (Clip::context). Throws std::logic_error when it has none.
    rt::Context& player() const;
    Compose& compose() { return *m_compose; }
    Gallery& gallery() { return *m_gallery; }
    Detail& detail() { return *m_detail; }

    // The story picked in the gallery, which frame 3 shows; none after frame 1's script.
    std::optional<nlohmann::json> dataDetail;

    // The story base address: the server's base address and "/server_api/cerita/".
    std::string API_BASE;
    // The send popup on show, or none, and its mode ("info", "error", "loading",
    // "success"; empty when none is shown).
    std::shared_ptr<rt::DisplayObject> popupKirim;
    std::string popupKirimMode;
    // A send is under way: the cover, send and gallery buttons do nothing meanwhile.
    bool sedangKirim = false;

    // Shows the send popup, replacing the one on show.
    void tampilPopupKirim(const std::string& title, const std::string& message,
                          const std::string& mode = "info");
    // The popup's OK: closes it; after a success it goes on to the gallery.
    void tutupPopupKirim(rt::Event& tap);
    // Removes the popup on show, if any.
    void hapusPopupKirim();
    // Rewrites the message of the popup on show, leaving its title and mode.
    void setPopupMessage(const std::string& message);

    // A change of frame: the clean-up of the frame shown runs first, then the target frame
    // is shown and its script sets it up afresh.
    void changeFrame(int frame);
    // The clean-up that runs before the clip leaves `frame`.
    void setCleanup(int frame, std::function<void()> cleanup);

    // The clip's children by instance name.
    rt::DisplayObject* obj(const std::string& name) const { return childByName(name); }
    template <class T>
    T* objAs(const std::string& name) const {
        return dynamic_cast<T*>(childByName(name));
    }
    void log(const std::string& line);
    // The clip's fields for the driver's `state`.
    nlohmann::json stateJson() const;

    // The same instance is put back each time the root shows its screen again. Frame 1
    // with a send under way or a popup on show stays as it is; otherwise the clean-up of
    // the frame shown runs and the clip shows frame 1, as on a return from the gallery.
    void shownAgain();

private:
    // Puts the popup on show in the middle of `stage` (none: it stays where it is).
    void centrePopupKirim(const rt::Stage* stage);

    lesson::Settings m_settings;
    std::unique_ptr<Compose> m_compose;
    std::unique_ptr<Gallery> m_gallery;
    std::unique_ptr<Detail> m_detail;
    std::map<int, std::function<void()>> m_cleanups;
    // `tutupPopupKirim` on the OK of the popup on show.
    rt::Binding m_popupOk;
};

}  // namespace worksheet
