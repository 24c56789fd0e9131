#pragma once

#include <QElapsedTimer>
#include <cstdint>

#include "platform/time/Scheduler.h"

namespace rt {

// The window's clock: a monotonic clock started when the object is made, so its times
// are microseconds since the app started.
class WallClock : public ClockSource {
public:
    WallClock() { m_timer.start(); }
    int64_t nowUs() const override { return m_timer.nsecsElapsed() / 1000; }

private:
    QElapsedTimer m_timer;
};

}  // namespace rt
