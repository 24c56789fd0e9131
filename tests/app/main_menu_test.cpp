// The main menu and leaving the app, through the driver.
#include <gtest/gtest.h>

#include "tests/QtApp.h"
#include "tools/driver/Session.h"

namespace {

std::unique_ptr<driver::Session> atMenu() {
    ensureQtApp();
    auto s = std::make_unique<driver::Session>(driver::Session::Options{});
    // The opening plays into frame 303 on tick 302; the title's exit burst comes on tick
    // 422 (t = 4000 ms) and its stars live below 40 ticks, so "menu" follows by tick 462.
    s->command("tick 462");
    return s;
}

// Lists tap handlers as "button:handler" in the order of the trace. It serves for "bind" and
// "unbind" alike, as both events name the object, the input and the handler.
std::vector<std::string> handlersOf(driver::Session& s, const char* ev) {
    std::vector<std::string> out;
    for (auto& e : s.eventsOf(ev)) {
        if (e["input"] != "tap") continue;  // the title animation binds the root's tick
        out.push_back(e["obj"].get<std::string>() + ":" + e["handler"].get<std::string>());
    }
    return out;
}

TEST(MainMenu, TheOpeningPlaysIntoTheMenuWhichHoldsWithItsButtonsBoundInOrder) {
    auto s = atMenu();
    EXPECT_EQ(s->root().currentFrame(), 445);
    EXPECT_FALSE(s->root().isPlaying());
    // The exit button is bound twice and the order counts: keluarApp comes first and closes the
    // app, so the second handler is not reached by a tap.
    EXPECT_EQ(handlersOf(*s, "bind"),
              // clang-format off
              (std::vector<std::string>{
                  "btn_pendahuluan:buttonpendahuluan", "btn_inti:buttoninti",
                  "btn_penutup:buttonpenutup", "btn_profil:buttonprofil",
                  "btn_rujukan:buttonrujukan", "btn_keluar:keluarApp", "btn_keluar:keluar"}));
    // clang-format on
    s->command("tick 60");
    EXPECT_EQ(s->root().currentFrame(), 445);
}

struct SectionCase {
    const char* button;
    const char* label;
    // Chooses the kind of move expected, "play" or "goto". In the table below only "penutup" is
    // played into.
    bool playing;
};

class SectionButtons : public ::testing::TestWithParam<SectionCase> {};

TEST_P(SectionButtons, CleanUpTheMenuThenMove) {
    auto s = atMenu();
    // The bindings made on entering the menu are in the trace too. After this, what is found
    // belongs to the tap.
    s->clearEvents();
    s->command(std::string("tap ") + GetParam().button);
    // The five section bindings go before the target is shown.
    auto unbinds = handlersOf(*s, "unbind");
    // clang-format off
    EXPECT_EQ(unbinds, (std::vector<std::string>{
                           "btn_pendahuluan:buttonpendahuluan", "btn_inti:buttoninti",
                           "btn_penutup:buttonpenutup", "btn_profil:buttonprofil",
                           "btn_rujukan:buttonrujukan"}));
    // clang-format on
    auto frames = s->eventsOf("frame");
    ASSERT_FALSE(frames.empty());
    // The first frame shown after the tap is already the target, so no other frame is passed on
    // the way.
    EXPECT_EQ(frames.front()["label"], GetParam().label);
    EXPECT_EQ(s->root().currentLabel(), GetParam().label);
    auto moves = s->eventsOf("move");
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0]["kind"], GetParam().playing ? "play" : "goto");
    // Compares positions in the whole trace. The last unbind is set against the first frame, so a
    // single late one among the five is enough to fail.
    size_t lastUnbind = 0, firstFrame = 0;
    for (size_t i = 0; i < s->events().size(); ++i) {
        if (s->events()[i]["ev"] == "unbind") lastUnbind = i;
        if (s->events()[i]["ev"] == "frame" && !firstFrame) firstFrame = i;
    }
    EXPECT_LT(lastUnbind, firstFrame);
}

INSTANTIATE_TEST_SUITE_P(MainMenu, SectionButtons,
                         ::testing::Values(SectionCase{"btn_pendahuluan", "pendahuluan", false},
                                           SectionCase{"btn_inti", "inti", false},
                                           SectionCase{"btn_penutup", "penutup", true},
                                           SectionCase{"btn_profil", "profil", false},
                                           SectionCase{"btn_rujukan", "rujukan", false}),
                         [](const auto& info) { return std::string(info.param.button); });

TEST(MainMenu, BackOnTheMenuEverySectionButtonRunsOncePerTapAgain) {
    auto s = atMenu();
    s->command("tap btn_inti");
    s->command("goto menu");
    s->clearEvents();
    s->command("tap btn_profil");
    auto runs = s->eventsOf("handler");
    // One run shows that the handler bound on the first visit does not run beside the one bound on
    // the second.
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0]["name"], "buttonprofil");
}

