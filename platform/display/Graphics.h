#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Geometry.h"

namespace rt {

// A colour as 0xRRGGBB with a separate opacity from 0 to 1.
struct Colour {
    uint32_t rgb = 0;
    double alpha = 1;
};

// A linear gradient laid along a box of w x h whose top-left corner is (tx, ty): the colours
// run through the box's centre in the direction `rotation` (radians, 0 = left to right),
// from ratio 0 at w/2 before the centre to ratio 255 at w/2 after it.
struct Gradient {
    std::vector<uint32_t> colours;
    std::vector<double> alphas;
    std::vector<int> ratios;  // 0..255
    double w = 100, h = 100, rotation = 0, tx = 0, ty = 0;
};

// Vector drawing recorded as commands and played back by the renderer. Coordinates are
// the owning object's own, in px.
class Graphics {
public:
    enum class Op {
        Fill,
        GradientFill,
        Line,
        NoLine,
        Move,
        LineTo,
        CurveTo,
        Rect,
        RoundRect,
        Circle,
        Ellipse,
        EndFill
    };
    struct Cmd {
        Op op = Op::Fill;
        double v[6] = {0, 0, 0, 0, 0, 0};
        Colour colour;
        int gradient = -1;  // index into gradients()
    };

    void clear();
    void beginFill(uint32_t rgb, double alpha = 1);
    void beginGradientFill(Gradient g);
    void lineStyle(double thickness, uint32_t rgb = 0, double alpha = 1);
    void noLine();
    void moveTo(double x, double y);
    void lineTo(double x, double y);
    void curveTo(double cx, double cy, double x, double y);
    void drawRect(double x, double y, double w, double h);
    // Corners rounded with an ellipse of ew x eh.
    void drawRoundRect(double x, double y, double w, double h, double ew, double eh);
    void drawCircle(double x, double y, double r);
    void drawEllipse(double x, double y, double w, double h);
    void endFill();

    bool empty() const { return !m_rec || m_rec->cmds.empty(); }
    const std::vector<Cmd>& commands() const { return recorded().cmds; }
    const std::vector<Gradient>& gradients() const { return recorded().gradients; }
    // The area covered by the drawing, strokes included; Rect::none() when empty.
    Rect bounds() const { return m_bounds; }
    // Whether the point lies inside a filled part of the drawing (by its shapes' boxes,
    // which is what a tap needs).
    bool hits(Point p) const;
    // Bumped on every change, so the renderer can cache what it built.
    uint64_t revision() const { return m_revision; }

private:
    // What was recorded. A copy of a Graphics shares it (many instances of one symbol
    // draw the same) until one of them records more.
    struct Recorded {
        std::vector<Cmd> cmds;
        std::vector<Gradient> gradients;
        std::vector<Rect> filledBoxes;
    };
    const Recorded& recorded() const;
    Recorded& own();
    void add(Cmd c);
    void grow(double x, double y, double w, double h);
    std::shared_ptr<Recorded> m_rec;  // none until something is recorded
    Rect m_bounds;
    Rect m_pathBox;
    double m_line = 0;
    bool m_filling = false;
    uint64_t m_revision = 0;
};

}  // namespace rt
