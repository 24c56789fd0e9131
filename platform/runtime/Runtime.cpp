#include "platform/runtime/Runtime.h"

#include <algorithm>
#include <exception>

#include "platform/core/TextBounds.h"
#include "platform/net/DecodePool.h"

namespace rt {

namespace {
// Tick n of the 30-a-second clock falls due at n * 1/30 s.
int64_t tickTime(int64_t n) {
    return n * 1000000 / Runtime::kFrameRate;
}

// Where an object stands in the tree: the child index at each level from the stage down.
// Ordered as the tree is walked, parents before their children.
std::vector<int> treePlace(const DisplayObject& o) {
    std::vector<int> place;
    for (const DisplayObject* a = &o; a->parent(); a = a->parent())
        place.push_back(a->parent()->childIndex(a));
    std::reverse(place.begin(), place.end());
    return place;
}
}  // namespace

Runtime::Runtime(ClockSource& clock, Host& host, const SoundLibrary& sounds, Random& random,
                 double stageW, double stageH)
    : m_clock(clock),
      m_host(host),
      m_random(random),
      m_mixer(sounds, clock),
      m_stage(std::make_shared<Stage>(stageW, stageH)) {
    m_stage->setContext(*this);
}

Runtime::~Runtime() {
    // Take the tree down while the observers still point here, then let go of them.
    if (m_root) m_root->removeFromParent();
    m_root.reset();
    m_stage.reset();
    // The drag lets go of its object and of the stage's handler.
    m_drag.stop();
    detach();
}

DecodePool& Runtime::decodePool() {
    if (!m_decodePool) m_decodePool = std::make_unique<DecodePool>();
    return *m_decodePool;
}

void Runtime::start(std::shared_ptr<Clip> root) {
    m_root = std::move(root);
    if (m_root->name.empty()) m_root->name = "root";
    m_stage->addChild(m_root);
    m_root->start();
    m_nextTickUs = tickTime(m_ticks + 1);
    scheduleTick();
}

void Runtime::scheduleTick() {
    m_scheduler.at(m_nextTickUs, [this] { tick(); });
}

void Runtime::advanceTo(int64_t us) {
    m_scheduler.runUntil(
        us, [this](int64_t t) { m_clock.driveTo(t); }, [this] { return m_closing; });
    if (!m_closing) m_clock.driveTo(std::max(m_clock.nowUs(), us));
}

Scheduler::Id Runtime::delay(double ms, std::function<void()> fn) {
    return m_scheduler.at(nowUs() + static_cast<int64_t>(ms * 1000), [this, fn = std::move(fn)] {
        if (!m_closing) fn();
    });
}

void Runtime::tick() {
    ++m_ticks;
    // With the wall clock a slow machine may fall behind: drop the ticks it missed
    // rather than racing through them.
    int64_t now = nowUs();
    m_nextTickUs = tickTime(m_ticks + 1);
    if (m_nextTickUs < now - 100000) {
        m_ticks = now * kFrameRate / 1000000;
        m_nextTickUs = tickTime(m_ticks + 1);
    }
    scheduleTick();

    // Playing timelines move on one frame, parents before children: those that play when
    // the tick starts, in tree order, and those that a script starts during it, if they
    // were on the stage already and come later in that order. Still clips are not visited.
    ++m_ticksStarted;
    std::vector<std::pair<std::vector<int>, std::shared_ptr<Clip>>> placed;
    for (Clip* c : m_ticking)
        placed.emplace_back(treePlace(*c), std::static_pointer_cast<Clip>(c->shared_from_this()));
    std::sort(placed.begin(), placed.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::shared_ptr<Clip>> clips;
    for (auto& p : placed) clips.push_back(std::move(p.second));
    m_lastTickVisits = 0;
    m_tickQueue = &clips;
    for (m_tickAt = 0; m_tickAt < clips.size(); ++m_tickAt) {
        if (m_closing) break;
        auto c = clips[m_tickAt];
        if (!c->onStage()) continue;
        ++m_lastTickVisits;
        c->advance();
    }
    m_tickQueue = nullptr;
    if (m_closing) return;
    // Then the per-frame handlers, in the order they were first bound.
    auto targets = m_tickTargets;
    for (const TickTarget& t : targets) {
        if (m_closing) return;
        // Still registered, and the same registration: the object is alive.
        auto it = m_tickSet.find(t.obj);
        if (it == m_tickSet.end() || it->second != t.registration) continue;
        ++m_lastTickVisits;
        Event e;
        e.type = ev::tick;
        const_cast<EventDispatcher*>(t.obj)->dispatch(e);
    }
}

// ---- input ----------------------------------------------------------------------------

namespace {
struct Hit {
    bool hit = false;
    DisplayObject* target = nullptr;
};

bool interactiveKind(const DisplayObject& o) {
    using K = DisplayObject::Kind;
    return o.kind() == K::Sprite || o.kind() == K::Clip || o.kind() == K::Button ||
           o.kind() == K::Text || o.kind() == K::Stage;
}

// Whether the drawing of `o` or of its children covers the point; a mask is asked as
// itself (`asMask`), though it is not drawn.
bool anyContentAt(const DisplayObject& o, Point global, bool asMask = false) {
    if (!o.visible || (o.isMask() && !asMask)) return false;
    if (o.mask() && !anyContentAt(*o.mask(), global, true)) return false;
    if (o.hitsContent(o.globalToLocal(global))) return true;
    for (auto& c : o.children())
        if (anyContentAt(*c, global)) return true;
    return false;
}

Hit hitObject(const DisplayObject& o, Point global) {
    if (!o.visible || o.isMask()) return {};
    if (o.mask() && !anyContentAt(*o.mask(), global, true)) return {};
    auto* self = const_cast<DisplayObject*>(&o);
    bool transparent = !o.mouseEnabled && (!o.isContainer() || !o.mouseChildren);
    if (transparent) return {};
    DisplayObject* selfTarget = (o.mouseEnabled && interactiveKind(o)) ? self : nullptr;
    if (o.isContainer()) {
        if (o.mouseChildren) {
            for (auto it = o.children().rbegin(); it != o.children().rend(); ++it) {
                Hit h = hitObject(**it, global);
                if (h.hit) return {true, h.target ? h.target : selfTarget};
            }
        } else {
            for (auto& c : o.children())
                if (anyContentAt(*c, global)) return {true, selfTarget};
        }
    }
    if (o.hitsContent(o.globalToLocal(global))) return {true, selfTarget};
    return {};
}
}  // namespace

DisplayObject* Runtime::hitTest(double x, double y) const {
    Hit h = hitObject(*m_stage, {x, y});
    return h.target ? h.target : m_stage.get();
}

bool Runtime::handCursorAt(double x, double y) const {
    for (auto* o = hitTest(x, y); o; o = o->parent())
        if (o->handCursor && o->mouseEnabled) return true;
    return false;
}

std::vector<ObjPtr> Runtime::chainOf(DisplayObject* target) const {
    std::vector<ObjPtr> chain;
    for (auto* o = target; o; o = o->parent()) chain.push_back(o->shared_from_this());
    return chain;
}

void Runtime::dispatchPointer(const std::string& type, DisplayObject* target, double x, double y,
                              int delta) {
    if (!target || m_closing) return;
    Event e;
    e.type = type;
    e.target = target;
    e.stageX = x;
    e.stageY = y;
    e.delta = delta;
    // A handler bound while the event travels does not hear it.
    e.boundUpTo = bindCount();
    // The object under the pointer first, then its parents up to the stage.
    for (auto& o : chainOf(target)) {
        if (m_closing || e.propagationStopped) return;
        Point local = o->globalToLocal({x, y});
        e.localX = local.x;
        e.localY = local.y;
        o->dispatch(e);
    }
}

void Runtime::updateHover(double x, double y) {
    std::vector<ObjPtr> now = chainOf(hitTest(x, y));
    auto inChain = [](const std::vector<ObjPtr>& c, const DisplayObject* o) {
        return std::any_of(c.begin(), c.end(), [&](const ObjPtr& p) { return p.get() == o; });
    };
    std::vector<ObjPtr> before;
    for (auto& w : m_hoverChain)
        if (auto p = w.lock()) before.push_back(p);
    m_hoverChain.clear();
    for (auto& p : now) m_hoverChain.push_back(p);
    // Each object the pointer left hears it leave, then each it entered, outermost first.
    auto tell = [&](DisplayObject& o, const char* type, bool entered) {
        if (o.kind() == DisplayObject::Kind::Button) {
            auto& b = static_cast<Button&>(o);
            b.hovered = entered;
            if (!entered) b.pressed = false;
        }
        Event e;
        e.type = type;
        e.target = &o;
        e.stageX = x;
        e.stageY = y;
        o.dispatch(e);
        return !m_closing;
    };
    for (auto& o : before)
        if (!inChain(now, o.get()) && !tell(*o, ev::out, false)) return;
    for (auto it = now.rbegin(); it != now.rend(); ++it)
        if (!inChain(before, it->get()) && !tell(**it, ev::over, true)) return;
}

void Runtime::setFocus(TextField* t) {
    auto old = m_focus.lock();
    if (old.get() == t) return;
    if (old) old->setFocused(false);
    if (t && t->editable()) {
        t->setFocused(true);
        m_focus = std::static_pointer_cast<TextField>(t->shared_from_this());
    } else {
        m_focus.reset();
    }
}

void Runtime::pointerDown(double x, double y) {
    if (m_closing) return;
    m_pointer = {x, y};
    m_pointerDown = true;
    updateHover(x, y);
    DisplayObject* target = hitTest(x, y);
    m_downTarget = target->shared_from_this();
    for (auto* o = target; o; o = o->parent())
        if (o->kind() == DisplayObject::Kind::Button) static_cast<Button*>(o)->pressed = true;
    if (target->kind() == DisplayObject::Kind::Text) {
        auto* tf = static_cast<TextField*>(target);
        setFocus(tf->editable() ? tf : nullptr);
        tf->pressAt(tf->globalToLocal({x, y}), false);
    } else {
        setFocus(nullptr);
    }
    dispatchPointer(ev::down, target, x, y);
}

void Runtime::pointerMove(double x, double y) {
    if (m_closing) return;
    m_pointer = {x, y};
    updateHover(x, y);
    if (m_pointerDown) {
        if (auto d = m_downTarget.lock(); d && d->kind() == DisplayObject::Kind::Text) {
            auto* tf = static_cast<TextField*>(d.get());
            tf->dragTo(tf->globalToLocal({x, y}));
        }
    }
    dispatchPointer(ev::move, hitTest(x, y), x, y);
}

void Runtime::pointerUp(double x, double y) {
    if (m_closing) return;
    m_pointer = {x, y};
    m_pointerDown = false;
    DisplayObject* target = hitTest(x, y);
    ObjPtr keep = target->shared_from_this();
    auto down = m_downTarget.lock();
    m_downTarget.reset();
    for (auto* o = down.get(); o; o = o->parent())
        if (o->kind() == DisplayObject::Kind::Button) static_cast<Button*>(o)->pressed = false;
    dispatchPointer(ev::up, target, x, y);
    // A tap is a press and a release on the same object.
    if (down && down.get() == target && target->onStage()) dispatchPointer(ev::tap, target, x, y);
}

void Runtime::wheel(double x, double y, int delta) {
    if (m_closing) return;
    delta = clampedWheel(delta);
    DisplayObject* target = hitTest(x, y);
    ObjPtr keep = target ? target->shared_from_this() : nullptr;
    dispatchPointer(ev::wheel, target, x, y, delta);
    // A field that scrolls with the wheel moves by its lines; a positive delta goes up.
    if (target && target->kind() == DisplayObject::Kind::Text && !m_closing) {
        auto* t = static_cast<TextField*>(target);
        if (t->wheelScrolls) t->setScrollV(t->scrollV() - delta);
    }
}

void Runtime::key(const KeyInput& k) {
    if (m_closing) return;
    auto f = m_focus.lock();
    if (!f || !f->onStage()) return;
    if (k.key == KeyInput::Key::Tab) {
        // Tab moves on to the next editable field of the same form.
        std::vector<TextField*> fields;
        std::function<void(DisplayObject&)> walk = [&](DisplayObject& o) {
            if (o.kind() == DisplayObject::Kind::Text && static_cast<TextField&>(o).editable() &&
                o.visible)
                fields.push_back(static_cast<TextField*>(&o));
            for (auto& c : o.children()) walk(*c);
        };
        if (f->parent()) walk(*f->parent());
        auto it = std::find(fields.begin(), fields.end(), f.get());
        if (it != fields.end() && fields.size() > 1) {
            size_t i = (it - fields.begin() + (k.shift ? fields.size() - 1 : 1)) % fields.size();
            setFocus(fields[i]);
        }
        return;
    }
    f->handleKey(k, m_clipboard);
}

void Runtime::textInput(const QString& committed, const QString& preedit) {
    if (m_closing) return;
    auto f = m_focus.lock();
    if (!f || !f->onStage()) return;
    if (!committed.isEmpty()) f->insertText(committed);
    f->setPreedit(preedit);
}

// ---- application ----------------------------------------------------------------------

void Runtime::quit() {
    if (m_closing) return;
    m_closing = true;
    trace({{"ev", "exit"}});
    m_host.quit();
}

void Runtime::openUrl(const std::string& url) {
    trace({{"ev", "open_url"}, {"url", url}});
    m_host.openUrl(url);
}

void Runtime::log(const std::string& line) {
    // A reply of megabytes, or a server's text, is kept as its beginning and its length.
    const std::string kept = logExcerpt(line);
    trace({{"ev", "log"}, {"text", kept}});
    m_host.log(kept);
}

// ---- trace ----------------------------------------------------------------------------

void Runtime::trace(nlohmann::json e) {
    if (!m_trace) return;
    e["t"] = nowMs();
    // The trace watches the lesson: whatever goes wrong in writing it, the handler that
    // traced goes on.
    try {
        m_trace->event(e);
    } catch (const std::exception& x) {
        m_host.log(std::string("trace: an event was not written: ") + x.what());
    }
}

std::string Runtime::nameOf(const EventDispatcher& obj) {
    if (auto* d = dynamic_cast<const DisplayObject*>(&obj)) return d->path();
    return obj.traceName();
}

void Runtime::bound(const EventDispatcher& obj, const std::string& type,
                    const std::string& handler) {
    if (type == ev::tick && !m_tickSet.count(&obj)) {
        m_tickSet[&obj] = ++m_tickRegistrations;
        m_tickTargets.push_back({&obj, m_tickRegistrations});
    }
    if (m_trace)
        trace({{"ev", "bind"}, {"obj", nameOf(obj)}, {"input", type}, {"handler", handler}});
}

void Runtime::unbound(const EventDispatcher& obj, const std::string& type,
                      const std::string& handler) {
    if (type == ev::tick && !obj.hasBindings(ev::tick)) dropTickTarget(obj);
    if (m_trace)
        trace({{"ev", "unbind"}, {"obj", nameOf(obj)}, {"input", type}, {"handler", handler}});
}

void Runtime::forget(const EventDispatcher& obj) {
    dropTickTarget(obj);
}

void Runtime::dropTickTarget(const EventDispatcher& obj) {
    if (!m_tickSet.erase(&obj)) return;
    m_tickTargets.erase(std::remove_if(m_tickTargets.begin(), m_tickTargets.end(),
                                       [&](const TickTarget& t) { return t.obj == &obj; }),
                        m_tickTargets.end());
}

void Runtime::running(const EventDispatcher& obj, const std::string& type,
                      const std::string& handler) {
    if (!m_trace || (type == ev::tick && !m_traceTicks)) return;
    trace({{"ev", "handler"}, {"name", handler}, {"obj", nameOf(obj)}, {"input", type}});
}

namespace {
nlohmann::json frameEvent(const char* ev, const Clip& clip, int frame, bool isRoot) {
    nlohmann::json e = {{"ev", ev}, {"n", frame}};
    if (!isRoot) e["clip"] = clip.path();
    return e;
}
}  // namespace

void Runtime::frameShown(const Clip& clip, int frame) {
    if (!m_trace) return;
    bool isRoot = &clip == m_root.get();
    auto labels = clip.timeline().labelsAt(frame);
    if (labels.empty() && !clip.hasScript(frame)) return;
    auto e = frameEvent("frame", clip, frame, isRoot);
    if (!labels.empty()) e["label"] = labels.front();
    if (labels.size() > 1) e["labels"] = labels;
    trace(e);
}

void Runtime::halted(const Clip& clip, int frame) {
    if (m_trace) trace(frameEvent("halt", clip, frame, &clip == m_root.get()));
}

void Runtime::scriptStarted(const Clip& clip, int frame) {
    if (m_trace) trace(frameEvent("script", clip, frame, &clip == m_root.get()));
}

void Runtime::scriptEnded(const Clip& clip, int frame) {
    if (m_trace) trace(frameEvent("script_end", clip, frame, &clip == m_root.get()));
}

void Runtime::tickingChanged(Clip& clip, bool ticking) {
    if (!ticking) {
        m_ticking.erase(&clip);
        return;
    }
    m_ticking.insert(&clip);
    // A clip started during the tick's walk: it moves on in this tick when it was on the
    // stage before the tick and the walk has not passed its place yet.
    if (!m_tickQueue || clip.joinedAt() >= m_ticksStarted) return;
    auto& queue = *m_tickQueue;
    for (auto& c : queue)
        if (c.get() == &clip) return;
    std::vector<int> place = treePlace(clip);
    if (m_tickAt < queue.size() && place < treePlace(*queue[m_tickAt])) return;
    size_t at = m_tickAt + 1;
    while (at < queue.size() && treePlace(*queue[at]) < place) ++at;
    queue.insert(queue.begin() + std::min(at, queue.size()),
                 std::static_pointer_cast<Clip>(clip.shared_from_this()));
}

void Runtime::missingLabel(const Clip& clip, const std::string& label) {
    std::string text = "no frame labelled \"" + label + "\" in " + clip.path();
    trace({{"ev", "error"}, {"text", text}});
    m_host.log("ERROR: " + text);
}

}  // namespace rt
