#pragma once

#include <memory>

#include "platform/core/Geometry.h"
#include "platform/display/DisplayObject.h"

namespace rt {

// Dragging one display object with the pointer: while a drag runs, every pointer move on
// the stage moves the object by as much as the pointer moved since the drag began, kept
// inside a rectangle of its parent's coordinates. One object is dragged at a time;
// starting a drag ends the one running.
class Drag {
public:
    // `bounds` of zero width (or height) fix x (or y); an invalid rectangle sets no limit.
    static void start(DisplayObject& object, Rect bounds);
    // Ends the drag running, if any; the object stays where it was moved.
    static void stop();
    // The object being dragged, or nullptr.
    static DisplayObject* dragged();

    // The stage's move handler, by this name.
    static constexpr const char* kHandler = "(drag)";

private:
    static void follow(Point stagePointer);

    struct State {
        std::weak_ptr<DisplayObject> object;
        std::weak_ptr<DisplayObject> stage;
        Point pointerStart;  // px, in the parent's coordinates at the press
        Point objectStart;   // px, the object's x and y then
        Rect bounds;
        Binding moving;  // the stage's move handler
    };
    static inline State s_state;
};

}  // namespace rt
