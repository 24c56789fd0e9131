// What the window repaints: the damage the renderer finds when the stage changes, repaints
// of only those pixels that match a full drawing, and a tick that visits only what plays.
#include <gtest/gtest.h>

#include <QPainter>
#include <QRegion>
#include <functional>
#include <string>
#include <vector>

#include "platform/display/Widgets.h"
#include "platform/render/Renderer.h"
#include "tests/platform/MiniPlayer.h"
#include "tools/driver/Session.h"

namespace {

QRegion regionOf(const rt::Damage& d, const rt::Stage& stage) {
    if (d.all) return QRegion(0, 0, int(stage.windowWidth()), int(stage.windowHeight()));
    QRegion r;
    for (const QRect& q : d.rects) r += q;
    return r;
}

// The window's pixels kept the way the window keeps them: painted in full once, then only
// where the renderer reports damage.
struct Screen {
    rt::Renderer renderer;
    QImage image;

    explicit Screen(rt::Stage& stage) { repaint(stage); }
    QRegion repaint(rt::Stage& stage, bool caretOn = false) {
        QRegion region = regionOf(renderer.gatherDamage(stage, caretOn), stage);
        if (image.size() != QSize(int(stage.windowWidth()), int(stage.windowHeight())))
            image = QImage(int(stage.windowWidth()), int(stage.windowHeight()),
                           QImage::Format_ARGB32_Premultiplied);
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
    QRegion mustCover;  // window px; empty: nothing may be repainted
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
    auto picture = std::make_shared<rt::Bitmap>(std::make_shared<QImage>(16, 16, QImage::Format_RGB32));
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
        p.root->bind(rt::ev::tick, "count", [&](rt::Event&) { ++handled; });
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
};

PixelDiff compare(const QImage& a, const QImage& b) {
    PixelDiff d;
    for (int y = 0; y < a.height(); ++y) {
        auto* ra = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        auto* rb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            if (ra[x] == rb[x]) continue;
            ++d.count;
            for (int shift : {0, 8, 16, 24})
                d.largest = std::max(d.largest, std::abs(int((ra[x] >> shift) & 0xFF) -
                                                         int((rb[x] >> shift) & 0xFF)));
        }
    }
    return d;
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
    int worst = 0;
    for (auto& label : labels) {
        s.command("goto " + label);
        s.command("tick 5");
        QImage first = cached.renderImage(stage, true);
        QImage again = cached.renderImage(stage, true);
        QImage plain = direct.renderImage(stage, true);
        EXPECT_EQ(compare(first, again).count, 0) << label;
        PixelDiff d = compare(first, plain);
        worst = std::max(worst, d.largest);
    }
    // A picture drawn once and put on screen rounds half-covered and half-transparent
    // pixels once more than drawing straight onto the screen: a step or two of 255.
    EXPECT_LE(worst, 2);
}

// The moving screens, frame after frame: texts that grow, shrink and turn, filled from their
// kept glyph outlines and drawn without their box's clip where it cuts nothing, look as when
// laid out and drawn afresh.
TEST(DrawingCache, MovingScreensLookAsDrawnWithoutIt) {
    ensureQtApp();
    struct Case {
        const char* name;
        const char* reach;
        int frames;
    };
    for (const Case& c : {Case{"title", "tick 240", 70}, Case{"materi", "goto materi", 40}}) {
        driver::Session s(driver::Session::Options{});
        rt::Stage& stage = s.runtime().stage();
        s.command(c.reach);
        rt::Renderer cached, direct;
        direct.cacheDrawings = false;
        int worst = 0;
        for (int i = 0; i < c.frames; ++i) {
            s.command("tick 1");
            PixelDiff d = compare(cached.renderImage(stage, true), direct.renderImage(stage, true));
            worst = std::max(worst, d.largest);
            if (d.largest > 2) ADD_FAILURE() << c.name << " frame " << i << ": " << d.count
                                             << " pixels, up to " << d.largest;
        }
        EXPECT_LE(worst, 2) << c.name;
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
