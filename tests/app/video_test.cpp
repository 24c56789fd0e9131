// The video screen's player, through the driver on the virtual clock, and the Qt
// Multimedia stream playing the real file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <cmath>

#include "app/media/VideoPlayer.h"
#include "platform/headless/VirtualVideoStream.h"
#include "platform/render/Renderer.h"
#include "platform/video/MediaProbe.h"
#include "platform/video/qt/QtVideoStream.h"
#include "tests/BuiltMedia.h"
#include "tests/QtApp.h"
#include "tests/platform/MiniPlayer.h"
#include "tools/driver/Session.h"

extern "C" {
#include <libavformat/avformat.h>
}

// Passed to posix_spawnp() below, so that the child runs with this process's environment. The
// declaration has to stay outside the unnamed namespace, where it would name a different variable
// that nothing defines.
extern char** environ;

namespace {

using lesson::VideoPlayer;
using nlohmann::json;

std::string videoFile() {
    return builtVideoFile();
}

// The seek the trace shows for a point of the built video, as ops() gives it.
std::string seekTo(double seconds) {
    // Must use the same two decimals as ops(), because the tests compare the texts: 7.1333 becomes
    // "seek 7.13" in both places.
    char buf[32];
    std::snprintf(buf, sizeof buf, "seek %.2f", seconds);
    return buf;
}

// Enough ticks to play the whole built video.
std::string ticksToTheEnd() {
    // At 30 ticks a second a fraction of a tick is rounded up, so the last tick does not fall
    // short of the end: 40.01 s give 1200.3 and so 1201 ticks.
    return "tick " + std::to_string(int(std::ceil(builtVideoSeconds() * 30)));
}

// A virtual stream that opens another file than the one it is asked for.
class RedirectedStream : public rt::VirtualVideoStream {
public:
    // The delay, in milliseconds, is handed on to the virtual stream. A test can set it to keep
    // the player waiting for the video's length.
    RedirectedStream(rt::Runtime& r, std::string file, double metadataDelayMs = 0)
        : VirtualVideoStream(r, metadataDelayMs), m_file(std::move(file)) {}
    // Ignores the name the player asks for and opens the file given at construction. The rest of
    // the stream's behaviour is inherited, so the player goes through its usual path.
    void play(const std::string&) override { VirtualVideoStream::play(m_file); }

private:
    // The stream's own copy, for play() is called after the constructor's argument may have gone.
    std::string m_file;
};

// Fixture that drives the video screen through a session and reads back the player's objects and
// the event trace. Tests either call enter() at once or first put a session of their own into `s`.
struct VideoScreen : ::testing::Test {
    std::unique_ptr<driver::Session> s;

    // The app has run a second when the video screen is entered, as it always has in a
    // real run, so that the first tap is not taken for the second of a double tap.
    void enter() {
        ensureQtApp();
        // A session made beforehand is kept. Tests that need another stream rely on this: they
        // create the session, replace the stream factory, and only then enter the screen, where
        // the player asks for its stream.
        if (!s) s = std::make_unique<driver::Session>(driver::Session::Options{});
        s->command("tick 30");
        s->command("play contoh5");
        s->command("tick 1");
    }
    // Looked up in the root at each call, so it belongs to whichever session `s` holds at that
    // moment.
    VideoPlayer& player() { return s->root().part<VideoPlayer>(); }
    rt::Stage& stage() { return s->runtime().stage(); }

