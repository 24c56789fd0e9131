#include "app/media/TitleAnimation.h"

#include <algorithm>
#include <cmath>

#include "app/MainMC.h"

namespace lesson {

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr double kGravity = 0.35;    // px a tick, added to a star's vy every tick
constexpr double kShineWidth = 70;   // px, the gradient box of the shine
constexpr double kShineMargin = 70;  // px the shine starts before the title and ends after it
constexpr const char* kTickHandler = "updateAnimation";
constexpr const char* kDoneHandler = "keMenuSetelahJudul";
}  // namespace

void TitleAnimation::start() {
    animStartTime = m_root.runtime().nowMs();
    FADE_IN_DUR = 500;
    FADE_OUT_DUR = 500;
    TOTAL_DUR = 4500;
    MIDDLE_START = FADE_IN_DUR;
    MIDDLE_END = TOTAL_DUR - FADE_OUT_DUR;

    if (auto* o = m_root.obj(kTitleName)) {
        m_title = o->shared_from_this();
    } else {
        // Without its clip the animation still runs its course into the menu.
        m_root.log(std::string("title clip ") + kTitleName + " is not on the frame");
        m_title = std::make_shared<rt::Sprite>();
    }
    rt::DisplayObject& title = *m_title;
    baseX = title.x;
    baseY = title.y;
    baseScaleX = title.scaleX;
    baseScaleY = title.scaleY;
    title.alpha = 0;
    // The title hops and turns as a whole: its card and words are drawn once into a
    // picture; the shine and the stars added below move within it and are drawn each frame.
    title.pictureChildren = int(title.children().size());

    shineHolder = std::make_shared<rt::Sprite>();
    title.addChild(shineHolder);
    bLocalBounds = title.getBounds(&title);
    const rt::Rect& b = bLocalBounds;

    shine = std::make_shared<rt::Shape>();
    rt::Gradient g;
    g.colours = {0xFFFFFF, 0xFFFFFF, 0xFFFFFF};
    g.alphas = {0, 0.75, 0};
    g.ratios = {0, 128, 255};
    g.w = kShineWidth;
    g.h = 1.6 * b.h;
    g.rotation = 0;
    g.tx = -25;
    g.ty = 0;
    rt::Graphics& sg = shine->graphics();
    sg.beginGradientFill(g);
    sg.moveTo(0, b.top() - 10);
    sg.lineTo(32, b.top() - 10);
    sg.lineTo(-16, b.bottom() + 10);
    sg.lineTo(-48, b.bottom() + 10);
    sg.lineTo(0, b.top() - 10);
    sg.endFill();
    shineHolder->addChild(shine);

    shineMask = std::make_shared<rt::Shape>();
    shineMask->graphics().beginFill(0x000000, 1);
    shineMask->graphics().drawRect(b.left(), b.top(), b.w, b.h);
    shineMask->graphics().endFill();
    title.addChild(shineMask);
    shineHolder->setMask(shineMask);
    shine->x = b.left() - kShineMargin;

    burstHolder = std::make_shared<rt::Sprite>();
    title.addChild(burstHolder);
    burstParticles.clear();
    starColors = {0xFFD700, 0xFF6B35, 0xFFFFFF, 0xFF9F1C};
    entryBurstSpawned = false;
    exitBurstSpawned = false;

    m_root.bindInto(m_tick, m_root, rt::ev::tick, kTickHandler,
                    [this](rt::Event&) { updateAnimation(); });
    MainMC& root = m_root;
    m_root.bindInto(m_done, m_root, kDoneEvent, kDoneHandler,
                    [&root](rt::Event&) { root.gotoAndStop("menu"); });
}

