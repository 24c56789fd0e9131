// videogen: makes the examples section's video at build time.
//
//   videogen <story.json> <soundgen> <work folder> <output.mp4>
//
// The story is a list of scenes, each with its part of the story ("Judul", "Orientasi",
// "Komplikasi", "Resolusi", "Koda"), the words a voice speaks over it and its shortest
// length. The words are spoken by soundgen (espeak-ng, at the narrations' pace and
// loudness); each scene lasts as long as its words need. The pictures are drawn here
// with the player's own drawing commands and renderer, frame by frame, and piped to
// ffmpeg, which encodes them with the voices over a soft sound of the sea. Nothing is
// downloaded.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QImage>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "platform/display/DisplayObject.h"
#include "platform/display/Widgets.h"
#include "platform/render/Renderer.h"
#include "platform/sound/Sound.h"

// POSIX leaves it to the program to declare this. spawn passes it on, so soundgen and ffmpeg get
// this process's environment.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Also the size of the raw frames announced to ffmpeg, so pictures of any other size would shift
// all that follow.
constexpr int kW = 854, kH = 480;  // px
constexpr int kFps = 30;
constexpr double kPi = 3.14159265358979323846;
constexpr double kVoiceDelay = 0.6;  // s from a scene's start to its first word
constexpr double kAfterWords = 1.4;  // s a scene goes on after its last word

// readStory fills in the first three members; start and length stay 0 until speakAndTime has
// measured the voices. Nothing may be drawn or mixed before that.
struct Scene {
    std::string part;
    std::string words;
    double minSeconds = 0;
    double start = 0, length = 0;  // s, on the video's clock
};

double clamp01(double v) {
    return std::clamp(v, 0.0, 1.0);
}
// A curve that starts and ends with no speed: 0.25 gives 0.0625 * 2.5 = 0.156 and 0.5 gives 0.5.
// Values outside 0 to 1 are held at the ends.
double ease(double v) {
    v = clamp01(v);
    return v * v * (3 - 2 * v);
}
// 0 before `a`, 1 after `b`, eased between.
double ramp(double u, double a, double b) {
    // Needs a < b, as equal bounds would divide by zero. ramp(0.3, 0.25, 0.35) is ease(0.5) = 0.5.
    return ease((u - a) / (b - a));
}

// Blends red, green and blue each on its own, as blending the packed numbers would carry from one
// channel into the next. Black and white at 0.5 give 127.5 per channel, rounded to 0x808080. A
// byte above the colour is dropped.
uint32_t mix(uint32_t c0, uint32_t c1, double f) {
    f = clamp01(f);
    auto ch = [&](int shift) {
        const double a = (c0 >> shift) & 0xFF, b = (c1 >> shift) & 0xFF;
        return static_cast<uint32_t>(std::lround(a + (b - a) * f)) << shift;
    };
    return ch(16) | ch(8) | ch(0);
}

// ---- the drawings ---------------------------------------------------------------------

// Draws into one Graphics, in painter's order.
class Painter {
public:
    // Keeps a reference only, so the Graphics must outlive the painter. It does not clear it
    // either; Canvas::draw does that before each frame.
    explicit Painter(rt::Graphics& g) : m_g(g) {}

