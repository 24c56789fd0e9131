#pragma once

#include <QImage>
#include <memory>

#include "platform/display/Widgets.h"

namespace rt {

// Shows a video stream's pictures: a box of its own size into which each picture is
// stretched (the aspect ratio is not kept), black until the first picture arrives. It is
// drawn by the renderer like any picture and takes no input of its own.
class VideoSurface : public Bitmap {
public:
    static constexpr double kDefaultW = 320;  // px, until the owner sizes it
    static constexpr double kDefaultH = 240;

    VideoSurface();

    void setSize(double w, double h);
    double boxWidth() const { return m_w; }
    double boxHeight() const { return m_h; }

    // The stream's newest picture.
    void showFrame(std::shared_ptr<const QImage> frame) { image = std::move(frame); }
    bool hasPicture() const { return image && !image->isNull(); }

    Rect contentBounds() const override { return Rect::of(0, 0, m_w, m_h); }
    bool hitsContent(Point local) const override { return contentBounds().contains(local); }

private:
    double m_w = kDefaultW;
    double m_h = kDefaultH;
};

}  // namespace rt
