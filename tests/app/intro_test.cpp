// The core menus, the introduction and the evaluation quiz intro screens, through the
// driver: every button's move and channel stops, every screen's script, and the plays that
// run from one screen into the next.
#include <gtest/gtest.h>

#include <sstream>

#include "tests/BuiltMedia.h"
#include "tests/QtApp.h"
#include "tests/app/SectionRows.h"
#include "tools/driver/Session.h"

namespace {

using nlohmann::json;
using Names = std::vector<std::string>;
using sectionrows::ButtonCase;

// No ticks are run here. Each test brings the session to its screen with its own commands, and
// clears the trace where it counts events.
std::unique_ptr<driver::Session> session() {
    ensureQtApp();
    return std::make_unique<driver::Session>(driver::Session::Options{});
}

// Runs "cmd; cmd; ..." one command after another.
void run(driver::Session& s, const std::string& commands) {
    // Splits at each semicolon, so "goto inti; tap btn_kuis; tick 100" becomes three commands in
    // that order. A command that itself contains a semicolon cannot be passed this way.
    std::istringstream in(commands);
    for (std::string c; std::getline(in, c, ';');) {
        // Removes the space after a semicolon. For a part of nothing but spaces the search returns
        // npos, the erase empties the string and the next line skips it.
        c.erase(0, c.find_first_not_of(' '));
        if (!c.empty()) s.command(c);
    }
}

bool isRootEvent(const json& e, const char* ev, int frame) {
    // Events that carry a "clip" belong to a clip inside the page and are left out, even with the
    // same frame number. The defaults keep events without "ev" or "n" from raising an error, and
    // since real frames start above 0 a missing number does not match one.
    return e.value("ev", "") == ev && !e.contains("clip") && e.value("n", 0) == frame;
}

// Index of the first event at or after `from` that matches, or npos.
template <class Pred>
size_t findFrom(const std::vector<json>& evs, size_t from, Pred p) {
    // Starting from npos is allowed: the loop does not run and npos comes back. Searches can
    // therefore be chained, with one check after the last.
    for (size_t i = from; i < evs.size(); ++i)
        if (p(evs[i])) return i;
    return std::string::npos;
}

// Every button of the three sections, as the lesson defines it. The exit button of the
// materials menu moves nowhere: it closes the app at once.
// clang-format off
const std::vector<ButtonCase>& buttonCases() {
    // The rows serve two suites. Buttons runs each of them as a case, and Screens takes the
    // bindings it expects from the same rows. Within a screen the order is therefore the order in
    // which its script binds: "tujuan3" binds its menu button first, "tujuan4" its back button.
    // Sorting the rows would break Screens.
    static const std::vector<ButtonCase> cases = {
        {"inti", "btn_menu_inti", "buttonmenuinti", "menu", false, {}, {}},
        {"inti", "btn_materi", "buttonmateri", "menu_materi", false, {}, {}},
        {"inti", "btn_contoh", "buttoncontoh", "contoh", false, {}, {}},
        {"inti", "btn_kuis", "buttonkuis", "kuis", true, {}, {}},
        {"inti", "btn_lkpd", "buttonlkpd", "lkpd", false, {}, {}},
        {"menu_materi", "btn_kembali_inti", "buttonbtn_kembali_inti", "inti", false, {}, {}},
        {"menu_materi", "btn_keluar_inti", "buttonbtn_keluar_inti", "", false, {}, {}},
        {"menu_materi", "btn_struktur", "buttonbtn_struktur", "struktur", false, {}, {}},
        {"menu_materi", "btn_kaidah", "buttonbtn_kaidah", "kaidah", false, {}, {}},
        {"menu_materi", "btn_unsur", "buttonbtn_unsur", "unsur_intrinsik", false, {}, {}},
        {"menu_materi", "btn_pengertian", "buttonbtn_pengertian", "materi", false, {}, {}},

        {"pendahuluan", "btn_tujuan1", "buttonbtn_tujuan1", "tujuan", false, {}, {}},
        {"pendahuluan", "btn_menu", "buttonmenu", "menu", false, {}, {}},
        {"pendahuluan", "btn_motivasi", "buttonmotivasi", "pembukaan", true, {}, {}},
        {"pendahuluan", "btn_quiz_diagnostik", "buttonbtn_quiz_diagnostik", "pengantar_quiz", true, {}, {}},
        // Tapped in the middle of the greeting's play.
        {"pembukaan", "btn_menu_pembukaan", "buttonmenupembukaan", "pendahuluan", false, {}, {"channelsalam", "channelbg_sound"}, "play pembukaan; tick 200"},
        {"pembukaan", "btn_lanjut_pembukaan", "buttonlanjutpembukaan", "motivasi", false, {}, {"channelsalam", "channelbg_sound"}, "play pembukaan; tick 200"},
        {"motivasi", "btn_menu_motivasi", "buttonmenumotivasi", "pendahuluan", false, {"channelmotivasi", "channelbg_sound2"}, {}},
        {"motivasi", "btn_kembali_motivasi", "buttonkembalimotivasi", "pembukaan", true, {"channelmotivasi", "channelbg_sound2"}, {}},
        {"motivasi", "btn_lanjut_motivasi", "buttonlanjutmotivasi", "pendahuluan", false, {"channelmotivasi", "channelbg_sound2"}, {}},
        {"tujuan", "btn_menu_tujuan", "buttonmenutujuan", "pendahuluan", false, {"channeltujuan", "channelbg_tujuan"}, {}},
        {"tujuan", "btn_kembali_tujuan", "buttonkembalitujuan", "pendahuluan", false, {"channeltujuan", "channelbg_tujuan"}, {}},
        {"tujuan", "btn_lanjut_tujuan", "buttonlanjuttujuan", "tujuan2", false, {"channeltujuan", "channelbg_tujuan"}, {}},
        {"tujuan2", "btn_menu_tujuan2", "buttonmenutujuan2", "pendahuluan", false, {"channelmotivasi", "channeltujuan", "channeltujuan2", "channeltujuan3", "channeltujuan4", "channeltujuan5"}, {}},
        {"tujuan2", "btn_kembali_tujuan2", "buttonkembalitujuan2", "tujuan", false, {}, {"channeltujuan2", "channelbg_tujuan2"}},
        {"tujuan2", "btn_lanjut_tujuan2", "buttonlanjuttujuan2", "tujuan3", false, {}, {"channeltujuan2", "channelbg_tujuan2"}},
        {"tujuan3", "btn_menu_tujuan3", "buttonmenutujuan3", "pendahuluan", false, {"channelmotivasi", "channeltujuan", "channeltujuan2", "channeltujuan3", "channeltujuan4", "channeltujuan5", "channelbg_tujuan3"}, {}},
        {"tujuan3", "btn_kembali_tujuan3", "buttonkembalitujuan3", "tujuan2", false, {"channeltujuan3", "channelbg_tujuan3"}, {}},
        {"tujuan3", "btn_lanjut_tujuan3", "buttonlanjuttujuan3", "tujuan4", false, {"channeltujuan3", "channelbg_tujuan3"}, {}},
        {"tujuan4", "btn_kembali_tujuan4", "buttonkembalitujuan4", "tujuan3", false, {"channelsalam", "channelmotivasi", "channeltujuan", "channeltujuan2", "channeltujuan4", "channeltujuan5", "channelbg_tujuan4"}, {}},
        {"tujuan4", "btn_menu_tujuan4", "buttonmenutujuan4", "pendahuluan", false, {"channeltujuan2", "channeltujuan3", "channeltujuan4", "channeltujuan5", "channelbg_tujuan4"}, {}},
        {"tujuan4", "btn_lanjut_tujuan4", "buttonlanjuttujuan4", "tujuan5", false, {"channeltujuan4", "channelbg_tujuan4"}, {}},
        {"tujuan5", "btn_menu_tujuan5", "buttonmenutujuan5", "pendahuluan", false, {"channeltujuan5", "channelbg_sound", "channelbg_tujuan5"}, {}},
        {"tujuan5", "btn_kembali_tujuan5", "buttonkembalitujuan5", "tujuan4", false, {"channeltujuan5", "channelbg_tujuan5"}, {}},
        {"tujuan5", "btn_lanjut_tujuan5", "buttonlanjuttujuan5", "tujuan6", false, {"channeltujuan5", "channelbg_sound", "channelbg_tujuan5"}, {}},
        {"tujuan6", "btn_menu_tujuan6", "buttonmenutujuan6", "pendahuluan", false, {"channeltujuan6", "channelbg_sound", "channelbg_tujuan6"}, {}},
        {"tujuan6", "btn_kembali_tujuan6", "buttonkembalitujuan6", "tujuan5", false, {"channeltujuan6", "channelbg_tujuan6"}, {}},
        {"tujuan6", "btn_lanjut_tujuan6", "buttonlanjuttujuan6", "pendahuluan", false, {"channeltujuan6", "channelbg_sound", "channelbg_tujuan6"}, {}},
        // Tapped on frame 1040, under the diagnostic form.
        {"pengantar_quiz", "btn_menu_pengantar", "buttonmenupengantar", "pendahuluan", false, {}, {"channelpengantar", "channelsalam", "channelmotivasi", "channeltujuan2", "channeltujuan3", "channeltujuan4", "channeltujuan5", "channelbg_pengantar"}, "goto pendahuluan; tap btn_quiz_diagnostik; tick 10"},
        {"pengantar_quiz", "btn_kembali_pengantar", "buttonkembalipengantar", "tujuan5", false, {}, {"channelpengantar", "channelbg_pengantar"}, "goto pendahuluan; tap btn_quiz_diagnostik; tick 10"},

        {"kuis", "btn_lanjut_kuis", "buttonlanjutkuis", "kuis2", true, {}, {"channelkuis1", "channelbg_contoh7"}},
        {"kuis", "btn_kembali_kuis", "buttonkembalikuis", "contoh6", false, {}, {"channelkuis1", "channelbg_contoh7"}},
        // Tapped while the root runs on towards "kuis2".
        {"kuis", "btn_kuis_kuis", "buttonkuis_kuis", "inti", false, {}, {"channelkuis1", "channelbg_contoh7"}, "goto inti; tap btn_kuis; tick 100"},
        {"kuis2", "btn_lanjut_kuis2", "buttonlanjutkuis2", "kuis4", false, {}, {"channelkuis2", "channelbg_contoh7", "channelbg_contoh8"}},
        {"kuis2", "btn_kembali_kuis2", "buttonkembalikuis2", "kuis", false, {}, {"channelkuis2", "channelbg_contoh8"}},
        {"kuis2", "btn_kuis_kuis2", "buttonkuis_kuis2", "inti", false, {}, {"channelkuis2", "channelbg_contoh8"}, "play kuis2; tick 30"},
    };
    return cases;
}
// clang-format on

class Buttons : public ::testing::TestWithParam<ButtonCase> {};

TEST_P(Buttons, StopBeforeMoveThenStopAfterTheTargetsScript) {
    // The checks live in the shared helper, so a new button needs a row and no code. That row also
    // adds a binding to what Screens expects of its screen.
    sectionrows::checkButton(GetParam());
}

INSTANTIATE_TEST_SUITE_P(CoreIntroQuizIntro, Buttons, ::testing::ValuesIn(buttonCases()),
                         sectionrows::caseName);

// One screen's script: the events it makes, in order. "bind" stands for the bindings of the
// screen's buttons in the order of the buttons table above.
struct ScreenCase {
    const char* label;
    // Whether the playhead stays on the frame when the screen is entered by playing. In the table
    // this goes together with a "halt" at the head of the steps.
    bool holds;
    // Written in the form that describe gives to events, apart from the word "bind", which the
    // test replaces by one entry for each button.
    Names steps;
};

// GoogleTest finds this by the type's namespace and uses it to print a failing case by its label.
// Without it the parameter would be shown as raw bytes.
void PrintTo(const ScreenCase& c, std::ostream* os) {
    *os << c.label;
}

// clang-format off
const std::vector<ScreenCase>& screenCases() {
    // Position matters within each row. "motivasi" starts its own background before it stops the
    // one of the greeting, while "kuis2" stops the sounds of "kuis" before it starts its
    // background.
    static const std::vector<ScreenCase> cases = {
        {"inti", false, {"bind"}},
        {"menu_materi", false, {"bind"}},
        {"pendahuluan", true, {"halt", "bind"}},
        {"pembukaan", false, {"bind", "play salam 1 channelsalam", "play bg_sound 0.1 channelbg_sound"}},
        {"motivasi", true, {"halt", "bind", "play motivasi 1 channelmotivasi", "play bg_sound 0.1 channelbg_sound2", "stop channelbg_sound"}},
        {"tujuan", false, {"bind", "play tujuan 1 channeltujuan", "play bg_tujuan 0.3 channelbg_tujuan"}},
        {"tujuan2", false, {"bind", "play tujuan2 1 channeltujuan2", "play bg_tujuan 0.3 channelbg_tujuan2"}},
        {"tujuan3", false, {"bind", "play tujuan3 1 channeltujuan3", "play bg_tujuan 0.3 channelbg_tujuan3"}},
        {"tujuan4", false, {"bind", "play tujuan4 1 channeltujuan4", "play bg_tujuan 0.3 channelbg_tujuan4"}},
        {"tujuan5", false, {"bind", "play tujuan5 1 channeltujuan5", "play bg_tujuan 0.3 channelbg_tujuan5"}},
        {"tujuan6", false, {"bind", "play tujuan6 1 channeltujuan6", "play bg_tujuan 0.3 channelbg_tujuan6"}},
        {"pengantar_quiz", false, {"bind", "play pengantar 1 channelpengantar", "play bg_pengantar 0.2 channelbg_pengantar"}},
        {"kuis", false, {"bind", "play kuis1 1 channelkuis1", "play bg_contoh7 0.2 channelbg_contoh7"}},
        {"kuis2", false, {"bind", "play kuis2 1 channelkuis2", "stop channelkuis1", "stop channelbg_contoh7", "play bg_contoh7 0.2 channelbg_contoh8"}},
        // "kuis1" names the frame of "kuis": a move to it starts that screen.
        {"kuis1", false, {"bind", "play kuis1 1 channelkuis1", "play bg_contoh7 0.2 channelbg_contoh7"}},
    };
    return cases;
}
// clang-format on

std::string describe(const json& e) {
    // Turns one trace event into the wording of the table. Unlike a filter it leaves nothing out,
    // so that events the table does not foresee show up as a difference.
    std::string ev = e["ev"];
    if (ev == "halt") return "halt";
    if (ev == "bind")
        return "bind " + e["obj"].get<std::string>() + " " + e["handler"].get<std::string>();
    if (ev == "stopch") return "stop " + e["ch"].get<std::string>();
    if (ev == "play") {
        // Streams a volume in its shortest usual form, 1.0 as "1" and 0.3 as "0.3", to match the
        // table.
        std::ostringstream v;
        v << e["vol"].get<double>();
        return "play " + e["sym"].get<std::string>() + " " + v.str() + " " +
               e["ch"].get<std::string>();
    }
    // Other kinds are given by their bare name. An unexpected event in a script then makes the
    // lists differ and is named in the failure.
    return ev;
}

class Screens : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(Screens, ScriptStepsInOrderAndHoldsOrPlaysOn) {
    const ScreenCase& c = GetParam();
    auto s = session();
    int frame = s->root().timeline().frameOf(c.label);
    // A label missing from the timeline must end the test here. Frame 0 would match events that
    // carry no number.
    ASSERT_GT(frame, 0);
    // The button table knows this screen only as "kuis". Without the change of name, the case
    // "kuis1" would expect no bindings at all. Comparing with a std::string compares the text and
    // not the pointers.
    std::string screen = c.label == std::string("kuis1") ? "kuis" : c.label;
    Names expected;
    // Expands the row: "motivasi" has five steps, its "bind" becomes three entries, and so seven
    // are expected: the halt, three bindings, two plays and one stop.
    for (const auto& step : c.steps) {
        if (step != "bind") {
            expected.push_back(step);
            continue;
        }
        // Walks the whole table and keeps its order, which is how the order of binding gets
        // tested.
        for (const auto& b : buttonCases())
            if (screen == b.screen)
                expected.push_back(std::string("bind ") + b.button + " " + b.handler);
    }
    s->clearEvents();
    // Entered by playing, so that a stop in the script shows as its own step.
    s->command(std::string("play ") + c.label);
    const auto& evs = s->events();
    size_t script =
        findFrom(evs, 0, [&](const json& e) { return isRootEvent(e, "script", frame); });
    // Searches on from the start mark, so an end mark from before it cannot be taken. If the start
    // was not found, this search returns npos too.
    size_t end =
        findFrom(evs, script, [&](const json& e) { return isRootEvent(e, "script_end", frame); });
    // One check for both searches. It has to be fatal, since the loop below uses the two positions
    // as its bounds.
    ASSERT_NE(end, std::string::npos);
    Names got;
    // The marks themselves are left out. Everything between them counts, also events of clips, so
    // the script must do just what the row says.
    for (size_t i = script + 1; i < end; ++i) got.push_back(describe(evs[i]));
    EXPECT_EQ(got, expected);