    // Paints only down to the horizon. Each scene follows it with a sea starting at the same
    // height, which covers the rest of the picture.
    void sky(uint32_t top, uint32_t bottom, double horizon) {
        rt::Gradient gr;
        gr.colours = {top, bottom};
        gr.alphas = {1, 1};
        gr.ratios = {0, 255};
        gr.w = horizon;
        gr.h = kW;
        gr.rotation = kPi / 2;
        gr.tx = (kW - horizon) / 2;
        gr.ty = 0;
        m_g.noLine();
        m_g.beginGradientFill(gr);
        m_g.drawRect(0, 0, kW, horizon);
        m_g.endFill();
    }
    void sun(double x, double y, double r, uint32_t c) {
        // The faint halo is half as wide again as the disc and goes first, so the disc stays at
        // full strength on top.
        fill(c, 0.25);
        m_g.drawCircle(x, y, r * 1.5);
        fill(c, 1);
        m_g.drawCircle(x, y, r);
        m_g.endFill();
    }
    // Three overlapping circles on a flat base, reaching from 18 * s left of x to 63 * s right of
    // it. Where they overlap, a transparent cloud may look denser.
    void cloud(double x, double y, double s, double alpha) {
        fill(0xFFFFFF, alpha);
        m_g.drawCircle(x, y, 18 * s);
        m_g.drawCircle(x + 22 * s, y - 8 * s, 22 * s);
        m_g.drawCircle(x + 46 * s, y, 17 * s);
        m_g.drawRect(x, y - 2 * s, 46 * s, 18 * s);
        m_g.endFill();
    }
    // The sea from `level` down, with waves that move with the clock.
    void sea(double level, double t, uint32_t c, double alpha = 1) {
        fill(c, alpha);
        m_g.moveTo(0, level);
        // Pieces of 40 px with the last one starting at 840, so the surface runs past the right
        // edge at 854. The control point moves by up to 6 px, which lifts or lowers the middle of
        // a piece by at most 3.
        for (int x = 0; x <= kW; x += 40)
            m_g.curveTo(x + 20, level - 6 * std::sin(t * 1.7 + x * 0.05), x + 40, level);
        m_g.lineTo(kW, kH);
        m_g.lineTo(0, kH);
        m_g.lineTo(0, level);
        m_g.endFill();
        for (int row = 1; row <= 3; ++row) {
            const double y = level + row * 28;
            line(1.6, 0xFFFFFF, 0.35 * alpha);
            // The rows drift at 24, 30 and 36 px a second. The shift wraps at 80, which is also
            // the spacing of the dashes, so each one lands on its neighbour's place and no jump is
            // seen.
            const double shift = std::fmod(t * (18 + row * 6), 80.0);
            // Starts one spacing to the left of the picture so that dashes slide in at the edge
            // and do not pop up there.
            for (double x = -80 + shift; x < kW; x += 80) {
                m_g.moveTo(x, y);
                m_g.curveTo(x + 15, y - 5, x + 30, y);
            }
            m_g.noLine();
        }
    }
    // Sand from the shore line `shore` (x at the water) to the right edge.
    void beach(double shore, double level) {
        fill(0xE8D29B);
        // The sand's left edge leans: it meets the bottom 40 px left of shore and reaches its top
        // 30 px right of it. From there the top rises slightly, from 36 to 50 px above the level.
        m_g.moveTo(shore - 40, kH);
        m_g.curveTo(shore - 20, level - 30, shore + 30, level - 36);
        m_g.lineTo(kW, level - 50);
        m_g.lineTo(kW, kH);
        m_g.lineTo(shore, kH);
        m_g.endFill();
    }
    // x is the left wall and ground the foot of the posts. The floor lies 30 px above ground and
    // the ridge 112; the roof reaches 10 px past the walls on both sides.
    void house(double x, double ground, uint32_t wall, uint32_t roof) {
        line(3, 0x5D4037);
        for (double sx : {x + 6.0, x + 40.0, x + 74.0}) {
            m_g.moveTo(sx, ground);
            m_g.lineTo(sx, ground - 30);
        }
        m_g.noLine();
        fill(wall);
        m_g.drawRect(x, ground - 80, 80, 50);
        fill(roof);
        m_g.moveTo(x - 10, ground - 78);
        m_g.lineTo(x + 40, ground - 112);
        m_g.lineTo(x + 90, ground - 78);
        m_g.lineTo(x - 10, ground - 78);
        fill(0x6D4C41);
        m_g.drawRect(x + 30, ground - 62, 20, 32);
        fill(0xBBDEFB);
        m_g.drawRect(x + 8, ground - 70, 16, 14);
        m_g.drawRect(x + 56, ground - 70, 16, 14);
        m_g.endFill();
    }
    // A mangrove of `s` (1 a grown tree) standing in the water at (x, base).
    void mangrove(double x, double base, double s, double sway) {
        // Lets a tree shrink to nothing in drawComplication without leaving a speck behind.
        if (s <= 0.02) return;
        line(3.2 * s, 0x6D4C41);
        for (int i = -2; i <= 2; ++i) {  // the arched roots
            m_g.moveTo(x + i * 4 * s, base - 30 * s);
            m_g.curveTo(x + i * 12 * s, base - 26 * s, x + i * 16 * s, base);
        }
        m_g.noLine();
        fill(0x795548);
        m_g.drawRect(x - 4 * s, base - 70 * s, 8 * s, 42 * s);
        // The sway is added only to the crown, so roots and trunk stand still.
        const double sw = sway * s;
        fill(0x2E7D32);
        m_g.drawCircle(x - 22 * s + sw, base - 78 * s, 24 * s);
        m_g.drawCircle(x + 22 * s + sw, base - 80 * s, 24 * s);
        fill(0x388E3C);
        m_g.drawCircle(x + sw, base - 98 * s, 30 * s);
        fill(0x66BB6A, 0.8);
        m_g.drawCircle(x - 8 * s + sw, base - 106 * s, 12 * s);
        m_g.endFill();
    }
    // Takes the same x and base as mangrove, so it can stand in for a tree that has just been cut.
    void stump(double x, double base) {
        fill(0x8D6E63);
        m_g.drawRect(x - 5, base - 16, 10, 16);
        fill(0xD7CCC8);
        m_g.drawEllipse(x - 5, base - 19, 10, 6);
        m_g.endFill();
    }
    // grow scales the stem and the leaves together; 0 draws nothing and 1 gives a plant of 26 px.
    void seedling(double x, double base, double grow) {
        if (grow <= 0) return;
        line(2, 0x558B2F);
        m_g.moveTo(x, base);
        m_g.lineTo(x, base - 18 * grow);
        m_g.noLine();
        fill(0x7CB342);
        m_g.drawEllipse(x - 10 * grow, base - 22 * grow, 10 * grow, 6 * grow);
        m_g.drawEllipse(x, base - 26 * grow, 10 * grow, 6 * grow);
        m_g.endFill();
    }
    // Rubbish on the sand: a bottle, a bag, a can.
    void rubbish(double x, double y, int kind, double alpha) {
        if (alpha <= 0) return;
        const uint32_t colours[] = {0x4FC3F7, 0xF06292, 0xBDBDBD, 0xFFB74D};
        // The colour repeats after four kinds and the shape after three, so a pair comes back only
        // after twelve and the ten pieces of a scene all differ. kind must not be negative.
        fill(colours[kind % 4], alpha);
        if (kind % 3 == 0) {
            m_g.drawRoundRect(x, y - 8, 22, 8, 4, 4);
            m_g.drawRect(x + 22, y - 6, 5, 4);
        } else if (kind % 3 == 1) {
            m_g.drawEllipse(x, y - 12, 20, 12);
        } else {
            m_g.drawRect(x, y - 12, 9, 12);
        }
        m_g.endFill();
    }
    // dir is 1 for swimming right and -1 for left. The body is symmetrical, so only the tail and
    // the eye are mirrored.
    void fish(double x, double y, double dir, uint32_t c) {
        fill(c);
        m_g.drawEllipse(x - 12, y - 6, 24, 12);
        m_g.moveTo(x - 10 * dir, y);
        m_g.lineTo(x - 20 * dir, y - 7);
        m_g.lineTo(x - 20 * dir, y + 7);
        m_g.lineTo(x - 10 * dir, y);
        fill(0x263238);
        m_g.drawCircle(x + 6 * dir, y - 2, 1.8);
        m_g.endFill();
    }
    void crab(double x, double y, double t) {
        line(2, 0xD84315);
        for (int i = -1; i <= 1; i += 2)
            for (int k = 0; k < 3; ++k) {
                m_g.moveTo(x + i * 8, y - 2 + k * 3);
                // The tips of the legs move between 16 and 20 px from the middle, and k sets each
                // pair a little out of step with the next.
                m_g.lineTo(x + i * (18 + 2 * std::sin(t * 8 + k)), y + 4 + k * 3);
            }
        m_g.noLine();
        fill(0xF4511E);
        m_g.drawEllipse(x - 12, y - 8, 24, 14);
        m_g.drawCircle(x - 15, y - 10, 4);
        m_g.drawCircle(x + 15, y - 10, 4);
        fill(0x263238);
        m_g.drawCircle(x - 4, y - 9, 1.8);
        m_g.drawCircle(x + 4, y - 9, 1.8);
        m_g.endFill();
    }

