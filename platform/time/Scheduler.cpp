/*
 * Calls wait in a map ordered by due time and then id, and a second map from id to due time lets
 * cancel find one by id alone. runUntil takes them off the front and runs them. A Timer keeps at
 * most one call booked there, and each tick books the next.
 */
#include "platform/time/Scheduler.h"

#include <climits>

namespace rt {

Scheduler::Id Scheduler::at(int64_t dueUs, std::function<void()> fn) {
    Id id = m_next++;
    m_queue.emplace(std::make_pair(dueUs, id), std::move(fn));
    m_due[id] = dueUs;
    return id;
}

void Scheduler::cancel(Id id) {
    auto it = m_due.find(id);
    if (it == m_due.end()) return;
    m_queue.erase({it->second, id});
    m_due.erase(it);
}

bool Scheduler::pending(Id id) const {
    return m_due.count(id) > 0;
}

int64_t Scheduler::nextDue() const {
    return m_queue.empty() ? INT64_MAX : m_queue.begin()->first.first;
}

void Scheduler::runUntil(int64_t untilUs, const std::function<void(int64_t)>& setTime,
                         const std::function<bool()>& halted) {
    while (!m_queue.empty() && !halted()) {
        auto it = m_queue.begin();
        if (it->first.first > untilUs) break;
        auto [due, id] = it->first;
        // Taken off both maps before it runs, so the call may schedule or cancel freely; one it
        // adds at or before untilUs still runs in this loop.
        auto fn = std::move(it->second);
        m_queue.erase(it);
        m_due.erase(id);
        setTime(due);
        fn();
    }
}

Timer::~Timer() {
    if (auto* ctx = Context::of(m_ctx); ctx && m_pending) ctx->scheduler().cancel(m_pending);
}

void Timer::start() {
    if (m_running) return;
    // A run that used up its ticks starts over; one stopped midway goes on from its count.
    if (m_repeat > 0 && m_count >= m_repeat) m_count = 0;
    auto* ctx = Context::of(m_ctx);
    if (!ctx) return;
    m_running = true;
    schedule(*ctx);
}

void Timer::schedule(Context& ctx) {
    std::weak_ptr<Timer> self = weak_from_this();
    m_pending = ctx.scheduler().at(ctx.nowUs() + static_cast<int64_t>(m_delayMs * 1000), [self] {
        if (auto t = self.lock()) t->fire();
    });
}

void Timer::stop() {
    m_running = false;
    if (m_pending) {
        if (auto* ctx = Context::of(m_ctx)) ctx->scheduler().cancel(m_pending);
        m_pending = 0;
    }
}

void Timer::fire() {
    auto keep = shared_from_this();
    m_pending = 0;
    ++m_count;
    bool last = m_repeat > 0 && m_count >= m_repeat;
    auto* ctx = Context::of(m_ctx);
    // Booked before the handlers run, so that a stop() in one cancels the next tick. With m_repeat
    // 3, counts 1 and 2 book another and 3 ends the run.
    if (!last && ctx)
        schedule(*ctx);
    else
        m_running = false;
    dispatch(ev::timer);
    if (last) dispatch(ev::timerComplete);
}

}  // namespace rt
