// What the window repaints: the damage the renderer finds when the stage changes, repaints
// of only those pixels that match a full drawing, and a tick that visits only what plays.
#include <gtest/gtest.h>

#include <QPainter>
#include <QRegion>
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/display/Widgets.h"
#include "platform/render/Renderer.h"
#include "tests/platform/MiniPlayer.h"
#include "tools/driver/Session.h"

namespace {

// The pixels the window repaints for the damage.
QRegion regionOf(const rt::Damage& d, const rt::Stage& stage) {
    if (d.all) return QRegion(0, 0, int(stage.windowWidth()), int(stage.windowHeight()));
    return d.region();
}

// The window's pixels kept the way the window keeps them: painted in full once, then only
// where the renderer reports damage.
// At `ratio` device pixels to a window pixel.
struct Screen {
    rt::Renderer renderer;
    QImage image;
    int ratio = 1;

    explicit Screen(rt::Stage& stage, int ratio = 1) : ratio(ratio) { repaint(stage); }
    QRegion repaint(rt::Stage& stage, bool caretOn = false) {
        QRegion region = regionOf(renderer.gatherDamage(stage, caretOn), stage);
        const QSize size(int(stage.windowWidth()) * ratio, int(stage.windowHeight()) * ratio);
        if (image.size() != size) {
            image = QImage(size, QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(ratio);
        }
        QPainter p(&image);
        p.setClipRegion(region);
        renderer.render(p, stage, caretOn, &region);
        return region;
    }
};

// ---- damage of single changes -----------------------------------------------------------

struct DamageCase {
    const char* name;
    std::function<void(rt::Stage&, rt::Shape& box)> change;
    QRegion mustCover;    // window px; empty: nothing may be repainted
    QRect mustMiss = {};  // window px left alone besides the still object
};

class Damage : public ::testing::TestWithParam<DamageCase> {};

TEST_P(Damage, CoversWhatChangedAndNoMore) {
    ensureQtApp();
    auto stage = std::make_shared<rt::Stage>(1280, 720);
    auto box = std::make_shared<rt::Shape>();
    box->graphics().beginFill(0xCC3300);
    box->graphics().drawRect(0, 0, 40, 30);
    box->x = 100;
    box->y = 100;
    stage->addChild(box);
    auto other = std::make_shared<rt::Shape>();  // far away, never changes
    other->graphics().beginFill(0x0033CC);
    other->graphics().drawRect(0, 0, 50, 50);
    other->x = 1000;
    other->y = 600;
    stage->addChild(other);
    rt::Renderer r;
    ASSERT_TRUE(r.gatherDamage(*stage).all);  // the first paint is the whole window
    ASSERT_TRUE(r.gatherDamage(*stage).empty());

    GetParam().change(*stage, *box);
    rt::Damage d = r.gatherDamage(*stage);
    QRegion region = regionOf(d, *stage);
    const QRegion want = GetParam().mustCover;
    if (want.isEmpty()) {
        EXPECT_TRUE(d.empty()) << region.boundingRect().x();
    } else if (d.all) {
        EXPECT_STREQ(GetParam().name, "WindowResized");
    } else {
        EXPECT_EQ(region.intersected(want), want);
        EXPECT_FALSE(region.intersects(GetParam().mustMiss));
        EXPECT_FALSE(region.intersects(QRect(1000, 600, 50, 50)));  // the still object
        EXPECT_LT(region.boundingRect().width(), 1280);
    }
    EXPECT_TRUE(r.gatherDamage(*stage).empty());  // reported once
}

INSTANTIATE_TEST_SUITE_P(
    Stage, Damage,
    ::testing::Values(
        DamageCase{"Nothing", [](rt::Stage&, rt::Shape& b) { b.x = 100; }, {}},
        DamageCase{"Moved", [](rt::Stage&, rt::Shape& b) { b.x = 300; },
                   QRegion(100, 100, 40, 30).united(QRect(300, 100, 40, 30)),
                   QRect(160, 100, 120, 30)},
        DamageCase{"Scaled", [](rt::Stage&, rt::Shape& b) { b.scaleX = 2; },
                   QRegion(100, 100, 80, 30)},
        DamageCase{"Turned", [](rt::Stage&, rt::Shape& b) { b.rotation = 90; },
                   QRegion(100, 100, 40, 30).united(QRect(70, 100, 30, 40))},
        DamageCase{"Faded", [](rt::Stage&, rt::Shape& b) { b.alpha = 0.5; },
                   QRegion(100, 100, 40, 30)},
        DamageCase{"Hidden", [](rt::Stage&, rt::Shape& b) { b.visible = false; },
                   QRegion(100, 100, 40, 30)},
        DamageCase{"Redrawn",
                   [](rt::Stage&, rt::Shape& b) { b.graphics().drawRect(200, 0, 10, 10); },
                   QRegion(100, 100, 40, 30).united(QRect(300, 100, 10, 10))},
        DamageCase{"Removed", [](rt::Stage& s, rt::Shape& b) { s.removeChild(&b); },
                   QRegion(100, 100, 40, 30)},
        DamageCase{"Raised", [](rt::Stage& s, rt::Shape& b) { s.raiseToTop(&b); },
                   QRegion(100, 100, 40, 30)},
        DamageCase{"ChildAdded",
                   [](rt::Stage& s, rt::Shape&) {
                       auto c = std::make_shared<rt::Shape>();
                       c->graphics().beginFill(0);
                       c->graphics().drawCircle(500, 400, 20);
                       s.addChild(c);
                   },
                   QRegion(480, 380, 40, 40)},
        DamageCase{"Masked",
                   [](rt::Stage& s, rt::Shape& b) {
                       auto m = std::make_shared<rt::Shape>();
                       m->graphics().beginFill(0);
                       m->graphics().drawRect(100, 100, 10, 10);
                       s.addChild(m);
                       b.setMask(m);
                   },
                   QRegion(100, 100, 40, 30)},
        DamageCase{"WindowResized",
                   [](rt::Stage& s, rt::Shape&) { s.setWindowSize(640, 360); },
                   QRegion(0, 0, 640, 360)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DamageOf, TextEditsCaretBlinksPicturesAndHover) {
    ensureQtApp();
    auto stage = std::make_shared<rt::Stage>(1280, 720);
    auto field = std::make_shared<rt::TextField>();
    field->setBoxSize(200, 30);
    field->setEditable(true);
    field->x = 50;
    field->y = 50;
    auto picture =
        std::make_shared<rt::Bitmap>(std::make_shared<QImage>(16, 16, QImage::Format_RGB32));
    picture->x = 400;
    auto button = std::make_shared<rt::Button>();
    button->graphics().beginFill(0x336699);
    button->graphics().drawRect(0, 0, 100, 50);
    button->y = 500;
    for (auto& o : std::vector<rt::ObjPtr>{field, picture, button}) stage->addChild(o);
    rt::Renderer r;
    r.gatherDamage(*stage);
    const QRect fieldBox(50, 50, 200, 30), pictureBox(400, 0, 16, 16), buttonBox(0, 500, 100, 50);
    struct Step {
        const char* what;
        std::function<void()> change;
        bool caretOn;
        QRect box;
    };
    // clang-format off
    const std::vector<Step> steps = {
        {"typing", [&] { field->insertText("Halo"); }, false, fieldBox},
        {"focus", [&] { field->setFocused(true); }, false, fieldBox},
        {"caret shown", [] {}, true, fieldBox},
        {"caret hidden", [] {}, false, fieldBox},
        {"preedit", [&] { field->setPreedit("ng"); }, false, fieldBox},
        {"border", [&] { field->border = true; }, false, fieldBox},
        {"video frame", [&] { picture->image = std::make_shared<QImage>(16, 16, QImage::Format_RGB32); },
         false, pictureBox},
        {"hover", [&] { button->hovered = true; }, false, buttonBox},
    };
    // clang-format on
    for (auto& s : steps) {
        s.change();
        QRegion region = regionOf(r.gatherDamage(*stage, s.caretOn), *stage);
        EXPECT_EQ(region.intersected(s.box), QRegion(s.box)) << s.what;
        for (QRect other : {fieldBox, pictureBox, buttonBox})
            if (other != s.box) {
                EXPECT_FALSE(region.intersects(other)) << s.what;
            }
        EXPECT_TRUE(r.gatherDamage(*stage, s.caretOn).empty()) << s.what;
    }
}

// ---- the lesson's screens ---------------------------------------------------------------

// Every labelled screen, reached and played on, painted only where the damage says: the
// pixels are those of a full drawing, step after step.
TEST(DamageOnTheLesson, RepaintsOfTheChangedPixelsMatchFullDrawings) {
    ensureQtApp();
    driver::Session s(driver::Session::Options{});
    rt::Stage& stage = s.runtime().stage();
    Screen screen(stage);
    rt::Renderer full;
    int steps = 0;
    auto check = [&](const std::string& where) {
        screen.repaint(stage);
        ++steps;
        QImage want = full.renderImage(stage, false);
        if (screen.image != want) {
            QRect diff;
            for (int y = 0; y < want.height(); ++y)
                for (int x = 0; x < want.width(); ++x)
                    if (screen.image.pixel(x, y) != want.pixel(x, y)) diff |= QRect(x, y, 1, 1);
            FAIL() << where << ": pixels differ in " << diff.x() << "," << diff.y() << " "
                   << diff.width() << "x" << diff.height();
        }
    };
    for (int i = 0; i < 12; ++i) {
        s.command("tick 40");  // the opening and its title animation
        check("opening " + std::to_string(i));
    }
    std::vector<std::string> labels;
    for (auto& [frame, label] : s.root().timeline().labels) labels.push_back(label);
    for (auto& label : labels) {
        s.command("goto " + label);
        check(label);
        for (int i = 0; i < 3; ++i) {
            s.command("tick 7");
            check(label + " +" + std::to_string(i));
        }
    }
    s.command("resize 1000 700");
    check("resized");
    EXPECT_GT(steps, 40);
}

// The title hopping, frame by frame as the window paints it: what lies under it is kept
// once, every repaint is put back from it and matches a full drawing.
TEST(DamageOnTheLesson, TheHoppingTitleIsRepaintedOverOneKeptBackdrop) {
    ensureQtApp();
    driver::Session s(driver::Session::Options{});
    rt::Stage& stage = s.runtime().stage();
    s.command("tick 320");  // the title is in, and the opening under it stands still
    Screen screen(stage);
    rt::Renderer full;
    for (int i = 0; i < 45; ++i) {
        s.command("tick 1");
        screen.repaint(stage);
        EXPECT_TRUE(screen.renderer.lastRepaintOverBackdrop()) << "frame " << i;
        ASSERT_TRUE(screen.image == full.renderImage(stage, false)) << "frame " << i;
    }
    EXPECT_EQ(screen.renderer.backdropsMade(), 1);
}

// A group that moves every frame over things that change now and then: each change under
// it is painted as usual and kept again once it holds still; the pixels are always those
// of a full drawing.
void expectBackdropKeptAgain(int ratio) {
    auto stage = std::make_shared<rt::Stage>(400, 300);
    auto sky = std::make_shared<rt::Shape>();
    sky->graphics().beginFill(0x9CD3F5);
    sky->graphics().drawRect(0, 0, 400, 300);
    auto field = std::make_shared<rt::TextField>();
    field->setBoxSize(160, 30);
    field->setText("Kancil");
    field->x = 40;
    field->y = 120;
    auto button = std::make_shared<rt::Button>();
    button->graphics().beginFill(0x2E7D32);
    button->graphics().drawRoundRect(0, 0, 90, 40, 12, 12);
    button->x = 220;
    button->y = 110;
    auto holder = std::make_shared<rt::Sprite>();
    auto group = std::make_shared<rt::Sprite>();
    auto card = std::make_shared<rt::Shape>();
    card->graphics().beginFill(0xFAFAFA);
    card->graphics().drawRoundRect(-80, -30, 160, 60, 16, 16);
    auto star = std::make_shared<rt::Shape>();
    star->graphics().beginFill(0xFFD700);
    star->graphics().drawCircle(70, -30, 6);
    group->addChild(card);
    group->addChild(star);
    group->pictureChildren = 1;
    auto above = std::make_shared<rt::Shape>();  // drawn after the group, inside its holder
    above->graphics().beginFill(0xFF6B35, 0.6);
    above->graphics().drawCircle(0, 0, 20);
    for (auto& o : std::vector<rt::ObjPtr>{sky, field, button}) stage->addChild(o);
    holder->addChild(group);
    holder->addChild(above);
    stage->addChild(holder);
    Screen screen(*stage, ratio);
    rt::Renderer full;
    auto fullDrawing = [&] {
        QImage img(screen.image.size(), QImage::Format_ARGB32_Premultiplied);
        img.setDevicePixelRatio(ratio);
        QPainter p(&img);
        full.render(p, *stage, false);
        return img;
    };
    struct Step {
        const char* what;
        std::function<void()> change;
        bool overBackdrop;  // the repaint after the change
    };
    const std::vector<Step> steps = {
        {"first hop", [] {}, true},  // the sky, field and button were drawn as they are
        {"second hop", [] {}, true},
        {"a hop more", [] {}, true},
        {"the sky recoloured",
         [&] {
             sky->graphics().clear();
             sky->graphics().beginFill(0xFFE0B2);
             sky->graphics().drawRect(0, 0, 400, 300);
         },
         false},
        {"held still", [] {}, true},
        {"the button hovered", [&] { button->hovered = true; }, false},
        {"hovered still", [] {}, true},
        {"typed under", [&] { field->setText("Kancil dan buaya"); }, false},
        {"typed still", [] {}, true},
        {"the field hidden", [&] { field->visible = false; }, false},
        {"hidden still", [] {}, true},
        {"the holder moved", [&] { holder->x += 3; }, false},  // its own drawing is under
        {"the group faded", [&] { group->alpha = 0.5; }, true},
        {"the window resized", [&] { stage->setWindowSize(500, 300); }, false},
        {"resized still", [] {}, true},
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        const Step& step = steps[i];
        step.change();
        group->x = 150 + 9.0 * double(i);
        group->y = 140 + 5 * std::sin(double(i));
        group->rotation = 6 * std::sin(0.7 * double(i));
        above->x = group->x;
        above->y = group->y + 40;
        screen.repaint(*stage);
        EXPECT_EQ(screen.renderer.lastRepaintOverBackdrop(), step.overBackdrop)
            << step.what << " at " << ratio;
        ASSERT_TRUE(screen.image == fullDrawing()) << step.what << " at " << ratio;
    }
    EXPECT_EQ(screen.renderer.backdropsMade(), 7) << ratio;
}

// On a screen of one and of two device pixels to a window pixel.
TEST(Backdrop, IsKeptAgainOnceWhatIsUnderTheGroupHoldsStill) {
    ensureQtApp();
    for (int ratio : {1, 2}) expectBackdropKeptAgain(ratio);
}

// The pixels to repaint: one rectangle where that adds few pixels (a title's old and new
// place and the stars about it), the rectangles themselves where it would add many.
TEST(DamageRegion, IsOneRectangleWhereThatCostsFewMorePixels) {
    struct Case {
        const char* name;
        std::vector<QRect> rects;
        int rectangles;
    };
    const std::vector<Case> cases = {
        {"nothing", {}, 0},
        {"one", {QRect(10, 10, 50, 20)}, 1},
        {"a title moved a little", {QRect(200, 150, 900, 320), QRect(204, 146, 900, 322)}, 1},
        {"and its stars",
         {QRect(200, 150, 900, 320), QRect(204, 146, 900, 322), QRect(600, 140, 9, 9),
          QRect(1000, 460, 8, 8), QRect(210, 300, 7, 7)},
         1},
        {"a caret and a far clock", {QRect(100, 100, 2, 20), QRect(1200, 10, 60, 20)}, 2},
        {"two corners", {QRect(0, 0, 100, 100), QRect(1180, 620, 100, 100)}, 2},
    };
    for (const Case& c : cases) {
        rt::Damage d;
        d.rects = c.rects;
        const QRegion r = d.region();
        QRegion all;
        for (const QRect& q : c.rects) all += q;
        EXPECT_EQ(r.rectCount(), c.rectangles) << c.name;
        EXPECT_TRUE(r.contains(all.boundingRect()) || r == all) << c.name;
        EXPECT_EQ(all.subtracted(r), QRegion()) << c.name;
    }
}

TEST(DamageOnTheLesson, TheStillMainMenuRepaintsNothing) {
    ensureQtApp();
    driver::Session s(driver::Session::Options{});
    s.command("tick 462");  // the opening and the title animation, into the menu
    s.command("tick 150");  // the menu's own entrance settles
    ASSERT_EQ(s.root().currentLabel(), "menu");
    rt::Renderer r;
    r.gatherDamage(s.runtime().stage());
    for (int i = 0; i < 90; ++i) {
        s.command("tick 1");
        ASSERT_TRUE(r.gatherDamage(s.runtime().stage()).empty()) << "tick " << i;
    }
}

// ---- the tick ---------------------------------------------------------------------------

std::shared_ptr<rt::Clip> clipOf(int frames) {
    auto t = std::make_shared<rt::Timeline>();
    t->totalFrames = frames;
    auto c = std::make_shared<rt::Clip>(t);
    c->start();
    return c;
}

TEST(Tick, VisitsOnlyPlayingClipsAndBoundHandlersWhateverElseIsOnStage) {
    for (int still : {0, 2000}) {
        MiniPlayer p{{}};
        p.makeRoot(1, {});
        p.start();
        for (int i = 0; i < still; ++i) {
            auto hidden = clipOf(5);  // a card of a gallery page not on show
            hidden->stop();
            hidden->visible = false;
            hidden->addChild(clipOf(1));
            p.root->addChild(hidden);
        }
        auto moving = clipOf(4);
        p.root->addChild(moving);
        int handled = 0;
        p.bind(*p.root, rt::ev::tick, "count", [&](rt::Event&) { ++handled; });
        p.ticks(3);
        EXPECT_EQ(p.runtime->tickingClips(), 1u) << still;
        EXPECT_EQ(p.runtime->lastTickVisits(), 2u) << still;  // the clip and the handler
        EXPECT_EQ(moving->currentFrame(), 4) << still;
        EXPECT_EQ(handled, 3) << still;
        moving->stop();
        p.ticks(1);
        EXPECT_EQ(p.runtime->lastTickVisits(), 1u) << still;
    }
}

TEST(Tick, AClipStartedByAnEarlierScriptMovesOnInTheSameTickAndANewOneWaits) {
    MiniPlayer p{{}};
    p.makeRoot(3, {});
    auto later = clipOf(5);  // stopped, after the root in tree order
    auto made = std::make_shared<std::shared_ptr<rt::Clip>>();
    p.root->addFrameScript(2, [&] {
        later->play();
        *made = clipOf(5);  // joins the stage during the tick: moves on from the next one
        p.root->addChild(*made);
    });
    p.start();
    p.root->addChild(later);
    later->stop();
    p.ticks(1);  // the root enters frame 2, whose script starts `later`
    EXPECT_EQ(p.root->currentFrame(), 2);
    EXPECT_EQ(later->currentFrame(), 2);
    EXPECT_EQ((*made)->currentFrame(), 1);
    p.ticks(1);
    EXPECT_EQ(later->currentFrame(), 3);
    EXPECT_EQ((*made)->currentFrame(), 2);
}

}  // namespace

// ---- the drawing cache ------------------------------------------------------------------

namespace {

struct PixelDiff {
    int count = 0;
    int largest = 0;  // the largest difference of one channel
    // Within the pictured area (see below): the largest difference of one channel between
    // the two pictures each smoothed over 3 x 3 pixels.
    int picturedLargest = 0;
};

int channel(QRgb c, int shift) {
    return int((c >> shift) & 0xFF);
}

// A channel of a picture averaged over the 3 x 3 pixels around (x, y), times 9.
int smoothed(const QImage& img, int x, int y, int shift) {
    int sum = 0;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const int px = std::clamp(x + dx, 0, img.width() - 1);
            const int py = std::clamp(y + dy, 0, img.height() - 1);
            sum += channel(reinterpret_cast<const QRgb*>(img.constScanLine(py))[px], shift);
        }
    return sum;
}

// Pixels inside `pictured` are compared apart: there a group that moves as a whole is put
// on screen from its picture, resampled under the group's turn and scale, which moves the
// edges of its strokes and letters by a fraction of a pixel. Smoothed over 3 x 3 pixels,
// that is a small difference; a picture out of place, stale or of the wrong size is not.
PixelDiff compare(const QImage& a, const QImage& b, const QRegion& pictured = QRegion()) {
    PixelDiff d;
    for (int y = 0; y < a.height(); ++y) {
        auto* ra = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        auto* rb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            if (ra[x] == rb[x]) continue;
            if (!pictured.isEmpty() && pictured.contains(QPoint(x, y))) {
                for (int shift : {0, 8, 16, 24})
                    d.picturedLargest = std::max(
                        d.picturedLargest,
                        (std::abs(smoothed(a, x, y, shift) - smoothed(b, x, y, shift)) + 4) / 9);
                continue;
            }
            ++d.count;
            for (int shift : {0, 8, 16, 24})
                d.largest =
                    std::max(d.largest, std::abs(channel(ra[x], shift) - channel(rb[x], shift)));
        }
    }
    return d;
}

// Where the stage's groups that move as a whole are drawn from pictures.
QRegion picturedArea(const rt::DisplayObject& o) {
    QRegion r;
    if (!o.visible || o.alpha <= 0) return r;
    if (o.pictureChildren > 0) {
        rt::Rect b = o.getBounds(nullptr);
        if (b.valid)
            r += QRect(int(std::floor(b.x)) - 3, int(std::floor(b.y)) - 3, int(std::ceil(b.w)) + 7,
                       int(std::ceil(b.h)) + 7);
    }
    for (auto& c : o.children()) r += picturedArea(*c);
    return r;
}

void expectLooksAsDrawnAfresh(const PixelDiff& d, const std::string& where) {
    // A picture drawn once and put on screen rounds half-covered and half-transparent
    // pixels once more than drawing straight onto the screen: a step or two of 255.
    EXPECT_LE(d.largest, 2) << where << ": " << d.count << " pixels";
    // Letters of a few pixels (a particle far away) are hinted differently when drawn at
    // that size into a picture than when drawn scaled down onto the screen.
    EXPECT_LE(d.picturedLargest, 72) << where;
}

}  // namespace

// Every labelled screen drawn through the kept pictures (made afresh, then reused) and
// drawn afresh without them.
TEST(DrawingCache, EveryScreenLooksAsDrawnWithoutIt) {
    ensureQtApp();
    driver::Session s(driver::Session::Options{});
    rt::Stage& stage = s.runtime().stage();
    rt::Renderer cached, direct;
    direct.cacheDrawings = false;
    std::vector<std::string> labels;
    for (auto& [frame, label] : s.root().timeline().labels) labels.push_back(label);
    for (auto& label : labels) {
        s.command("goto " + label);
        s.command("tick 5");
        QImage first = cached.renderImage(stage, true);
        QImage again = cached.renderImage(stage, true);
        QImage plain = direct.renderImage(stage, true);
        EXPECT_EQ(compare(first, again).count, 0) << label;
        expectLooksAsDrawnAfresh(compare(first, plain, picturedArea(stage)), label);
    }
}

// The moving screens, frame after frame: a title that hops, grows and fades, drawn from
// its picture while opaque and from its words' pictures while it fades; particles that
// drift and fade; texts that grow, shrink and turn, filled from their kept glyph outlines
// and drawn without their box's clip where it cuts nothing.
TEST(DrawingCache, MovingScreensLookAsDrawnWithoutIt) {
    ensureQtApp();
    struct Case {
        const char* name;
        const char* reach;
        int frames;
    };
    // The title from before it comes in, through its entrance and its first hops; the
    // particles over "materi" once they rise.
    for (const Case& c : {Case{"title", "tick 240", 110}, Case{"materi", "goto materi", 40}}) {
        driver::Session s(driver::Session::Options{});
        rt::Stage& stage = s.runtime().stage();
        s.command(c.reach);
        if (std::string(c.name) == "materi") s.command("tick 300");
        rt::Renderer cached, direct;
        direct.cacheDrawings = false;
        int pictured = 0;
        for (int i = 0; i < c.frames; ++i) {
            s.command("tick 1");
            const QRegion area = picturedArea(stage);
            pictured += !area.isEmpty();
            expectLooksAsDrawnAfresh(
                compare(cached.renderImage(stage, true), direct.renderImage(stage, true), area),
                std::string(c.name) + " frame " + std::to_string(i));
            if (HasFailure()) return;
        }
        EXPECT_GT(pictured, c.frames / 3) << c.name;  // the moving groups were on show
    }
}

TEST(DrawingCache, IsReusedUntilTheTextOrTheWindowChanges) {
    ensureQtApp();
    auto stage = std::make_shared<rt::Stage>(1280, 720);
    auto field = std::make_shared<rt::TextField>();
    field->setBoxSize(300, 40);
    field->setText("Kancil dan buaya");
    field->x = 100;
    field->y = 100;
    stage->addChild(field);
    rt::Renderer r;
    auto picture = [&] {
        r.renderImage(*stage, false);
        auto& c = field->drawingCache();
        return c ? c->image.cacheKey() : 0;
    };
    const qint64 first = picture();
    ASSERT_NE(first, 0);
    EXPECT_EQ(picture(), first);
    field->x = 300;  // moved by whole pixels: the same picture elsewhere
    EXPECT_EQ(picture(), first);
    field->setText("Kancil dan harimau");
    const qint64 edited = picture();
    EXPECT_NE(edited, first);
    stage->setWindowSize(640, 360);
    EXPECT_NE(picture(), edited);
    r.gatherDamage(*stage);
    field->visible = false;  // off the screen: the picture is let go
    r.gatherDamage(*stage);
    EXPECT_EQ(field->drawingCache(), nullptr);
}

// On a dense screen (two device pixels to a window pixel) the pictures are kept at the
// device's pixels, not enlarged from window pixels.
TEST(DrawingCache, KeepsTheDevicePixelsOfADenseScreen) {
    ensureQtApp();
    driver::Session s(driver::Session::Options{});
    s.command("tick 462");  // the main menu: texts, buttons, the landscape
    rt::Stage& stage = s.runtime().stage();
    auto draw = [&](bool cache) {
        QImage img(2560, 1440, QImage::Format_ARGB32_Premultiplied);
        img.setDevicePixelRatio(2);
        rt::Renderer r;
        r.cacheDrawings = cache;
        QPainter p(&img);
        r.render(p, stage, false);
        return img;
    };
    QImage plain = draw(false);
    draw(true);
    EXPECT_LE(compare(draw(true), plain).largest, 2);
}

// ---- groups drawn from one picture ---------------------------------------------------

namespace {

// The ink of a drawing on white: how much there is, and where its middle lies.
struct Ink {
    double mass = 0, x = 0, y = 0;
};

Ink inkOf(const QImage& img) {
    Ink k;
    for (int y = 0; y < img.height(); ++y) {
        auto* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const double dark = 3 * 255 - (qRed(row[x]) + qGreen(row[x]) + qBlue(row[x]));
            k.mass += dark;
            k.x += dark * x;
            k.y += dark * y;
        }
    }
    if (k.mass > 0) {
        k.x /= k.mass;
        k.y /= k.mass;
    }
    return k;
}

// A card with a word on it, as the title is: a group whose parts stay still within it.
struct Card {
    std::shared_ptr<rt::Stage> stage = std::make_shared<rt::Stage>(640, 360);
    std::shared_ptr<rt::Sprite> group = std::make_shared<rt::Sprite>();
    std::shared_ptr<rt::TextField> word = std::make_shared<rt::TextField>();
    std::shared_ptr<rt::Shape> spark = std::make_shared<rt::Shape>();

