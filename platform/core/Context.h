#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "platform/core/Geometry.h"

namespace rt {

class EventDispatcher;
class Clip;
class Scheduler;
class Stage;
class Library;
class HttpClient;
class Picker;
class Drag;
class DecodePool;

// Watches bindings being made, removed and run; the runtime uses it for its trace and
// to stop all dispatch once the application is closing.
class BindingObserver {
public:
    virtual ~BindingObserver() = default;
    virtual void bound(const EventDispatcher& obj, const std::string& type,
                       const std::string& handler) = 0;
    virtual void unbound(const EventDispatcher& obj, const std::string& type,
                         const std::string& handler) = 0;
    virtual void running(const EventDispatcher& obj, const std::string& type,
                         const std::string& handler) = 0;
    virtual bool halted() const = 0;
    // The object is being destroyed.
    virtual void forget(const EventDispatcher& obj) = 0;
};

// Watches frames being shown and scripts being run (for the trace), and the clips that
// need the tick.
class TimelineObserver {
public:
    virtual ~TimelineObserver() = default;
    virtual void frameShown(const Clip& clip, int frame) = 0;
    virtual void halted(const Clip& clip, int frame) = 0;
    virtual void scriptStarted(const Clip& clip, int frame) = 0;
    virtual void scriptEnded(const Clip& clip, int frame) = 0;
    virtual void missingLabel(const Clip& clip, const std::string& label) = 0;
    // The clip starts or stops needing ticks: it plays, has frames to play through and is
    // on the stage.
    virtual void tickingChanged(Clip& /*clip*/, bool /*ticking*/) {}
};

// What the player hands to the code that runs in it: its clock and scheduler, its stage
// and pointer, its trace and log, the machine it runs on, and the back ends it was given
// (network, pickers, the editor content). Bindings are made through it, so that the
// player traces them and stops them once the application is closing. Every player has
// its own; nothing of one reaches another.
class Context : public BindingObserver, public TimelineObserver {
public:
    Context() = default;
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;
    ~Context() override = default;

    // How many bindings have been made so far in this player. A pointer event takes it
    // when it starts, so that a handler bound while the event travels up its chain (a tap
    // that moves to a screen whose script binds the stage) does not hear that event.
    uint64_t bindCount() const { return m_bindCount; }
    uint64_t nextBindNumber() { return ++m_bindCount; }

    // What the bindings made through this context hold of it: once it is detached (or
    // gone), they no longer report to it.
    std::weak_ptr<Context*> handle() const { return m_self; }
    // The context a handle names, or nullptr once it is detached.
    static Context* of(const std::weak_ptr<Context*>& handle) {
        auto p = handle.lock();
        return p ? *p : nullptr;
    }

    // Time: microseconds since the player's clock started, and the calls that fall due.
    virtual int64_t nowUs() const = 0;
    virtual Scheduler& scheduler() = 0;
    // Calls `fn` once, `ms` milliseconds from now, unless the application is closing then.
    virtual uint64_t delay(double ms, std::function<void()> fn) = 0;
    // How many ticks have started so far.
    virtual uint64_t tickCount() const = 0;

    virtual Stage& stage() = 0;
    // Where the pointer was last, in stage coordinates.
    virtual Point pointer() const = 0;
    // The one drag of this player's pointer.
    virtual Drag& drag() = 0;

    virtual void trace(nlohmann::json e) = 0;
    virtual void log(const std::string& line) = 0;
    virtual void quit() = 0;
    virtual bool closing() const = 0;
    virtual void openUrl(const std::string& url) = 0;

    // The back ends: nullptr where the player was given none.
    virtual const Library* library() const = 0;
    virtual HttpClient* net() const = 0;
    virtual Picker* picker() const = 0;
    // Decodes the pictures of this player's loaders off the main thread.
    virtual DecodePool& decodePool() = 0;

protected:
    // Called by the player's destructor once its display tree is down: objects that
    // outlive it, and their handlers, tell it nothing more.
    void detach() { m_self.reset(); }

private:
    uint64_t m_bindCount = 0;
    std::shared_ptr<Context*> m_self = std::make_shared<Context*>(this);
};

}  // namespace rt
