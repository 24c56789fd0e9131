#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "platform/display/Clip.h"
#include "platform/display/DisplayObject.h"
#include "platform/display/Drag.h"
#include "platform/display/Widgets.h"
#include "platform/host/Host.h"
#include "platform/sound/Sound.h"
#include "platform/time/Scheduler.h"
#include "platform/video/VideoStream.h"

namespace rt {

class HttpClient;
class Library;

// The player: the stage and its root clip, the 30-a-second tick, timers and delayed
// calls, sounds, and the input that reaches the display tree. Everything runs on one
// thread, one call after another; time moves only through `advanceTo`. It is the Context
// of the code that runs in it; its back ends (clock, host, network, picker, video
// streams, clipboard) are handed to it by whoever builds it. Several players may live in
// one process side by side.
class Runtime : public Context {
public:
    static constexpr int kFrameRate = 30;  // ticks a second

    Runtime(ClockSource& clock, Host& host, const SoundLibrary& sounds, Random& random,
            double stageW = 1280, double stageH = 720);
    ~Runtime() override;
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    Stage& stage() override { return *m_stage; }
    Scheduler& scheduler() override { return m_scheduler; }
    Mixer& mixer() { return m_mixer; }
    Host& host() { return m_host; }
    Random& random() { return m_random; }
    void setLibrary(const Library* lib) { m_library = lib; }
    const Library* library() const override { return m_library; }
    // How video streams are made in this run; set by whoever builds the runtime.
    void setVideoStreams(VideoStreamFactory f) { m_videoStreams = std::move(f); }
    const VideoStreamFactory& videoStreams() const { return m_videoStreams; }
    // The HTTP client of the run, set by whoever builds the runtime; nullptr when none.
    HttpClient* net() const override { return m_net; }
    void setNet(HttpClient* client) { m_net = client; }
    // The pickers of the run, set by whoever builds the runtime; nullptr when none.
    Picker* picker() const override { return m_picker; }
    void setPicker(Picker* p) { m_picker = p; }
    DecodePool& decodePool() override;
    Drag& drag() override { return m_drag; }

    int64_t nowUs() const override { return m_clock.nowUs(); }
    // The millisecond clock: milliseconds since the app started.
    int nowMs() const { return static_cast<int>(m_clock.nowUs() / 1000); }
    int64_t ticks() const { return m_ticks; }
    uint64_t tickCount() const override { return m_ticksStarted; }

    // Puts the root clip on the stage, shows its frame 1 and starts the ticks.
    void start(std::shared_ptr<Clip> root);
    Clip* root() const { return m_root.get(); }

    // Runs every tick, timer and delayed call due up to `us`, in time order.
    void advanceTo(int64_t us);
    int64_t nextDue() const { return m_scheduler.nextDue(); }
    // Calls `fn` once, `ms` milliseconds from now.
    Scheduler::Id delay(double ms, std::function<void()> fn) override;

    // Pointer input, in stage coordinates.
    void pointerDown(double x, double y);
    void pointerMove(double x, double y);
    void pointerUp(double x, double y);
    void wheel(double x, double y, int delta);
    // Keys and text go to the focused text field.
    void key(const KeyInput& k);
    void textInput(const QString& committed, const QString& preedit = {});
    TextField* focus() const { return m_focus.lock().get(); }
    void setFocus(TextField* t);
    void setClipboard(Clipboard* c) { m_clipboard = c; }

    // The object that input at the point reaches: the topmost one that takes input, or the
    // stage.
    DisplayObject* hitTest(double x, double y) const;
    bool handCursorAt(double x, double y) const;
    Point pointer() const override { return m_pointer; }

    // Closes the application at once; nothing is dispatched afterwards.
    void quit() override;
    bool closing() const override { return m_closing; }
    void openUrl(const std::string& url) override;
    void log(const std::string& line) override;

    void setTrace(TraceSink* t) { m_trace = t; }
    void setTraceTicks(bool on) { m_traceTicks = on; }
    void trace(nlohmann::json e) override;

    // BindingObserver
    void bound(const EventDispatcher& obj, const std::string& type,
               const std::string& handler) override;
    void unbound(const EventDispatcher& obj, const std::string& type,
                 const std::string& handler) override;
    void running(const EventDispatcher& obj, const std::string& type,
                 const std::string& handler) override;
    bool halted() const override { return m_closing; }
    void forget(const EventDispatcher& obj) override;
    // TimelineObserver
    void frameShown(const Clip& clip, int frame) override;
    void halted(const Clip& clip, int frame) override;
    void scriptStarted(const Clip& clip, int frame) override;
    void scriptEnded(const Clip& clip, int frame) override;
    void missingLabel(const Clip& clip, const std::string& label) override;
    void tickingChanged(Clip& clip, bool ticking) override;

    // The clips the tick moves on (playing, with frames to go, on the stage), and how many
    // objects the last tick visited: clips moved on and per-frame handlers run.
    size_t tickingClips() const { return m_ticking.size(); }
    size_t lastTickVisits() const { return m_lastTickVisits; }

    // A name for an object in the trace: its path from the root for display objects.
    static std::string nameOf(const EventDispatcher& obj);

private:
    void tick();
    void scheduleTick();
    std::vector<ObjPtr> chainOf(DisplayObject* target) const;
    void dispatchPointer(const std::string& type, DisplayObject* target, double x, double y,
                         int delta = 0);
    void updateHover(double x, double y);

    ClockSource& m_clock;
    Host& m_host;
    Random& m_random;
    const Library* m_library = nullptr;
    VideoStreamFactory m_videoStreams;
    HttpClient* m_net = nullptr;
    Picker* m_picker = nullptr;
    std::unique_ptr<DecodePool> m_decodePool;  // made when a loader first needs it
    Scheduler m_scheduler;
    Mixer m_mixer;
    std::shared_ptr<Stage> m_stage;
    std::shared_ptr<Clip> m_root;
    int64_t m_ticks = 0;
    uint64_t m_ticksStarted = 0;  // ticks run, with none dropped (tickCount)
    int64_t m_nextTickUs = 0;
    // Objects with a tick handler, in the order they first got one, each with the number of
    // its registration: an object freed during a tick, and another made at its address
    // that binds a tick handler, are two registrations, so the tick never takes one for the
    // other.
    struct TickTarget {
        const EventDispatcher* obj;
        uint64_t registration;
    };
    std::vector<TickTarget> m_tickTargets;
    std::map<const EventDispatcher*, uint64_t> m_tickSet;  // object -> its registration
    uint64_t m_tickRegistrations = 0;
    void dropTickTarget(const EventDispatcher& obj);
    // The clips the tick moves on, in no order; the tick puts them in tree order.
    std::set<Clip*> m_ticking;
    // While a tick moves the clips on: its queue, and the place it has reached.
    std::vector<std::shared_ptr<Clip>>* m_tickQueue = nullptr;
    size_t m_tickAt = 0;
    size_t m_lastTickVisits = 0;
    std::weak_ptr<DisplayObject> m_downTarget;
    std::vector<std::weak_ptr<DisplayObject>> m_hoverChain;
    std::weak_ptr<TextField> m_focus;
    Clipboard* m_clipboard = nullptr;
    Point m_pointer;
    bool m_pointerDown = false;
    bool m_closing = false;
    TraceSink* m_trace = nullptr;
    bool m_traceTicks = false;
    Drag m_drag{*this};
};

}  // namespace rt
