/*
 * Redraws a video box's black rectangle at each new size.
 */
#include "platform/video/VideoSurface.h"

namespace rt {

VideoSurface::VideoSurface() : Bitmap(Kind::Video) {
    setSize(kDefaultW, kDefaultH);
}

void VideoSurface::setSize(double w, double h) {
    // The members start at the default size, so it is the empty check that lets the constructor's
    // call draw.
    if (w == m_w && h == m_h && !m_graphics.empty()) return;
    m_w = w;
    m_h = h;
    m_graphics.clear();
    m_graphics.beginFill(0x000000);
    m_graphics.drawRect(0, 0, w, h);
    m_graphics.endFill();
}

}  // namespace rt
