#pragma once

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
inline Track narration(const char* symbol, const char* channel) { return {symbol, 1.0, channel}; }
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
inline Move goesTo(rt::FrameRef f) { return {Move::Kind::GoTo, std::move(f), {}}; }
inline Move playsFrom(rt::FrameRef f) { return {Move::Kind::PlayFrom, std::move(f), {}}; }
inline Move calls(std::string op) { return {Move::Kind::Call, 0, std::move(op)}; }
inline Move noMove() { return {}; }

// One row of a screens table. `steps` gives the order of the frame script's work, as
// words: "halt" (stop the playhead), "bind" (the screen's buttons), "narration",
// "background", "stops" (the stops on entry; a second "stops" takes those after a "|"
// in the list) and "setup" (the named operation in `setup`; where `setup` names several,
// separated by blanks, each "setup" takes the next one).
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

    void install(const Section& s);
    // Runs one button row's handler (what a tap on the button does).
    void runButton(const ButtonRow& row);
    // Binds the rows of `screen` (bound by the frame script) to their buttons.
    void bindScreen(const std::string& screen);
    // Checks every installed table against the timeline and the known names; returns
    // the faults found, each a full sentence.
    std::vector<std::string> check() const;

    const std::vector<Section>& sections() const { return m_sections; }

private:
    void runScript(const ScreenRow& row);
    void runStops(const std::vector<const char*>& names);
    int frameOfScreen(const std::string& screen) const;

    MainMC& m_root;
    std::vector<Section> m_sections;
};

}  // namespace lesson
