#pragma once

#include <QImage>
#include <QPainterPath>
#include <QRect>
#include <QRegion>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Geometry.h"
#include "platform/render/TurnedImage.h"

class QPainter;

namespace rt {

class DisplayObject;
class Stage;
class TextField;
struct PaintWalk;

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
    // What putting the picture (or its shrunk copy) on screen turned keeps.
    TurnCache turned;
    // Pictures of each layer of the object's own drawing, for an object drawn that way.
    std::vector<std::shared_ptr<DrawingCache>> layers;
};

// Window pixels to paint again.
struct Damage {
    std::vector<QRect> rects;
    bool all = false;  // the whole window
    bool empty() const { return !all && rects.empty(); }
    // The rectangles as the pixels to repaint: one rectangle where that costs few more
    // pixels, since Qt clips a paint to a region of many rectangles (a title and the stars
    // around it) span by span, and shares large drawings out among its threads, where it
    // draws into one rectangle at once. Not for `all`.
    QRegion region() const;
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

    // How often what lies under a moving group was kept as one backdrop, and whether the
    // last repaint of some pixels put them back from it.
    int backdropsMade() const { return m_backdrop.made; }
    bool lastRepaintOverBackdrop() const { return m_backdrop.used; }

private:
    // What is drawn under the first group drawn from a picture (a hopping title, a cloud of
    // particles), kept as one picture of the window while it stays the same: where the
    // group moves, one copy puts it back instead of drawing it all again. `seen` is the key
    // of what was under the group at the last repaint.
    struct Backdrop {
        QImage image;
        uint64_t key = 0;
        uint64_t seen = 0;
        int made = 0;
        bool used = false;
    };
    mutable Backdrop m_backdrop;

    // The group drawn over the kept backdrop, the backdrop made first where it is not kept
    // yet; null when there is no such group or what is under it is not kept.
    const DisplayObject* keptBackdrop(QPainter& p, const Stage& stage, bool caretOn) const;
    // Repaints `area` (within the painter's clip): from the kept backdrop and, as `over`
    // walks the stage, from its group on; or all of it without one.
    void paintArea(QPainter& p, const Stage& stage, bool caretOn, const QRegion& area,
                   const PaintWalk* over) const;
    void paint(QPainter& p, const Stage& stage, bool caretOn, const QRegion* area,
               PaintWalk* walk) const;
};

}  // namespace rt
