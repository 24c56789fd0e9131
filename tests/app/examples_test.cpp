// The examples section: its screens and buttons, the play through the example pages into
// the video screen, and the page after the video.
#include <gtest/gtest.h>

#include <QDir>
#include <cmath>

#include "app/media/VideoPlayer.h"
#include "tests/BuiltMedia.h"
#include "tests/QtApp.h"
#include "tools/driver/Session.h"

namespace {

using nlohmann::json;

// Gives a test its own session, moved 30 ticks into the opening. The conversions by 30 further
// down make that one second. The Qt application has to exist before the session is built, so
// ensureQtApp comes first. Those ticks leave their own events in the trace, which is why tests
// that compare the trace clear it before they act.
std::unique_ptr<driver::Session> session() {
    ensureQtApp();
    auto s = std::make_unique<driver::Session>(driver::Session::Options{});
    s->command("tick 30");
    return s;
}

// The trace's sound and binding events, as short words: "play SYM VOL CH", "stop CH",
// "bind BUTTON:HANDLER", "script N", "end N".
std::vector<std::string> steps(const driver::Session& s) {
    // Event kinds without a branch below, such as "move" or "frame", add nothing to the result, so
    // comparing two lists says nothing about them. The order of the trace is kept.
    std::vector<std::string> out;
    for (auto& e : s.events()) {
        std::string ev = e["ev"];
        if (ev == "play") {
            char vol[16];
            // "%g" drops trailing zeros: 1.0 becomes "1" and 0.1 becomes "0.1", which is how the
            // tables below write volumes. Its six significant digits fit the buffer even with a
            // sign and an exponent.
            std::snprintf(vol, sizeof vol, "%g", e["vol"].get<double>());
            out.push_back("play " + e["sym"].get<std::string>() + " " + vol + " " +
                          e["ch"].get<std::string>());
        } else if (ev == "stopch") {
            out.push_back("stop " + e["ch"].get<std::string>());
        } else if (ev == "bind" && e["input"] == "tap" &&
                   e["obj"].get<std::string>().rfind("btn_", 0) == 0) {
            // The prefix test keeps bindings of page buttons and leaves out taps bound to objects
            // with other names, so the tables need not list those.
            out.push_back("bind " + e["obj"].get<std::string>() + ":" +
                          e["handler"].get<std::string>());
        } else if (ev == "script") {
            out.push_back("script " + std::to_string(e["n"].get<int>()));
        } else if (ev == "script_end") {
            out.push_back("end " + std::to_string(e["n"].get<int>()));
        }
    }
    return out;
}

// ---- the screens ------------------------------------------------------------------------

struct ScreenCase {
    // Used three times: as the target of the go-to, as the name of the test case and, through the
    // frame beside it, as the place where the playhead must rest. As a test name it must be unique
    // and made of letters, digits or underscores.
    const char* label;
    int frame;
    // Holds what happens between the start and the end of the frame script. The "script N" and
    // "end N" lines around it are added by the test from the frame number.
    std::vector<std::string> script;
};

class ExampleScreens : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(ExampleScreens, TheFrameScriptBindsPlaysAndStopsInItsOrder) {
    const ScreenCase& c = GetParam();
    auto s = session();
    // Drops the events of the opening ticks, so that the list compared below begins with the
    // go-to.
    s->clearEvents();
    s->command(std::string("goto ") + c.label);
    // The row is wrapped in its frame's start and end marks. For "contoh" this gives "script
    // 1614", three binds, two plays and "end 1614", seven entries. The whole trace since the
    // clearing is compared, so a sound started or stopped outside the script fails the test as
    // well.
    std::vector<std::string> want = {"script " + std::to_string(c.frame)};
    want.insert(want.end(), c.script.begin(), c.script.end());
    want.push_back("end " + std::to_string(c.frame));
    EXPECT_EQ(steps(*s), want);
    // Entered with a go-to, the page holds.
    s->command("tick 30");
    // A page entered by playing would have moved on: after 30 ticks "contoh" would be long past
    // 1623, nine frames on.
    EXPECT_EQ(s->root().currentFrame(), c.frame);
}

// The go-to lands on each page without a visit to the ones before it, yet the stops of earlier
// channels are expected. The trace therefore shows the stop calls a script makes, whether or not
// the channel had been started. The position of a stop counts too: "contoh2" stops after starting
// its background, "contoh3" before.
INSTANTIATE_TEST_SUITE_P(
    Examples, ExampleScreens,
    ::testing::Values(
        ScreenCase{"contoh",
                   1614,
                   {"bind btn_lanjut_contoh:buttonlanjutcontoh",
                    "bind btn_kembali_contoh:buttonkembalicontoh",
                    "bind btn_contoh_contoh:buttoncontoh_contoh", "play contoh 1 channelcontoh",
                    "play bg_contoh 0.1 channelbg_contoh"}},
        ScreenCase{"contoh2",
                   1623,
                   {"bind btn_lanjut_contoh2:buttonlanjutcontoh2",
                    "bind btn_kembali_contoh2:buttonkembalicontoh2",
                    "bind btn_contoh_contoh2:buttoncontoh_contoh2", "play contoh2 1 channelcontoh2",
                    "play bg_contoh 0.1 channelbg_contoh2", "stop channelcontoh"}},
        ScreenCase{
            "contoh3",
            2050,
            {"bind btn_lanjut_contoh3:buttonlanjutcontoh3",
             "bind btn_kembali_contoh3:buttonkembalicontoh3",
             "bind btn_contoh_contoh3:buttoncontoh_contoh3", "play contoh3 1 channelcontoh3",
             "stop channelcontoh", "stop channelcontoh2", "play bg_contoh 0.1 channelbg_contoh3"}},
        // The video screen binds no button and stops no sound.
        ScreenCase{"contoh5", 3143, {}},
        // Never shown a video, the teardown finds nothing to do.
        ScreenCase{"contoh6",
                   3148,
                   {"bind btn_lanjut_contoh6:buttonlanjutcontoh6",
                    "bind btn_kembali_contoh6:buttonkembalicontoh6",
                    "bind btn_contoh_contoh6:buttoncontoh_contoh6", "play contoh6 1 channelcontoh6",
                    "play bg_contoh6 0.2 channelbg_contoh6", "stop channelcontoh",
                    "stop channelcontoh2", "stop channelcontoh3"}}),
    [](const auto& info) { return std::string(info.param.label); });

// ---- the buttons ------------------------------------------------------------------------

struct ButtonCase {
    const char* screen;
    const char* button;
    // Both the kind recorded in the trace and, for "play", the reason why the root may still be
    // running after the tap.
    const char* kind;  // "goto" or "play"
    const char* target;
    // Channel names without the word "stop", in the order the handler stops them. Stops made by
    // the target's own script do not belong here.
    std::vector<std::string> stopsAfter;
};

class ExampleButtons : public ::testing::TestWithParam<ButtonCase> {};

TEST_P(ExampleButtons, MoveFirstThenStopTheirChannels) {
    const ButtonCase& c = GetParam();
    auto s = session();
    s->command(std::string("goto ") + c.screen);
    // The go-to has already made stops and a move of its own. Without this the count of moves
    // below would include it.
    s->clearEvents();
    s->command(std::string("tap ") + c.button);
    auto moves = s->eventsOf("move");
    // Fatal on purpose, as the next lines read the first element.
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0]["kind"], c.kind);
    EXPECT_EQ(moves[0]["target"], c.target);
    EXPECT_EQ(s->root().currentLabel(), c.target);
    // A play leaves the root running unless the target holds it. "contoh5" does hold, though its
    // row above lists no steps, so "contoh" to "contoh2" expects true, and "contoh3" to "contoh5"
    // expects false, as does any "goto".
    EXPECT_EQ(s->root().isPlaying(),
              std::string(c.kind) == "play" && std::string(c.target) != "contoh5");
    // Nothing stops before the move; after it, the row's channels stop, once the
    // target's script (and its sounds) has run.
    auto all = steps(*s);
    // The first "end" entry closes the target's script and splits the trace in two. Stops before
    // it may come from the script itself, such as "stop channelcontoh" in "contoh2".
    auto end = std::find_if(all.begin(), all.end(),
                            [](const std::string& w) { return w.rfind("end ", 0) == 0; });
    // The loop below starts one past this position, which would be out of range if no script had
    // ended.
    ASSERT_NE(end, all.end());
    std::vector<std::string> after;
    for (auto it = end + 1; it != all.end(); ++it)
        if (it->rfind("stop ", 0) == 0) after.push_back(it->substr(5));
    // Traced for btn_lanjut_contoh: the script of 1623 stops channelcontoh before its end mark and
    // is not counted. After the mark come channelcontoh again and channelbg_contoh, and "stop " is
    // cut off by its five characters, which leaves the two names of the row.
    EXPECT_EQ(after, c.stopsAfter);
    // Covers the stretch before the target's script begins. A handler that silenced its page first
    // and moved afterwards would be caught here.
    for (auto it = all.begin(); it != all.end() && it->rfind("script ", 0) != 0; ++it)
        EXPECT_NE(it->rfind("stop ", 0), 0u) << *it;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Examples, ExampleButtons,
    ::testing::Values(
        ButtonCase{"contoh", "btn_lanjut_contoh", "play", "contoh2", {"channelcontoh", "channelbg_contoh"}},
        ButtonCase{"contoh", "btn_kembali_contoh", "goto", "inti", {"channelcontoh", "channelbg_contoh"}},
        ButtonCase{"contoh", "btn_contoh_contoh", "goto", "inti", {"channelcontoh", "channelbg_contoh"}},
        ButtonCase{"contoh2", "btn_lanjut_contoh2", "play", "contoh3", {"channelcontoh2", "channelbg_contoh2"}},
        ButtonCase{"contoh2", "btn_kembali_contoh2", "play", "contoh", {"channelcontoh2", "channelbg_contoh2"}},
        ButtonCase{"contoh2", "btn_contoh_contoh2", "goto", "inti", {"channelcontoh2", "channelbg_contoh2"}},
        ButtonCase{"contoh3", "btn_lanjut_contoh3", "play", "contoh5", {"channelcontoh3", "channelbg_contoh3"}},
        ButtonCase{"contoh3", "btn_kembali_contoh3", "play", "contoh2", {"channelcontoh3", "channelbg_contoh3"}},
        ButtonCase{"contoh3", "btn_contoh_contoh3", "goto", "inti", {"channelcontoh3", "channelbg_contoh3"}},
        ButtonCase{"contoh6", "btn_lanjut_contoh6", "goto", "inti", {"channelcontoh6"}},
        ButtonCase{"contoh6", "btn_kembali_contoh6", "play", "contoh5", {"channelcontoh6", "channelbg_contoh6"}},
        ButtonCase{"contoh6", "btn_contoh_contoh6", "goto", "inti", {"channelcontoh6", "channelbg_contoh6"}}),
    [](const auto& info) { return std::string(info.param.button); });