    // The stream's requests in the trace, as "op value".
    std::vector<std::string> ops(const char* only = nullptr) {
        // Walks the "video" events in order and, when `only` is given, keeps just that operation.
        // Numbers are cut to two decimals so that they can be compared as text, while other values
        // appear as their JSON text.
        std::vector<std::string> out;
        for (auto& e : s->eventsOf("video")) {
            if (only && e["op"] != only) continue;
            std::string v = e["value"].dump();
            if (e["value"].is_number()) {
                char buf[32];
                std::snprintf(buf, sizeof buf, "%.2f", e["value"].get<double>());
                v = buf;
            }
            out.push_back(e["op"].get<std::string>() + " " + v);
        }
        return out;
    }
    // Seeks the paused stream to `t` s and runs one tick.
    void pauseAt(double t) {
        // Pausing comes first so that the tick below finds the stream at exactly `t`. If it were
        // playing, the clock would run on for 33 ms and a test at the edge of a cue, such as 5 s,
        // would see the next one.
        player().ns->pause();
        player().ns->seek(t);
        s->command("tick 1");
    }
    void tapAt(double x, double y) {
        s->command("tapxy " + std::to_string(x) + " " + std::to_string(y));
    }
    std::string subtitle() { return player().subtitleTF->textUtf8(); }
};

// ---- the overlay ------------------------------------------------------------------------

struct Box {
    // The name by which the session finds the object; the remaining fields are what must have been
    // drawn into its graphics, in stage pixels.
    const char* field;
    double x, y, w, h;
    uint32_t colour;
    double alpha;
};

// Replays the drawing commands up to the first plain rectangle and returns it with the last fill
// set before it. Without a rectangle the result is Rect::none(), and without a fill the two
// outputs keep the values the caller gave them.
rt::Rect filledRect(const rt::Graphics& g, uint32_t* colour, double* alpha) {
    for (auto& c : g.commands()) {
        if (c.op == rt::Graphics::Op::Fill) {
            *colour = c.colour.rgb;
            *alpha = c.colour.alpha;
        }
        if (c.op == rt::Graphics::Op::Rect) return rt::Rect::of(c.v[0], c.v[1], c.v[2], c.v[3]);
    }
    return rt::Rect::none();
}

// Works the layout out from the stage's size and compares it with what was drawn. At 1280 x 720
// the panel starts at y 620, the progress track at x 320 with width 640, and the volume track at x
// 1100. At 1024 x 768 these are 668, 256 with 512, and 844.
TEST_F(VideoScreen, TheOverlayIsLaidOutAsDrawnForAnyStageSize) {
    enter();
    for (auto [W, H] : {std::pair{1280.0, 720.0}, {1024.0, 768.0}}) {
        s->command("resize " + std::to_string(int(W)) + " " + std::to_string(int(H)));
        // The new size counts from the next tick on.
        if (W == 1024) {
            uint32_t c;
            double a;
            // The stage already has its new size here, but the panel is still the old 1280 wide:
            // the layout is redrawn by a tick and not by the resize itself.
            EXPECT_EQ(filledRect(player().controls->graphics(), &c, &a).w, 1280);
        }
        s->command("tick 1");
        const double y0 = H - 100;
        // Taken after the tick and before any more time passes, so it is the same share of the
        // video that the fill was just drawn with.
        double p = player().ns->time() / player().duration;
        const Box boxes[] = {
            {"controls", 0, y0, W, 100, 0x000000, 0.3},
            {"progressBar", W / 4, y0 + 40, W / 2, 8, 0x555555, 1},
            {"progressFill", W / 4, y0 + 40, W / 2 * p, 8, 0x4CAF50, 1},
            {"volumeBar", W - 180, y0 + 40, 150, 6, 0x999999, 1},
            {"volumeFill", W - 180, y0 + 40, 150, 6, 0x00FF00, 1},
        };
        for (const Box& b : boxes) {
            SCOPED_TRACE(b.field);
            auto* o = s->find(b.field);
            ASSERT_NE(o, nullptr);
            uint32_t colour = 0;
            double alpha = 0;
            rt::Rect r = filledRect(o->graphics(), &colour, &alpha);
            EXPECT_DOUBLE_EQ(r.x, b.x);
            EXPECT_DOUBLE_EQ(r.y, b.y);
            EXPECT_NEAR(r.w, b.w, 1e-9);
            EXPECT_DOUBLE_EQ(r.h, b.h);
            EXPECT_EQ(colour, b.colour);
            EXPECT_DOUBLE_EQ(alpha, b.alpha);
        }
        // The subtitle line is 800 wide and centred, which puts it at x 240 on a stage of 1280 and
        // at x 112 on one of 1024.
        EXPECT_DOUBLE_EQ(player().subtitleTF->x, (W - 800) / 2);
        EXPECT_DOUBLE_EQ(player().subtitleTF->y, y0 - 40);
        EXPECT_DOUBLE_EQ(player().btnPlay->x, 60);
        EXPECT_DOUBLE_EQ(player().btnPlay->y, y0 + 50);
        EXPECT_DOUBLE_EQ(player().btnPause->x, 120);
        EXPECT_DOUBLE_EQ(player().btnPause->y, y0 + 50);
        EXPECT_DOUBLE_EQ(player().vid->boxWidth(), W);
        EXPECT_DOUBLE_EQ(player().vid->boxHeight(), H);
    }
}

TEST_F(VideoScreen, TheSurfaceLiesLowestTheOverlayTopmostInItsOrderAndTheStageIsSwitched) {
    enter();
    auto& root = s->root();
    // Children are painted from first to last, so the first lies under everything else and the
    // last covers it. The picture must not hide the page's other objects, and the overlay must not
    // be hidden by them.
    EXPECT_EQ(root.children().front().get(), player().vid.get());
    EXPECT_EQ(root.children().back().get(), player().controls.get());
    std::vector<std::string> order;
    for (auto& c : player().controls->children()) order.push_back(c->name);
    EXPECT_EQ(order, (std::vector<std::string>{"progressBar", "progressFill", "volumeBar",
                                               "volumeFill", "subtitleTF", "btnPlay", "btnPause"}));
    EXPECT_EQ(stage().scaleMode(), "noScale");
    EXPECT_EQ(stage().align(), "TL");
    // The player must note the old settings before it switches the stage, since the teardown gives
    // them back from these fields.
    EXPECT_EQ(player().originalScaleMode, "showAll");
    EXPECT_EQ(player().originalAlign, "");
    // The stage's handlers, in the order they run for a tap and a move.
    EXPECT_EQ(stage().handlers("tap"),
              (std::vector<std::string>{"handleDoubleTap", "showControls"}));
    EXPECT_EQ(stage().handlers("pointerMove"), (std::vector<std::string>{"showControls"}));
    // The icon buttons: a rounded 50 x 50 square about their origin with a white glyph.
    for (auto& [b, glyph, colour] :
         {std::tuple{player().btnPlay, "▶", 0x4CAF50u}, {player().btnPause, "❚❚", 0xF44336u}}) {
        EXPECT_TRUE(b->handCursor);
        auto& cmds = b->graphics().commands();
        auto rr = std::find_if(cmds.begin(), cmds.end(),
                               [](auto& c) { return c.op == rt::Graphics::Op::RoundRect; });
        ASSERT_NE(rr, cmds.end());
        // The rounded rectangle's six numbers are x, y, width, height and the two corner values.
        // Running from -25 to 25 puts the origin in the middle, so the button shrinks about its
        // centre when pressed.
        EXPECT_EQ(std::vector<double>(rr->v, rr->v + 6),
                  (std::vector<double>{-25, -25, 50, 50, 12, 12}));
        EXPECT_EQ(cmds.front().colour.rgb, colour);
        auto* t = dynamic_cast<rt::TextField*>(b->children().at(0).get());
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->textUtf8(), glyph);
        EXPECT_EQ(t->format().colour, 0xFFFFFFu);
        EXPECT_FALSE(t->selectable);
        // The glyph's painted ink is centred on the square and stays inside it and its box.
        rt::Rect ink = rt::Renderer().textInk(*t);
        // The ink is measured in the text field's own coordinates, so the field's position is
        // added before comparing with the button's centre at 0.
        ASSERT_TRUE(ink.valid) << glyph;
        EXPECT_NEAR(t->x + ink.x + ink.w / 2, 0, 1.5) << glyph;
        EXPECT_NEAR(t->y + ink.y + ink.h / 2, 0, 1.5) << glyph;
        // The limit of 24 leaves one pixel free inside the button's edge at 25.
        EXPECT_GE(t->x + ink.x, -24) << glyph;
        EXPECT_LE(t->x + ink.x + ink.w, 24) << glyph;
        // The second check is against the text field's own box, 50 x 50 with a pixel spared on
        // each side, to show that the glyph is not clipped there.
        EXPECT_TRUE(rt::Rect::of(1, 1, 48, 48).contains({ink.x, ink.y}) &&
                    rt::Rect::of(1, 1, 48, 48).contains({ink.x + ink.w, ink.y + ink.h}))
            << glyph;
    }
    // A tap on a fill reaches its track.
    auto& r = s->runtime();
    // The two points lie one pixel inside the left ends of the tracks, at 320 and 1100, and
    // halfway down their heights of 8 and 6. The fills are later children and so lie above, yet
    // the hit must name the track.
    EXPECT_EQ(r.hitTest(321, 720 - 60 + 4), player().progressBar.get());
    EXPECT_EQ(r.hitTest(1101, 720 - 60 + 3), player().volumeBar.get());
}

