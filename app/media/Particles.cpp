/*
 * Runs two effects in which clips rise from below the stage, each driven by a handler on the
 * root's tick. One waits on a timer before making its clips, the other makes them at once. Both
 * build them through addClip, which puts a clip on the root and in the effect's list. The two must
 * stay in step: an update that retires a clip takes it from both, then adds a replacement, so the
 * list keeps its length.
 */
#include "app/media/Particles.h"

#include <algorithm>
#include <stdexcept>

#include "app/MainMC.h"

namespace lesson {

namespace {
constexpr const char* kPernah = "mc_pernah";
constexpr const char* kAyoo = "mc_ayoo";
}  // namespace

// What sets the two kinds of clip apart once a clip's place is drawn.
struct Particles::Kind {
    const char* symbol;
    double scaleFrom;  // the scale is drawn from [scaleFrom, scaleFrom + scaleSpan)
    double scaleSpan;
    bool fades;  // keeps its drawn opacity as `baseAlpha`, to fade against near the top
};
const Particles::Kind Particles::kPernahKind{kPernah, 0.3, 0.7, false};
const Particles::Kind Particles::kAyooKind{kAyoo, 0.8, 1.2, true};

Particles::Particles(MainMC& root) : m_root(root) {
    // Has the library make these symbols as ParticleClip, the type that makeClip casts to.
    for (const char* symbol : {kPernah, kAyoo}) {
        root.registerClipClass(symbol, [] { return std::make_shared<ParticleClip>(); });
        root.screens().needsSymbol(symbol, "the particles");
    }
}

double Particles::r() {
    return m_root.runtime().random().next();
}
double Particles::stageW() const {
    return m_root.runtime().stage().stageWidth();
}
double Particles::stageH() const {
    return m_root.runtime().stage().stageHeight();
}

std::shared_ptr<ParticleClip> Particles::makeClip(const char* symbol) {
    auto clip = std::dynamic_pointer_cast<ParticleClip>(m_root.library().make(symbol));
    if (!clip) throw std::logic_error(std::string("the symbol ") + symbol + " is no clip");
    // Taps go through to the page's buttons under the particles.
    clip->mouseEnabled = false;
    clip->mouseChildren = false;
    // It drifts and fades as a whole: its parts are put on screen from pictures.
    clip->pictureChildren = int(clip->children().size());
    return clip;
}

void Particles::addClip(const Kind& kind, double x, double y, std::optional<double> alpha,
                        Clips& into) {
    auto p = makeClip(kind.symbol);
    p->x = x;
    p->y = y;
    // One draw serves both axes, so the clip keeps its proportions; a draw of 0.5 gives
    // `mc_pernah` 0.3 + 0.7 * 0.5 = 0.65.
    p->scaleX = p->scaleY = kind.scaleFrom + kind.scaleSpan * r();
    // A given opacity takes no draw, so the speeds below then use the next values of the random
    // source.
    p->alpha = alpha ? *alpha : 0.6 + 0.4 * r();
    if (kind.fades) p->baseAlpha = p->alpha;
    p->speedY = 2 + 4 * r();
    p->speedX = -1 + 2 * r();
    m_root.addChild(p);
    into.push_back(p);
}

void Particles::removeAll(Clips& clips) {
    for (auto it = clips.rbegin(); it != clips.rend(); ++it)
        if ((*it)->parent() == &m_root) m_root.removeChild(it->get());
    clips.clear();
}

// ---- mc_pernah -------------------------------------------------------------------------

void Particles::setupParticlesPernah() {
    // Read by createParticlesPernah when the wait ends; at its initial 0 that loop would make no
    // clips.
    TOTAL_PERNAH = kTotal;
    particlesPernah.clear();
    timerDelayPernah = std::make_shared<rt::Timer>(m_root.runtime(), kDelayPernahMs, 1);
    timerDelayPernah->name = "timerDelayPernah";
    m_root.bindInto(m_delayPernah, *timerDelayPernah, rt::ev::timerComplete, "mulaiParticlesPernah",
                    [this](rt::Event&) { mulaiParticlesPernah(); });
    timerDelayPernah->start();
}

void Particles::mulaiParticlesPernah() {
    // Held here: the handler runs from inside the timer it unbinds itself from.
    auto timer = timerDelayPernah;
    if (timer) {
        timer->stop();
        m_delayPernah.release();
    }
    createParticlesPernah();
    m_root.bindInto(m_tickPernah, m_root, rt::ev::tick, "updateParticlesPernah",
                    [this](rt::Event&) { updateParticlesPernah(); });
}

void Particles::createParticlesPernah() {
    double w = stageW(), h = stageH();
    for (int i = 0; i < TOTAL_PERNAH; ++i) {
        // Drawn in separate statements because C++ leaves the evaluation order of call arguments
        // open, and x must be drawn before y.
        double x = w * r();
        double y = h + 10 * r();
        addClip(kPernahKind, x, y, std::nullopt, particlesPernah);
    }
}

void Particles::spawnNewPernah() {
    double x = stageW() * r();
    addClip(kPernahKind, x, stageH() + 100, 1.0, particlesPernah);
}

void Particles::updateParticlesPernah() {
    // Last to first, so that replacements joining the end wait for the next tick.
    for (size_t i = particlesPernah.size(); i-- > 0;) {
        auto p = particlesPernah[i];
        p->y -= p->speedY;
        p->x += p->speedX;
        // A replacement starting at 1.0 lasts about 100 ticks, a clip drawn at 0.6 about 60,
        // unless it passes y = -100 first.
        p->alpha -= 0.01;
        if (p->y < -100 || p->alpha <= 0) {
            if (p->parent() == &m_root) m_root.removeChild(p.get());
            particlesPernah.erase(particlesPernah.begin() + static_cast<std::ptrdiff_t>(i));
            spawnNewPernah();
        }
    }
}

void Particles::stopParticlesPernah() {
    // The delay is undone as well as the tick, so a stop during the wait keeps the clips from
    // being made.
    if (timerDelayPernah) {
        timerDelayPernah->stop();
        m_delayPernah.release();
    }
    m_tickPernah.release();
    removeAll(particlesPernah);
}

// ---- mc_ayoo ---------------------------------------------------------------------------

void Particles::startParticles() {
    TOTAL = kTotal;
    // Must come before the clear: stopParticles finds the clips to take off the root through this
    // list.
    if (!particles.empty()) stopParticles();
    particles.clear();
    FADE_ZONE = kFadeZone;
    createParticles();
    m_root.bindInto(m_tickParticles, m_root, rt::ev::tick, "updateParticles",
                    [this](rt::Event&) { updateParticles(); });
}

void Particles::createParticles() {
    double h = stageH();
    double w = stageW() / TOTAL;  // px, one column
    for (int i = 0; i < TOTAL; ++i) {
        // One clip per column spreads the first placing: on a stage 1000 px wide a column is 40
        // px, so clip 3 starts at x from 120 to below 160.
        double x = i * w + w * r();
        double y = h + 300 * r();
        addClip(kAyooKind, x, y, std::nullopt, particles);
    }
}

void Particles::spawnNew() {
    double x = stageW() * r();
    double y = stageH() + 50 + 100 * r();
    addClip(kAyooKind, x, y, std::nullopt, particles);
}

void Particles::updateParticles() {
    for (size_t i = particles.size(); i-- > 0;) {
        auto p = particles[i];
        p->y -= p->speedY;
        p->x += p->speedX;
        // Worked out from baseAlpha each tick, not worn down: at y = 50 a clip of 0.8 shows 0.8 *
        // 50 / 200 = 0.2. Above the top edge the max holds it at 0 until it is replaced past -50.
        if (p->y < FADE_ZONE)
            p->alpha = p->baseAlpha * std::max(0.0, p->y / FADE_ZONE);
        else
            p->alpha = p->baseAlpha;
        if (p->y < -50) {
            if (p->parent() == &m_root) m_root.removeChild(p.get());
            particles.erase(particles.begin() + static_cast<std::ptrdiff_t>(i));
            spawnNew();
        }
    }
}

void Particles::stopParticles() {
    m_tickParticles.release();
    removeAll(particles);
}

}  // namespace lesson
