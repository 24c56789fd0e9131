/*
 * Places the object from two points saved at the start instead of adding up steps, so pointer
 * travel past a bound is not lost. The stage's move handler passes each event to follow(), which
 * ends the drag once the weakly held object is gone.
 */
#include "platform/display/Drag.h"

#include <algorithm>

namespace rt {

namespace {
Point inParent(const DisplayObject& o, Point stagePoint) {
    return o.parent() ? o.parent()->globalToLocal(stagePoint) : stagePoint;
}
}  // namespace

void Drag::start(DisplayObject& object, Rect bounds) {
    stop();
    Stage* stage = object.stage();
    if (!stage) return;
    m_object = object.shared_from_this();
    m_pointerStart = inParent(object, m_ctx.pointer());
    m_objectStart = {object.x, object.y};
    m_bounds = bounds;
    m_follow = stage->bind(m_ctx, ev::move, kHandler, [this](Event& e) {
        follow({e.stageX, e.stageY});
    });
}

void Drag::stop() {
    m_follow.release();
    m_object.reset();
    m_pointerStart = m_objectStart = {};
    m_bounds = {};
}

DisplayObject* Drag::dragged() const {
    return m_object.lock().get();
}

void Drag::follow(Point stagePointer) {
    auto o = m_object.lock();
    if (!o) return stop();
    Point p = inParent(*o, stagePointer);
    double x = m_objectStart.x + (p.x - m_pointerStart.x);
    double y = m_objectStart.y + (p.y - m_pointerStart.y);
    const Rect& b = m_bounds;
    if (b.valid) {
        // Object at 10, press at 100, pointer at 130: x is 40, and a right bound of 35 holds it at
        // 35.
        x = std::clamp(x, b.left(), b.right());
        y = std::clamp(y, b.top(), b.bottom());
    }
    o->x = x;
    o->y = y;
}

}  // namespace rt
