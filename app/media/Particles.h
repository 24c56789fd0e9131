#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/display/Clip.h"
#include "platform/time/Scheduler.h"

namespace lesson {

class MainMC;

// One rising particle: an instance of the library clip `mc_pernah` or `mc_ayoo` that
// carries its own motion.
class ParticleClip : public rt::Clip {
public:
    double speedY = 0;     // px a tick, upward
    double speedX = 0;     // px a tick, positive to the right
    double baseAlpha = 1;  // 0..1, the full opacity of an `mc_ayoo` clip
};

// The two rising-particle effects of the materials pages, kept in `root.part<Particles>()`:
// 25 `mc_pernah` clips on "materi", 10 s after the page is shown, and 25 `mc_ayoo` clips
// from frame 1460 on. Every clip that goes is replaced at once by a new one from below.
//
// Positions are in the root's coordinates (px, y down); W and H are the stage's size when
// a clip is made. Each clip draws from the runtime's random source in this order: x, y,
// scale, opacity, speedY, speedX, skipping the values that a kind of clip fixes (a
// `mc_pernah` replacement has y = H + 100 and alpha = 1).
class Particles {
public:
    using Clips = std::vector<std::shared_ptr<ParticleClip>>;

    explicit Particles(MainMC& root);
    Particles(const Particles&) = delete;
    Particles& operator=(const Particles&) = delete;
    Particles(Particles&&) = delete;
    Particles& operator=(Particles&&) = delete;

    // The `mc_pernah` particles.
    int TOTAL_PERNAH = 0;                         // clips while running, 25 once set up
    Clips particlesPernah;                        // the live clips in the order made
    std::shared_ptr<rt::Timer> timerDelayPernah;  // the one-shot delay; none before "materi"

    // The `mc_ayoo` particles.
    int TOTAL = 0;         // clips while running and columns of their first placing
    Clips particles;       // the live clips in the order made
    double FADE_ZONE = 0;  // px under the top edge in which a clip fades out

    // First step of the "materi" script: a fresh 10 s wait, then the clips.
    void setupParticlesPernah();
    void mulaiParticlesPernah();
    void createParticlesPernah();
    void spawnNewPernah();
    void updateParticlesPernah();
    // Ends the effect, waiting or running; does nothing when it is idle.
    void stopParticlesPernah();

    // The script of frame 1460: ends a running run, then 25 clips at once.
    void startParticles();
    void createParticles();
    void spawnNew();
    void updateParticles();
    // Ends the effect; does nothing when it is idle.
    void stopParticles();

    static constexpr int kTotal = 25;
    static constexpr double kDelayPernahMs = 10000;
    static constexpr double kFadeZone = 200;  // px

private:
    struct Kind;
    static const Kind kPernahKind;
    static const Kind kAyooKind;

    std::shared_ptr<ParticleClip> makeClip(const char* symbol);
    // Makes a clip of `kind` at (x, y) and draws the rest of its values in the order above:
    // scale, opacity (unless `alpha` fixes it), speedY, speedX. The clip goes on top of the
    // root and at the end of `into`.
    void addClip(const Kind& kind, double x, double y, std::optional<double> alpha, Clips& into);
    void removeAll(Clips& clips);
    double r();
    double stageW() const;
    double stageH() const;

    MainMC& m_root;
    // The handlers bound by the two effects; they go with the effects.
    rt::Binding m_delayPernah;    // "mulaiParticlesPernah" on the delay timer
    rt::Binding m_tickPernah;     // "updateParticlesPernah" on the root's tick
    rt::Binding m_tickParticles;  // "updateParticles" on the root's tick
};

}  // namespace lesson
