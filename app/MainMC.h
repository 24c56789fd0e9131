#pragma once

#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <typeindex>

#include "app/ScreenTable.h"
#include "app/media/Channels.h"
#include "platform/assets/Library.h"
#include "platform/display/Clip.h"
#include "platform/kit/LearningKit.h"
#include "platform/runtime/Runtime.h"

namespace lesson {

// Values fixed when the app is built.
struct Settings {
    std::string serverBase = LESSON_SERVER_BASE;  // HTTPS, no trailing slash
    std::string appCode = LESSON_APP_CODE;        // for the learning-media kit
    // A CA certificate (PEM) trusted besides the system's: only trial builds and the
    // driver set one; the shipped app leaves it empty.
    std::string caFile = LESSON_EXTRA_CA;
};

// The root screen: its timeline holds every screen of the lesson, and it owns all shared
// state of the run (identity, scores, sound channels, popups, effects).
class MainMC : public rt::Clip {
public:
    MainMC(rt::Runtime& runtime, rt::Library& library, Settings settings);
    ~MainMC() override;
    MainMC(const MainMC&) = delete;
    MainMC& operator=(const MainMC&) = delete;
    MainMC(MainMC&&) = delete;
    MainMC& operator=(MainMC&&) = delete;

    rt::Runtime& runtime() { return m_runtime; }
    const rt::Library& library() const { return m_library; }
    // Clips with code of their own (the identity forms, the worksheet) are made by their
    // class whenever the editor content places their symbol.
    void registerClipClass(const std::string& symbol, rt::Library::ClipClass make) {
        m_library.registerClass(symbol, std::move(make));
    }
    const Settings& settings() const { return m_settings; }
    Channels& channels() { return m_channels; }
    ScreenTable& screens() { return m_screens; }
    rt::LearningKit* kit() const;

    // The object with this instance name among the root's children, or nullptr.
    rt::DisplayObject* obj(const std::string& name) const { return childByName(name); }
    template <class T>
    T* objAs(const std::string& name) const {
        return dynamic_cast<T*>(childByName(name));
    }
    // Binds `fn`, known as `handler`, to taps on the child `name` (nothing if absent). The
    // root keeps the binding until unbindTap, or until the child or the root goes.
    void bindTap(const std::string& name, const std::string& handler, rt::Handler fn);
    // Releases the tap binding `handler` that bindTap made on the child `name`.
    void unbindTap(const std::string& name, const std::string& handler);

    // Binds `fn` as `handler` for `type` on `target` through the player, into `slot`; the
    // owner of the slot keeps it. Nothing changes when the slot already holds that binding
    // on that target (binding a bound name again binds nothing); a binding it held
    // elsewhere is released first.
    void bindInto(rt::Binding& slot, rt::EventDispatcher& target, const std::string& type,
                  const std::string& handler, rt::Handler fn);

    // Named operations of the root that tables call (clean-ups, closing the app).
    void addOperation(const std::string& name, std::function<void()> fn);
    bool hasOperation(const std::string& name) const { return m_ops.count(name) > 0; }
    void callOperation(const std::string& name);

    // The moves of the lesson's buttons and chains, each written to the trace as a `move`
    // line: to the frame and stop there, or play on from it.
    enum class Playhead { Stops, Plays };
    void moveTo(const rt::FrameRef& target, Playhead playhead = Playhead::Stops);

    void log(const std::string& line) { m_runtime.log(line); }

    // The root's fields that the driver's `state` shows.
    nlohmann::json stateJson() const;

    // Learner identity: unset until the first identity form of the run writes it.
    std::optional<std::string> hasil_nis, hasil_nama, hasil_kelas, hasil_sekolah;
    // Scores: 10 points a right answer; `hasil_rata2` is the unrounded average.
    double hasil_nilai_diag = 0;
    double hasil_nilai_kuis4 = 0;
    double hasil_nilai_kuis41 = 0;
    double hasil_nilai_kuis42 = 0;
    double hasil_rata2 = 0;

    // The state of one part of the lesson (a quiz engine, an effect, the video player),
    // made on first use and owned by the root for the whole run. Each part keeps its own
    // fields under the names the lesson gives them.
    template <class T>
    T& part() {
        auto& slot = m_parts[std::type_index(typeid(T))];
        if (!slot) slot = std::make_shared<T>(*this);
        return *static_cast<T*>(slot.get());
    }

    // Extra state for the driver's `state`, added by the sections that own it.
    void addStateReporter(std::function<void(nlohmann::json&)> fn) {
        m_reporters.push_back(std::move(fn));
    }

private:
    rt::Runtime& m_runtime;
    rt::Library& m_library;
    Settings m_settings;
    Channels m_channels;
    ScreenTable m_screens;
    std::map<std::string, std::function<void()>> m_ops;
    std::vector<std::function<void(nlohmann::json&)>> m_reporters;
    std::map<std::type_index, std::shared_ptr<void>> m_parts;
    std::vector<rt::Binding> m_taps;  // made by bindTap
};

}  // namespace lesson