    Card() {
        auto back = std::make_shared<rt::Shape>();
        back->graphics().beginFill(0xFFFFFF, 1);
        back->graphics().drawRect(0, 0, 640, 360);
        back->graphics().endFill();
        stage->addChild(back);
        auto card = std::make_shared<rt::Shape>();
        card->graphics().lineStyle(4, 0x1B5E20, 1);
        card->graphics().beginFill(0x81C784, 1);
        card->graphics().drawRoundRect(-150, -50, 300, 100, 30, 30);
        card->graphics().endFill();
        group->addChild(card);
        rt::TextFormat f;
        f.size = 40;
        f.bold = true;
        word->setFormat(f);
        word->setBoxSize(260, 60);
        word->x = -130;
        word->y = -30;
        word->setText("Cerita");
        group->addChild(word);
        // Two fills over each other: while the group fades, the lower shows through the
        // upper as when each is drawn with the opacity.
        auto badge = std::make_shared<rt::Shape>();
        badge->graphics().beginFill(0x000000, 1);
        badge->graphics().drawRect(90, -40, 40, 40);
        badge->graphics().beginFill(0x808080, 1);
        badge->graphics().drawCircle(130, -20, 20);
        badge->graphics().endFill();
        group->addChild(badge);
        group->pictureChildren = 3;
        // Drawn over the picture each frame: it moves within the group.
        spark->graphics().beginFill(0x000000, 1);
        spark->graphics().drawCircle(0, 0, 6);
        spark->graphics().endFill();
        group->addChild(spark);
        group->x = 320;
        group->y = 180;
        stage->addChild(group);
    }
    qint64 pictureKey() const {
        auto& c = group->drawingCache();
        return c && !c->group.isNull() ? c->group.cacheKey() : 0;
    }
};

}  // namespace