// ---- subtitles --------------------------------------------------------------------------

TEST_F(VideoScreen, EachCueShowsWithBothOfItsEndsAndNothingAfterTheLast) {
    enter();
    // Both ends of a cue belong to it, and at a shared end the earlier cue wins: 5 s still shows
    // the first text and 5.1 s the second. The last row jumps back from beyond the final cue, so
    // the text has to be chosen from the time alone and not by stepping forwards.
    const std::pair<double, const char*> cases[] = {
        {0, "Ini contoh teks cerita"},
        {4.9, "Ini contoh teks cerita"},
        {5, "Ini contoh teks cerita"},
        {5.1, "Perhatikan perjalanan hidup tokoh"},
        {10, "Perhatikan perjalanan hidup tokoh"},
        {12, "Catat poin penting dari cerita"},
        {15, "Catat poin penting dari cerita"},
        {15.1, ""},
        {4.9, "Ini contoh teks cerita"},
    };
    for (auto [t, text] : cases) {
        pauseAt(t);
        EXPECT_EQ(subtitle(), text) << "at " << t << " s";
    }
    // The trace names each change once.
    std::vector<std::string> shown;
    for (auto& e : s->eventsOf("subtitle")) shown.push_back(e["text"]);
    // Nine stops give five entries, because a tick that finds the text unchanged adds nothing to
    // the trace.
    EXPECT_EQ(shown, (std::vector<std::string>{
                         "Ini contoh teks cerita", "Perhatikan perjalanan hidup tokoh",
                         "Catat poin penting dari cerita", "", "Ini contoh teks cerita"}));
}

// ---- the double tap ---------------------------------------------------------------------

TEST_F(VideoScreen, TwoTapsCloserThan300MsSkipAndTheFirstTapNeverDoes) {
    // Three taps at gaps of 299 and 300 ms lie on either side of the limit: the second completes a
    // double tap, the third does not.
    enter();
    s->command("tick 90");  // 3 s in
    s->clearEvents();
    tapAt(900, 300);
    EXPECT_TRUE(ops("seek").empty());
    s->command("wait 299");
    tapAt(900, 300);
    ASSERT_EQ(ops("seek").size(), 1u);
    // The tolerance covers the tick that enter() has already played: the real time is about 3.033
    // s before the wait, not 3.0.
    EXPECT_NEAR(player().ns->time(), 3.0 + 0.299 + 10, 0.05);
    s->command("wait 300");
    tapAt(900, 300);
    EXPECT_EQ(ops("seek").size(), 1u);
    // A tap that skips nothing is still remembered, so it can serve as the first of the next pair.
    EXPECT_EQ(player().lastTapTime, s->runtime().nowMs());
}

// The tap on the button that enters the screen is no first tap: one quick tap after it,
// on either half, skips nothing.
struct EntryCase {
    const char* from;  // the page whose button enters the video screen
    const char* button;
    double x;  // where the pupil taps 150 ms later
};

class EnteringTap : public VideoScreen, public ::testing::WithParamInterface<EntryCase> {};

// Reaches the screen by tapping a page's button instead of calling enter(), because the point is
// what that very tap leaves behind in the player.
TEST_P(EnteringTap, IsNotTheFirstTapOfADoubleTap) {
    const EntryCase& c = GetParam();
    ensureQtApp();
    s = std::make_unique<driver::Session>(driver::Session::Options{});
    // Runs the clock for a second, so that a tap on the new screen is far more than 300 ms away
    // from the initial tap time of 0.
    s->command("tick 30");
    s->command(std::string("goto ") + c.from);
    s->command("tick 1");
    s->command(std::string("tap ") + c.button);
    ASSERT_EQ(s->root().currentLabel(), "contoh5");
    EXPECT_EQ(player().lastTapTime, 0);
    s->clearEvents();
    s->command("wait 150");
    // The tap comes well within 300 ms of the one on the button. Had that one been recorded, this
    // would be a double tap and skip.
    tapAt(c.x, 300);
    EXPECT_TRUE(ops("seek").empty());
    // The tap did reach the handler and was recorded; it just had no partner.
    EXPECT_EQ(player().lastTapTime, s->runtime().nowMs());
    EXPECT_LT(player().ns->time(), 1);
}

INSTANTIATE_TEST_SUITE_P(Video, EnteringTap,
                         ::testing::Values(EntryCase{"contoh3", "btn_lanjut_contoh3", 900},
                                           EntryCase{"contoh3", "btn_lanjut_contoh3", 200},
                                           EntryCase{"contoh6", "btn_kembali_contoh6", 900},
                                           EntryCase{"contoh6", "btn_kembali_contoh6", 200}),
                         [](const auto& info) {
                             // The stage is 1280 wide, so x below 640 is the left half, where a
                             // double tap would skip back.
                             return std::string(info.param.from) +
                                    (info.param.x < 640 ? "Left" : "Right");
                         });

