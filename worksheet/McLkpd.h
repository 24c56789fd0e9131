#pragma once

#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "app/MainMC.h"
#include "platform/display/Clip.h"

namespace worksheet {

class Compose;
class Gallery;
class Detail;

// The worksheet clip: frame 1 the compose form, frame 2 the gallery, frame 3 the detail
// view of one story. It reads and writes nothing of the root and talks to the server by
// itself. Each frame's work lives in a part of its own.
class McLkpd : public rt::Clip {
public:
    explicit McLkpd(lesson::Settings settings);
    ~McLkpd() override;

    const lesson::Settings& settings() const { return m_settings; }
    Compose& compose() { return *m_compose; }
    Gallery& gallery() { return *m_gallery; }
    Detail& detail() { return *m_detail; }

    // The story picked in the gallery, which frame 3 shows; none after frame 1's script.
    std::optional<nlohmann::json> dataDetail;

    // The clip's children by instance name.
    rt::DisplayObject* obj(const std::string& name) const { return childByName(name); }
    template <class T>
    T* objAs(const std::string& name) const {
        return dynamic_cast<T*>(childByName(name));
    }
    void log(const std::string& line);

private:
    lesson::Settings m_settings;
    std::unique_ptr<Compose> m_compose;
    std::unique_ptr<Gallery> m_gallery;
    std::unique_ptr<Detail> m_detail;
};

}  // namespace worksheet
