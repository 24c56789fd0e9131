#pragma once

namespace worksheet {

class McLkpd;

// Frame 2: the gallery of stories in pages of cards.
class Gallery {
public:
    explicit Gallery(McLkpd& clip) : m_clip(clip) {}
    // The frame's script, after the clip has stopped on the frame.
    void frameScript();

private:
    McLkpd& m_clip;
};

}  // namespace worksheet