TEST_F(VideoScreen, ADoubleTapOnTheMiddleSkipsForward) {
    enter();
    s->command("tick 60");
    double t0 = player().ns->time();
    tapAt(640, 300);  // exactly the middle of the stage
    s->command("wait 100");
    tapAt(640, 300);
    ASSERT_EQ(ops("seek").size(), 1u);
    // The middle belongs to the right half: x equal to half the width goes forward. The 0.1 is the
    // play time between the two taps.
    EXPECT_NEAR(player().ns->time(), t0 + 0.1 + 10, 1e-6);
}

// Each tap is measured against the one just before it, even if that one has already completed a
// pair, so the second and the third tap both skip.
TEST_F(VideoScreen, ThreeQuickTapsSkipTwice) {
    enter();
    player().ns->seek(17);
    s->command("tick 1");
    s->clearEvents();
    for (int i = 0; i < 3; ++i) {
        tapAt(300, 300);
        s->command("wait 100");
    }
    // After the tick and the first wait the stream is at 17.13 s and skips to 7.13. Another 100 ms
    // later it is at 7.23, and ten seconds less would be below zero, so it goes to 0.
    EXPECT_EQ(ops("seek"), (std::vector<std::string>{"seek 7.13", "seek 0.00"}));
    EXPECT_NEAR(player().ns->time(), 0.1, 1e-6);
}

TEST_F(VideoScreen, ABackSkipInTheFirstTenSecondsGoesToZero) {
    enter();
    // Only about two seconds have played, so ten seconds back would give a negative time.
    s->command("tick 60");
    s->clearEvents();
    tapAt(200, 300);
    s->command("wait 50");
    tapAt(200, 300);
    EXPECT_EQ(ops("seek"), (std::vector<std::string>{"seek 0.00"}));
    EXPECT_NEAR(player().ns->time(), 0, 1e-9);
}

TEST_F(VideoScreen, TwoQuickTapsOnPlayResumeAndSkipBackForThePlayButtonIsOnTheLeft) {
    enter();
    s->command("tick 360");  // 12 s in
    s->command("tap btnPause");
    ASSERT_TRUE(player().ns->paused());
    double t = player().ns->time();
    // The tap on the pause button has also counted as a tap on the stage. Waiting longer than 300
    // ms keeps it from pairing with the first tap on the play button.
    s->command("wait 400");
    s->clearEvents();
    s->command("tap btnPlay");
    s->command("wait 100");
    s->command("tap btnPlay");
    auto all = ops();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].rfind("resume", 0), 0u);
    EXPECT_EQ(all[1].rfind("resume", 0), 0u);  // already playing: changes nothing
    // The button's own handler runs before the stage's, so the second tap first resumes and then
    // seeks. The button's x of 60 is in the left half, hence the skip goes back.
    EXPECT_EQ(all[2].rfind("seek", 0), 0u);
    EXPECT_FALSE(player().ns->paused());
    EXPECT_NEAR(player().ns->time(), t + 0.1 - 10, 0.01);
}

TEST_F(VideoScreen, AForwardSkipNearTheEndEndsPlayAndContoh6Follows200MsAfter) {
    enter();
    const double D = builtVideoSeconds();
    // Ten seconds on from D - 5 would lie past the end, so the skip must be cut to D, and that
    // counts as reaching the end.
    player().ns->seek(D - 5);  // 5 s before the end
    s->command("tick 1");
    s->clearEvents();
    tapAt(900, 300);
    s->command("wait 100");
    tapAt(900, 300);
    EXPECT_EQ(ops("seek"), (std::vector<std::string>{seekTo(D)}));
    // Read before the event loop runs. The 200 ms are counted from the seek, and "wait 0" delivers
    // the report without moving the clock.
    int endAt = s->runtime().nowMs();
    s->command("wait 0");  // the stream reports from the event loop
    EXPECT_EQ(ops("close").size(), 1u);
    EXPECT_EQ(s->root().currentFrame(), 3143);
    // The two waits bracket the delay: the screen must still be there at 199 ms and gone at 200.
    s->command("wait 199");
    EXPECT_EQ(s->root().currentFrame(), 3143);
    s->command("wait 1");
    EXPECT_EQ(s->root().currentLabel(), "contoh6");
    auto moves = s->eventsOf("move");
    ASSERT_FALSE(moves.empty());
    EXPECT_EQ(moves.front()["t"].get<int>() - endAt, 200);
}

TEST_F(VideoScreen, AForwardDoubleTapBeforeTheLengthIsKnownDoesNothing) {
    ensureQtApp();
    s = std::make_unique<driver::Session>(driver::Session::Options{});
    // The factory has to be replaced before enter(), as the player gets its stream on entering.
    // The delay of 2000 ms leaves the length unknown for the taps that follow.
    s->runtime().setVideoStreams(
        [this] { return std::make_shared<RedirectedStream>(s->runtime(), videoFile(), 2000); });
    enter();
    // Takes the stream to about one second, halfway through the delay, so the length still reads
    // 0.
    s->command("tick 30");
    ASSERT_EQ(player().duration, 0);
    s->clearEvents();
    tapAt(900, 300);
    s->command("wait 50");
    tapAt(900, 300);
    EXPECT_TRUE(ops("seek").empty());
    s->command("wait 50");
    // It comes 50 ms after the last tap and so completes a double tap, this time on the left half.
    // Going back needs no length, as its limit is 0.
    tapAt(200, 300);  // a back skip still works: to 0
    EXPECT_EQ(ops("seek"), (std::vector<std::string>{"seek 0.00"}));
    // More than 300 ms, so that the tap on the track cannot be taken for another double tap and
    // add a seek of its own.
    s->command("wait 400");
    tapAt(800, 664);  // the track waits for the length too
    EXPECT_EQ(ops("seek").size(), 1u);
    // Two more seconds take the stream past its delay, and the length arrives although the screen
    // was used without it.
    s->command("tick 60");
    EXPECT_DOUBLE_EQ(player().duration, builtVideoSeconds());
}

// ---- the progress track -----------------------------------------------------------------