    // The looks below are written as bare lists of values, so the order of these members matters:
    // one put in between would shift the meaning of those after it.
    struct Look {
        double height = 100;  // px, feet to top of head
        uint32_t shirt = 0xE53935, bottom = 0x1E88E5, hair = 0x212121;
        bool longHair = false, greyHair = false, stick = false, skirt = false;
    };
    // A person standing on (x, feet); `walk` swings the legs, `bend` leans to plant.
    void person(double x, double feet, const Look& l, double walk, double bend = 0) {
        // All measures below are for a figure of 100 px and are scaled by s, so children and
        // adults share the same drawing.
        const double s = l.height / 100;
        const double hip = feet - 42 * s, neck = feet - 80 * s;
        // The feet stay in place while the body leans: the head moves by the full amount and the
        // torso and shoulders by half of it.
        const double lean = 14 * s * bend;
        line(6 * s, 0x5D4037);
        // walk is an angle in radians. The feet swing in opposite directions, and at 0 both legs
        // fall together into one.
        const double swing = 9 * s * std::sin(walk);
        m_g.moveTo(x, hip);
        m_g.lineTo(x - swing, feet);
        m_g.moveTo(x, hip);
        m_g.lineTo(x + swing, feet);
        m_g.noLine();
        fill(l.bottom);
        if (l.skirt) {
            m_g.moveTo(x - 10 * s, hip - 6 * s);
            m_g.lineTo(x + 10 * s, hip - 6 * s);
            m_g.lineTo(x + 15 * s, hip + 12 * s);
            m_g.lineTo(x - 15 * s, hip + 12 * s);
            m_g.lineTo(x - 10 * s, hip - 6 * s);
        } else {
            m_g.drawRect(x - 9 * s, hip - 6 * s, 18 * s, 16 * s);
        }
        fill(l.shirt);
        m_g.drawRoundRect(x - 11 * s + lean * 0.5, neck, 22 * s, hip - neck, 8 * s, 8 * s);
        m_g.endFill();
        line(5 * s, 0x8D5524);
        m_g.moveTo(x - 9 * s + lean * 0.5, neck + 6 * s);
        m_g.lineTo(x - 16 * s + lean + 6 * s * std::sin(walk + 1), neck + 30 * s + 6 * s * bend);
        m_g.moveTo(x + 9 * s + lean * 0.5, neck + 6 * s);
        m_g.lineTo(x + 16 * s + lean - 6 * s * std::sin(walk + 1), neck + 30 * s + 6 * s * bend);
        m_g.noLine();
        if (l.stick) {
            line(3 * s, 0x6D4C41);
            m_g.moveTo(x + 18 * s + lean, neck + 26 * s);
            m_g.lineTo(x + 24 * s + lean, feet);
            m_g.noLine();
        }
        const double hx = x + lean, hy = neck - 11 * s;
        // The hair goes before the face, whose smaller circle sits 3 * s lower and leaves a rim of
        // hair above it.
        fill(l.greyHair ? 0xE0E0E0 : l.hair);
        if (l.longHair) m_g.drawRoundRect(hx - 12 * s, hy - 10 * s, 24 * s, 28 * s, 10 * s, 10 * s);
        m_g.drawCircle(hx, hy - 2 * s, 12 * s);
        fill(0xA1673C);
        m_g.drawCircle(hx, hy + 1 * s, 10.5 * s);
        m_g.endFill();
    }

private:
    void fill(uint32_t c, double a = 1) {
        // Without this a shape filled after a drawn line would get that line as its outline.
        m_g.noLine();
        m_g.beginFill(c, a);
    }
    void line(double w, uint32_t c, double a = 1) {
        // Ends the open fill first, so that the strokes which follow are not taken as part of a
        // filled shape.
        m_g.endFill();
        m_g.lineStyle(w, c, a);
    }
    rt::Graphics& m_g;
};

// ---- the scenes -----------------------------------------------------------------------

constexpr double kHorizon = 210;  // px
// The sand's top edge begins 36 px above kWater, at 356, so feet at 372 stand a little way down
// the beach.
constexpr double kSand = 372;     // px, where people stand
constexpr double kShore = 420;    // px, x of the water's edge on a whole beach
constexpr double kWater = 392;    // px, the sea's level at the shore

