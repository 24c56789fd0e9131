#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Context.h"

namespace rt {

// Names of the kinds of input and notice that objects can be bound to.
namespace ev {
inline constexpr const char* tap = "tap";
inline constexpr const char* over = "pointerOver";
inline constexpr const char* out = "pointerOut";
inline constexpr const char* down = "pointerDown";
inline constexpr const char* move = "pointerMove";
inline constexpr const char* up = "pointerUp";
inline constexpr const char* wheel = "wheel";
inline constexpr const char* tick = "tick";  // the per-frame tick, 30 a second
inline constexpr const char* timer = "timer";
inline constexpr const char* timerComplete = "timerComplete";
inline constexpr const char* addedToStage = "addedToStage";
inline constexpr const char* keyDown = "keyDown";
}  // namespace ev

struct Event {
    std::string type;
    EventDispatcher* target = nullptr;         // where the event arose
    EventDispatcher* currentTarget = nullptr;  // whose bindings run now
    double stageX = 0;                         // px, stage coordinates of the pointer
    double stageY = 0;
    double localX = 0;  // px, in the current target's own coordinates
    double localY = 0;
    int delta = 0;     // wheel: lines, positive away from the user
    int code = 0;      // a number the notice carries (a status, an error number)
    std::string text;  // a text the notice carries (a reply, an error message)
    std::any data;     // anything else
    bool propagationStopped = false;
    // Only handlers bound up to this count of bindings run for the event (see
    // Context::bindCount); the default lets every handler run.
    uint64_t boundUpTo = UINT64_MAX;
};

using Handler = std::function<void(Event&)>;

// A wheel's turn in lines, kept within what line arithmetic can take without overflow: no
// text has this many lines, so a larger turn scrolls no further.
inline constexpr int kWheelLinesMax = 1 << 20;
inline int clampedWheel(double lines) {
    // Also NaN, which no comparison lets through, turns nothing.
    if (!(lines >= -kWheelLinesMax && lines <= kWheelLinesMax))
        return lines > 0 ? kWheelLinesMax : lines < 0 ? -kWheelLinesMax : 0;
    return static_cast<int>(lines);
}

namespace detail {
// One handler bound on one object, shared by the object's list and the Binding value.
struct BoundHandler {
    EventDispatcher* target = nullptr;  // null once the target is gone
    std::string type;
    std::string handler;
    Handler fn;
    std::weak_ptr<Context*> context;  // the player that made it
    bool live = true;
    uint64_t number = 0;  // the binding's place in the context's bindCount()
};
}  // namespace detail

// A handler bound on an object, as a value: it knows its target and unbinds the handler
// when it is released, reassigned or destroyed. An owner whose handlers reach into it keeps
// their Bindings among its members, so none of them can outlive it. Released or not, a
// Binding never outlives its target's handler list: once the target is gone it is empty.
class [[nodiscard]] Binding {
public:
    Binding() = default;
    Binding(Binding&& o) noexcept = default;
    Binding& operator=(Binding&& o) noexcept {
        if (this != &o) {
            release();
            m_bound = std::move(o.m_bound);
        }
        return *this;
    }
    Binding(const Binding&) = delete;
    Binding& operator=(const Binding&) = delete;
    ~Binding() { release(); }

    // Unbinds the handler, when its target still has it; the value is empty afterwards.
    void release();
    // Whether the handler is bound: its target exists and it was not released.
    bool bound() const;
    explicit operator bool() const { return bound(); }
    // The target, while the handler is bound; nullptr otherwise.
    EventDispatcher* target() const;
    const std::string& handler() const;
    const std::string& type() const;

private:
    friend class EventDispatcher;
    explicit Binding(std::weak_ptr<detail::BoundHandler> b) : m_bound(std::move(b)) {}
    std::weak_ptr<detail::BoundHandler> m_bound;
};

// An object that handlers can be bound to, per kind of input. A handler is known by its
// name (what the trace shows): binding the same name again for the same kind has no
// effect, and handlers run in the order in which they were bound.
class EventDispatcher {
public:
    EventDispatcher() = default;
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;
    virtual ~EventDispatcher();

    // Binds `fn` under `handler` for `type`, through the player `ctx`. Returns an empty
    // Binding (and changes nothing) when `handler` is already bound for `type`.
    [[nodiscard]] Binding bind(Context& ctx, const std::string& type, const std::string& handler,
                               Handler fn);

    bool isBound(const std::string& type, const std::string& handler) const;
    bool hasBindings(const std::string& type) const;
    // Handler names bound for `type`, in binding order.
    std::vector<std::string> handlers(const std::string& type) const;

    // Runs the handlers bound for `e.type` on this object. Works on a snapshot, so a
    // handler may bind or unbind freely; one unbound meanwhile is skipped.
    void dispatch(Event& e);
    void dispatch(const std::string& type);

    // The name used in traces: the instance name, or a description of the object.
    virtual std::string traceName() const { return "?"; }

private:
    friend class Binding;
    using Entry = detail::BoundHandler;
    void remove(const std::shared_ptr<Entry>& entry);
    static Context* contextOf(const Entry& entry) { return Context::of(entry.context); }

    std::map<std::string, std::vector<std::shared_ptr<Entry>>> m_bindings;
};

}  // namespace rt