// clang-format on

// ---- playing through --------------------------------------------------------------------

struct RunCase {
    const char* from;
    int fromFrame;
    const char* next;
    // The distance between the two screens' frames: 1614 + 9 = 1623, 1623 + 427 = 2050 and 2050 +
    // 1093 = 3143. If a screen moves on the timeline, the rows on both sides of it change.
    int frames;
};

class PlayThrough : public ::testing::TestWithParam<RunCase> {};

TEST_P(PlayThrough, ThePlayheadReachesTheNextScreenAfterItsFrames) {
    const RunCase& c = GetParam();
    auto s = session();
    s->command(std::string("play ") + c.from);
    // "play" shows the starting frame at once, so the first tick already leads to the one after
    // it. One tick short of the distance, the playhead stands on the last frame before the next
    // screen, for "contoh" on 1622.
    s->command("tick " + std::to_string(c.frames - 1));
    EXPECT_EQ(s->root().currentFrame(), c.fromFrame + c.frames - 1);
    // Leaves just the last tick in the trace, so that a script found below was run by the arrival
    // and not by the start.
    s->clearEvents();
    s->command("tick 1");
    EXPECT_EQ(s->root().currentLabel(), c.next);
    ASSERT_FALSE(s->eventsOf("script").empty());  // run as if the screen had been entered
}