TEST_F(VideoScreen, TapsOnTheProgressTrackSeekByThePointersPlaceOnIt) {
    // The track runs from x 320 to 960, so a tap gives (x - 320) / 640 of the length: 0 at 320, a
    // quarter at 480, and the whole at 960.
    enter();
    const double D = builtVideoSeconds();
    player().ns->seek(D / 2);  // half the track is filled
    s->command("tick 1");
    s->clearEvents();
    tapAt(320, 664);  // the left end
    // The pauses between the taps are longer than 300 ms, so only the track's own seeks appear in
    // the trace.
    s->command("wait 400");
    tapAt(480, 664);  // on the filled quarter: back
    s->command("wait 400");
    tapAt(960, 664);  // the right end
    EXPECT_EQ(ops("seek"), (std::vector<std::string>{"seek 0.00", seekTo(D / 4), seekTo(D)}));
    // Seeking onto the end ends play, but the report arrives through the event loop, which this
    // runs once without any time passing.
    s->command("wait 0");
    EXPECT_EQ(ops("close").size(), 1u);
    s->command("wait 200");
    EXPECT_EQ(s->root().currentLabel(), "contoh6");
}

TEST_F(VideoScreen, TheFillNeverRunsPastItsTrack) {
    ensureQtApp();
    s = std::make_unique<driver::Session>(driver::Session::Options{});
    // A stream whose clock runs past the length its metadata give.
    struct Overrunning : RedirectedStream {
        using RedirectedStream::RedirectedStream;
        // Three times the true time: sought to half the video, the stream reports one and a half
        // lengths. Unclamped, the fill would be 960 wide instead of the track's 640.
        double time() const override { return RedirectedStream::time() * 3; }
    };
    s->runtime().setVideoStreams(
        [this] { return std::make_shared<Overrunning>(s->runtime(), videoFile()); });
    enter();
    player().ns->seek(builtVideoSeconds() / 2);
    s->command("tick 1");
    // Makes sure that the time really is past the length; otherwise the check on the width would
    // prove nothing.
    ASSERT_GT(player().ns->time(), player().duration);
    uint32_t c;
    double a;
    EXPECT_DOUBLE_EQ(filledRect(player().progressFill->graphics(), &c, &a).w, 640);
}

TEST_F(VideoScreen, ASeekDragEndingPlayLeavesNothingActingOnTheClosedStream) {
    enter();
    s->command("tick 30");
    s->clearEvents();
    // The press begins the drag without seeking. The seeks come from the moves: x 800 gives (800 -
    // 320) / 640, or 0.75 of the length, and x 2000 is cut to the end.
    s->command("down 700 664");
    s->command("move 800 300");   // off the track: only x counts
    s->command("move 2000 300");  // past the right end: the end of the video
    s->command("wait 0");
    ASSERT_EQ(ops("close").size(), 1u);
    // The drag is still under way when play ends, so the release that would normally unbind these
    // two handlers has not come. The teardown has to do it.
    EXPECT_FALSE(stage().isBound("pointerMove", "seekVideo"));
    EXPECT_FALSE(stage().isBound("pointerUp", "stopDragSeek"));
    // These events arrive after the stream was closed. The list below must still hold just the two
    // seeks made before.
    s->command("move 400 300");
    s->command("up 400 300");
    const double D = builtVideoSeconds();
    EXPECT_EQ(ops("seek"), (std::vector<std::string>{seekTo(0.75 * D), seekTo(D)}));
    s->command("wait 200");
    EXPECT_EQ(s->root().currentLabel(), "contoh6");
}

// ---- the volume -------------------------------------------------------------------------

TEST_F(VideoScreen, TheVolumeFollowsTheDragClampedToTheTrackAndATapAloneLeavesIt) {
    enter();
    auto vol = [&] { return player().ns->volume(); };
    // At two thirds of the track a press that set the volume would give 0.67. Only a move during
    // the drag does that, so the volume stays at 1 and nothing is traced.
    s->command("down 1200 663");  // on the track, at two thirds
    s->command("up 1200 663");
    EXPECT_DOUBLE_EQ(vol(), 1);
    EXPECT_TRUE(ops("volume").empty());
    // The track runs from x 1100 to 1250, so the volume is (x - 1100) / 150 held between 0 and 1:
    // 1175 gives 0.5, 1130 gives 0.2, 1000 falls to 0 and 1600 stops at 1.
    const std::pair<double, double> drag[] = {{1175, 0.5}, {1000, 0}, {1130, 0.2}, {1600, 1}};
    s->command("down 1249 663");
    for (auto [x, v] : drag) {
        // The y of 500 is far above the track, for the drag is followed on the stage and only x
        // counts.
        s->command("move " + std::to_string(x) + " 500");
        EXPECT_NEAR(vol(), v, 1e-9) << "at x " << x;
    }
    s->command("up 1600 500");
    s->command("move 1120 500");
    EXPECT_DOUBLE_EQ(vol(), 1);  // the drag is over
    // The fill is redrawn by the tick, not by the drag, so its width is read after one.
    s->command("tick 1");
    uint32_t c;
    double a;
    EXPECT_DOUBLE_EQ(filledRect(player().volumeFill->graphics(), &c, &a).w, 150);
}

// ---- fading -----------------------------------------------------------------------------

TEST_F(VideoScreen, TheOverlayFadesFromThe91stQuietTickAndComesBackOnAMove) {
    enter();
    // A move sets the count of quiet ticks back to zero, which gives the numbers below a known
    // start.
    s->command("move 500 300");
    s->command("tick 90");
    EXPECT_DOUBLE_EQ(player().controls->alpha, 1);
    s->command("tick 1");
    EXPECT_NEAR(player().controls->alpha, 0.95, 1e-9);
    // Each tick takes 0.05 off. With the first one that makes 19 steps and leaves about 0.05; the
    // twentieth has to land on exactly 0, whatever rounding the steps have gathered.
    s->command("tick 18");
    EXPECT_GT(player().controls->alpha, 0);
    s->command("tick 1");
    EXPECT_EQ(player().controls->alpha, 0);  // the subtitle line with it
    // Ten more quiet ticks must not drive the alpha below zero.
    s->command("tick 10");
    EXPECT_EQ(player().controls->alpha, 0);
    s->command("move 510 300");
    EXPECT_EQ(player().controls->alpha, 1);
    EXPECT_EQ(player().idleTime, 0);
}

