#pragma once

namespace worksheet {

class McLkpd;

// Frame 3: one story shown whole.
class Detail {
public:
    explicit Detail(McLkpd& clip) : m_clip(clip) {}
    // The frame's script, after the clip has stopped on the frame.
    void frameScript();

private:
    McLkpd& m_clip;
};

}  // namespace worksheet