const Painter::Look kGirl{62, 0xF9A825, 0x8E24AA, 0x3E2723, true};
const Painter::Look kGrandfather{104, 0x6D8B74, 0x4E342E, 0, false, true, true};
const Painter::Look kPupil{86, 0xFFFFFF, 0x1565C0, 0x3E2723, true, false, false, true};
const Painter::Look kFriend{84, 0xFFFFFF, 0x546E7A, 0x212121};
const Painter::Look kVillager{98, 0x43A047, 0x5D4037, 0x212121};
const Painter::Look kWoman{100, 0x00897B, 0x6D4C41, 0x3E2723, true, false, false, true};
const Painter::Look kChild{58, 0xFF7043, 0x3949AB, 0x212121};

// The right house stands 12 px higher, as if farther up the beach. Shared by the four scenes after
// the title, so the village keeps its place throughout.
void village(Painter& p) {
    p.house(640, kSand - 8, 0xFFE0B2, 0xC62828);
    p.house(750, kSand - 20, 0xDCEDC8, 0x8D6E63);
}

// The title: dawn over the sea, the sun rising.
void drawTitle(Painter& p, double u, double t) {
    p.sky(mix(0x283593, 0x4FC3F7, u), mix(0xFF8A65, 0xFFE0B2, u), kHorizon + 40);
    // The centre rises from 250, exactly the horizon here, to 160. The sea is drawn afterwards, so
    // at first it hides the lower half.
    p.sun(560, 250 - 90 * ease(u), 34, 0xFFD54F);
    p.cloud(80 + t * 8, 80, 1.0, 0.7);
    p.cloud(600 - t * 5, 50, 0.8, 0.6);
    p.sea(kHorizon + 40, t, mix(0x1A237E, 0x0277BD, u));
    p.beach(kShore + 60, kWater + 20);
    for (int i = 0; i < 4; ++i) p.mangrove(280 + i * 45, kWater + 22, 0.8, 0);
}

// Orientasi: Nadia and her grandfather walk the beach; he plants mangrove seedlings.
void drawOrientation(Painter& p, double u, double t) {
    p.sky(0x4FC3F7, 0xE1F5FE, kHorizon);
    p.sun(120, 70, 30, 0xFFEE58);
    p.cloud(200 + t * 10, 60, 1.1, 0.9);
    p.cloud(520 + t * 6, 90, 0.8, 0.8);
    p.sea(kHorizon, t, 0x0288D1);
    p.beach(kShore, kWater);
    village(p);
    for (int i = 0; i < 4; ++i) p.mangrove(150 + i * 50, kWater + 10, 0.9, 2 * std::sin(t + i));
    const double walk = ramp(u, 0.0, 0.45);
    // He starts at 860, just outside the right edge, and stops at 530; the girl keeps 50 px behind
    // him.
    const double gx = 860 - 330 * walk, nx = gx + 50;
    const bool walking = u < 0.45;
    // The steps follow t for an even pace. Once he has stopped he bends down between u 0.5 and 0.6
    // and stays bent while the seedlings come up.
    p.person(gx, kSand, kGrandfather, walking ? t * 6 : 0, walking ? 0 : ramp(u, 0.5, 0.6));
    p.person(nx, kSand, kGirl, walking ? t * 7 + 1 : 0);
    // One after another, from right to left: the first grows from u 0.5 to 0.6 at x 470, the last
    // from 0.8 to 0.9 at x 404.
    for (int i = 0; i < 4; ++i)
        p.seedling(470 - i * 22, kWater + 6, ramp(u, 0.5 + i * 0.1, 0.6 + i * 0.1));
}

// Komplikasi: the mangroves cut down, rubbish piling up, a high tide over the village and
// the shore worn away.
void drawComplication(Painter& p, double u, double t) {
    const double dark = ramp(u, 0.35, 0.6);
    p.sky(mix(0x81D4FA, 0x546E7A, dark), mix(0xE1F5FE, 0x90A4AE, dark), kHorizon);
    for (int i = 0; i < 4; ++i)
        p.cloud(60 + i * 200 + t * (8 + i), 50 + 20 * (i % 2), 1.2, 0.5 + 0.4 * dark);
    p.sea(kHorizon, t * (1 + dark), mix(0x0288D1, 0x37474F, dark));
    const double worn = ramp(u, 0.55, 0.95);
    // The water's edge moves from 420 to 480. drawResolution starts from that same 480, so the
    // beach does not jump between the scenes.
    p.beach(kShore + 60 * worn, kWater);
    village(p);
    for (int i = 0; i < 4; ++i) {
        // Tree i shrinks over a twentieth of the scene and then leaves a stump; the first goes
        // from u 0.05 to 0.1 and the last from 0.23 to 0.28.
        const double cut = ramp(u, 0.05 + i * 0.06, 0.1 + i * 0.06);
        if (cut < 1)
            p.mangrove(150 + i * 50, kWater + 10, 0.9 * (1 - cut), 0);
        else
            p.stump(150 + i * 50, kWater + 10);
    }
    // The pieces appear one by one, the last fully there at u 0.43. Position and kind follow from
    // i by the same sums as in drawResolution, so the same rubbish is cleared away there.
    for (int i = 0; i < 10; ++i)
        p.rubbish(450 + i * 34 + (i % 3) * 5, kSand + 8 + (i % 2) * 10, i,
                  ramp(u, 0.2 + i * 0.02, 0.25 + i * 0.02));
    // Dressed as kGirl but taller, 84 px against 62.
    p.person(560, kSand, Painter::Look{84, 0xF9A825, 0x8E24AA, 0x3E2723, true}, 0);
    // The tide: it rises over the sand and the houses' posts, then sinks again.
    const double tide = std::sin(kPi * clamp01((u - 0.45) / 0.5));
    // Drawn last and slightly transparent, so the people, the rubbish and the houses' posts show
    // through the flood.
    if (tide > 0) p.sea(kWater + 40 - 85 * tide, t * 2, 0x455A64, 0.85);
}