TEST_F(VideoScreen, ATapOnTheFadedPauseButtonPausesAndShowsTheOverlay) {
    enter();
    // The fade is over after 90 quiet ticks and 20 steps, so 150 ticks are ample.
    s->command("tick 150");
    ASSERT_EQ(player().controls->alpha, 0);
    s->clearEvents();
    // The button's centre is at x 120, y 670. An alpha of 0 must not take the overlay out of hit
    // testing, so one tap both pauses and brings it back.
    s->command("down 120 670");
    s->command("up 120 670");
    EXPECT_TRUE(player().ns->paused());
    EXPECT_EQ(ops("pause").size(), 1u);
    EXPECT_EQ(player().controls->alpha, 1);
    // The press shrinks the button to 0.9, and a timer restores it 100 ms later.
    EXPECT_DOUBLE_EQ(player().btnPause->scaleX, 0.9);
    s->command("wait 100");
    EXPECT_DOUBLE_EQ(player().btnPause->scaleX, 1);
    s->command("tap btnPause");  // pausing a paused stream changes nothing
    double t = player().ns->time();
    s->command("tick 30");
    EXPECT_DOUBLE_EQ(player().ns->time(), t);
}

// ---- teardown ---------------------------------------------------------------------------

TEST_F(VideoScreen, TheEndTearsDownOnceAndTheSecondTeardownChangesNothing) {
    enter();
    s->clearEvents();
    s->command(ticksToTheEnd());  // the video plays to its end
    // Covers the 200 ms between the end of play and the move to the next page.
    s->command("wait 300");
    ASSERT_EQ(s->root().currentLabel(), "contoh6");
    EXPECT_EQ(stage().scaleMode(), "showAll");
    EXPECT_EQ(stage().align(), "");
    auto restores = s->eventsOf("stage");
    // A single restore and a single close in the trace show that a repeated teardown does not
    // touch the stage or the stream again. Otherwise it could overwrite settings made since.
    ASSERT_EQ(restores.size(), 1u);
    EXPECT_EQ(restores[0]["scaleMode"], "showAll");
    EXPECT_EQ(ops("close").size(), 1u);
    // An index of -1 means that the object is no longer a child of the root.
    EXPECT_EQ(s->root().childIndex(player().vid.get()), -1);
    EXPECT_EQ(s->root().childIndex(player().controls.get()), -1);
    EXPECT_FALSE(s->root().hasBindings("tick"));
    EXPECT_TRUE(stage().handlers("tap").empty());
    EXPECT_TRUE(stage().handlers("pointerMove").empty());
    // The fields keep their last objects and the saved settings.
    EXPECT_TRUE(player().ns && player().vid && player().controls);
    EXPECT_EQ(player().originalScaleMode, "showAll");
}

// The stage can outlive the lesson (the window holds it), and the runtime takes the root
// off the stage before it lets go of it: the player's stage handlers must go with it even
// then, or the next pointer event on the stage would reach a freed player.
TEST_F(VideoScreen, ThePlayersStageHandlersGoWithItWhenTheLessonEndsMidPlay) {
    enter();
    s->command("down 700 664");   // a seek drag under way binds the stage's move and up too
    s->command("down 1200 663");  // and so does a volume drag
    // This reference keeps the stage alive after the session is gone, as a window would. Without
    // it there would be nothing left to inspect.
    std::shared_ptr<rt::DisplayObject> kept = stage().shared_from_this();
    auto& held = static_cast<rt::Stage&>(*kept);
    // These three checks show that the handlers were bound beforehand, so the empty lists after
    // the reset mean that they were removed.
    ASSERT_TRUE(held.isBound(rt::ev::tap, "handleDoubleTap"));
    ASSERT_TRUE(held.isBound(rt::ev::move, "seekVideo"));
    ASSERT_TRUE(held.isBound(rt::ev::up, "stopVolumeDrag"));
    s.reset();
    for (const char* type : {rt::ev::tap, rt::ev::move, rt::ev::up, rt::ev::down})
        EXPECT_TRUE(held.handlers(type).empty()) << type;
    for (const char* type : {rt::ev::tap, rt::ev::move, rt::ev::up}) {
        rt::Event e;
        // Looking at the lists is not enough on its own, so real events are sent as well; a
        // handler that was still reachable would run here on a destroyed player.
        e.type = type;
        e.stageX = 100;
        held.dispatch(e);  // nothing of the gone player runs
    }
}

// ---- a file that cannot be played -------------------------------------------------------

class UnplayableVideo : public VideoScreen, public ::testing::WithParamInterface<const char*> {};

