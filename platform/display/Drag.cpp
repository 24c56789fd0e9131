#include "platform/display/Drag.h"

#include <algorithm>

#include "platform/runtime/Runtime.h"

namespace rt {

namespace {
Point inParent(const DisplayObject& o, Point stagePoint) {
    return o.parent() ? o.parent()->globalToLocal(stagePoint) : stagePoint;
}
}  // namespace

void Drag::start(DisplayObject& object, Rect bounds) {
    stop();
    Stage* stage = object.stage();
    auto* runtime = Runtime::current();
    if (!stage || !runtime) return;
    s_state.object = object.shared_from_this();
    s_state.stage = stage->shared_from_this();
    s_state.pointerStart = inParent(object, runtime->pointer());
    s_state.objectStart = {object.x, object.y};
    s_state.bounds = bounds;
    s_state.moving =
        stage->bind(*runtime, ev::move, kHandler, [](Event& e) { follow({e.stageX, e.stageY}); });
}

void Drag::stop() {
    s_state.moving.release();
    s_state = {};
}

DisplayObject* Drag::dragged() {
    return s_state.object.lock().get();
}

void Drag::follow(Point stagePointer) {
    auto o = s_state.object.lock();
    if (!o) return stop();
    Point p = inParent(*o, stagePointer);
    double x = s_state.objectStart.x + (p.x - s_state.pointerStart.x);
    double y = s_state.objectStart.y + (p.y - s_state.pointerStart.y);
    const Rect& b = s_state.bounds;
    if (b.valid) {
        x = std::clamp(x, b.left(), b.right());
        y = std::clamp(y, b.top(), b.bottom());
    }
    o->x = x;
    o->y = y;
}

}  // namespace rt
