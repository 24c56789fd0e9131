#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/DisplayObject.h"

namespace rt {

// One keyframe of an editor object's motion: the values it has on `frame`; between two
// keyframes the values are interpolated linearly.
struct MotionKey {
    int frame = 0;
    double x = 0, y = 0, scaleX = 1, scaleY = 1, rotation = 0, alpha = 1;
};

// An object the editor placed on a span of frames. It is made when the playhead enters
// the span and removed when it leaves it; within the span it is one object.
struct Placement {
    std::string name;  // instance name, may be empty
    int from = 1;      // first frame of the span
    int to = 1;        // last frame of the span
    std::function<ObjPtr()> make;
    std::vector<MotionKey> motion;  // empty: the object keeps what `make` gave it
};

// The editor content of a clip: its frames, their labels and the placed objects.
struct Timeline {
    int totalFrames = 1;
    std::multimap<int, std::string> labels;  // frame -> label; a frame may carry several
    std::vector<Placement> placements;       // in depth order, lowest first

    int frameOf(const std::string& label) const;  // 0 when there is no such label
    std::vector<std::string> labelsAt(int frame) const;
};

// Names a frame by number or by label.
struct FrameRef {
    int number = 0;
    std::string label;
    FrameRef(int n) : number(n) {}                    // NOLINT: implicit on purpose
    FrameRef(const char* l) : label(l) {}             // NOLINT
    FrameRef(std::string l) : label(std::move(l)) {}  // NOLINT
};

class Clip;

// A container with a timeline of numbered frames, frame labels and a frame-script table.
// A move shows its target frame and runs that frame's script at once, before the moving
// code goes on; while playing, each tick advances one frame and runs the script of the
// frame entered.
class Clip : public Sprite {
public:
    using Script = std::function<void()>;

    Clip() : Sprite(Kind::Clip) {}
    explicit Clip(std::shared_ptr<const Timeline> t) : Sprite(Kind::Clip) { setTimeline(t); }
    ~Clip() override;

    void setTimeline(std::shared_ptr<const Timeline> t);
    const Timeline& timeline() const { return *m_timeline; }

    // The frame-script table; filled before the clip first shows a frame.
    void addFrameScript(int frame, Script s) { m_scripts[frame] = std::move(s); }
    bool hasScript(int frame) const { return m_scripts.count(frame) > 0; }
    int scriptCount() const { return static_cast<int>(m_scripts.size()); }
    const std::map<int, Script>& scripts() const { return m_scripts; }

    int currentFrame() const { return m_frame; }
    int totalFrames() const { return m_timeline->totalFrames; }
    // The label of the current frame (the first one, when it carries several).
    std::string currentLabel() const;
    bool isPlaying() const { return m_playing; }

    void gotoAndStop(const FrameRef& f);
    void gotoAndPlay(const FrameRef& f);
    void stop();
    void play();
    // One tick of play: the next frame (after the last, the first), when playing.
    void advance();
    // Shows frame 1 the first time; called when the clip is made.
    void start();

    // The player whose trace hears this clip's frames and scripts, and whose tick moves
    // it on: the one of whoever made the clip (the library, at instantiation), and the
    // one of the stage it joins once it is on one.
    void setContext(Context* ctx) { m_context = ctx ? ctx->handle() : std::weak_ptr<Context*>(); }
    Context* context() const { return Context::of(m_context); }

    // Whether the tick moves this clip on (it plays, has several frames, is on the stage).
    bool ticking() const { return m_ticking; }
    // The tick count when the clip (or an ancestor) last joined the stage, counted by
    // its player's Context::tickCount: a clip that joined during a tick waits for the next
    // one.
    uint64_t joinedAt() const { return m_joinedAt; }

    void enteredStage() override;
    void leftStage() override;

private:
    TimelineObserver* observer() const { return context(); }
    void setPlaying(bool p);
    void updateTicking();
    int resolve(const FrameRef& f);
    void show(int frame);
    void applyMotion(const Placement& p, DisplayObject& o, int frame);

    std::shared_ptr<const Timeline> m_timeline = std::make_shared<Timeline>();
    std::map<int, Script> m_scripts;
    std::vector<ObjPtr> m_placed;  // per placement: its object while the frame is in span
    int m_frame = 0;
    bool m_playing = true;
    bool m_onStage = false;
    bool m_ticking = false;
    uint64_t m_joinedAt = 0;
    std::weak_ptr<Context*> m_context;
};

}  // namespace rt
