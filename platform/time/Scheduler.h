#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "platform/core/Events.h"

namespace rt {

// Where the time comes from: the wall clock in the window, a virtual clock in tests and
// in the driver (platform/headless). Times are in microseconds since the app started.
class ClockSource {
public:
    virtual ~ClockSource() = default;
    virtual int64_t nowUs() const = 0;
    // The player has reached `us`: a clock that the player drives (the virtual one) reads
    // that time from now on; a clock that runs by itself ignores it.
    virtual void driveTo(int64_t /*us*/) {}
};

// Calls that fall due at a time on the clock; ties run in the order in which they were
// scheduled. Nothing runs by itself: the owner advances time with `runUntil`.
class Scheduler {
public:
    using Id = uint64_t;

    Id at(int64_t dueUs, std::function<void()> fn);
    void cancel(Id id);
    bool pending(Id id) const;
    // Time of the next call due, or INT64_MAX when nothing is scheduled.
    int64_t nextDue() const;
    // Runs, in time order, every call due at or before `untilUs`. `setTime` is told the
    // time of each call before it runs, so the clock reads that time inside the call.
    void runUntil(int64_t untilUs, const std::function<void(int64_t)>& setTime,
                  const std::function<bool()>& halted);

private:
    std::map<std::pair<int64_t, Id>, std::function<void()>> m_queue;
    std::map<Id, int64_t> m_due;
    Id m_next = 1;
};

// A timer like the lesson uses: `delayMs` between ticks, `repeatCount` ticks (0: no
// limit), on the clock of the player `ctx`. Each tick dispatches "timer"; after the last
// one, "timerComplete". Timers are made with std::make_shared, so that a handler may drop
// the last reference safely. A timer that outlives its player does nothing more.
class Timer : public EventDispatcher, public std::enable_shared_from_this<Timer> {
public:
    Timer(Context& ctx, double delayMs, int repeatCount)
        : m_ctx(ctx.handle()), m_delayMs(delayMs), m_repeat(repeatCount) {}
    ~Timer() override;

    void start();
    void stop();
    void reset() {
        stop();
        m_count = 0;
    }
    bool running() const { return m_running; }
    int currentCount() const { return m_count; }
    double delay() const { return m_delayMs; }
    int repeatCount() const { return m_repeat; }
    std::string traceName() const override { return name.empty() ? "(timer)" : name; }
    std::string name;

private:
    void fire();
    void schedule(Context& ctx);
    std::weak_ptr<Context*> m_ctx;
    double m_delayMs;
    int m_repeat;
    int m_count = 0;
    bool m_running = false;
    Scheduler::Id m_pending = 0;
};

}  // namespace rt