TEST_P(UnplayableVideo, TheOverlaySaysSoAndThePupilGoesOnToContoh6) {
    ensureQtApp();
    std::string file = QDir::temp().absoluteFilePath(GetParam()).toStdString();
    // One name gets a file of plain text, which exists but holds no video. The block's end closes
    // it, so the text is written out before the player opens it.
    if (std::string(GetParam()) == "bukan-video.mp4") {
        QFile f(QString::fromStdString(file));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("ini bukan berkas video\n");
    } else {
        // Removes whatever an earlier run may have left under this name, so that the file is
        // really missing.
        QFile::remove(QString::fromStdString(file));
    }
    s = std::make_unique<driver::Session>(driver::Session::Options{});
    // The file name is captured by value, because the factory is called later, when the screen is
    // entered.
    s->runtime().setVideoStreams(
        [this, file] { return std::make_shared<RedirectedStream>(s->runtime(), file); });
    enter();
    EXPECT_TRUE(player().failed());
    EXPECT_EQ(subtitle(), VideoPlayer::kFailedMessage);
    // The message shows whole inside its box, its last line and descenders too.
    rt::Rect ink = rt::Renderer().textInk(*player().subtitleTF, false);
    EXPECT_TRUE(ink.valid && ink.y >= 1 && ink.bottom() <= player().subtitleTF->boxHeight() - 1 &&
                ink.x >= 1 && ink.right() <= player().subtitleTF->boxWidth() - 1)
        << ink.x << " " << ink.y << " " << ink.w << " " << ink.h;
    EXPECT_EQ(player().controls->alpha, 1);
    EXPECT_EQ(ops("error").size(), 1u);
    // The failure is the latest entry of the stream at this point, and its time is the start from
    // which the hold is counted.
    int failedAt = s->eventsOf("video").back()["t"];
    // Stops 50 ms short of the hold to show that the message is still there, then goes on to the
    // exact moment at which the screen is torn down.
    s->command("wait " + std::to_string(VideoPlayer::kFailedHoldMs - 50));
    EXPECT_EQ(s->root().currentFrame(), 3143);
    EXPECT_EQ(subtitle(), VideoPlayer::kFailedMessage);
    s->command("wait 50");
    EXPECT_EQ(ops("close").size(), 1u);
    EXPECT_EQ(stage().scaleMode(), "showAll");
    s->command("wait 200");
    EXPECT_EQ(s->root().currentLabel(), "contoh6");
    // The whole way out takes the hold for reading the message plus the same delay as after a
    // normal end.
    EXPECT_EQ(s->eventsOf("move").back()["t"].get<int>() - failedAt,
              VideoPlayer::kFailedHoldMs + VideoPlayer::kEndDelayMs);
}

INSTANTIATE_TEST_SUITE_P(Video, UnplayableVideo,
                         ::testing::Values("tidak-ada.mp4", "bukan-video.mp4"),
                         [](const auto& info) {
                             // The first letter tells the two names apart, since a case name may
                             // not hold the dots and hyphens of the file names.
                             return std::string(info.param[0] == 't' ? "Missing" : "NotAVideo");
                         });

// ---- the streams ------------------------------------------------------------------------

// The picture at `seconds` into the built video, 64 x 36 in grey, decoded by ffmpeg.
std::vector<uint8_t> greyFrameAt(double seconds) {
    // Runs ffmpeg as a child process and collects its raw output from a pipe. One byte per pixel
    // makes 64 x 36 = 2304 bytes; if the pipe, the start or the decoding fails, fewer or none come
    // back, so callers must check the size.
    int fds[2];
    // Close-on-exec keeps the child from inheriting the two pipe ends themselves. The copy made on
    // its standard output does not carry the flag and stays open.
    if (pipe2(fds, O_CLOEXEC) != 0) return {};
    const std::string at = std::to_string(seconds), file = videoFile();
    std::vector<std::string> args = {
        "ffmpeg", "-loglevel", "error",       "-ss", at,         "-i",       file,   "-frames:v",
        "1",      "-vf",       "scale=64:36", "-f",  "rawvideo", "-pix_fmt", "gray", "pipe:1"};
    std::vector<char*> argv;
    // The pointers refer to the strings in `args`, which must therefore neither change nor go away
    // before the spawn. The list has to end with a null pointer.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, "ffmpeg", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must give up its own writing end. While it stays open, read() would not see the
    // end of the output and the loop below would hang.
    close(fds[1]);
    std::vector<uint8_t> out;
    uint8_t buf[4096];
    for (ssize_t n; rc == 0 && (n = read(fds[0], buf, sizeof buf)) > 0;)
        out.insert(out.end(), buf, buf + n);
    close(fds[0]);
    // The output is read to its end before waiting: a child blocked on a full pipe would not exit.
    // Only a child that was actually started is waited for.
    if (rc == 0) waitpid(pid, nullptr, 0);
    return out;
}

// The video the build made: a story of at least 40 s with a picture and a voice, whose
// scenes change (its title, the beginning of the story, the trouble in it).
TEST(VideoStreams, TheBuiltFileHoldsAPictureAndASoundOfAtLeastFortySecondsThatChange) {
    rt::MediaInfo info = rt::probeMedia(videoFile());
    ASSERT_TRUE(info.playable) << info.error;
    EXPECT_GE(info.duration, 40.0);
    EXPECT_FALSE(rt::probeMedia("/nonexistent/video.mp4").playable);

    AVFormatContext* fmt = nullptr;
    ASSERT_EQ(avformat_open_input(&fmt, videoFile().c_str(), nullptr, nullptr), 0);
    ASSERT_GE(avformat_find_stream_info(fmt, nullptr), 0);
    int video = 0, audio = 0;
    for (unsigned i = 0; i < fmt->nb_streams; ++i) {
        const AVCodecParameters* c = fmt->streams[i]->codecpar;
        // A stream counts its duration in units of its time base, so the product is in seconds:
        // 614400 units of 1/15360 s are 40 s.
        const double seconds = fmt->streams[i]->duration * av_q2d(fmt->streams[i]->time_base);
        if (c->codec_type == AVMEDIA_TYPE_VIDEO) {
            ++video;
            EXPECT_EQ(c->codec_id, AV_CODEC_ID_H264);
            EXPECT_EQ(c->width, 854);
            EXPECT_EQ(c->height, 480);
            EXPECT_NEAR(av_q2d(fmt->streams[i]->avg_frame_rate), 30, 0.01);
            EXPECT_NEAR(seconds, info.duration, 0.1);
        } else if (c->codec_type == AVMEDIA_TYPE_AUDIO) {
            ++audio;
            EXPECT_EQ(c->codec_id, AV_CODEC_ID_AAC);
            EXPECT_NEAR(seconds, info.duration, 0.1);
        }
    }
    avformat_close_input(&fmt);
    // Exactly one of each: a second picture or sound stream would fail too, and so would a missing
    // one, for which the checks in the loop would not have run.
    EXPECT_EQ(video, 1);
    EXPECT_EQ(audio, 1);

    const double times[] = {2, 12, 25};
    std::vector<std::vector<uint8_t>> frames;
    for (double t : times) {
        frames.push_back(greyFrameAt(t));
        // The comparison below indexes two pictures by the size of one, so each must be complete
        // first.
        ASSERT_EQ(frames.back().size(), 64u * 36u) << "no picture at " << t << " s";
    }
    // Compares each pair once, three pairs for three pictures.
    for (size_t a = 0; a < frames.size(); ++a)
        for (size_t b = a + 1; b < frames.size(); ++b) {
            double diff = 0;
            for (size_t i = 0; i < frames[a].size(); ++i)
                diff += std::abs(int(frames[a][i]) - int(frames[b][i]));
            // This is the mean difference per pixel on a scale of 0 to 255. With 2304 pixels the
            // sum has to exceed 9216, more than slight noise between like pictures would give.
            EXPECT_GT(diff / double(frames[a].size()), 4.0)
                << "the pictures at " << times[a] << " and " << times[b] << " s are alike";
        }
}