// Turned, grown, shrunk, moved by parts of a pixel and faded, the group drawn from its
// picture puts the same ink in the same place as drawn afresh; the picture is made once for
// all those places and again when a part changes.
TEST(GroupPicture, PutsTheGroupsInkWhereDrawingItAfreshWould) {
    ensureQtApp();
    Card c;
    rt::Renderer cached, direct;
    direct.cacheDrawings = false;
    struct Place {
        double rotation, scale, dx, alpha;
    };
    qint64 kept = 0;
    for (const Place& at :
         {Place{4.5, 1.0, 0, 1}, Place{-4.5, 1.09, 0.3, 1}, Place{14, 0.91, 0.5, 1},
          Place{2, 0.45, 0.25, 1}, Place{-8, 0.2, 0.75, 1}, Place{3, 1.05, 0.5, 0.5}}) {
        c.group->rotation = at.rotation;
        c.group->scaleX = c.group->scaleY = at.scale;
        c.group->x = 320 + at.dx;
        c.group->alpha = at.alpha;
        c.spark->x = 100 * at.dx;
        const QImage fresh = direct.renderImage(*c.stage, false);
        const QImage pictured = cached.renderImage(*c.stage, false);
        const Ink a = inkOf(fresh), b = inkOf(pictured);
        const std::string where = "turned " + std::to_string(at.rotation) + ", scale " +
                                  std::to_string(at.scale) + ", opacity " +
                                  std::to_string(at.alpha);
        EXPECT_NEAR(b.x, a.x, 0.1) << where;
        EXPECT_NEAR(b.y, a.y, 0.1) << where;
        EXPECT_NEAR(b.mass / a.mass, 1.0, 0.01) << where;
        EXPECT_LE(compare(pictured, fresh, QRegion(pictured.rect())).picturedLargest, 72) << where;
        if (at.alpha == 1) {
            if (!kept) kept = c.pictureKey();
            EXPECT_EQ(c.pictureKey(), kept) << where;  // one picture for every place
        }
    }
    ASSERT_NE(kept, 0);
    c.group->alpha = 1;
    c.word->setText("Teks");
    cached.renderImage(*c.stage, false);
    EXPECT_NE(c.pictureKey(), kept);  // a part changed: drawn again
}