INSTANTIATE_TEST_SUITE_P(Examples, PlayThrough,
                         ::testing::Values(RunCase{"contoh", 1614, "contoh2", 9},
                                           RunCase{"contoh2", 1623, "contoh3", 427},
                                           RunCase{"contoh3", 2050, "contoh5", 1093}),
                         [](const auto& info) { return std::string(info.param.from); });

TEST(Examples, ARunWithoutTapsEndsOnTheVideoWithOnlyTheBackgroundsOfEarlierPagesPlaying) {
    auto s = session();
    s->command("goto contoh");
    s->command("tap btn_lanjut_contoh");
    // From "contoh2" it is 427 ticks to "contoh3" and 1093 more to "contoh5", together 1520. The
    // root stops there, so the playhead lands exactly on the label.
    s->command("tick 1520");
    EXPECT_EQ(s->root().currentLabel(), "contoh5");
    EXPECT_FALSE(s->root().isPlaying());
    auto& ch = s->root().channels();
    // Stopped by the script of "contoh2" and again by the button that led there.
    EXPECT_EQ(ch.state("channelcontoh"), "stopped");
    // The short introduction of "contoh2" is over before "contoh3" would stop it.
    EXPECT_EQ(ch.state("channelcontoh2"),
              builtSoundSeconds("contoh2") > 427 / 30.0 ? "stopped" : "ended");
    EXPECT_EQ(ch.state("channelbg_contoh2"), "playing");  // 64 s of music, never stopped
    // The narration of "contoh3", begun 1084 ticks ago, sounds on under the video.
    EXPECT_EQ(ch.state("channelcontoh3"),
              builtSoundSeconds("contoh3") > 1084 / 30.0 ? "playing" : "ended");
    EXPECT_EQ(ch.state("channelbg_contoh3"), "playing");
}

