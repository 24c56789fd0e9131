#pragma once

namespace worksheet {

class McLkpd;

// Frame 1: the compose form, the send popup, cover picking, upload and save.
class Compose {
public:
    explicit Compose(McLkpd& clip) : m_clip(clip) {}
    // The frame's script, after the clip has stopped on the frame.
    void frameScript();

private:
    McLkpd& m_clip;
};

}  // namespace worksheet
