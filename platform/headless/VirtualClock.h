#pragma once

#include <cstdint>

#include "platform/time/Scheduler.h"

namespace rt {

// A clock that stands still until the player drives it: the tests and the driver run the
// lesson on it exactly, whatever the machine's speed.
class VirtualClock : public ClockSource {
public:
    int64_t nowUs() const override { return m_now; }
    void driveTo(int64_t us) override { m_now = us; }
    void set(int64_t us) { m_now = us; }

private:
    int64_t m_now = 0;
};

}  // namespace rt
