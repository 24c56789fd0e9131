#pragma once

#include <memory>

#include "platform/core/Geometry.h"
#include "platform/display/DisplayObject.h"

namespace rt {

// Dragging one display object with the pointer: while a drag runs, every pointer move on
// the stage moves the object by as much as the pointer moved since the drag began, kept
// inside a rectangle of its parent's coordinates. One object is dragged at a time in a
// player (Context::drag); starting a drag ends the one running.
class Drag {
public:
    explicit Drag(Context& ctx) : m_ctx(ctx) {}
    Drag(const Drag&) = delete;
    Drag& operator=(const Drag&) = delete;

    // `bounds` of zero width (or height) fix x (or y); an invalid rectangle sets no limit.
    void start(DisplayObject& object, Rect bounds);
    // Ends the drag running, if any; the object stays where it was moved.
    void stop();
    // The object being dragged, or nullptr.
    DisplayObject* dragged() const;

    // The stage's move handler, by this name.
    static constexpr const char* kHandler = "(drag)";

private:
    void follow(Point stagePointer);

    Context& m_ctx;
    std::weak_ptr<DisplayObject> m_object;
    Point m_pointerStart;  // px, in the parent's coordinates at the press
    Point m_objectStart;   // px, the object's x and y then
    Rect m_bounds;
    Binding m_follow;  // the stage's move handler while a drag runs
};

}  // namespace rt
