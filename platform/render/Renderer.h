#pragma once

#include <QImage>
#include <QPainterPath>
#include <QRect>
#include <QRegion>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Geometry.h"

class QPainter;

namespace rt {

class Stage;
class TextField;

// A picture of an object's own drawing, and a key of what it was drawn with.
struct DrawingCache {
    QImage image;
    QPoint at;  // window px of its top-left corner
    uint64_t key = 0;
    // A text's glyph outlines, for drawing it grown, shrunk or turned without laying out
    // and rasterising its glyphs again each frame; and a key of the text they were made of.
    QPainterPath outline;
    uint64_t outlineKey = 0;
    // The picture of an object and its first children drawn together (`pictureChildren`),
    // or of one part or one fill of a part while its group fades, in the object's own
    // space: `groupBox` is the part of that space it holds, at `groupScale` picture pixels
    // to a unit.
    QImage group;
    uint64_t groupKey = 0;
    QRectF groupBox;
    double groupScale = 0;
    // The picture shrunk by `halvings` steps of half an octave, for an object drawn that
    // much smaller.
    QImage halved;
    int halvings = 0;
    // Pictures of each layer of the object's own drawing, for an object drawn that way.
    std::vector<std::shared_ptr<DrawingCache>> layers;
};

// Window pixels to paint again.
struct Damage {
    std::vector<QRect> rects;
    bool all = false;  // the whole window
    bool empty() const { return !all && rects.empty(); }
};

// Draws the display tree with QPainter: the window and the driver's screenshots use this
// same code, so a screenshot shows exactly what the window shows.
class Renderer {
public:
    // A vector drawing or a text is drawn once into a picture at its device scale and
    // position, kept with the object, and that picture is put on screen until the drawing,
    // the text, the object's scale or opacity, or the window's size changes. Off: drawn
    // afresh each time (what the tests compare the pictures with).
    bool cacheDrawings = true;

    // Paints the stage into a device of the stage's window size. `caretOn` shows the
    // text caret (it blinks in the window).
    // With `area`, only what reaches those window pixels is drawn (the painter is clipped
    // to them); that needs the stage's drawing records as `gatherDamage` left them.
    void render(QPainter& p, const Stage& stage, bool caretOn = true,
                const QRegion* area = nullptr) const;
    // Compares the stage with how it was drawn when last asked, and returns the window
    // pixels that changed: the old and the new place of whatever moved, turned, faded,
    // appeared, went away or changed its content. Nothing changed: no pixels.
    Damage gatherDamage(Stage& stage, bool caretOn = true) const;
    QImage renderImage(const Stage& stage, bool caretOn = true) const;
    // Where the field's text (with its caret, when shown) puts ink, in the field's own
    // coordinates, drawn as the stage draws it but without the box's clip.
    Rect textInk(const TextField& t, bool caretOn = true) const;
};

}  // namespace rt
