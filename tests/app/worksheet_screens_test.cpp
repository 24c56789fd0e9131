// The worksheet intro screens "lkpd", "lkpd2" and "lkpd3", through the driver.
#include <gtest/gtest.h>

#include "tests/QtApp.h"
#include "tests/app/SectionRows.h"
#include "tests/worksheet/WorksheetSession.h"
#include "tools/driver/Session.h"

namespace {

using nlohmann::json;
using sectionrows::ButtonCase;

std::unique_ptr<driver::Session> session() {
    ensureQtApp();
    return std::make_unique<driver::Session>(driver::Session::Options{});
}

bool ourChannel(const json& e) {
    std::string ch = e.value("ch", "");
    return ch.find("lkpd") != std::string::npos;
}

// The sound events of the section's channels, as "play CH SYM VOL" and "stop CH STATE",
// and "|" where the root's frame script of the move's target begins and ends.
std::vector<std::string> soundTrail(driver::Session& s) {
    std::vector<std::string> out;
    for (auto& e : s.events()) {
        std::string ev = e["ev"];
        if ((ev == "script" || ev == "script_end") && !e.contains("clip")) out.push_back("|");
        if (!ourChannel(e)) continue;
        if (ev == "play")
            out.push_back("play " + e["ch"].get<std::string>() + " " + e["sym"].get<std::string>() +
                          " " + std::to_string(e["vol"].get<double>()).substr(0, 3));
        if (ev == "stopch")
            out.push_back("stop " + e["ch"].get<std::string>() + " " +
                          e["state"].get<std::string>());
    }
    return out;
}

TEST(WorksheetScreens, TheChainPlaysAndStopsItsSoundsInTheTablesOrder) {
    auto s = session();
    s->command("goto inti");
    s->clearEvents();
    s->command("goto lkpd");
    EXPECT_EQ(soundTrail(*s), (std::vector<std::string>{"|", "play channellkpd lkpd 1.0",
                                                        "play channelbglkpd bglkpd 0.2", "|"}));
    EXPECT_FALSE(s->root().isPlaying());
    s->command("tick 30");
    EXPECT_EQ(s->root().currentLabel(), "lkpd");

    // Next on "lkpd": "lkpd2" starts its sounds and stops those of "lkpd"; the handler's
    // own stops afterwards find them stopped.
    s->clearEvents();
    s->command("tap btn_lanjut_lkpd");
    EXPECT_EQ(soundTrail(*s), (std::vector<std::string>{
                                  "|", "play channellkpd2 lkpd2 1.0", "stop channellkpd playing",
                                  "play channelbglkpd2 bglkpd 0.2", "stop channelbglkpd playing",
                                  "|", "stop channellkpd stopped", "stop channelbglkpd stopped"}));
    s->command("tick 30");
    EXPECT_EQ(s->root().currentLabel(), "lkpd2");

    // Next on "lkpd2": its sounds stop before the move; "lkpd3" plays its music only.
    s->clearEvents();
    s->command("tap btn_lanjut_lkpd2");
    EXPECT_EQ(soundTrail(*s),
              (std::vector<std::string>{
                  "stop channellkpd2 playing", "stop channelbglkpd2 playing", "|",
                  "stop channellkpd stopped", "play channelbglkpd3 bglkpd 0.2",
                  "stop channelbglkpd stopped", "stop channelbglkpd2 stopped", "|"}));
    EXPECT_EQ(s->root().currentLabel(), "lkpd3");
    EXPECT_FALSE(s->root().isPlaying());

    // Its one button stops the section's three music channels and goes to "inti".
    s->clearEvents();
    s->command("tap btn_lkpd_lkpd3");
    auto trail = soundTrail(*s);
    ASSERT_GE(trail.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(trail.begin(), trail.begin() + 3),
              (std::vector<std::string>{"stop channelbglkpd stopped", "stop channelbglkpd2 stopped",
                                        "stop channelbglkpd3 playing"}));
    EXPECT_EQ(s->root().currentLabel(), "inti");
}

TEST(WorksheetScreens, BackOnLkpd2StopsOnlyItsNarrationAndLkpdStartsAnotherCopyOfTheMusic) {
    auto s = session();
    s->command("goto lkpd2");
    s->clearEvents();
    s->command("tap btn_kembali_lkpd2");
    EXPECT_EQ(soundTrail(*s), (std::vector<std::string>{"stop channellkpd2 playing", "|",
                                                        "play channellkpd lkpd 1.0",
                                                        "play channelbglkpd bglkpd 0.2", "|"}));
    EXPECT_EQ(s->root().channels().state("channelbglkpd2"), "playing");
    EXPECT_EQ(s->root().currentLabel(), "lkpd");
}

class ButtonRows : public ::testing::TestWithParam<ButtonCase> {};

// Each button, reached along the chain so that every channel it names has been played:
// its handler runs once, moves once, and stops its channels before and after the move.
TEST_P(ButtonRows, MoveAndStopAroundTheTargetsScript) {
    sectionrows::checkButton(GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    WorksheetScreens, ButtonRows,
    // clang-format off
    ::testing::Values(
        ButtonCase{"lkpd", "btn_lkpd_menu", "buttonlkpdmenu", "inti", false, {},
                   {"channellkpd", "channelbglkpd"}},
        ButtonCase{"lkpd", "btn_lanjut_lkpd", "buttonlkpdlanjut", "lkpd2", false, {},
                   {"channellkpd", "channelbglkpd"}},
        ButtonCase{"lkpd2", "btn_lkpd_lkpd2", "buttonlkpd2menu", "inti", false,
                   {"channellkpd2", "channelbglkpd2"}, {}, "goto lkpd; tap btn_lanjut_lkpd"},
        ButtonCase{"lkpd2", "btn_lanjut_lkpd2", "buttonlkpd2lanjut", "lkpd3", false,
                   {"channellkpd2", "channelbglkpd2"}, {}, "goto lkpd; tap btn_lanjut_lkpd"},
        ButtonCase{"lkpd2", "btn_kembali_lkpd2", "buttonlkpd2kembali", "lkpd", false,
                   {"channellkpd2"}, {}, "goto lkpd; tap btn_lanjut_lkpd"},
        ButtonCase{"lkpd3", "btn_lkpd_lkpd3", "buttonlkpd3menu", "inti", false,
                   {"channelbglkpd", "channelbglkpd2", "channelbglkpd3"}, {}, "goto lkpd; tap btn_lanjut_lkpd; tap btn_lanjut_lkpd2"}),
    // clang-format on
    [](const auto& info) { return std::string(info.param.button); });

TEST(WorksheetScreens, TheClipComesBackWithTheGroupsTextsOnFrameOneWithoutItsCover) {
    wstest::Worksheet w;
    auto* first = &w.clip();
    w.fill();
    w.pickCover(w.files.png("sampul.png", 300, 200));
    ASSERT_EQ(w.compose().fileRef->name(), "sampul.png");
    ASSERT_NE(w.preview(), nullptr);
    w.cmd("tap nextBtn");
    ASSERT_EQ(w.clip().currentFrame(), 2);

    w.cmd("tap btn_lkpd_lkpd3");
    EXPECT_EQ(w.s->root().childByName("mcLKPD"), nullptr);
    w.cmd("goto lkpd3");
    EXPECT_EQ(&w.clip(), first);
    EXPECT_EQ(w.clip().currentFrame(), 1);
    EXPECT_EQ(w.field("txtUser")->textUtf8(), "Budi");
    EXPECT_EQ(w.field("txtIsi")->textUtf8(), "Pada suatu pagi...");
    EXPECT_EQ(w.compose().fileRef->name(), "");
    EXPECT_EQ(w.preview(), nullptr);
    // The frame's buttons are bound once: a tap runs its handler once.
    w.s->clearEvents();
    w.cmd("tap kirimBtn");
    int runs = 0;
    for (auto& e : w.s->eventsOf("handler")) runs += e["name"] == "kirimCerita";
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(w.title(), "COVER BELUM DIPILIH");
}

}  // namespace
