/*
 * Keeps the display tree consistent and computes geometry from it. Ownership runs down through
 * shared pointers, while parent and mask links back up are raw and must be cleared whenever the
 * owning side changes. Adding or removing a child goes through setParent, which compares stage
 * membership before and after and tells the subtree. Removal also hands the last drawn area to
 * Stage::damage, and reordering or masking sets a flag in the draw record.
 */
#include "platform/display/DisplayObject.h"

#include <algorithm>
#include <cmath>

namespace rt {

namespace {
constexpr double kPi = 3.14159265358979323846;

const char* kindName(DisplayObject::Kind k) {
    switch (k) {
        case DisplayObject::Kind::Shape:
            return "shape";
        case DisplayObject::Kind::Sprite:
            return "sprite";
        case DisplayObject::Kind::Clip:
            return "clip";
        case DisplayObject::Kind::Button:
            return "button";
        case DisplayObject::Kind::Text:
            return "text";
        case DisplayObject::Kind::Bitmap:
            return "bitmap";
        case DisplayObject::Kind::Video:
            return "video";
        case DisplayObject::Kind::Stage:
            return "stage";
    }
    return "?";
}
}  // namespace

DisplayObject::~DisplayObject() {
    // Children and the mask may outlive this object through shared references held elsewhere, so
    // their raw pointers back to it are cleared.
    for (auto& c : m_children) c->m_parent = nullptr;
    if (m_mask) m_mask->m_isMaskOf = nullptr;
}

std::string DisplayObject::traceName() const {
    if (!name.empty()) return name;
    if (m_kind == Kind::Stage) return "stage";
    return std::string("(") + kindName(m_kind) + ")";
}

std::string DisplayObject::path() const {
    std::string p = traceName();
    // Stops before the root, whose parent is the stage: for stage, root, a, b the path of b is
    // "a.b". Off the stage, the topmost ancestor is left out in the same way.
    for (auto* a = m_parent; a && a->m_parent && a->m_parent->kind() != Kind::Stage;
         a = a->m_parent)
        p = a->traceName() + "." + p;
    return p;
}

void DisplayObject::setParent(DisplayObject* p) {
    // Membership is read on both sides of the assignment, so moves between two off-stage parents
    // notify nobody.
    bool was = onStage();
    m_parent = p;
    bool now = onStage();
    if (was && !now) leftStage();
    if (!was && now) enteredStage();
}

void DisplayObject::addChild(std::shared_ptr<DisplayObject> child) {
    addChildAt(std::move(child), numChildren());
}

void DisplayObject::addChildAt(std::shared_ptr<DisplayObject> child, int index) {
    if (!child || child.get() == this) return;
    // A child already here is just reordered and hears nothing about leaving or entering the
    // stage.
    if (child->m_parent == this) {
        setChildIndex(child.get(), std::min(index, numChildren() - 1));
        return;
    }
    // Leaving the old parent first keeps an object in one child list at a time and sends leftStage
    // before enteredStage.
    if (child->m_parent) child->m_parent->removeChild(child.get());
    index = std::clamp(index, 0, numChildren());
    m_children.insert(m_children.begin() + index, child);
    child->m_drawn.reordered = true;
    child->setParent(this);
}

std::shared_ptr<DisplayObject> DisplayObject::removeChild(DisplayObject* child) {
    // From the top down: a child taken away is most often one of the last added.
    auto rit = std::find_if(m_children.rbegin(), m_children.rend(),
                            [&](const ObjPtr& c) { return c.get() == child; });
    if (rit == m_children.rend()) return nullptr;
    // A reverse iterator's base() is one past the element it refers to, hence the step back.
    auto it = std::prev(rit.base());
    // Keeps the child alive after the erase, which may drop the last other reference, through the
    // notifications and the return.
    ObjPtr keep = *it;
    m_children.erase(it);
    Rect was = keep->forgetDrawn();
    if (Stage* s = stage(); s && was.valid) s->damage(was);
    keep->setParent(nullptr);
    return keep;
}

void DisplayObject::removeFromParent() {
    if (m_parent) m_parent->removeChild(this);
}

bool DisplayObject::contains(const DisplayObject* o) const {
    for (auto* p = o; p; p = p->m_parent)
        if (p == this) return true;
    return false;
}

int DisplayObject::childIndex(const DisplayObject* child) const {
    for (int i = 0; i < numChildren(); ++i)
        if (m_children[i].get() == child) return i;
    return -1;
}

void DisplayObject::setChildIndex(DisplayObject* child, int index) {
    int from = childIndex(child);
    if (from < 0) return;
    ObjPtr keep = m_children[from];
    m_children.erase(m_children.begin() + from);
    // The index counts positions after the removal: in A, B, C, moving A to 1 gives B, A, C. The
    // count that raiseToTop passes is clamped to the last place.
    index = std::clamp(index, 0, numChildren());
    m_children.insert(m_children.begin() + index, keep);
    if (index != from) keep->m_drawn.reordered = true;
}

void DisplayObject::raiseToTop(DisplayObject* child) {
    setChildIndex(child, numChildren());
}

DisplayObject* DisplayObject::childByName(const std::string& n) const {
    for (auto it = m_children.rbegin(); it != m_children.rend(); ++it)
        if ((*it)->name == n) return it->get();
    return nullptr;
}

std::shared_ptr<DisplayObject> DisplayObject::sharedChildByName(const std::string& n) const {
    for (auto it = m_children.rbegin(); it != m_children.rend(); ++it)
        if ((*it)->name == n) return *it;
    return nullptr;
}

// Each child is tested before its own subtree, and that subtree before the next sibling below, so
// a deep match under a higher sibling beats a direct child lower down.
DisplayObject* DisplayObject::findByName(const std::string& n) const {
    for (auto it = m_children.rbegin(); it != m_children.rend(); ++it) {
        if ((*it)->name == n) return it->get();
        if (auto* d = (*it)->findByName(n)) return d;
    }
    return nullptr;
}

Stage* DisplayObject::stage() const {
    const DisplayObject* top = this;
    while (top->m_parent) top = top->m_parent;
    if (top->m_kind == Kind::Stage) return static_cast<Stage*>(const_cast<DisplayObject*>(top));
    return nullptr;
}

void DisplayObject::setMask(std::shared_ptr<DisplayObject> m) {
    // The object and both masks, old and new, are flagged, since gaining or losing a mask changes
    // how each is drawn.
    m_drawn.reordered = true;
    if (m_mask) {
        m_mask->m_isMaskOf = nullptr;
        m_mask->m_drawn.reordered = true;
    }
    m_mask = std::move(m);
    if (m_mask) {
        m_mask->m_isMaskOf = this;
        m_mask->m_drawn.reordered = true;
    }
}

Matrix DisplayObject::localMatrix() const {
    double r = rotation * kPi / 180.0;
    double cs = std::cos(r), sn = std::sin(r);
    // Scales first, then rotates, then moves. At 90 degrees the x axis (1, 0) maps to (0, 1),
    // which is clockwise with y pointing down.
    return {cs * scaleX, sn * scaleX, -sn * scaleY, cs * scaleY, x, y};
}

Matrix DisplayObject::globalMatrix() const {
    Matrix m = localMatrix();
    for (auto* p = m_parent; p; p = p->m_parent)
        if (p->m_kind != Kind::Stage) m = p->localMatrix() * m;
    return m;
}

Rect DisplayObject::getBounds(const DisplayObject* space) const {
    Matrix toSpace = space ? space->globalMatrix().inverted() * globalMatrix() : globalMatrix();
    Rect r = toSpace.mapRect(contentBounds());
    for (auto& c : m_children) {
        if (c->isMask()) continue;
        // Children map straight into `space` rather than having their boxes mapped again at each
        // level, which would swell them under rotation. Invisible children still count.
        r = r.united(c->getBounds(space));
    }
    return r;
}

double DisplayObject::width() const {
    Rect r = m_parent ? getBounds(m_parent) : localMatrix().mapRect(getBounds(this));
    return r.valid ? r.w : 0;
}

double DisplayObject::height() const {
    Rect r = m_parent ? getBounds(m_parent) : localMatrix().mapRect(getBounds(this));
    return r.valid ? r.h : 0;
}

void DisplayObject::setWidth(double w) {
    // Measured in own coordinates, so the current scale is not part of it: content 100 wide set to
    // 50 gets scaleX 0.5. Empty content leaves the scale alone, avoiding a division by zero.
    Rect own = getBounds(this);
    if (own.valid && own.w > 0) scaleX = w / own.w;
}

void DisplayObject::setHeight(double h) {
    Rect own = getBounds(this);
    if (own.valid && own.h > 0) scaleY = h / own.h;
}

void DisplayObject::enteredStage() {
    // Iterates over a copy because handlers may add or remove children meanwhile. The children are
    // told before this object dispatches its own event.
    for (auto& c : std::vector<ObjPtr>(m_children)) c->enteredStage();
    dispatch(ev::addedToStage);
}

void DisplayObject::leftStage() {
    for (auto& c : std::vector<ObjPtr>(m_children)) c->leftStage();
}

uint64_t DisplayObject::contentKey(bool) const {
    return 0;
}

Rect DisplayObject::forgetDrawn() const {
    m_cache.reset();
    if (!m_drawn.drawn) return Rect::none();
    // This box already includes the children, so the areas their calls return are dropped.
    Rect was = m_drawn.tree;
    m_drawn.drawn = false;
    for (auto& c : m_children) c->forgetDrawn();
    return was;
}

void Stage::damage(const Rect& windowPx) {
    // Once the whole window is due for repainting, single pieces add nothing.
    if (!windowPx.valid || m_damageAll) return;
    // A piece that overlaps one already noted joins it: an object's old and new place,
    // and its children inside it, make one box.
    auto overlaps = [](const Rect& a, const Rect& b) {
        // Boxes that merely touch count as overlapping.
        return a.x <= b.right() && b.x <= a.right() && a.y <= b.bottom() && b.y <= a.bottom();
    };
    for (auto& r : m_damage)
        if (overlaps(r, windowPx)) {
            // The first match takes the piece and is not compared with the rest again, so boxes in
            // the list may overlap each other.
            r = r.united(windowPx);
            return;
        }
    // Many small pieces cost more to track than to paint: past a few, one box holds them.
    if (m_damage.size() >= 64) {
        Rect all = windowPx;
        for (auto& r : m_damage) all = all.united(r);
        m_damage.assign(1, all);
        return;
    }
    m_damage.push_back(windowPx);
}

Matrix Stage::toWindow() const {
    if (m_scaleMode == "noScale") {
        if (m_align == "TL") return {};
        return Matrix::translate((m_windowW - m_designW) / 2, (m_windowH - m_designH) / 2);
    }
    // The smaller ratio fits both sides and the spare room is split evenly: 800 by 600 in a 1600
    // by 900 window gives scale 1.5 and offsets 200 and 0.
    double s = std::min(m_windowW / m_designW, m_windowH / m_designH);
    double ox = (m_windowW - m_designW * s) / 2, oy = (m_windowH - m_designH * s) / 2;
    return {s, 0, 0, s, ox, oy};
}

}  // namespace rt
