#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Events.h"
#include "platform/display/DisplayObject.h"

namespace lesson {

class MainMC;

// The title animation of frame 303: the editor's title clip `mc_teks_cerita` pops in with
// an elastic ease and a burst of stars, bounces under a sweeping shine with a sparkle now
// and then, and leaves with a second burst. Its phases follow the millisecond clock; the
// stars move and age once a tick. When the last star has gone the root hears
// "teksCeritaAnimSelesai" and goes to "menu".
class TitleAnimation {
public:
    explicit TitleAnimation(MainMC& root) : m_root(root) {}
    TitleAnimation(const TitleAnimation&) = delete;
    TitleAnimation& operator=(const TitleAnimation&) = delete;
    TitleAnimation(TitleAnimation&&) = delete;
    TitleAnimation& operator=(TitleAnimation&&) = delete;

    static constexpr const char* kTitleName = "mc_teks_cerita";
    static constexpr const char* kDoneEvent = "teksCeritaAnimSelesai";

    // One star of a burst, a child of `burstHolder`.
    struct Star {
        std::shared_ptr<rt::Shape> shape;
        double vx = 0;        // px a tick
        double vy = 0;        // px a tick, positive downward
        int life = 0;         // ticks lived
        double maxLife = 0;   // ticks, 25 to below 40
        double rotSpeed = 0;  // degrees a tick
    };

    // The set-up of frame 303's script, after it stopped the playhead.
    void start();
    // The per-frame handler that frame 303 binds to the root's tick.
    void updateAnimation();
    // Makes n stars at the holder's origin, each coloured from `colours`.
    void spawnBurst(int n, const std::vector<uint32_t>& colours);
    // A five-pointed star of outer radius 8 px and inner radius 3.5 px around (0, 0).
    static void drawStar(rt::Graphics& g, uint32_t colour);
    // Moves, ages and removes the stars, once a tick.
    void updateBurst();
    static double easeOutElastic(double p);
    static double easeInBack(double p);

    // The title clip being animated (a stand-in off the stage when the frame lacks it).
    rt::DisplayObject& title() const { return *m_title; }

    double animStartTime = 0;  // ms, the millisecond clock when the animation started
    // ms since `animStartTime`
    double FADE_IN_DUR = 500;
    double FADE_OUT_DUR = 500;
    double TOTAL_DUR = 4500;
    double MIDDLE_START = 500;
    double MIDDLE_END = 4000;
    // The title as the editor placed it: px in the root, and its scale.
    double baseX = 0;
    double baseY = 0;
    double baseScaleX = 1;
    double baseScaleY = 1;
    std::shared_ptr<rt::Sprite> shineHolder;
    rt::Rect bLocalBounds;  // px, in the title's own coordinates
    std::shared_ptr<rt::Shape> shine;
    std::shared_ptr<rt::Shape> shineMask;
    std::shared_ptr<rt::Sprite> burstHolder;
    std::vector<Star> burstParticles;
    std::vector<uint32_t> starColors;
    bool entryBurstSpawned = false;
    bool exitBurstSpawned = false;

private:
    MainMC& m_root;
    std::shared_ptr<rt::DisplayObject> m_title;
    rt::Binding m_tick;  // the root's tick, until the last star has gone
    rt::Binding m_done;  // the move to "menu", kept for the run
};

}  // namespace lesson