void TitleAnimation::updateAnimation() {
    double t = m_root.runtime().nowMs() - animStartTime;
    updateBurst();
    rt::DisplayObject& o = *m_title;
    if (t < FADE_IN_DUR) {
        double p = t / FADE_IN_DUR;
        double e = easeOutElastic(p);
        o.alpha = std::min(1.0, 2.2 * p);
        o.scaleX = baseScaleX * (0.2 + 0.8 * e);
        o.scaleY = baseScaleY * (0.2 + 0.8 * e);
        o.rotation = (1 - p) * 14 * std::sin(3 * kPi * p);
        o.y = baseY + (1 - p) * 60 * (1 - p);
        if (!entryBurstSpawned && p > 0.55) {
            spawnBurst(14, starColors);
            entryBurstSpawned = true;
        }
    } else if (t < MIDDLE_END) {
        o.alpha = 1;
        double m = t - MIDDLE_START;  // ms into the middle
        double s = m / 1000;          // s into the middle
        // One hop every 0.9 s.
        double q = std::fmod(s, 0.9) / 0.9;
        double b = std::abs(std::sin(kPi * q));
        o.y = baseY - 14 * b;
        o.scaleX = baseScaleX * (1 + 0.09 * b);
        o.scaleY = baseScaleY * (1 - 0.09 * b);
        o.rotation = 4.5 * std::sin(5 * s);
        // A sweep from left - 70 to right + 70 every 1100 ms.
        shine->x = bLocalBounds.left() - kShineMargin +
                   (bLocalBounds.w + 2 * kShineMargin) * (std::fmod(m, 1100) / 1100);
        if (std::fmod(m, 1300) < 20 && m_root.runtime().random().next() < 0.9)
            spawnBurst(2, starColors);
    } else if (t < TOTAL_DUR) {
        double p = (t - MIDDLE_END) / FADE_OUT_DUR;
        double e = easeInBack(p);
        if (!exitBurstSpawned) {
            spawnBurst(16, starColors);
            exitBurstSpawned = true;
        }
        o.alpha = 1 - p * p;
        o.rotation = 25 * e;
        o.scaleX = baseScaleX * (1 + 0.35 * e);
        o.scaleY = baseScaleY * (1 + 0.35 * e);
        o.y = baseY - 30 * p;
    } else {
        // The stars still alive run out unseen; the menu waits for the last of them.
        o.alpha = 0;
        o.x = baseX;
        o.y = baseY;
        o.scaleX = baseScaleX;
        o.scaleY = baseScaleY;
        o.rotation = 0;
        if (burstParticles.empty()) {
            m_tick.release();
            m_root.dispatch(kDoneEvent);
        }
    }
}

void TitleAnimation::spawnBurst(int n, const std::vector<uint32_t>& colours) {
    if (colours.empty() || !burstHolder) return;
    rt::Random& random = m_root.runtime().random();
    for (int i = 0; i < n; ++i) {
        auto index = static_cast<size_t>(std::floor(random.next() * colours.size()));
        auto shape = std::make_shared<rt::Shape>();
        drawStar(shape->graphics(), colours[std::min(index, colours.size() - 1)]);
        shape->x = 0;
        shape->y = 0;
        shape->scaleX = shape->scaleY = 0.5 + random.next() * 0.7;
        burstHolder->addChild(shape);
        Star star;
        star.shape = shape;
        double angle = random.next() * 2 * kPi;
        double speed = 3 + random.next() * 5;  // px a tick
        star.vx = std::cos(angle) * speed;
        star.vy = std::sin(angle) * speed - 2;  // a kick of 2 px a tick upward
        star.life = 0;
        star.maxLife = 25 + random.next() * 15;
        star.rotSpeed = (random.next() - 0.5) * 20;
        burstParticles.push_back(std::move(star));
    }
}

void TitleAnimation::drawStar(rt::Graphics& g, uint32_t colour) {
    constexpr double outer = 8;    // px
    constexpr double inner = 3.5;  // px
    constexpr double step = kPi / 5;
    g.noLine();
    g.beginFill(colour, 1);
    g.moveTo(0, -outer);
    double angle = 3 * kPi / 2;  // straight up
    for (int i = 0; i < 5; ++i) {
        g.lineTo(std::cos(angle) * outer, std::sin(angle) * outer);
        angle += step;
        g.lineTo(std::cos(angle) * inner, std::sin(angle) * inner);
        angle += step;
    }
    g.endFill();
}

void TitleAnimation::updateBurst() {
    for (size_t i = burstParticles.size(); i-- > 0;) {
        Star& s = burstParticles[i];
        rt::Shape& shape = *s.shape;
        shape.x += s.vx;
        shape.y += s.vy;
        s.vy += kGravity;
        shape.rotation += s.rotSpeed;
        s.life += 1;
        shape.alpha = 1 - s.life / s.maxLife;
        if (s.life >= s.maxLife) {
            if (burstHolder && shape.parent() == burstHolder.get())
                burstHolder->removeChild(&shape);
            burstParticles.erase(burstParticles.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

double TitleAnimation::easeOutElastic(double p) {
    if (p == 0 || p == 1) return p;
    // Period 0.4, shifted by a quarter period, amplitude 1.
    return std::pow(2, -10 * p) * std::sin((p - 0.1) * 2 * kPi / 0.4) + 1;
}

double TitleAnimation::easeInBack(double p) {
    constexpr double s = 1.70158;  // how far it backs off before it goes
    return p * p * ((s + 1) * p - s);
}

}  // namespace lesson