// Plays a real file through Qt Multimedia, in real time, to its end-of-play status: the
// tests' clip, the video's last second encoded as the video is.
TEST(VideoStreams, QtMultimediaPlaysTheRealFileToItsEnd) {
    ensureQtApp();
    MiniPlayer player{{}};  // the handlers are bound through it
    rt::QtVideoStream ns;
    auto surface = std::make_shared<rt::VideoSurface>();
    ns.attach(surface);
    double length = 0;
    std::vector<int> statuses;
    QEventLoop loop;
    ns.onMetaData = [&](double s) { length = s; };
    rt::Binding status = ns.bind(*player.runtime, rt::ev::videoStatus, "test", [&](rt::Event& e) {
        statuses.push_back(e.code);
        if (e.code == rt::VideoStream::Failed) ADD_FAILURE() << e.text;
        // "Started" is the one status that lets the loop go on; a failure ends the wait as well as
        // the end of play does.
        if (e.code != rt::VideoStream::Started) loop.quit();
    });
    // A time limit, so that a stream which reports nothing leads to a failed check instead of a
    // test that hangs.
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    const std::string clip = builtTestClipFile();
    ns.play(clip);
    loop.exec();
    ASSERT_FALSE(statuses.empty());
    EXPECT_EQ(statuses.back(), rt::VideoStream::EndOfPlay);
    const rt::MediaInfo info = rt::probeMedia(clip);
    ASSERT_GT(info.duration, 0.5);
    EXPECT_NEAR(length, info.duration, 0.1);
    // 30 pictures a second: most of them reach the surface.
    EXPECT_GT(ns.framesShown(), 15);
    EXPECT_TRUE(surface->hasPicture());
    // After the end the stream's clock must rest on the length, not on the time of the last
    // picture shown.
    EXPECT_NEAR(ns.time(), length, 1e-9);
    ns.close();
}

TEST(VideoStreams, QtMultimediaPausesAndEndsPlayWhenSeekedOntoTheEnd) {
    ensureQtApp();
    MiniPlayer player{{}};  // the handlers are bound through it
    rt::QtVideoStream ns;
    std::vector<int> statuses;
    QEventLoop loop;
    double length = 0;
    // Leaves the loop as soon as the length is known, for the seek beyond the end is worked out
    // from it.
    ns.onMetaData = [&](double s) {
        length = s;
        loop.quit();
    };
    rt::Binding status = ns.bind(*player.runtime, rt::ev::videoStatus, "test", [&](rt::Event& e) {
        statuses.push_back(e.code);
        if (e.code != rt::VideoStream::Started) loop.quit();
    });
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    ns.play(videoFile());
    // If the length was already reported during play(), the loop's quit() had no effect, and
    // entering the loop now would wait for an event that has passed.
    if (length == 0) loop.exec();  // until the length is known
    ASSERT_GT(length, 0);
    ns.pause();
    // Pausing twice must not count twice: the single resume below has to be enough.
    ns.pause();
    EXPECT_TRUE(ns.paused());
    ns.resume();
    EXPECT_FALSE(ns.paused());
    ns.setVolume(1.5);
    // A volume above the range is held at 1.
    EXPECT_EQ(ns.volume(), 1);
    // Past the end on purpose: the stream has to settle on its length and report the end of play,
    // not a failure.
    ns.seek(length + 10);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    ASSERT_FALSE(statuses.empty());
    EXPECT_EQ(statuses.back(), rt::VideoStream::EndOfPlay);
    EXPECT_NEAR(ns.time(), length, 0.1);
    ns.close();
    ns.seek(5);  // closed: nothing
    EXPECT_TRUE(ns.closed());
}

TEST(VideoStreams, QtMultimediaReportsAMissingOrBrokenFileAsAFailure) {
    ensureQtApp();
    // The second file exists but consists of 4096 equal bytes, so it opens and then fails to be
    // read as a video. The block closes it before it is played.
    std::string junk = QDir::temp().absoluteFilePath("rusak.mp4").toStdString();
    {
        QFile f(QString::fromStdString(junk));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'x'));
    }
    MiniPlayer player{{}};
    for (const std::string& file : {std::string("/nonexistent/DivoDidivoZadAR4.mp4"), junk}) {
        SCOPED_TRACE(file);
        // A new stream, status list and loop for each file, so a status from the first cannot
        // satisfy the checks on the second.
        rt::QtVideoStream ns;
        std::vector<int> statuses;
        QEventLoop loop;
        rt::Binding status =
            ns.bind(*player.runtime, rt::ev::videoStatus, "test", [&](rt::Event& e) {
                statuses.push_back(e.code);
                // Only a failure ends the wait early. Any other status is just recorded, and the
                // timer below then ends the loop.
                if (e.code == rt::VideoStream::Failed) loop.quit();
            });
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        ns.play(file);
        loop.exec();
        ASSERT_FALSE(statuses.empty());
        EXPECT_EQ(statuses.back(), rt::VideoStream::Failed);
        // A failed file must not also report an end of play, even before the failure, so the whole
        // list is searched and not just its last entry.
        EXPECT_EQ(std::count(statuses.begin(), statuses.end(), rt::VideoStream::EndOfPlay), 0);
    }
}

}  // namespace
