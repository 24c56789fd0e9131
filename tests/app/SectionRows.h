#pragma once

// Checks of a section's screens and buttons against the driver's trace, shared by the
// section tests.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/QtApp.h"
#include "tools/driver/Session.h"

namespace sectionrows {

using Names = std::vector<std::string>;

// One button row as the lesson gives it. `screen` and `target` are labels, or frame
// numbers in digits; an empty `target`: the button moves nowhere, it closes the lesson.
struct ButtonCase {
    const char* screen;
    const char* button;
    const char* handler;
    std::string target;
    bool plays;    // plays from the target (else goes to it)
    Names before;  // channels stopped and clean-ups called before the move, in order
    Names after;   // ... and after the target's script has run
    // The commands, "cmd; cmd", that bring the root to the screen (none: "goto SCREEN"),
    // so that every channel the row names has been played.
    const char* reach = nullptr;
};

inline std::string caseName(const ::testing::TestParamInfo<ButtonCase>& info) {
    return std::string(info.param.screen) + "_" + info.param.button;
}

inline bool numbered(const std::string& s) {
    return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
}

// Runs "cmd; cmd; ..." one command after another.
inline void run(driver::Session& s, const std::string& commands) {
    std::istringstream in(commands);
    for (std::string c; std::getline(in, c, ';');) {
        c.erase(0, c.find_first_not_of(' '));
        if (!c.empty()) s.command(c);
    }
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

// Brings the root to the row's screen, taps its button and checks the handler, the stops
// and clean-ups before the move, the move, the target's script run inside it and the stops
// after that script, which cut none of the sounds the script has just started.
inline void checkButton(const ButtonCase& c) {
    ensureQtApp();
    driver::Session s(driver::Session::Options{});
    run(s, c.reach ? std::string(c.reach) : std::string("goto ") + c.screen);
    if (numbered(c.screen)) {
        ASSERT_EQ(s.root().currentFrame(), std::stoi(c.screen));
    } else if (!c.reach || !s.root().currentLabel().empty()) {  // a play may end between labels
        ASSERT_EQ(s.root().currentLabel(), c.screen);
    }
    ASSERT_TRUE(s.root().childByName(c.button)) << c.button << " is not on " << c.screen;
    s.clearEvents();
    s.command(std::string("tap ") + c.button);
    ASSERT_TRUE(s.eventsOf("error").empty()) << s.eventsOf("error")[0].dump();

    auto taps = s.eventsOf("tap");
    ASSERT_EQ(taps.size(), 1u);
    std::string hit = taps[0]["hit"];
    EXPECT_EQ(hit.substr(hit.rfind('.') + 1), c.button);
    auto runs = s.eventsOf("handler");
    ASSERT_EQ(runs.size(), 1u) << "one tap, one handler";
    EXPECT_EQ(runs[0]["name"], c.handler);
    EXPECT_EQ(runs[0]["obj"], c.button);

    if (c.target.empty()) {
        EXPECT_TRUE(s.eventsOf("move").empty());
        EXPECT_TRUE(s.eventsOf("frame").empty());
        EXPECT_TRUE(s.eventsOf("stopch").empty());
        EXPECT_TRUE(s.host().quitRequested);
        EXPECT_EQ(s.eventsOf("exit").size(), 1u);
        EXPECT_EQ(s.runtime().stage().findByName("judulTxt"), nullptr) << "nothing is asked";
        return;
    }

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
    const int target =
        numbered(c.target) ? std::stoi(c.target) : s.root().timeline().frameOf(c.target);
    ASSERT_GT(target, 0) << c.target;
    if (numbered(c.target))
        EXPECT_EQ(m["target"], target);
    else
        EXPECT_EQ(m["target"], c.target);

    // The target's own script (if its frame has one), run inside the move, and the sounds
    // it started.
    auto rootEvent = [&](int i, const char* ev) {
        return events[i]["ev"] == ev && !events[i].contains("clip") && events[i]["n"] == target;
    };
    int script = move, end = move;
    if (s.root().hasScript(target)) {
        script = end = -1;
        for (int i = move; i < static_cast<int>(events.size()) && end < 0; ++i) {
            if (script < 0 && rootEvent(i, "script")) script = i;
            if (script >= 0 && rootEvent(i, "script_end")) end = i;
        }
        ASSERT_GE(end, 0) << "the target's script runs inside the move";
    }
    Names targetPlays;
    for (int i = script; i < end; ++i)
        if (events[i]["ev"] == "play") targetPlays.push_back(events[i]["ch"]);

    // The handler's stops and clean-up calls, apart from those of any script.
    Names before, after;
    int scripts = 0;
    for (int i = 0; i < static_cast<int>(events.size()); ++i) {
        std::string ev = events[i]["ev"];
        if (ev == "script") ++scripts;
        if (ev == "script_end") --scripts;
        if ((ev != "stopch" && ev != "call") || scripts > 0) continue;
        std::string name = ev == "stopch" ? events[i]["ch"] : events[i]["name"];
        (i < move ? before : after).push_back(name);
        if (ev != "stopch") continue;
        if (i > move) {
            EXPECT_GT(i, lastPlay) << name << " is stopped before the target's music started";
            for (const auto& ch : targetPlays)
                EXPECT_NE(ch, name) << "a sound the target's script has just started is cut";
        }
        // A stop silences the sound, unless a later play put a new one into the field.
        bool replayed = false;
        for (int j = i + 1; j < static_cast<int>(events.size()); ++j)
            replayed |= events[j]["ev"] == "play" && events[j]["ch"] == name;
        if (events[i]["state"] == "playing" && !replayed) {
            EXPECT_EQ(s.root().channels().state(name), "stopped") << name;
        }
    }
    EXPECT_EQ(before, c.before);
    EXPECT_EQ(after, c.after);

    EXPECT_EQ(s.root().currentFrame(), target);
    EXPECT_EQ(s.root().isPlaying(), c.plays);
    for (const auto& ch : targetPlays) EXPECT_EQ(s.root().channels().state(ch), "playing") << ch;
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