TEST(Examples, BackOnContoh2PlaysContohAgainAndRollsOnIntoContoh2) {
    auto s = session();
    s->command("goto contoh2");
    // The channel object itself is kept, not its name, because the name leads to another object
    // once "contoh2" starts its sound again.
    auto first = s->root().channels().get("channelcontoh2");
    s->command("tap btn_kembali_contoh2");
    EXPECT_EQ(s->root().currentLabel(), "contoh");
    auto& ch = s->root().channels();
    // Asked of the kept object with the runtime's current time, so the answer concerns the first
    // narration alone.
    EXPECT_EQ(first->state(s->runtime().nowUs()), rt::SoundChannel::State::Stopped);
    // The back button plays "contoh" instead of going to it, so nine ticks carry the root from
    // 1614 to 1623 without a tap.
    s->command("tick 9");
    EXPECT_EQ(s->root().currentLabel(), "contoh2");
    EXPECT_NE(ch.get("channelcontoh2"), first);  // started again from its beginning
    EXPECT_EQ(ch.state("channelcontoh2"), "playing");
    EXPECT_EQ(ch.state("channelcontoh"), "stopped");
    // The script of "contoh2" stops the narration of "contoh" but not its background, which is
    // left running when the page is reached by playing on. Only the buttons of "contoh" stop both.
    EXPECT_EQ(ch.state("channelbg_contoh"), "playing");
}

// ---- the video and the page after it ----------------------------------------------------

