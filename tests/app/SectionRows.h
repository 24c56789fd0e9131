#pragma once

// Checks of a section's screens and buttons against the driver's trace, shared by the
// section tests.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/QtApp.h"
#include "tools/driver/Session.h"

namespace sectionrows {

using Names = std::vector<std::string>;

// One button row as the lesson gives it. `target` is a label, or a frame number in digits.
struct ButtonCase {
    const char* screen;
    const char* button;
    const char* handler;
    std::string target;
    bool plays;  // plays from the target (else goes to it)
    Names before;
    Names after;
};

inline std::string caseName(const ::testing::TestParamInfo<ButtonCase>& info) {
    return std::string(info.param.screen) + "_" + info.param.button;
}

// The plays ("play SYM CH") and stops ("stop CH") of the root's script of `frame`, in
// order, from the last time it ran in the trace.
inline Names scriptSequence(const driver::Session& s, int frame) {
    Names out;
    bool in = false;
    for (auto& e : s.events()) {
        std::string ev = e.value("ev", "");
        if (ev == "script" && !e.contains("clip") && e["n"] == frame) {
            in = true;
            out.clear();
        } else if (ev == "script_end" && !e.contains("clip") && e["n"] == frame) {
            in = false;
        } else if (in && ev == "play") {
            out.push_back("play " + e["sym"].get<std::string>() + " " + e["ch"].get<std::string>());
        } else if (in && ev == "stopch") {
            out.push_back("stop " + e["ch"].get<std::string>());
        }
    }
    return out;
}

// Goes to the row's screen, taps its button and checks the handler, the stops before the
// move, the move and the stops after it (after the target's own plays).
inline void checkButton(const ButtonCase& c) {
    ensureQtApp();
    driver::Session s(driver::Session::Options{});
    s.command(std::string("goto ") + c.screen);
    ASSERT_EQ(s.root().currentLabel(), c.screen);
    s.clearEvents();
    s.command(std::string("tap ") + c.button);
    ASSERT_TRUE(s.eventsOf("error").empty()) << s.eventsOf("error")[0].dump();

    auto taps = s.eventsOf("tap");
    ASSERT_EQ(taps.size(), 1u);
    std::string hit = taps[0]["hit"];
    EXPECT_EQ(hit.substr(hit.rfind('.') + 1), c.button);
    auto runs = s.eventsOf("handler");
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0]["name"], c.handler);

    const auto& events = s.events();
    int move = -1, lastPlay = -1;
    for (int i = 0; i < static_cast<int>(events.size()); ++i) {
        if (events[i]["ev"] == "move") {
            EXPECT_EQ(move, -1) << "a second move";
            move = i;
        }
        if (events[i]["ev"] == "play") lastPlay = i;
    }
    ASSERT_GE(move, 0);
    const auto& m = events[move];
    EXPECT_EQ(m["kind"], c.plays ? "play" : "goto");
    bool numbered = c.target.find_first_not_of("0123456789") == std::string::npos;
    if (numbered)
        EXPECT_EQ(m["target"], std::stoi(c.target));
    else
        EXPECT_EQ(m["target"], c.target);

    // The handler's stops, apart from those of the target's own script.
    Names before, after;
    int scripts = 0;
    for (int i = 0; i < static_cast<int>(events.size()); ++i) {
        std::string ev = events[i]["ev"];
        if (ev == "script") ++scripts;
        if (ev == "script_end") --scripts;
        if (ev != "stopch" || scripts > 0) continue;
        std::string ch = events[i]["ch"];
        if (i < move) {
            before.push_back(ch);
        } else {
            after.push_back(ch);
            EXPECT_GT(i, lastPlay) << ch << " is stopped before the target's music started";
        }
        // A stop silences the sound, unless a later play put a new one into the field.
        bool replayed = false;
        for (int j = i + 1; j < static_cast<int>(events.size()); ++j)
            replayed |= events[j]["ev"] == "play" && events[j]["ch"] == ch;
        if (events[i]["state"] == "playing" && !replayed) {
            EXPECT_EQ(s.root().channels().state(ch), "stopped") << ch;
        }
    }
    EXPECT_EQ(before, c.before);
    EXPECT_EQ(after, c.after);

    if (numbered) {
        EXPECT_EQ(s.root().currentFrame(), std::stoi(c.target));
    } else {
        EXPECT_EQ(s.root().currentLabel(), c.target);
    }
    EXPECT_EQ(s.root().isPlaying(), c.plays);
}

// The section's installed button rows are exactly `cases`, in order.
inline void expectTableRows(const std::string& section, const std::vector<ButtonCase>& cases) {
    ensureQtApp();
    driver::Session s(driver::Session::Options{});
    const lesson::Section* found = nullptr;
    for (auto& sec : s.root().screens().sections())
        if (sec.name == section) found = &sec;
    ASSERT_NE(found, nullptr);
    ASSERT_EQ(found->buttons.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_STREQ(found->buttons[i].screen, cases[i].screen) << i;
        EXPECT_STREQ(found->buttons[i].button, cases[i].button) << i;
        EXPECT_STREQ(found->buttons[i].handler, cases[i].handler) << i;
    }
}

}  // namespace sectionrows
