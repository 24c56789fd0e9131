// A picture put on screen turned: sampled as smooth drawing samples it, one-coloured runs
// and all, within the pixels asked for, and left to Qt where nothing turns.
#include <gtest/gtest.h>

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <random>
#include <string>

#include "platform/render/TurnedImage.h"
#include "tests/QtApp.h"

namespace {

// A card as a group's picture is: a band of clear pixels round it, wide one-coloured
// parts, a half-clear shadow, and speckled parts where every sample mixes four colours.
// Cut to its ink, as a picture shrunk by halves is, whose band is less than a pixel.
QImage cardPicture(bool cutToInk = false) {
    QImage img(181, 97, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.fillRect(QRectF(6, 8, 170, 84), QColor(20, 40, 60, 90));
    p.setPen(QPen(QColor(76, 175, 80), 3));
    p.setBrush(QColor(250, 250, 250));
    p.drawRoundedRect(QRectF(3.5, 3.5, 168, 84), 12, 12);
    p.end();
    std::mt19937 random(7);
    for (int y = 30; y < 60; ++y)
        for (int x = 20; x < 90; ++x)
            if ((x / 6 + y / 5) % 2) img.setPixel(x, y, 0xff000000u | (random() & 0xffffffu));
    return cutToInk ? img.copy(6, 6, img.width() - 12, img.height() - 12) : img;
}

// What smooth drawing of `picture` under `t` puts on the pixel (x, y) of a white screen,
// worked out in floating point: the pixels whose centres fall on the picture take the
// four picture pixels around where their centres fall, the picture's outermost pixels
// going on to its edge.
QRgb expected(const QImage& picture, const QTransform& inverse, int x, int y) {
    const QPointF at = inverse.map(QPointF(x + 0.5, y + 0.5));
    if (at.x() < 0 || at.y() < 0 || at.x() >= picture.width() || at.y() >= picture.height())
        return 0xffffffffu;
    const double su = at.x() - 0.5, sv = at.y() - 0.5;
    const int x0 = int(std::floor(su)), y0 = int(std::floor(sv));
    const double fx = su - x0, fy = sv - y0;
    auto px = [&](int i, int j) {
        return picture.pixel(std::clamp(i, 0, picture.width() - 1),
                             std::clamp(j, 0, picture.height() - 1));
    };
    double c[4];
    for (int k = 0; k < 4; ++k) {
        const int shift = 8 * k;
        auto ch = [&](QRgb v) { return double((v >> shift) & 0xff); };
        c[k] = (ch(px(x0, y0)) * (1 - fx) + ch(px(x0 + 1, y0)) * fx) * (1 - fy) +
               (ch(px(x0, y0 + 1)) * (1 - fx) + ch(px(x0 + 1, y0 + 1)) * fx) * fy;
    }
    const double clear = 1 - c[3] / 255;  // premultiplied over white
    QRgb out = 0xff000000u;
    for (int k = 0; k < 3; ++k)
        out |= QRgb(std::clamp(int(std::lround(c[k] + 255 * clear)), 0, 255)) << (8 * k);
    return out;
}

int largestDifference(QRgb a, QRgb b) {
    int d = 0;
    for (int shift : {0, 8, 16, 24})
        d = std::max(d, std::abs(int((a >> shift) & 0xff) - int((b >> shift) & 0xff)));
    return d;
}

QImage whiteScreen() {
    QImage screen(320, 260, QImage::Format_ARGB32_Premultiplied);
    screen.fill(Qt::white);
    return screen;
}

struct Turn {
    const char* name;
    double degrees, sx, sy, dx, dy;
    bool cutToInk = false;
};

void PrintTo(const Turn& turn, std::ostream* os) {
    *os << turn.name;
}

class TurnedImage : public ::testing::TestWithParam<Turn> {};

// Every pixel within a step or two of 255 of what smooth drawing makes: inside runs of one
// colour, across the speckles, at the card's edge and past it.
TEST_P(TurnedImage, SamplesAsSmoothDrawingDoes) {
    ensureQtApp();
    const Turn& turn = GetParam();
    const QImage picture = cardPicture(turn.cutToInk);
    QTransform t;
    t.translate(150 + turn.dx, 120 + turn.dy);
    t.rotate(turn.degrees);
    t.scale(turn.sx, turn.sy);
    t.translate(-90, -48);
    QImage screen = whiteScreen();
    rt::TurnCache cache;
    {
        QPainter p(&screen);
        p.setTransform(t);
        ASSERT_TRUE(rt::drawTurnedImage(p, picture, screen.rect(), cache));
    }
    const QTransform inverse = t.inverted();
    int largest = 0, different = 0;
    for (int y = 0; y < screen.height(); ++y)
        for (int x = 0; x < screen.width(); ++x) {
            const int d = largestDifference(screen.pixel(x, y), expected(picture, inverse, x, y));
            largest = std::max(largest, d);
            different += d > 0;
        }
    EXPECT_LE(largest, 2) << different << " pixels differ";
    // The card was drawn at all, and most of it in runs of one colour.
    EXPECT_GT(cache.runs.runs.size(), 0u);
    EXPECT_LT(cache.runs.runs.size(), size_t(picture.width() * picture.height() / 8));
}

INSTANTIATE_TEST_SUITE_P(
    Turns, TurnedImage,
    ::testing::Values(Turn{"HopTilt", 4.5, 1, 1, 0.3, 0.7},
                      Turn{"TiltBack", -4.5, 1.09, 0.91, 0.5, 0.25},
                      Turn{"Entrance", 14, 0.6, 0.6, 0.1, 0.9},
                      Turn{"Exit", 25, 1.35, 1.35, 0.75, 0.5}, Turn{"Steep", 80, 1, 1, 0.5, 0.5},
                      Turn{"UpsideDown", 180.5, 1, 1, 0, 0}, Turn{"Mirrored", 10, -1, 1, 0.2, 0.2},
                      Turn{"ShrunkTurned", -30, 0.45, 0.5, 0.4, 0.6},
                      Turn{"InkToTheEdge", 6, 1.1, 1.1, 0.5, 0.3, true},
                      Turn{"InkToTheEdgeShrunk", -12, 0.7, 0.7, 0.2, 0.8, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Only the pixels asked for are touched; a picture changed in place is sampled anew.
TEST(TurnedImageBounds, TouchesOnlyTheBoundsAndSeesAPictureChange) {
    ensureQtApp();
    QImage picture = cardPicture();
    QTransform t;
    t.translate(40.5, 30.25);
    t.rotate(7);
    const QRect bounds(60, 50, 90, 40);
    rt::TurnCache cache;
    for (QColor fill : {QColor(250, 250, 250), QColor(200, 30, 30)}) {
        {
            QPainter q(&picture);
            q.fillRect(QRect(40, 70, 100, 12), fill);
        }
        QImage screen = whiteScreen();
        {
            QPainter p(&screen);
            p.setTransform(t);
            ASSERT_TRUE(rt::drawTurnedImage(p, picture, bounds, cache));
        }
        const QTransform inverse = t.inverted();
        for (int y = 0; y < screen.height(); ++y)
            for (int x = 0; x < screen.width(); ++x) {
                const QRgb want =
                    bounds.contains(x, y) ? expected(picture, inverse, x, y) : 0xffffffffu;
                ASSERT_LE(largestDifference(screen.pixel(x, y), want), 2)
                    << x << "," << y << " with " << fill.name().toStdString();
            }
    }
}

// Unturned, or of a format it does not sample, a picture is left to Qt's own drawing.
TEST(TurnedImageBounds, LeavesWhatDoesNotTurnToQt) {
    ensureQtApp();
    QImage screen = whiteScreen();
    const QImage picture = cardPicture();
    rt::TurnCache cache;
    QPainter p(&screen);
    for (const QTransform& t :
         {QTransform(), QTransform::fromScale(1.3, 0.8), QTransform::fromTranslate(10.5, 3.25)}) {
        p.setTransform(t);
        EXPECT_FALSE(rt::drawTurnedImage(p, picture, screen.rect(), cache));
    }
    QTransform turned;
    turned.rotate(5);
    p.setTransform(turned);
    EXPECT_FALSE(rt::drawTurnedImage(p, picture.convertToFormat(QImage::Format_ARGB32),
                                     screen.rect(), cache));
    p.end();
    EXPECT_EQ(screen, whiteScreen());
}

}  // namespace
