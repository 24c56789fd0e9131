#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/display/Clip.h"

namespace lesson {

class MainMC;

// A sound of a screen: a narration (volume 1) or a background at its volume.
struct Track {
    const char* symbol;
    double volume;
    const char* channel;
};
inline Track narration(const char* symbol, const char* channel) {
    return {symbol, 1.0, channel};
}
inline Track background(const char* symbol, double volume, const char* channel) {
    return {symbol, volume, channel};
}

// How a handler moves the root: goes to a frame (and stops), plays from one, calls a named
// operation of the root, or does not move.
struct Move {
    enum class Kind { None, GoTo, PlayFrom, Call } kind = Kind::None;
    rt::FrameRef target = 0;
    std::string operation;
};
inline Move goesTo(rt::FrameRef f) {
    return {Move::Kind::GoTo, std::move(f), {}};
}
inline Move playsFrom(rt::FrameRef f) {
    return {Move::Kind::PlayFrom, std::move(f), {}};
}
inline Move calls(std::string op) {
    return {Move::Kind::Call, 0, std::move(op)};
}
inline Move noMove() {
    return {};
}

// The work of a frame script, one step at a time.
enum class Step {
    Halt,        // "halt": stop the playhead
    Bind,        // "bind": the screen's buttons
    Narration,   // "narration": play the screen's narration
    Background,  // "background": play the screen's background
    Stops,       // "stops": the next group of the stops on entry
    Setup,       // "setup": the next named operation of `setup`
};

// One row of a screens table. `steps` gives the order of the frame script's work, as
// words: "halt", "bind", "narration", "background", "stops" (the stops on entry; a second
// "stops" takes those after a "|" in the list) and "setup" (the named operation in
// `setup`; where `setup` names several, separated by blanks, each "setup" takes the next
// one). The words are read once, when the table is installed.
struct ScreenRow {
    int frame;
    const char* label;  // nullptr for a frame known by its number only
    std::optional<Track> narration;
    std::optional<Track> background;
    std::vector<const char*> stopsOnEntry;
    const char* steps;
    const char* setup = nullptr;
};

// One row of a buttons table. The two stop lists name channel fields or operations of
// the root (clean-ups such as `cleanupMenu`), run in their order before and after the
// move. A row marked `viaKit` is registered with the learning-media kit instead of bound.
struct ButtonRow {
    const char* screen;  // a label, or "frame N"
    const char* button;
    const char* handler;
    Move move;
    std::vector<const char*> before;
    std::vector<const char*> after;
    bool viaKit = false;
    bool boundByScript = true;  // false: something else binds it (a quiz engine, say)
};

// A section's two tables, installed into the root's frame-script table.
struct Section {
    const char* name;
    std::vector<ScreenRow> screens;
    std::vector<ButtonRow> buttons;
};

// Runs the tables: makes each screen's frame script and each button's handler.
class ScreenTable {
public:
    explicit ScreenTable(MainMC& root) : m_root(root) {}
    // Its handlers reach into it: it stays where it was made.
    ScreenTable(const ScreenTable&) = delete;
    ScreenTable& operator=(const ScreenTable&) = delete;

    void install(const Section& s);
    // Runs one button row's handler (what a tap on the button does).
    void runButton(const ButtonRow& row);
    // Binds the rows of `screen` (bound by the frame script) to their buttons.
    void bindScreen(const std::string& screen);
    // A library symbol or a sound that the lesson's code (not a table) names; `who` says
    // which part of the lesson names it. Checked with the tables.
    void needsSymbol(std::string symbol, std::string who);
    void needsSound(std::string symbol, std::string who);
    // Checks every installed table against the timeline, the known names, the library
    // and the built sounds, and every name the code needs; returns the faults found, each
    // a full sentence.
    std::vector<std::string> check() const;

    const std::vector<Section>& sections() const { return m_sections; }

private:
    // A screen row with its steps read: what its frame script runs.
    struct Script {
        const char* section;
        ScreenRow row;
        std::string screen;  // the row's label, or "frame N"
        std::vector<Step> steps;
        std::vector<std::string> unknownSteps;
        std::vector<std::vector<const char*>> stopGroups;  // split at each "|"
        std::vector<std::string> setups;
    };
    struct Need {
        std::string name, who;
    };

    static Script parse(const char* section, const ScreenRow& row);
    void runScript(const Script& script);
    void runStops(const std::vector<const char*>& names);
    int frameOfScreen(const std::string& screen) const;

    MainMC& m_root;
    std::vector<Section> m_sections;
    std::vector<std::shared_ptr<const Script>> m_scripts;  // in the order installed
    std::vector<Need> m_symbolsNeeded, m_soundsNeeded;
};

}  // namespace lesson