    s->command("tick 1");
    // A single tick tells the two kinds apart: "motivasi" stays on 987, while "pembukaan" goes
    // from 463 to 464.
    EXPECT_EQ(s->root().currentFrame(), c.holds ? frame : frame + 1);
}

INSTANTIATE_TEST_SUITE_P(CoreIntroQuizIntro, Screens, ::testing::ValuesIn(screenCases()),
                         [](const auto& info) { return std::string(info.param.label); });

std::string channelState(driver::Session& s, const char* ch) {
    // The channel is named as in the lesson. The answers compared in these tests are "playing",
    // "stopped" by a call, and "ended" when the sound ran out by itself.
    return s.root().channels().state(ch);
}

TEST(Introduction, TheGreetingPlays524FramesIntoMotivasiWhichHoldsOverTheGreetingsNarration) {
    auto s = session();
    // Goes in by the button, because its move is a play. A go-to would hold on the first frame of
    // the greeting.
    run(*s, "goto pendahuluan; tap btn_motivasi");
    // Removes the script of 463 from the trace. What the next 523 ticks record belongs to the
    // frames after it.
    s->clearEvents();
    s->command("tick 523");
    // 463 + 523 = 986, the last frame before "motivasi" at 987.
    EXPECT_EQ(s->root().currentFrame(), 986);
    EXPECT_TRUE(s->root().isPlaying());
    EXPECT_TRUE(s->eventsOf("script").empty()) << "frames 464 to 986 carry no script";
    s->command("tick 1");
    EXPECT_EQ(s->root().currentLabel(), "motivasi");
    EXPECT_FALSE(s->root().isPlaying());
    EXPECT_EQ(channelState(*s, "channelmotivasi"), "playing");
    EXPECT_EQ(channelState(*s, "channelbg_sound2"), "playing");
    // The script of "motivasi" stops the background of the greeting and starts the same music on a
    // channel of its own.
    EXPECT_EQ(channelState(*s, "channelbg_sound"), "stopped");
    // A greeting longer than the play goes on under "motivasi" until it ends.
    EXPECT_EQ(channelState(*s, "channelsalam"),
              builtSoundSeconds("salam") > 524 / 30.0 ? "playing" : "ended");
    // Three seconds more, to show that the root really rests and does not merely pause for a tick.
    s->command("tick 90");
    EXPECT_EQ(s->root().currentFrame(), 987);

    // Back replays the whole greeting and ends on "motivasi" again with its sounds anew.
    s->command("tap btn_kembali_motivasi");
    // The back button plays, so the root stands on the first frame of the greeting and runs from
    // there without another command.
    EXPECT_EQ(s->root().currentFrame(), 463);
    // Checked before the replay, as the name will belong to a playing sound again once "motivasi"
    // is reached.
    EXPECT_EQ(channelState(*s, "channelmotivasi"), "stopped");
    s->command("tick 524");
    EXPECT_EQ(s->root().currentFrame(), 987);
    EXPECT_EQ(channelState(*s, "channelmotivasi"), "playing");
    EXPECT_EQ(channelState(*s, "channelbg_sound2"), "playing");
}

TEST(Introduction, TheDiagnosticIntroReachesFrame1040InTenFramesWithItsSoundsGoingOn) {
    auto s = session();
    run(*s, "goto pendahuluan; tap btn_quiz_diagnostik; tick 9");
    // The screen starts on 1030, and nine ticks lead to 1039 with the root still running.
    EXPECT_EQ(s->root().currentFrame(), 1039);
    EXPECT_TRUE(s->root().isPlaying());
    s->command("tick 1");
    EXPECT_EQ(s->root().currentFrame(), 1040);
    // The hold comes from frame 1040 and not from the first frame of the screen, which the table
    // above marks as playing on.
    EXPECT_FALSE(s->root().isPlaying());
    // Five seconds on the form. Neither the hold nor the time passed may silence the narration or
    // its background.
    s->command("tick 150");
    EXPECT_EQ(s->root().currentFrame(), 1040);
    EXPECT_EQ(channelState(*s, "channelpengantar"), "playing");
    EXPECT_EQ(channelState(*s, "channelbg_pengantar"), "playing");
    // The page's two buttons are the same objects on 1030 and 1040, still bound.
    for (auto [name, handler] : {std::pair{"btn_menu_pengantar", "buttonmenupengantar"},
                                 std::pair{"btn_kembali_pengantar", "buttonkembalipengantar"}}) {
        auto* b = s->root().childByName(name);
        // Fatal, since the binding is asked of this object on the next line.
        ASSERT_NE(b, nullptr) << name;
        EXPECT_TRUE(b->isBound("tap", handler)) << name;
    }
}

TEST(QuizIntro, KuisPlays337FramesThenKuis2242FramesIntoFrame3733) {
    auto s = session();
    run(*s, "goto inti; tap btn_kuis");
    s->command("tick 336");
    // "kuis" starts on 3154, so 336 ticks lead to 3490, one frame short of "kuis2".
    EXPECT_EQ(s->root().currentFrame(), 3490);
    // The recording's length is not fixed here. At 30 ticks a second the limit is 11.2 seconds,
    // and the answer is used for this check and for the one after "kuis2" begins.
    const bool speaksOn = builtSoundSeconds("kuis1") > 336 / 30.0;
    EXPECT_EQ(channelState(*s, "channelkuis1"), speaksOn ? "playing" : "ended");
    s->command("tick 1");
    EXPECT_EQ(s->root().currentLabel(), "kuis2");
    EXPECT_TRUE(s->root().isPlaying());
    // A stop changes a sound that is still running. One that had already ended keeps the state
    // "ended", although the script of "kuis2" makes the same call.
    EXPECT_EQ(channelState(*s, "channelkuis1"), speaksOn ? "stopped" : "ended")
        << "stopped when kuis2 begins";
    // The script of "kuis2" stops this channel and plays the same music on channelbg_contoh8,
    // which is checked at the end.
    EXPECT_EQ(channelState(*s, "channelbg_contoh7"), "stopped");
    s->command("tick 241");
    // 3491 + 241 = 3732. The following tick makes the 242 frames complete, and the root holds on
    // 3733.
    EXPECT_EQ(s->root().currentFrame(), 3732);
    EXPECT_TRUE(s->root().isPlaying());
    s->command("tick 1");
    EXPECT_EQ(s->root().currentFrame(), 3733);
    EXPECT_FALSE(s->root().isPlaying());
    s->command("tick 30");
    EXPECT_EQ(s->root().currentFrame(), 3733);
    EXPECT_EQ(channelState(*s, "channelkuis2"), "playing") << "kuis2 sounds on under the form";
    EXPECT_EQ(channelState(*s, "channelbg_contoh8"), "playing");
}

TEST(QuizIntro, TheNextButtonOfKuis2ReachesKuis4WithoutPassingFrame3733) {
    // Two ways into the same screen: entered by a go-to, where the root rests on its first frame,
    // and reached by playing. In the second case 3154 + 400 = 3554, so the root is in the middle
    // of "kuis2" and running when the button is tapped.
    for (const char* reach : {"goto kuis2", "goto inti; tap btn_kuis; tick 400"}) {
        auto s = session();
        run(*s, reach);
        // The two bounds make sure that the tap happens inside "kuis2" and before the form,
        // whichever way was taken.
        ASSERT_GE(s->root().currentFrame(), 3491) << reach;
        ASSERT_LT(s->root().currentFrame(), 3733) << reach;
        s->clearEvents();
        // Longer than the 242 frames of "kuis2". A root that had gone on playing there would have
        // come past 3733 within these ticks.
        run(*s, "tap btn_lanjut_kuis2; tick 300");
        EXPECT_EQ(s->root().currentLabel(), "kuis4") << reach;
        // Looks at each frame shown since the clearing, because the final label alone would not
        // reveal a short visit to the form.
        for (const auto& e : s->eventsOf("frame")) EXPECT_NE(e.value("n", 0), 3733) << reach;
    }
}

TEST(CoreMenus, BothMenusLeaveEarlierSoundsPlaying) {
    auto s = session();
    run(*s, "goto tujuan2; tap btn_menu_tujuan2");  // leaves channelbg_tujuan2 playing
    // The menu button of "tujuan2" stops six channels on its way out. Those stops must not be
    // counted against the two menus.
    s->clearEvents();
    // Both menus are entered by a go-to and so hold. The 30 ticks give a late stop or play time to
    // appear.
    run(*s, "goto inti; goto menu_materi; tick 30");
    EXPECT_TRUE(s->eventsOf("stopch").empty());
    // Together with the line before it this covers both ways of interfering: the menus neither end
    // a sound nor begin one.
    EXPECT_TRUE(s->eventsOf("play").empty());
    EXPECT_EQ(channelState(*s, "channelbg_tujuan2"), "playing");
    EXPECT_EQ(s->root().currentLabel(), "menu_materi");
}

}  // namespace
