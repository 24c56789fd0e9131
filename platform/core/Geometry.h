/*
 * Holds the plain value types for 2D geometry: points, axis-aligned rectangles and affine
 * transforms. An absent rectangle is carried as a `valid` flag, so bounds can be collected by
 * starting from nothing and calling united. Transforms compose right to left: in `outer * inner`
 * the point goes through inner first.
 */
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

namespace rt {

struct Point {
    double x = 0;
    double y = 0;
};

// An axis-aligned rectangle; an empty one (no area and no position) is `Rect::none()`.
struct Rect {
    double x = 0;
    double y = 0;
    double w = 0;
    double h = 0;
    bool valid = false;

    static Rect none() { return {}; }
    static Rect of(double x, double y, double w, double h) { return {x, y, w, h, true}; }

    double left() const { return x; }
    double top() const { return y; }
    double right() const { return x + w; }
    double bottom() const { return y + h; }
    bool contains(Point p) const {
        // All four edges count as inside, so a point shared by two adjoining rectangles is in
        // both.
        return valid && p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h;
    }
    Rect united(const Rect& o) const {
        if (!valid) return o;
        if (!o.valid) return *this;
        double l = std::min(x, o.x), t = std::min(y, o.y);
        double r = std::max(right(), o.right()), b = std::max(bottom(), o.bottom());
        return of(l, t, r - l, b - t);
    }
};

// 2D affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct Matrix {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static Matrix translate(double x, double y) { return {1, 0, 0, 1, x, y}; }

    // This transform applied after `inner`.
    Matrix operator*(const Matrix& inner) const {
        return {a * inner.a + c * inner.b,        b * inner.a + d * inner.b,
                a * inner.c + c * inner.d,        b * inner.c + d * inner.d,
                a * inner.tx + c * inner.ty + tx, b * inner.tx + d * inner.ty + ty};
    }
    Point map(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Matrix inverted() const {
        double det = a * d - b * c;
        // A flattened transform (scale 0, say) cannot be undone; the all-zero matrix sends each
        // point to (0, 0) instead of dividing by nearly nothing.
        if (std::abs(det) < 1e-12) return {0, 0, 0, 0, 0, 0};
        double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
        return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
    }
    Rect mapRect(const Rect& r) const {
        if (!r.valid) return r;
        // All four corners are needed because rotation can make any of them the extreme one: a 10
        // by 20 box turned 90 degrees gives a box 20 wide and 10 high.
        Point p[4] = {map({r.x, r.y}), map({r.right(), r.y}), map({r.x, r.bottom()}),
                      map({r.right(), r.bottom()})};
        double l = p[0].x, t = p[0].y, rr = p[0].x, bb = p[0].y;
        for (auto& q : p) {
            l = std::min(l, q.x);
            t = std::min(t, q.y);
            rr = std::max(rr, q.x);
            bb = std::max(bb, q.y);
        }
        return Rect::of(l, t, rr - l, bb - t);
    }
};

}  // namespace rt