// Resolusi: Nadia, now at junior high school, cleans the beach with friends and villagers
// and they plant seedlings; years later the forest is thick, fish and crabs are back and
// the waves stop at the trees.
void drawResolution(Painter& p, double u, double t) {
    const double years = ramp(u, 0.5, 0.75);
    p.sky(0x4FC3F7, 0xE1F5FE, kHorizon);
    p.sun(700, 60, 30, 0xFFEE58);
    p.cloud(100 + t * 9, 70, 1.0, 0.9);
    p.sea(kHorizon, t, 0x0288D1);
    p.beach(kShore + 60 * (1 - years), kWater);
    village(p);
    for (int i = 0; i < 8; ++i) {
        // All eight seedlings have come up by u 0.44, before the years start to pass at 0.5. From
        // then on trees stand in their places, growing from 0.25 to 1.1, the size drawCoda shows.
        const double x = 120 + i * 42;
        const double planted = ramp(u, 0.25 + i * 0.02, 0.3 + i * 0.02);
        if (years <= 0)
            p.seedling(x, kWater + 10, planted);
        else
            p.mangrove(x, kWater + 10, 0.25 + 0.85 * years, 2 * std::sin(t + i));
    }
    // The rubbish of drawComplication fades in the order it came. The last piece is gone at u
    // 0.26, about when the first seedling appears.
    for (int i = 0; i < 10; ++i)
        p.rubbish(450 + i * 34 + (i % 3) * 5, kSand + 8 + (i % 2) * 10, i,
                  1 - ramp(u, 0.05 + i * 0.02, 0.08 + i * 0.02));
    if (years < 1) {
        // Neighbours bend in turn: when one is right down, with 1, the next stands upright, with
        // 0.
        const double bend = 0.5 + 0.5 * std::sin(t * 3);
        p.person(470, kSand, kPupil, 0, bend);
        p.person(530, kSand, kFriend, 0, 1 - bend);
        p.person(590, kSand, kFriend, 0, bend);
        p.person(650, kSand + 6, kVillager, 0, 1 - bend);
        p.person(710, kSand + 6, kWoman, 0, bend);
    }
    if (years > 0) {
        for (int i = 0; i < 4; ++i) {
            // Each fish has its own speed, from 30 to 54 px a second, and its own head start. It
            // begins at x -40, outside the picture, and starts over after 500 px.
            const double fx = std::fmod(t * (30 + i * 8) + i * 150, 500.0) - 40;
            p.fish(fx, kWater + 40 + i * 18, 1, i % 2 ? 0xFFB300 : 0x90CAF9);
        }
        p.crab(480 + 30 * std::sin(t * 1.3), kSand + 16, t);
        p.crab(600 - 30 * std::sin(t * 1.1), kSand + 24, t + 1);
        p.person(620, kSand,
                 Painter::Look{96, 0x00897B, 0x6D4C41, 0x3E2723, true, false, false, true}, 0);
    }
}

// Koda: Nadia, grown up, teaches the village children to plant mangroves.
void drawCoda(Painter& p, double u, double t) {
    p.sky(0xFFB74D, 0xFFF3E0, kHorizon);
    p.sun(160, 150 + 30 * u, 36, 0xFF7043);
    p.sea(kHorizon, t, 0x0277BD);
    p.beach(kShore, kWater);
    village(p);
    for (int i = 0; i < 8; ++i) p.mangrove(90 + i * 42, kWater + 10, 1.1, 2 * std::sin(t + i));
    p.person(500, kSand, Painter::Look{104, 0x00897B, 0x6D4C41, 0x3E2723, true, false, false, true},
             0, 0.5 + 0.5 * std::sin(t * 2));
    for (int i = 0; i < 3; ++i) {
        const double x = 560 + i * 40;
        // The i in the angle sets the children out of step with one another.
        p.person(x, kSand + 4, kChild, 0, 0.5 + 0.5 * std::sin(t * 2 + i));
        p.seedling(x - 14, kSand + 4, ramp(u, 0.2 + i * 0.1, 0.3 + i * 0.1));
    }
    p.crab(420 + 20 * std::sin(t), kSand + 20, t);
}

// ---- the story, the voices and ffmpeg ---------------------------------------------------

struct Failure {
    // The text main prints after the program's name before it exits with 1.
    std::string message;
};

std::vector<Scene> readStory(const fs::path& path) {
    std::ifstream in(path);
    if (!in) throw Failure{"cannot open " + path.string()};
    // With exceptions turned off, faulty JSON gives a discarded value, which is not an array and
    // so ends in the same message as a wrong document.
    json doc = json::parse(in, nullptr, false);
    if (!doc.is_array() || doc.empty())
        throw Failure{path.string() + ": expected a list of scenes"};
    std::vector<Scene> out;
    for (const auto& j : doc) {
        // A missing member gives null as its default, which fails the type test, so absent and
        // wrongly typed values are caught alike. The name of the part is not checked; Canvas::draw
        // shows the title's picture for one it does not know.
        if (!j.is_object() || !j.value("part", json()).is_string() ||
            !j.value("words", json()).is_string() || !j.value("seconds", json()).is_number())
            throw Failure{path.string() + ": a scene needs \"part\", \"words\" and \"seconds\""};
        out.push_back({j["part"], j["words"], j["seconds"].get<double>()});
    }
    return out;
}

