#pragma once

#include <QImage>

#include "platform/core/Geometry.h"

class QPainter;

namespace rt {

class Stage;
class TextField;

// Draws the display tree with QPainter: the window and the driver's screenshots use this
// same code, so a screenshot shows exactly what the window shows.
class Renderer {
public:
    // Paints the stage into a device of the stage's window size. `caretOn` shows the
    // text caret (it blinks in the window).
    void render(QPainter& p, const Stage& stage, bool caretOn = true) const;
    QImage renderImage(const Stage& stage, bool caretOn = true) const;
    // Where the field's text (with its caret, when shown) puts ink, in the field's own
    // coordinates, drawn as the stage draws it but without the box's clip.
    Rect textInk(const TextField& t, bool caretOn = true) const;
};

}  // namespace rt
