#include "platform/display/Clip.h"

#include <algorithm>

namespace rt {

int Timeline::frameOf(const std::string& label) const {
    for (auto& [frame, l] : labels)
        if (l == label) return frame;
    return 0;
}

std::vector<std::string> Timeline::labelsAt(int frame) const {
    std::vector<std::string> out;
    auto [b, e] = labels.equal_range(frame);
    for (auto it = b; it != e; ++it) out.push_back(it->second);
    return out;
}

Clip::~Clip() {
    if (auto* o = observer(); m_ticking && o) o->tickingChanged(*this, false);
}

void Clip::setTimeline(std::shared_ptr<const Timeline> t) {
    m_timeline = std::move(t);
    m_placed.assign(m_timeline->placements.size(), nullptr);
    updateTicking();
}

void Clip::setPlaying(bool p) {
    m_playing = p;
    updateTicking();
}

void Clip::updateTicking() {
    bool now = m_playing && m_onStage && totalFrames() > 1;
    if (now == m_ticking) return;
    m_ticking = now;
    if (auto* o = observer()) o->tickingChanged(*this, now);
}

void Clip::enteredStage() {
    m_onStage = true;
    if (auto* s = stage(); s && s->context()) setContext(s->context());
    auto* ctx = context();
    m_joinedAt = ctx ? ctx->tickCount() : 0;
    updateTicking();
    Sprite::enteredStage();
}

void Clip::leftStage() {
    m_onStage = false;
    updateTicking();
    Sprite::leftStage();
}

void Clip::play() {
    setPlaying(true);
}

std::string Clip::currentLabel() const {
    auto l = m_timeline->labelsAt(m_frame);
    return l.empty() ? std::string() : l.front();
}

int Clip::resolve(const FrameRef& f) {
    if (f.label.empty()) return std::clamp(f.number, 1, totalFrames());
    int n = m_timeline->frameOf(f.label);
    if (auto* o = observer(); n == 0 && o) o->missingLabel(*this, f.label);
    return n;
}

void Clip::gotoAndStop(const FrameRef& f) {
    int n = resolve(f);
    if (n == 0) return;
    setPlaying(false);
    show(n);
    // A stop() in the frame's own script already reported the halt; a script that moved
    // the clip on reported its own.
    if (auto* o = observer(); !m_playing && m_frame == n && o) o->halted(*this, n);
}

void Clip::gotoAndPlay(const FrameRef& f) {
    int n = resolve(f);
    if (n == 0) return;
    setPlaying(true);
    show(n);
}

void Clip::stop() {
    bool was = m_playing;
    setPlaying(false);
    if (auto* o = observer(); was && o) o->halted(*this, m_frame);
}

void Clip::advance() {
    // A clip of one frame has nowhere to go: its frame is not entered again.
    if (!m_playing || m_frame == 0 || totalFrames() <= 1) return;
    int next = m_frame + 1;
    if (next > totalFrames()) next = 1;
    show(next);
}

void Clip::start() {
    if (m_frame == 0) show(1);
}

void Clip::applyMotion(const Placement& p, DisplayObject& o, int frame) {
    const auto& keys = p.motion;
    if (keys.empty()) return;
    const MotionKey* a = &keys.front();
    const MotionKey* b = a;
    for (auto& k : keys) {
        if (k.frame <= frame) a = &k;
        if (k.frame >= frame) {
            b = &k;
            break;
        }
        b = &k;
    }
    double t =
        (b->frame == a->frame) ? 0.0 : double(frame - a->frame) / double(b->frame - a->frame);
    t = std::clamp(t, 0.0, 1.0);
    auto mix = [t](double u, double v) { return u + (v - u) * t; };
    o.x = mix(a->x, b->x);
    o.y = mix(a->y, b->y);
    o.scaleX = mix(a->scaleX, b->scaleX);
    o.scaleY = mix(a->scaleY, b->scaleY);
    o.rotation = mix(a->rotation, b->rotation);
    o.alpha = mix(a->alpha, b->alpha);
}

void Clip::show(int frame) {
    const auto& placements = m_timeline->placements;
    // Objects whose span does not hold the new frame leave; those that enter it are made.
    // The ones that left live until the new ones are made, so that an object of the new
    // frame never takes the place in memory of the one it follows (code that kept a raw
    // pointer to the old one cannot mistake the new one for it).
    std::vector<ObjPtr> left;
    for (size_t i = 0; i < placements.size(); ++i) {
        const auto& p = placements[i];
        bool inSpan = frame >= p.from && frame <= p.to;
        if (!inSpan && m_placed[i]) {
            ObjPtr gone = std::move(m_placed[i]);
            m_placed[i] = nullptr;
            removeChild(gone.get());
            left.push_back(std::move(gone));
        }
    }
    m_frame = frame;
    for (size_t i = 0; i < placements.size(); ++i) {
        const auto& p = placements[i];
        bool inSpan = frame >= p.from && frame <= p.to;
        if (inSpan && !m_placed[i]) {
            ObjPtr o = p.make();
            if (!p.name.empty()) o->name = p.name;
            o->timelineDepth = static_cast<int>(i);
            // Below the first editor object of a greater depth; code-added objects
            // stay where they are.
            int at = 0;
            for (int c = 0; c < numChildren(); ++c) {
                int d = children()[c]->timelineDepth;
                if (d > static_cast<int>(i)) break;
                if (d >= 0) at = c + 1;
            }
            m_placed[i] = o;
            applyMotion(p, *o, frame);
            addChildAt(o, at);
            if (o->kind() == Kind::Clip) static_cast<Clip&>(*o).start();
            if (m_frame != frame) return;  // the new object's own script moved us on
        } else if (inSpan && m_placed[i]) {
            applyMotion(p, *m_placed[i], frame);
        }
    }
    left.clear();
    if (auto* o = observer()) o->frameShown(*this, frame);
    auto it = m_scripts.find(frame);
    if (it != m_scripts.end()) {
        Script script = it->second;  // the script may replace the table's entry
        if (auto* o = observer()) o->scriptStarted(*this, frame);
        script();
        if (auto* o = observer()) o->scriptEnded(*this, frame);
    }
}

}  // namespace rt
