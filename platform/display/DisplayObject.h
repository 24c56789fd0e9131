#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Events.h"
#include "platform/core/Geometry.h"
#include "platform/display/Graphics.h"

namespace rt {

class Stage;
struct DrawingCache;

// Folds a value into a content key.
inline uint64_t mixKey(uint64_t key, uint64_t v) {
    return (key ^ v) * 0x100000001B3ull + (key >> 29);
}
inline uint64_t mixKey(uint64_t key, double v) {
    uint64_t bits;
    static_assert(sizeof bits == sizeof v);
    __builtin_memcpy(&bits, &v, sizeof bits);
    return mixKey(key, bits);
}

// How an object was drawn the last time the stage's damage was gathered, in window
// pixels: what the renderer compares against to find what changed, and what it skips
// when a repaint does not reach it.
struct DrawRecord {
    bool drawn = false;      // the object (and so possibly its children) was drawn
    bool reordered = false;  // its place among its siblings changed since
    Rect own;                // its own content
    Rect tree;               // its own content and its children's
    Matrix device;           // its transform to window pixels
    double alpha = 0;        // its opacity as drawn
    uint64_t content = 0;    // a key of what its content looked like
    uint64_t mask = 0;       // a key of where its mask was
};

// A node of the display tree. Children are owned by their parent; code may keep a
// shared reference to an object after it left the tree (as the lesson does with badges
// and particles), which keeps it alive but off the stage.
class DisplayObject : public EventDispatcher, public std::enable_shared_from_this<DisplayObject> {
public:
    enum class Kind { Shape, Sprite, Clip, Button, Text, Bitmap, Video, Stage };

    explicit DisplayObject(Kind kind) : m_kind(kind) {}
    ~DisplayObject() override;

    Kind kind() const { return m_kind; }
    bool isContainer() const {
        return m_kind != Kind::Shape && m_kind != Kind::Text && m_kind != Kind::Bitmap &&
               m_kind != Kind::Video;
    }
    std::string traceName() const override;
    // The dotted path of instance names from the root clip, as the driver prints it.
    std::string path() const;

    std::string name;
    double x = 0;  // px, in the parent's coordinates
    double y = 0;
    double scaleX = 1;
    double scaleY = 1;
    double rotation = 0;  // degrees, positive clockwise
    double alpha = 1;     // 0..1
    bool visible = true;
    bool mouseEnabled = true;   // the object itself can be the target of pointer input
    bool mouseChildren = true;  // its children can be targets
    bool handCursor = false;    // show the hand pointer over it
    // For an object that moves, turns, grows or shrinks as a whole while what it holds stays
    // as it is (a title that hops, a bubble that drifts): while it is opaque, its own drawing
    // and its first `pictureChildren` children are drawn once into a picture a little finer
    // than the screen needs, and the picture is put on screen under the object's transform;
    // while it fades, each of its parts that is one layer of paint (a word, a single fill)
    // is put on screen from a picture of its own. A picture is drawn again when what it
    // shows changes or the object grows past it. 0: drawn as usual.
    int pictureChildren = 0;
    // Made from the editor's timeline: removed again when its frame span is left.
    int timelineDepth = -1;

    Graphics& graphics() { return m_graphics; }
    const Graphics& graphics() const { return m_graphics; }

    // The tree.
    DisplayObject* parent() const { return m_parent; }
    const std::vector<std::shared_ptr<DisplayObject>>& children() const { return m_children; }
    int numChildren() const { return static_cast<int>(m_children.size()); }
    void addChild(std::shared_ptr<DisplayObject> child);
    void addChildAt(std::shared_ptr<DisplayObject> child, int index);
    // Returns the child, still alive while the caller holds it; nullptr if not a child.
    std::shared_ptr<DisplayObject> removeChild(DisplayObject* child);
    void removeFromParent();
    bool contains(const DisplayObject* o) const;  // o is this or a descendant
    int childIndex(const DisplayObject* child) const;
    void setChildIndex(DisplayObject* child, int index);
    void raiseToTop(DisplayObject* child);
    DisplayObject* childByName(const std::string& n) const;
    // Depth-first search of the subtree (this excluded), topmost first.
    DisplayObject* findByName(const std::string& n) const;
    std::shared_ptr<DisplayObject> sharedChildByName(const std::string& n) const;

    Stage* stage() const;
    bool onStage() const { return stage() != nullptr; }

    // Masking: `mask` clips this object's drawing and taps; the mask object is not drawn.
    void setMask(std::shared_ptr<DisplayObject> m);
    DisplayObject* mask() const { return m_mask.get(); }
    bool isMask() const { return m_isMaskOf != nullptr; }