TEST(Examples, TheEndOfTheVideoLeadsToContoh6AndItsBackButtonPlaysTheVideoAgainFromItsStart) {
    auto s = session();
    // One player object serves both showings, so its members are read again after the second
    // entry.
    auto& player = s->root().part<lesson::VideoPlayer>();
    s->command("goto contoh3");
    s->command("tap btn_lanjut_contoh3");
    ASSERT_EQ(s->root().currentLabel(), "contoh5");
    // Kept for the comparison after the second entry, which must show another overlay.
    auto firstOverlay = player.controls;
    // The pupil turns the volume down and watches to the end.
    s->command("tick 1");
    // A drag needs its three steps in this order: press, move, release. It goes 119 units to the
    // left at a constant height and leaves the volume at 0.2.
    s->command("down 1249 663");
    s->command("move 1130 663");
    s->command("up 1130 663");
    // Checked before going on, since the later expectation of full volume proves something only if
    // the volume was really lowered here.
    ASSERT_NEAR(player.ns->volume(), 0.2, 1e-9);
    s->clearEvents();
    // Rounded up so that the ticks cover the whole film: 10.01 seconds would be 300.3 ticks and
    // become 301.
    s->command("tick " + std::to_string(int(std::ceil(builtVideoSeconds() * 30))));
    s->command("wait 300");
    EXPECT_EQ(s->root().currentLabel(), "contoh6");
    auto& ch = s->root().channels();
    EXPECT_EQ(ch.state("channelcontoh6"), "playing");
    // This 0.2 comes from the page's own script, which starts bg_contoh6 at that volume. It is not
    // the setting of the video's slider.
    EXPECT_EQ(ch.get("channelbg_contoh6")->volume(), 0.2);
    EXPECT_EQ(ch.state("channelcontoh3"), "stopped");
    EXPECT_EQ(ch.state("channelbg_contoh3"), "stopped");  // stopped by the next button
    // Leaving the video puts the stage's scale mode back, and the second showing below depends on
    // that.
    EXPECT_EQ(s->runtime().stage().scaleMode(), "showAll");

    s->clearEvents();
    s->command("tap btn_kembali_contoh6");
    EXPECT_EQ(s->root().currentLabel(), "contoh5");
    EXPECT_EQ(ch.state("channelcontoh6"), "stopped");
    EXPECT_EQ(ch.state("channelbg_contoh6"), "stopped");
    EXPECT_NE(player.controls, firstOverlay);
    // Had the first showing left "noScale" behind, that value would have been saved now and the
    // stage could not return to "showAll" afterwards.
    EXPECT_EQ(player.originalScaleMode, "showAll");  // saved again: the restored setting
    EXPECT_EQ(s->runtime().stage().scaleMode(), "noScale");
    s->command("tick 1");
    EXPECT_GE(player.ns->time(), 0);
    // One tick after the entry the film may have run for a thirtieth of a second at most, about
    // 0.033. A stream carried on from the first showing would be near its end.
    EXPECT_LE(player.ns->time(), 1.0 / 30 + 1e-9);
    // The volume of 0.2 chosen in the first showing is not carried over.
    EXPECT_EQ(player.ns->volume(), 1);
    EXPECT_DOUBLE_EQ(player.duration, builtVideoSeconds());
    EXPECT_EQ(player.subtitleTF->textUtf8(), "Ini contoh teks cerita");
    EXPECT_EQ(player.controls->alpha, 1);
    auto plays = s->eventsOf("video");
    ASSERT_FALSE(plays.empty());
    // The trace was cleared before the tap, so the first video event belongs to the second
    // showing.
    EXPECT_EQ(plays.front()["op"], "play");
    EXPECT_EQ(plays.front()["value"], "./DivoDidivoZadAR4.mp4");
}

TEST(Examples, TheVideoIsFoundBesideTheExecutableNotInTheWorkingDirectory) {
    auto s = session();
    QString before = QDir::currentPath();
    // Fatal, because without the change of directory the test would pass and prove nothing.
    ASSERT_TRUE(QDir::setCurrent(QDir::rootPath()));
    s->command("play contoh5");
    s->command("tick 1");
    // Put back before anything is checked, so that a failing expectation cannot leave the other
    // tests of this process in the root directory.
    QDir::setCurrent(before);
    auto& player = s->root().part<lesson::VideoPlayer>();
    EXPECT_FALSE(player.failed());
    // The right length shows that the film was really opened, beyond the absence of a failure.
    EXPECT_DOUBLE_EQ(player.duration, builtVideoSeconds());
}

}  // namespace