// Starts a program without waiting for it. Returns 0 and sets pidOut, which the caller must pass
// to waitFor, or returns -1 and leaves pidOut alone. A negative stdinFd lets the child keep this
// process's standard input.
int spawn(const std::vector<std::string>& args, int stdinFd, pid_t* pidOut) {
    // posix_spawnp wants pointers to writable characters, so they point into a copy of the
    // arguments that lives until the call is over.
    std::vector<std::string> copy = args;
    std::vector<char*> argv;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The duplicate on standard input does not inherit the close-on-exec flag, so the child keeps
    // this one end of the pipe while the original descriptors close.
    if (stdinFd >= 0) posix_spawn_file_actions_adddup2(&actions, stdinFd, STDIN_FILENO);
    // Hides what the programs print as output. Their error messages still reach the build's log.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return -1;
    *pidOut = pid;
    return 0;
}

// Returns the exit code. An interrupted wait is taken up again, and a child ended by a signal
// gives -1, so callers need only compare with 0.
int waitFor(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Speaks every scene's words with soundgen and sets the scenes' times from them.
void speakAndTime(std::vector<Scene>& scenes, const std::string& soundgen, const fs::path& work) {
    json list = json::array(), words = json::array();
    for (size_t i = 0; i < scenes.size(); ++i) {
        const std::string symbol = "scene" + std::to_string(i);
        list.push_back({{"symbol", symbol}, {"kind", "narration"}});
        words.push_back({{"symbol", symbol}, {"text", scenes[i].words}});
    }
    // The unnamed stream is destroyed at the end of the statement, which writes out and closes the
    // file. Both files are therefore complete before soundgen starts.
    std::ofstream(work / "sounds.json") << list.dump(1);
    std::ofstream(work / "narration.json") << words.dump(1);
    pid_t pid = 0;
    const std::string listPath = (work / "sounds.json").string(), out = (work / "voices").string();
    if (spawn({soundgen, listPath, out}, -1, &pid) != 0 || waitFor(pid) != 0)
        throw Failure{"soundgen could not speak the story"};
    rt::SoundLibrary voices(out);
    double at = 0;
    for (size_t i = 0; i < scenes.size(); ++i) {
        const double spoken = voices.durationUs("scene" + std::to_string(i)) / 1e6;
        // Stops the build on a voice that is absent or empty, as the scene would otherwise run
        // silent.
        if (spoken <= 0) throw Failure{"no voice for scene " + std::to_string(i)};
        scenes[i].start = at;
        // With 4 s of speech and a minimum of 5 the scene lasts 0.6 + 4 + 1.4 = 6 s; with 2 s of
        // speech the sum is 4 and the minimum holds. The scenes follow each other without a gap.
        scenes[i].length = std::max(scenes[i].minSeconds, kVoiceDelay + spoken + kAfterWords);
        at += scenes[i].length;
    }
}

// Adds the field to the stage at once, so it lies above whatever was added before. Position and
// box are left to the caller.
std::shared_ptr<rt::TextField> text(rt::Stage& stage, double size, bool bold, uint32_t colour,
                                    const char* align) {
    auto t = std::make_shared<rt::TextField>();
    rt::TextFormat f;
    f.size = size;
    f.bold = bold;
    f.colour = colour;
    f.align = align;
    t->setFormat(f);
    t->setMultiline(true);
    t->setWordWrap(true);
    stage.addChild(t);
    return t;
}

// One stage with the picture, the title, the part's tag and the note, drawn afresh for
// each frame.
class Canvas {
public:
    Canvas() {
        // The order of adding is the order of drawing: first the picture, then the band, and over
        // both the texts.
        stage.addChild(picture);
        stage.addChild(band);
        title = text(stage, 50, true, 0xFFFFFF, "center");
        title->setBoxSize(kW, 70);
        title->y = 120;
        title->setText("Nadia dan Hutan Bakau");
        subtitle = text(stage, 24, false, 0xFFF59D, "center");
        subtitle->setBoxSize(kW, 40);
        subtitle->y = 190;
        subtitle->setText("Contoh teks cerita");
        tag = text(stage, 22, true, 0xFFFFFF, "center");
        tag->setBoxSize(170, 34);
        tag->x = 18;
        tag->y = 20;
        note = text(stage, 22, true, 0x1B5E20, "center");
        note->setBoxSize(kW - 240, 70);
        note->x = 220;
        note->y = 24;
    }

    // The picture depends only on the scenes and t, because shapes, alphas and visibility are set
    // anew on each call. That is why any worker may draw any frame with a Canvas of its own, in
    // whatever order.
    QImage draw(const std::vector<Scene>& scenes, double t) {
        size_t si = 0;
        while (si + 1 < scenes.size() && t >= scenes[si + 1].start) ++si;
        const Scene& sc = scenes[si];
        // Held at 1 at the end, since rounding the number of frames may put the last one slightly
        // past its scene.
        const double u = clamp01((t - sc.start) / sc.length);
        // Both shapes keep their drawing commands from call to call, so without this each frame
        // would pile up on the one before.
        picture->graphics().clear();
        band->graphics().clear();
        Painter p(picture->graphics());
        const std::string& part = sc.part;
        if (part == "Orientasi")
            drawOrientation(p, u, t);
        else if (part == "Komplikasi")
            drawComplication(p, u, t);
        else if (part == "Resolusi")
            drawResolution(p, u, t);
        else if (part == "Koda")
            drawCoda(p, u, t);
        else
            drawTitle(p, u, t);
        const bool isTitle = part == "Judul";
        // Measured in seconds from the scene's start, so the texts appear over 0.8 s however long
        // the scene is.
        const double in = ramp(t - sc.start, 0.0, 0.8);
        title->visible = subtitle->visible = isTitle;
        title->alpha = in;
        subtitle->alpha = ramp(t - sc.start, 1.0, 2.0);
        tag->visible = !isTitle;
        // Set only when it differs, as the same text stays for hundreds of frames.
        if (tag->text() != QString::fromStdString(part)) tag->setText(part);
        tag->alpha = in;
        rt::Graphics& b = band->graphics();
        if (isTitle) {
            b.beginFill(0x000000, 0.3 * in);
            b.drawRect(0, 110, kW, 130);
            b.endFill();
        } else {
            b.beginFill(0x2E7D32, 0.9 * in);
            b.drawRoundRect(18, 18, 170, 36, 18, 18);
            b.endFill();
        }
        // The years that pass in the resolution, and the story's message at its end.
        note->visible = false;
        if (part == "Resolusi" && u > 0.5) {
            note->visible = true;
            const QString years = QString::fromUtf8("Bertahun-tahun kemudian...");
            if (note->text() != years) note->setText(years);
            // Fades in from u 0.5 to 0.56 and out from 0.8 to 0.86. At 0.53 the first factor is
            // 0.5 and the second 1, so the note is half visible.
            note->alpha = ramp(u, 0.5, 0.56) * (1 - ramp(u, 0.8, 0.86));
        } else if (part == "Koda" && u > 0.35) {
            note->visible = true;
            const QString message =
                QString::fromUtf8("\u201CAlam yang kita jaga akan menjaga kita.\u201D");
            if (note->text() != message) note->setText(message);
            note->alpha = ramp(u, 0.35, 0.45);
        }
        if (note->visible) {
            // The box behind the note fades along with it; it lies in the band, and so under the
            // text.
            b.beginFill(0xFFFFFF, 0.85 * note->alpha);
            b.drawRoundRect(note->x - 10, note->y - 8, note->boxWidth() + 20, 50, 20, 20);
            b.endFill();
        }
        return renderer.renderImage(stage, false);
    }

private:
    rt::Stage stage{kW, kH};
    std::shared_ptr<rt::Shape> picture = std::make_shared<rt::Shape>();
    std::shared_ptr<rt::Shape> band = std::make_shared<rt::Shape>();  // behind the texts
    std::shared_ptr<rt::TextField> title, subtitle, tag, note;
    rt::Renderer renderer;
};

void run(const fs::path& storyPath, const std::string& soundgen, const fs::path& work,
         const fs::path& output) {
    std::vector<Scene> scenes = readStory(storyPath);
    fs::create_directories(work);
    // Has to come before anything uses the times: the length of the video, the delays of the
    // voices and the frames all follow from the spoken words.
    speakAndTime(scenes, soundgen, work);
    const double total = scenes.back().start + scenes.back().length;
    // A total of 60.5 s gives 1815 frames.
    const int frames = static_cast<int>(std::lround(total * kFps));

    // The sound track first: each scene's voice at its scene's start over a soft sea.
    std::vector<std::string> audio = {"ffmpeg", "-hide_banner", "-loglevel", "error", "-y"};
    std::string graph;
    for (size_t i = 0; i < scenes.size(); ++i) {
        audio.insert(audio.end(),
                     {"-i", (work / "voices" / ("scene" + std::to_string(i) + ".flac")).string()});
        // A scene that starts at 12.5 s has its voice delayed by 13100 ms. Input i carries the
        // voice of scene i, and the label v with its number leads it into the mix.
        const long ms = std::lround((scenes[i].start + kVoiceDelay) * 1000);
        graph += "[" + std::to_string(i) + ":a]adelay=" + std::to_string(ms) + "[v" +
                 std::to_string(i) + "];";
    }
    char sea[200];
    // The noise is given the length of the whole video. Its fixed seed makes it the same on each
    // run.
    std::snprintf(sea, sizeof sea,
                  "anoisesrc=color=brown:amplitude=0.05:sample_rate=22050:seed=7:duration=%.3f,"
                  "lowpass=f=500,tremolo=f=0.2:d=0.7[sea];",
                  total);
    graph += sea;
    for (size_t i = 0; i < scenes.size(); ++i) graph += "[v" + std::to_string(i) + "]";
    char tail[160];
    // One input more than there are scenes, for the sea. normalize=0 keeps the voices at their own
    // loudness, as amix would otherwise turn its inputs down for their number. The last second
    // fades out, and the trim ends the track with the pictures.
    std::snprintf(tail, sizeof tail,
                  "[sea]amix=inputs=%zu:normalize=0:duration=longest,afade=t=out:st=%.3f:d=1,"
                  "atrim=end=%.3f[a]",
                  scenes.size() + 1, total - 1, total);
    graph += tail;
    const fs::path track = work / "track.wav";
    audio.insert(audio.end(),
                 {"-filter_complex", graph, "-map", "[a]", "-c:a", "pcm_s16le", track.string()});
    pid_t mixer = 0;
    if (spawn(audio, -1, &mixer) != 0 || waitFor(mixer) != 0)
        throw Failure{"ffmpeg could not mix the sound track"};

    // Then the pictures, piped to ffmpeg, with that track. Written next to the target and
    // renamed, so a half-made video is never taken for one.
    const fs::path partFile = work / "video.mp4";
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) throw Failure{"no pipe"};  // ffmpeg keeps only its end
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.3f", total);
    // Options before an input describe that input: raw frames have no header, so size, pixel
    // format and rate must be given and each frame must be exactly 854 * 480 * 4 = 1639680 bytes.
    // The later ones are for the output: yuv420p, which players commonly accept, a key frame at
    // least once a second, and with faststart the index at the front, so that playing can begin
    // before the whole file is loaded.
    std::vector<std::string> args = {"ffmpeg",
                                     "-hide_banner",
                                     "-loglevel",
                                     "error",
                                     "-y",
                                     "-f",
                                     "rawvideo",
                                     "-pix_fmt",
                                     "bgra",
                                     "-s",
                                     std::to_string(kW) + "x" + std::to_string(kH),
                                     "-r",
                                     std::to_string(kFps),
                                     "-i",
                                     "pipe:0",
                                     "-i",
                                     track.string(),
                                     "-map",
                                     "0:v",
                                     "-map",
                                     "1:a",
                                     "-c:v",
                                     "libx264",
                                     "-preset",
                                     "veryfast",
                                     "-crf",
                                     "28",
                                     "-pix_fmt",
                                     "yuv420p",
                                     "-g",
                                     "30",
                                     "-c:a",
                                     "aac",
                                     "-b:a",
                                     "64k",
                                     "-ac",
                                     "1",
                                     "-movflags",
                                     "+faststart",
                                     "-t",
                                     seconds,
                                     partFile.string()};
    pid_t ffmpeg = 0;
    if (spawn(args, fds[0], &ffmpeg) != 0) throw Failure{"cannot start ffmpeg"};
    // With this copy of the reading end still open, a write would block for ever once ffmpeg had
    // died, as the pipe would still seem to have a reader.
    close(fds[0]);
    // A dead ffmpeg now makes write fail, which the loop below handles, and does not kill this
    // process. It comes after the spawn, so ffmpeg does not inherit the setting.
    signal(SIGPIPE, SIG_IGN);

    // Frames are drawn by several workers, each on a stage of its own, and written in
    // order; no worker runs more than kAhead frames ahead of the writer.
    constexpr int kAhead = 48;
    std::mutex lock;
    std::condition_variable changed;
    std::map<int, QImage> ready;
    // next is the first frame no worker has claimed and written the number handed to ffmpeg. lock
    // guards both, together with ready and broken.
    int next = 0, written = 0;
    bool broken = false;
    auto worker = [&]() {
        Canvas canvas;
        for (;;) {
            int f;
            {
                std::unique_lock<std::mutex> l(lock);
                // Frames are claimed in ascending order, so the one the writer waits for is always
                // claimed before later ones can fill the allowance, and the two sides cannot block
                // each other.
                changed.wait(l, [&] { return broken || next - written < kAhead; });
                if (broken || next >= frames) return;
                f = next++;
            }
            // Drawn without the lock, so the workers really run side by side. They share scenes,
            // which nobody changes any more.
            QImage img = canvas.draw(scenes, static_cast<double>(f) / kFps);
            std::lock_guard<std::mutex> l(lock);
            ready.emplace(f, std::move(img));
            changed.notify_all();
        }
    };
    // hardware_concurrency may return 0 when the number is unknown; the clamp makes that one
    // worker.
    const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 6u);
    std::vector<std::thread> pool;
    for (unsigned i = 0; i < threads; ++i) pool.emplace_back(worker);
    // Only this thread ever changes broken, so the loop may read it without the lock.
    for (int f = 0; f < frames && !broken; ++f) {
        QImage img;
        {
            std::unique_lock<std::mutex> l(lock);
            // Workers finish in any order, but raw video carries no frame numbers, so each frame
            // has to wait for its turn.
            changed.wait(l, [&] { return ready.count(f) > 0; });
            img = std::move(ready[f]);
            ready.erase(f);
        }
        const char* data = reinterpret_cast<const char*>(img.constBits());
        size_t left = static_cast<size_t>(img.sizeInBytes());
        bool failed = false;
        while (left > 0) {
            // A pipe may take only part of a frame, so writing goes on from where it stopped. An
            // interrupted call is simply repeated.
            const ssize_t n = write(fds[1], data, left);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                failed = true;
                break;
            }
            data += n;
            left -= static_cast<size_t>(n);
        }
        std::lock_guard<std::mutex> l(lock);
        // Makes room for one more frame and wakes the workers waiting for it; after a failed
        // write, broken sends them home.
        written = f + 1;
        broken = failed;
        changed.notify_all();
    }
    {
        std::lock_guard<std::mutex> l(lock);
        // After a failure, workers may still be waiting for room. They have to be woken with
        // broken set, or join below would never return.
        broken = broken || written < frames;
        if (broken) next = frames;
        changed.notify_all();
    }
    for (auto& t : pool) t.join();
    // The end of the data for ffmpeg. It must come before the wait, as ffmpeg goes on reading
    // until the pipe is closed and would never finish.
    close(fds[1]);
    // The wait stands first in the condition so that ffmpeg is also collected when a write has
    // failed.
    if (waitFor(ffmpeg) != 0 || broken) throw Failure{"ffmpeg could not make the video"};
    std::error_code ec;
    fs::rename(partFile, output, ec);
    // A rename cannot cross file systems, so when the work folder lies on another one the video is
    // copied. ec then holds the result of the copy.
    if (ec) fs::copy_file(partFile, output, fs::copy_options::overwrite_existing, ec);
    if (ec) throw Failure{"cannot write " + output.string() + ": " + ec.message()};
    std::printf("videogen: %s, %.1f s in %zu scenes\n", output.string().c_str(), total,
                scenes.size());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::cerr << "usage: videogen <story.json> <soundgen> <work folder> <output.mp4>\n";
        return 2;
    }
    // Drawn off screen: the build needs no display.
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Qt chooses its platform while this object is built, so the variable must be set before. The
    // object has to live on through run, whose texts need Qt's fonts.
    QGuiApplication app(argc, argv);
    try {
        // Failures end here with exit code 1, which tells the build that no video was made; wrong
        // usage gives 2.
        run(argv[1], argv[2], argv[3], argv[4]);
    } catch (const Failure& f) {
        std::cerr << "videogen: " << f.message << "\n";
        return 1;
    }
    return 0;
}