    // Geometry.
    Matrix localMatrix() const;
    Matrix globalMatrix() const;
    Point localToGlobal(Point p) const { return globalMatrix().map(p); }
    Point globalToLocal(Point p) const { return globalMatrix().inverted().map(p); }
    // The object's own content (drawing, text box, picture) in its own coordinates.
    virtual Rect contentBounds() const { return m_graphics.bounds(); }
    // Content and children, in the coordinates of `space` (nullptr: the stage's).
    Rect getBounds(const DisplayObject* space) const;
    double width() const;
    double height() const;
    void setWidth(double w);
    void setHeight(double h);
    // Whether a point (own coordinates) touches the object's own content.
    virtual bool hitsContent(Point local) const { return m_graphics.hits(local); }

    // Called when the object (or an ancestor) joins or leaves the stage.
    virtual void enteredStage();
    virtual void leftStage();

    // A key of the state its content draws with besides its drawing and transform (text,
    // caret, picture): when it changes, the object is repainted.
    virtual uint64_t contentKey(bool caretOn) const;
    DrawRecord& drawRecord() const { return m_drawn; }
    // The renderer's picture of the object's own drawing, kept while it is on screen.
    std::shared_ptr<DrawingCache>& drawingCache() const { return m_cache; }
    // The object and its subtree no longer count as drawn (they left the screen); returns
    // where they were.
    Rect forgetDrawn() const;

protected:
    Graphics m_graphics;

private:
    void setParent(DisplayObject* p);
    Kind m_kind;
    DisplayObject* m_parent = nullptr;
    std::vector<std::shared_ptr<DisplayObject>> m_children;
    std::shared_ptr<DisplayObject> m_mask;
    DisplayObject* m_isMaskOf = nullptr;
    mutable DrawRecord m_drawn;
    mutable std::shared_ptr<DrawingCache> m_cache;
};

using ObjPtr = std::shared_ptr<DisplayObject>;

// A plain container with a drawing of its own.
class Sprite : public DisplayObject {
public:
    Sprite() : DisplayObject(Kind::Sprite) {}

protected:
    explicit Sprite(Kind k) : DisplayObject(k) {}
};

// A drawing with no children; it takes no input of its own (a tap on it reaches its
// parent).
class Shape : public DisplayObject {
public:
    Shape() : DisplayObject(Kind::Shape) {}
};

// The top of the tree: the window's drawing area. Its size is the design size while the
// content is scaled to the window, and the window's own size with no scaling.
class Stage : public DisplayObject {
public:
    Stage(double w, double h)
        : DisplayObject(Kind::Stage), m_designW(w), m_designH(h), m_windowW(w), m_windowH(h) {}

    double stageWidth() const { return m_scaleMode == "noScale" ? m_windowW : m_designW; }
    double stageHeight() const { return m_scaleMode == "noScale" ? m_windowH : m_designH; }
    double designWidth() const { return m_designW; }
    double designHeight() const { return m_designH; }
    void setWindowSize(double w, double h) {
        if (w != m_windowW || h != m_windowH) m_damageAll = true;
        m_windowW = w;
        m_windowH = h;
    }
    double windowWidth() const { return m_windowW; }
    double windowHeight() const { return m_windowH; }

    // "showAll" (fit the design size into the window, aspect kept) or "noScale".
    const std::string& scaleMode() const { return m_scaleMode; }
    void setScaleMode(const std::string& m) {
        if (m != m_scaleMode) m_damageAll = true;
        m_scaleMode = m;
    }
    // "" (centred) or "TL" (top-left), used with "noScale".
    const std::string& align() const { return m_align; }
    void setAlign(const std::string& a) {
        if (a != m_align) m_damageAll = true;
        m_align = a;
    }
    // Maps stage coordinates to window pixels.
    Matrix toWindow() const;

    // The player this stage belongs to: the clips that join it report to it.
    void setContext(Context& ctx) { m_context = ctx.handle(); }
    Context* context() const { return Context::of(m_context); }

    // Window pixels that must be painted again because something left them (an object
    // taken off the stage); the renderer adds what changed on the stage itself.
    void damage(const Rect& windowPx);
    const std::vector<Rect>& pendingDamage() const { return m_damage; }
    bool pendingDamageAll() const { return m_damageAll; }
    void clearDamage() {
        m_damage.clear();
        m_damageAll = false;
    }

private:
    std::weak_ptr<Context*> m_context;
    std::vector<Rect> m_damage;
    bool m_damageAll = true;
    double m_designW, m_designH, m_windowW, m_windowH;
    std::string m_scaleMode = "showAll";
    std::string m_align;
};

}  // namespace rt