TEST(MainMenu, PlayedIntoFromFrame444TheMenuStopsWithItsButtonsBound) {
    auto s = atMenu();
    // Leaves the menu first, so that its bindings are removed and the ones checked at the end must
    // come from the new entry.
    s->command("tap btn_profil");
    s->command("play 444");
    s->command("tick 1");
    EXPECT_EQ(s->root().currentFrame(), 445);
    // The menu was entered by playing, so its own script must have stopped the root. A go-to would
    // not show this.
    s->command("tick 5");
    EXPECT_EQ(s->root().currentFrame(), 445);
    EXPECT_TRUE(s->root().childByName("btn_inti")->isBound("tap", "buttoninti"));
}

TEST(MainMenu, TheExitButtonClosesAtOnceWithNoPopupAnswered) {
    auto s = atMenu();
    s->clearEvents();
    s->command("tap btn_keluar");
    EXPECT_TRUE(s->host().quitRequested);
    auto runs = s->eventsOf("handler");
    ASSERT_EQ(runs.size(), 1u);  // keluarApp; the kit's binding never runs
    EXPECT_EQ(runs[0]["name"], "keluarApp");
    EXPECT_EQ(s->eventsOf("exit").size(), 1u);
    // This is the title field of the kit's popup, as the kit's own test below finds it. Its
    // absence means that no popup was opened.
    EXPECT_EQ(s->runtime().stage().findByName("judulTxt"), nullptr);
    s->command("tick 30");
    // A command sent after closing is answered by one error event and does not advance the lesson.
    EXPECT_EQ(s->eventsOf("error").size(), 1u);  // "the app has closed"
}

TEST(LearningKit, ItsPopupAsksAndClosesTheAppOnceItHasGone) {
    auto s = atMenu();
    auto* kit = s->root().kit();
    ASSERT_NE(kit, nullptr);
    int calls = 0;
    kit->registerButton(s->root(), "btn_rujukan", "kitTest", [&] { ++calls; });
    // The same name a second time must not add a second call, which the count of 1 after the tap
    // confirms.
    kit->registerButton(s->root(), "btn_rujukan", "kitTest", [&] { ++calls; });
    // Takes away the menu's own handler, since a tap would otherwise also leave for the section.
    s->root().unbindTap("btn_rujukan", "buttonrujukan");
    s->command("tap btn_rujukan");
    EXPECT_EQ(calls, 1);
    // Called by name, because a tap on the exit button ends in keluarApp before this handler has
    // its turn.
    s->root().callOperation("keluar");
    auto* title = dynamic_cast<rt::TextField*>(s->runtime().stage().findByName("judulTxt"));
    auto* message = dynamic_cast<rt::TextField*>(s->runtime().stage().findByName("pesanTxt"));
    // A cast gives null both for a missing object and for one of another type, so this covers the
    // two cases before the texts are read.
    ASSERT_TRUE(title && message);
    EXPECT_EQ(title->textUtf8(), "Keluar Aplikasi");
    EXPECT_EQ(message->textUtf8(), "Apakah Anda akan menutup aplikasi?");
    s->command("tick 10");
    s->command("tap btn_rujukan");  // ignored while the popup is open
    EXPECT_EQ(calls, 1);
    s->command("tap noBtn");
    EXPECT_FALSE(s->host().quitRequested);
    s->command("tick 10");
    EXPECT_TRUE(s->host().quitRequested);
}

// A button kept past the lesson keeps no handler into the tables that bound it.
TEST(MainMenu, AButtonThatOutlivesTheLessonHasNoHandlerLeft) {
    auto s = atMenu();
    std::shared_ptr<rt::DisplayObject> button =
        s->root().obj("btn_pendahuluan")->shared_from_this();
    // Without a handler at the start, the empty list after the reset would prove nothing.
    ASSERT_FALSE(button->handlers(rt::ev::tap).empty());
    s.reset();
    EXPECT_TRUE(button->handlers(rt::ev::tap).empty());
    // Nothing is checked afterwards: the test passes when this call returns, with no handler left
    // to reach into the destroyed lesson.
    button->dispatch(rt::ev::tap);
}

TEST(Lesson, TheTablesMatchTheContent) {
    ensureQtApp();
    driver::Session s(driver::Session::Options{});
    EXPECT_TRUE(s.root().screens().check().empty());
    EXPECT_TRUE(s.root().library().check().empty());
    // The number of frame scripts is fixed here, so adding or removing one means changing this
    // line too.
    EXPECT_EQ(s.root().scriptCount(), 88);
}

}  // namespace
