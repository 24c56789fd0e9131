/*
 * Holds what the screens of a run share and gives them one place to act through: taps bound by
 * child name, operations called by name, and traced moves of the playhead. Sections register
 * operations, and ScreenTable calls them and makes the moves from its button and frame handlers.
 * For the driver, the identity and scores are gathered into one JSON object that registered
 * reporters then add to.
 */
#include "app/MainMC.h"

#include <algorithm>
#include <stdexcept>

#include "app/media/ChannelFields.h"

namespace lesson {

// `m_screens` is handed the root while it is still being built; that works because ScreenTable's
// constructor only stores the reference. The channel fields are declared here, before any table
// can name them.
MainMC::MainMC(rt::Runtime& runtime, rt::Library& library, Settings settings)
    : m_runtime(runtime),
      m_library(library),
      m_settings(std::move(settings)),
      m_channels(runtime),
      m_screens(*this) {
    name = "mainMC";
    for (auto f : channelFields()) m_channels.declare(std::string(f));
}

MainMC::~MainMC() {
    // The taps' handlers may reach into the parts. Parts may hold objects of the tree and
    // timers: let them go first.
    m_taps.clear();
    m_parts.clear();
}

rt::LearningKit* MainMC::kit() const {
    // Looks at direct children only, and the first kit found wins.
    for (auto& c : children())
        if (auto* k = dynamic_cast<rt::LearningKit*>(c.get())) return k;
    return nullptr;
}

void MainMC::bindTap(const std::string& name, const std::string& handler, rt::Handler fn) {
    auto* o = childByName(name);
    if (!o) return;
    // Bindings whose child has gone are empty: let them go.
    std::erase_if(m_taps, [](const rt::Binding& b) { return !b.bound(); });
    rt::Binding b = o->bind(m_runtime, rt::ev::tap, handler, std::move(fn));
    if (b) m_taps.push_back(std::move(b));
}

void MainMC::unbindTap(const std::string& name, const std::string& handler) {
    auto* o = childByName(name);
    if (!o) return;
    auto it = std::find_if(m_taps.begin(), m_taps.end(), [&](const rt::Binding& b) {
        return b.target() == o && b.handler() == handler;
    });
    if (it == m_taps.end()) return;
    // Moved out of the list before it is released, so `m_taps` no longer holds it while release()
    // runs.
    rt::Binding gone = std::move(*it);
    m_taps.erase(it);
    gone.release();
}

void MainMC::bindInto(rt::Binding& slot, rt::EventDispatcher& target, const std::string& type,
                      const std::string& handler, rt::Handler fn) {
    // On a match the new `fn` is dropped and the handler bound earlier stays in force.
    if (slot.target() == &target && slot.type() == type && slot.handler() == handler) return;
    slot.release();
    slot = target.bind(m_runtime, type, handler, std::move(fn));
}

void MainMC::addOperation(const std::string& name, std::function<void()> fn) {
    // A second operation under the same name replaces the first.
    m_ops[name] = std::move(fn);
}

void MainMC::callOperation(const std::string& name) {
    auto it = m_ops.find(name);
    if (it == m_ops.end()) throw std::logic_error("the root has no operation \"" + name + "\"");
    // Called through a copy, so an operation that replaces its own entry in `m_ops` does not
    // destroy the function being run.
    auto fn = it->second;
    fn();
}

void MainMC::moveTo(const rt::FrameRef& target, Playhead playhead) {
    const bool plays = playhead == Playhead::Plays;
    // A target with a label is traced as that text, one without as its number.
    m_runtime.trace({{"ev", "move"},
                     {"kind", plays ? "play" : "goto"},
                     {"target", target.label.empty() ? nlohmann::json(target.number)
                                                     : nlohmann::json(target.label)}});
    if (plays)
        gotoAndPlay(target);
    else
        gotoAndStop(target);
}

nlohmann::json MainMC::stateJson() const {
    auto opt = [](const std::optional<std::string>& v) -> nlohmann::json {
        return v ? nlohmann::json(*v) : nlohmann::json(nullptr);
    };
    nlohmann::json j = {
        {"hasil_nis", opt(hasil_nis)},
        {"hasil_nama", opt(hasil_nama)},
        {"hasil_kelas", opt(hasil_kelas)},
        {"hasil_sekolah", opt(hasil_sekolah)},
        {"hasil_nilai_diag", hasil_nilai_diag},
        {"hasil_nilai_kuis4", hasil_nilai_kuis4},
        {"hasil_nilai_kuis41", hasil_nilai_kuis41},
        {"hasil_nilai_kuis42", hasil_nilai_kuis42},
        {"hasil_rata2", hasil_rata2},
    };
    // Reporters run last, in the order they were added, and may overwrite a key set above.
    for (auto& r : m_reporters) r(j);
    return j;
}

}  // namespace lesson
