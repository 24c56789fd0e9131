// The profile section and the references page.
#include <gtest/gtest.h>

#include "tests/QtApp.h"
#include "tests/app/SectionRows.h"
#include "tools/driver/Session.h"

namespace {

using sectionrows::ButtonCase;
using Names = std::vector<std::string>;

// Makes sure of the Qt application first, then builds a session with default options. The caller
// owns the result, so frames, channel states and recorded events do not carry over from one case
// to the next.
std::unique_ptr<driver::Session> session() {
    ensureQtApp();
    return std::make_unique<driver::Session>(driver::Session::Options{});
}

// One screen and the music it must start. The frame and the label have to name the same place,
// since the test enters by label and then compares the frame number. The label also becomes the
// name of the case, so it must be unique and hold only letters, digits and underscores.
struct ScreenCase {
    int frame;
    const char* label;
    const char* sound;
    // Differs from row to row even where the sound is the same, which lets a test tell from the
    // channel alone which screen's copy is running.
    const char* channel;
};

class ProfileScreens : public ::testing::TestWithParam<ScreenCase> {};

// Every screen holds (entered with "goes to"), plays its own copy of its music at 0.2 and
// stops nothing on entry.
TEST_P(ProfileScreens, PlayTheirMusicAt0_2AndHold) {
    const ScreenCase& c = GetParam();
    auto s = session();
    s->command("goto menu");
    // The trace is emptied after the menu has been entered, so the sequence and the first "play"
    // event read below belong to the screen under test and not to the menu.
    s->clearEvents();
    s->command(std::string("goto ") + c.label);
    EXPECT_EQ(s->root().currentFrame(), c.frame);
    // The whole sequence is compared, not searched: a second play, or a stop ahead of the play,
    // would make the list longer and fail the case.
    EXPECT_EQ(sectionrows::scriptSequence(*s, c.frame),
              (Names{std::string("play ") + c.sound + " " + c.channel}));
    EXPECT_DOUBLE_EQ(s->eventsOf("play").at(0)["vol"].get<double>(), 0.2);
    // Thirty ticks are one second of play. A playhead that had not been held would have moved on
    // by then, for example from 6658 to 6659, which is already another screen.
    s->command("tick 30");
    EXPECT_EQ(s->root().currentFrame(), c.frame);
    EXPECT_EQ(s->root().channels().state(c.channel), "playing");
}

INSTANTIATE_TEST_SUITE_P(
    Profile, ProfileScreens,
    ::testing::Values(ScreenCase{6652, "profil", "bg_sound_penutup1", "audioprofil"},
                      ScreenCase{6658, "profil2", "bg_sound_penutup1", "audioprofil2"},
                      ScreenCase{6659, "profil22", "bg_sound_penutup1", "audioprofil3"},
                      ScreenCase{6662, "profil3", "bg_sound_penutup1", "audioprofil4"},
                      ScreenCase{6663, "profil32", "bg_sound_penutup1", "audioprofil5"},
                      ScreenCase{6665, "profil4", "bg_sound_penutup1", "audioprofil6"},
                      ScreenCase{6666, "profil42", "bg_sound_penutup1", "audioprofil7"},
                      ScreenCase{6667, "profil5", "bg_sound_penutup1", "audioprofil8"},
                      ScreenCase{6668, "profil52", "bg_sound_penutup1", "audioprofil9"},
                      ScreenCase{6669, "profil6", "bg_sound_penutup1", "audioprofil10"},
                      ScreenCase{6670, "profil62", "bg_sound_penutup1", "audioprofil11"},
                      ScreenCase{6674, "rujukan", "sound_rujukan", "channelbg_rujukan"}),
    [](const auto& info) { return std::string(info.param.label); });

// The hub's third to fifth entries and the next buttons of "profil3" to "profil5" share
// their names, but each is its own button carrying only its own screen's handler.
struct SharedName {
    // Finds the button on both frames, and names the case too.
    const char* name;
    // Cannot be worked out from the button's name: "btn_lanjut_profil5" carries
    // "buttonlanjutprofil6" on the hub but "buttonlanjutprofil5" on its page. That is why both
    // handler names are spelt out in each row.
    const char* hubHandler;
    const char* hubTarget;
    const char* page;
    const char* pageHandler;
    const char* pageTarget;
};

class SharedNames : public ::testing::TestWithParam<SharedName> {};

// Looks the same name up on the hub and on the page, compares the two objects and their handlers,
// then taps each in turn. For "btn_lanjut_profil3" the tap on "profil3" must lead to "profil32"
// and the one on the hub to "profil4".
TEST_P(SharedNames, AreSeparateButtonsOnSeparateFrames) {
    const SharedName& c = GetParam();
    auto s = session();
    s->command("goto profil");
    auto* onHub = s->root().obj(c.name);
    ASSERT_NE(onHub, nullptr);
    // Comparing the complete handler list also catches a button that has picked up the other
    // screen's handler in addition to its own.
    EXPECT_EQ(onHub->handlers(rt::ev::tap), (Names{c.hubHandler}));
    s->command(std::string("goto ") + c.page);
    auto* onPage = s->root().obj(c.name);
    ASSERT_NE(onPage, nullptr);
    // Once the hub has been left, the hub's pointer serves only for this comparison of addresses
    // and is not followed.
    EXPECT_NE(onPage, onHub);
    EXPECT_EQ(onPage->handlers(rt::ev::tap), (Names{c.pageHandler}));
    s->command(std::string("tap ") + c.name);
    EXPECT_EQ(s->root().currentLabel(), c.pageTarget);
    // The hub is entered a second time, after the page with the like-named button has been shown,
    // so this tap also proves that the visit left the hub's handler as it was.
    s->command("goto profil");
    s->command(std::string("tap ") + c.name);
    EXPECT_EQ(s->root().currentLabel(), c.hubTarget);
}

INSTANTIATE_TEST_SUITE_P(
    Profile, SharedNames,
    // clang-format off
    ::testing::Values(
        SharedName{"btn_lanjut_profil3", "buttonlanjutprofil3", "profil4", "profil3",
                   "buttonlanjutprofil33", "profil32"},
        SharedName{"btn_lanjut_profil4", "buttonlanjutprofil4", "profil5", "profil4",
                   "buttonlanjutprofil44", "profil42"},
        SharedName{"btn_lanjut_profil5", "buttonlanjutprofil6", "profil6", "profil5",
                   "buttonlanjutprofil5", "profil52"}),
    // clang-format on
    [](const auto& info) { return std::string(info.param.name); });

// Walks a route through the section and checks after each tap that one channel is sounding and
// that its sound began at that very moment.
TEST(Profile, AfterEveryMoveWithinTheSectionOneCopyOfTheMusicPlaysFromItsStart) {
    auto s = session();
    s->command("goto menu");
    s->command("tap btn_profil");
    // Lists the channels whose state is "playing", read afresh from a snapshot at each call. A
    // copy left running by the previous screen would appear as a second name.
    auto playing = [&] {
        Names out;
        nlohmann::json all = s->root().channels().snapshot();
        for (auto& [field, v] : all.items())
            if (v["state"] == "playing") out.push_back(field);
        return out;
    };
    EXPECT_EQ(playing(), (Names{"audioprofil"}));
    // The order matters, as each button has to exist on the screen the one before it led to:
    // profil, profil6, profil62, back to profil6, profil62 again, profil, and last profil2. Two
    // screens are thus entered twice, which tests a channel that has been used before.
    for (const char* button : {"btn_lanjut_profil5", "btn_lanjut_profil6", "btn_kembali_profil62",
                               "btn_lanjut_profil6", "btn_lanjut_profil62", "btn_lanjut_profil1"}) {
        // Lets the current copy run for 45 ticks, or 1.5 s, so that music carried on from the last
        // screen would have a start time well before the present.
        s->command("tick 45");
        s->command(std::string("tap ") + button);
        EXPECT_EQ(playing().size(), 1u) << button;
        auto plays = s->eventsOf("play");
        // The trace is not cleared on the way, so its last "play" event is the one this tap
        // caused. A start equal to the clock means the sound was begun anew and not resumed.
        EXPECT_EQ(s->root().channels().get(plays.back()["ch"])->startUs(), s->runtime().nowUs())
            << button;
    }
    EXPECT_EQ(s->root().currentLabel(), "profil2");
}

// Both buttons jump to the frame just before the menu, with the playhead running. The next tick
// brings it to 445, the menu, where it has to stop.
TEST(Profile, TheHubsMenuButtonsShowFrame444ForOneTickThenHoldOnTheMenu) {
    for (const char* button : {"btn_menu_profil", "btn_menu_profil1"}) {
        SCOPED_TRACE(button);
        auto s = session();
        s->command("goto menu");
        s->command("tap btn_profil");
        s->clearEvents();
        s->command(std::string("tap ") + button);
        EXPECT_EQ(s->root().currentFrame(), 444);
        EXPECT_TRUE(s->root().isPlaying());
        // The music must already be silent at the tap itself, before the tick that reaches the
        // menu.
        EXPECT_EQ(s->root().channels().state("audioprofil"), "stopped");
        s->command("tick 1");
        EXPECT_EQ(s->root().currentLabel(), "menu");
        // Ten further ticks tell a real stop from a menu that the playhead merely passes through.
        s->command("tick 10");
        EXPECT_EQ(s->root().currentLabel(), "menu");
        EXPECT_FALSE(s->root().isPlaying());
        // Arriving by play must leave the menu as usable as entering it directly does: its own
        // button has its handler.
        EXPECT_TRUE(s->root().obj("btn_profil")->isBound(rt::ev::tap, "buttonprofil"));
        // The title animation belongs to frame 303 only.
        EXPECT_FALSE(s->root().isBound(rt::ev::tick, "updateAnimation"));
    }
}

// Goes through the buttons among the root's children on each page and looks for "menu" in their
// names.
TEST(Profile, AProfilePageHasNoWayToTheMenuButThroughTheHub) {
    auto s = session();
    for (const char* page : {"profil2", "profil22", "profil3", "profil32", "profil4", "profil42",
                             "profil5", "profil52", "profil6", "profil62"}) {
        s->command(std::string("goto ") + page);
        int buttons = 0;
        for (auto& c : s->root().children())
            if (c->kind() == rt::DisplayObject::Kind::Button) {
                ++buttons;
                EXPECT_EQ(c->name.find("menu"), std::string::npos) << page << " " << c->name;
            }
        // The count of two, one back and one next, also keeps the name check above from passing
        // merely because no button was found.
        EXPECT_EQ(buttons, 2) << page;
    }
}

// ---- every button ---------------------------------------------------------------------

// clang-format off
const std::vector<ButtonCase> kProfileButtons = {
    {"profil", "btn_menu_profil", "buttonmenuprofil", "444", true, {"audioprofil"}, {}},
    {"profil", "btn_menu_profil1", "buttonmenuprofil1", "444", true, {"audioprofil"}, {}},
    {"profil", "btn_lanjut_profil1", "buttonlanjutprofil1", "profil2", false, {"audioprofil"}, {}},
    {"profil", "btn_lanjut_profil2", "buttonlanjutprofil2", "profil3", false, {"audioprofil"}, {}},
    {"profil", "btn_lanjut_profil3", "buttonlanjutprofil3", "profil4", false, {"audioprofil"}, {}},
    {"profil", "btn_lanjut_profil4", "buttonlanjutprofil4", "profil5", false, {"audioprofil"}, {}},
    {"profil", "btn_lanjut_profil5", "buttonlanjutprofil6", "profil6", false, {"audioprofil"}, {}},
    {"profil2", "btn_kembali_profil2", "buttonkembaliprofil2", "profil", false, {}, {"audioprofil2"}},
    {"profil2", "btn_lanjut_profil22", "buttonlanjutprofil222", "profil22", false, {}, {"audioprofil2"}},
    {"profil22", "btn_kembali_profil22_2", "buttonkembaliprofil22_2", "profil2", false, {}, {"audioprofil3"}},
    {"profil22", "btn_lanjut_profil22_2", "buttonlanjutprofil222_2", "profil", false, {}, {"audioprofil3"}},
    {"profil3", "btn_kembali_profil3", "buttonkembaliprofil3", "profil", false, {}, {"audioprofil4"}},
    {"profil3", "btn_lanjut_profil3", "buttonlanjutprofil33", "profil32", false, {}, {"audioprofil4"}},
    {"profil32", "btn_kembali_profil32", "buttonkembaliprofil32", "profil3", false, {}, {"audioprofil5"}},
    {"profil32", "btn_lanjut_profil32", "buttonlanjutprofil333", "profil", false, {}, {"audioprofil5"}},
    {"profil4", "btn_kembali_profil4", "buttonkembaliprofil4", "profil", false, {}, {"audioprofil6"}},
    {"profil4", "btn_lanjut_profil4", "buttonlanjutprofil44", "profil42", false, {}, {"audioprofil6"}},
    {"profil42", "btn_kembali_profil42", "buttonkembaliprofil42", "profil4", false, {}, {"audioprofil7"}},
    {"profil42", "btn_lanjut_profil42", "buttonlanjutprofil442", "profil", false, {}, {"audioprofil7"}},
    {"profil5", "btn_kembali_profil5", "buttonkembaliprofil5", "profil", false, {}, {"audioprofil8"}},
    {"profil5", "btn_lanjut_profil5", "buttonlanjutprofil5", "profil52", false, {}, {"audioprofil8"}},
    {"profil52", "btn_kembali_profil52", "buttonkembaliprofil52", "profil5", false, {}, {"audioprofil9"}},
    {"profil52", "btn_lanjut_profil52", "buttonlanjutprofil52", "profil", false, {}, {"audioprofil9"}},
    {"profil6", "btn_kembali_profil6", "buttonkembaliprofil6", "profil", false, {}, {"audioprofil10"}},
    {"profil6", "btn_lanjut_profil6", "buttonlanjutprofil66", "profil62", false, {}, {"audioprofil10"}},
    {"profil62", "btn_kembali_profil62", "buttonkembaliprofil62", "profil6", false, {}, {"audioprofil11"}},
    {"profil62", "btn_lanjut_profil62", "buttonlanjutprofil62", "profil", false, {}, {"audioprofil11"}},
    {"rujukan", "btn_menu_rujukan", "buttonmenurujukan", "menu", false, {"channelbg_rujukan"}, {}},
};
// clang-format on

class ProfileButtons : public ::testing::TestWithParam<ButtonCase> {};

// Runs one table row through the shared checker: the screen to enter, the button with its handler,
// the target, and the channels concerned.
TEST_P(ProfileButtons, StopTheirChannelsAndMove) {
    sectionrows::checkButton(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Profile, ProfileButtons, ::testing::ValuesIn(kProfileButtons),
                         sectionrows::caseName);

// Hands over the same table that feeds the cases above, together with the section's name, so one
// list serves both tests.
TEST(Profile, TheTablesHoldExactlyTheseButtons) {
    sectionrows::expectTableRows("profile and references", kProfileButtons);
}

}  // namespace
