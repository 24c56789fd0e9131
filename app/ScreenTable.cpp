/*
 * Turns the sections' tables into behaviour. Installing a section reads each screen row once into
 * a Script and hangs it on the row's frame; when that script runs, its steps play sounds, stop
 * others, call operations and bind the screen's buttons, whose taps then run their own rows.
 * Channels, moves and operations are reached through the root. Misspelt names and steps are not
 * refused on installing: check() reports them, and it has to run after every section has added its
 * tables and operations.
 */
#include "app/ScreenTable.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <sstream>
#include <tuple>

#include "app/MainMC.h"

namespace lesson {

namespace {
// Splits at any run of blanks; a null pointer gives an empty list, which is how a row without
// `setup` is read.
std::vector<std::string> words(const char* s) {
    std::vector<std::string> out;
    std::istringstream in(s ? s : "");
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// clang-format off
constexpr struct {
    const char* word;
    Step step;
} kStepWords[] = {
    {"halt", Step::Halt},
    {"bind", Step::Bind},
    {"narration", Step::Narration},
    {"background", Step::Background},
    {"stops", Step::Stops},
    {"setup", Step::Setup},
};
// clang-format on

size_t countOf(const std::vector<Step>& steps, Step s) {
    return static_cast<size_t>(std::count(steps.begin(), steps.end(), s));
}

// "1 list", "2 lists".
std::string counted(size_t n, const std::string& one, const std::string& many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}
}  // namespace

// Fills the Script by position, so the values must keep the order of its fields. `stopGroups`
// starts with one empty group, so back() below is valid from the first name on. For example, the
// list a, b, "|", c gives the groups {a, b} and {c}, and an empty list gives a single empty group.
ScreenTable::Script ScreenTable::parse(const char* section, const ScreenRow& row) {
    Script s{section,
             row,
             row.label ? row.label : "frame " + std::to_string(row.frame),
             {},
             {},
             {{}},
             words(row.setup)};
    for (const std::string& w : words(row.steps)) {
        auto it = std::find_if(std::begin(kStepWords), std::end(kStepWords),
                               [&](const auto& k) { return w == k.word; });
        // An unknown word is kept aside instead of thrown, so that check() can name it along with
        // the other faults.
        if (it == std::end(kStepWords))
            s.unknownSteps.push_back(w);
        else
            s.steps.push_back(it->step);
    }
    for (const char* n : row.stopsOnEntry) {
        if (std::strcmp(n, "|") == 0)
            s.stopGroups.emplace_back();
        else
            s.stopGroups.back().push_back(n);
    }
    return s;
}

void ScreenTable::needsSymbol(std::string symbol, std::string who) {
    m_symbolsNeeded.push_back({std::move(symbol), std::move(who)});
}

void ScreenTable::needsSound(std::string symbol, std::string who) {
    m_soundsNeeded.push_back({std::move(symbol), std::move(who)});
}

// "frame 12" gives 12: the six characters of the prefix are cut off and the rest must begin with a
// number, or std::stoi throws. Any other text is looked up as a label, and check() reads a result
// of 0 as no such screen.
int ScreenTable::frameOfScreen(const std::string& screen) const {
    if (screen.rfind("frame ", 0) == 0) return std::stoi(screen.substr(6));
    return m_root.timeline().frameOf(screen);
}

// Copies the rows but not the texts behind their `const char*` fields, which must live as long as
// the table does.
void ScreenTable::install(const Section& s) {
    m_sections.push_back(s);
    for (const ScreenRow& row : s.screens) {
        // Declares the channels that the row plays on, so that stop lists can name them and have
        // them taken for channels, not operations.
        for (auto* t : {row.narration ? &*row.narration : nullptr,
                        row.background ? &*row.background : nullptr})
            if (t) m_root.channels().declare(t->channel);
        auto script = std::make_shared<const Script>(parse(s.name, row));
        m_scripts.push_back(script);
        // The frame script shares ownership of the parsed row with `m_scripts`, which keeps it for
        // check().
        m_root.addFrameScript(row.frame, [this, script] { runScript(*script); });
    }
}

// A channel field wins over an operation of the same name. A name that is neither ends in
// callOperation, which throws.
void ScreenTable::runStops(const std::vector<const char*>& names) {
    for (const char* n : names) {
        if (m_root.channels().known(n))
            m_root.channels().stop(n);
        else
            m_root.callOperation(n);
    }
}

void ScreenTable::bindScreen(const std::string& screen) {
    for (const Section& s : m_sections)
        for (const ButtonRow& row : s.buttons) {
            // The names are compared as text, so a button row must spell its screen as parse()
            // did: by the label where the screen row has one, and as "frame N" only where it has
            // none.
            if (screen != row.screen || !row.boundByScript) continue;
            // The handler gets its own copy of the row, because a later install() may move the
            // sections in memory and leave a reference dangling.
            ButtonRow copy = row;
            if (row.viaKit) {
                if (auto* kit = m_root.kit())
                    kit->registerButton(m_root, row.button, row.handler,
                                        [this, copy] { runButton(copy); });
            } else {
                // The root keeps the binding: the buttons' own handlers and the clean-ups
                // release it by name (MainMC::unbindTap).
                m_root.bindTap(row.button, row.handler,
                               [this, copy](rt::Event&) { runButton(copy); });
            }
        }
}

void ScreenTable::runScript(const Script& script) {
    const ScreenRow& row = script.row;
    // Each "stops" and each "setup" step takes the next entry of its own list. With the steps
    // "stops halt stops" and the groups {a} and {b}, a is stopped, the playhead halts, then b is
    // stopped. Both counts start again at 0 on every run of the script.
    size_t nextStops = 0, nextSetup = 0;
    for (Step step : script.steps) {
        switch (step) {
            case Step::Halt:
                m_root.stop();
                break;
            case Step::Bind:
                bindScreen(script.screen);
                break;
            case Step::Narration:
                if (row.narration)
                    m_root.channels().play(row.narration->channel, row.narration->symbol, 1.0);
                break;
            case Step::Background:
                if (row.background)
                    m_root.channels().play(row.background->channel, row.background->symbol,
                                           row.background->volume);
                break;
            case Step::Stops:
                // A step beyond the last group does nothing here; check() reports the mismatch
                // before the lesson starts.
                if (nextStops < script.stopGroups.size()) runStops(script.stopGroups[nextStops++]);
                break;
            case Step::Setup:
                if (nextSetup < script.setups.size())
                    m_root.callOperation(script.setups[nextSetup++]);
                break;
        }
        // Looked at after every step, since an operation may have begun to close the app; the
        // remaining steps must not start sounds or bind buttons then.
        if (m_root.runtime().closing()) return;
    }
}

void ScreenTable::runButton(const ButtonRow& row) {
    // These run while the playhead is still on the old screen; the `after` list runs once the move
    // call has returned.
    runStops(row.before);
    switch (row.move.kind) {
        case Move::Kind::GoTo:
            m_root.moveTo(row.move.target);
            break;
        case Move::Kind::PlayFrom:
            m_root.moveTo(row.move.target, MainMC::Playhead::Plays);
            break;
        case Move::Kind::Call:
            m_root.callOperation(row.move.operation);
            break;
        case Move::Kind::None:
            break;
    }
    // The move may have been an operation that closes the app, in which case the `after` list is
    // skipped.
    if (m_root.runtime().closing()) return;
    runStops(row.after);
}

std::vector<std::string> ScreenTable::check() const {
    std::vector<std::string> faults;
    const rt::Timeline& tl = m_root.timeline();
    // The "|" is let through because the raw `stopsOnEntry` list is checked below, separators
    // included.
    auto knownName = [&](const char* n) {
        return m_root.channels().known(n) || m_root.hasOperation(n) || std::strcmp(n, "|") == 0;
    };
    const rt::SoundLibrary& sounds = m_root.runtime().mixer().library();
    auto checkSound = [&](const std::string& where, const char* symbol) {
        // An empty answer from fault() means that the sound is in order.
        std::string why = sounds.fault(symbol);
        if (!why.empty()) faults.push_back(where + ": " + why + ".");
    };
    const char* section = nullptr;
    int last = 0;
    for (const auto& script : m_scripts) {
        const ScreenRow& row = script->row;
        // Scripts of one section lie next to each other and share its name pointer, so a changed
        // pointer marks a new section and the count starts again. Within a section, frames 5 and 9
        // pass, while 5 and 5 or 9 and 5 are faults; starting from 0 also rejects a first frame
        // below 1.
        if (section != script->section) last = 0;
        section = script->section;
        std::string where = std::string(section) + ", frame " + std::to_string(row.frame);
        if (row.frame <= last) faults.push_back(where + ": frames do not ascend.");
        last = row.frame;
        if (row.label) {
            auto labels = tl.labelsAt(row.frame);
            if (std::find(labels.begin(), labels.end(), row.label) == labels.end())
                faults.push_back(where + ": the timeline has no label \"" + row.label +
                                 "\" on this frame.");
        }
        for (const std::string& w : script->unknownSteps)
            faults.push_back(where + ": no step \"" + w + "\".");
        const std::vector<Step>& steps = script->steps;
        // Both tracks go through the same test: a step needs a track, and a track needs a step.
        for (auto [step, track, word] :
             {std::tuple{Step::Narration, &row.narration, "narration"},
              std::tuple{Step::Background, &row.background, "background"}}) {
            bool played = countOf(steps, step) > 0;
            if (played && !*track)
                faults.push_back(where + ": a \"" + word + "\" step, but no " + word + ".");
            if (!played && *track) faults.push_back(where + ": a " + word + " that no step plays.");
            if (*track) checkSound(where, (*track)->symbol);
        }
        size_t stops = countOf(steps, Step::Stops);
        // An empty list still counts as one group, so a row without stops may have no "stops" step
        // or a single one. Where there are stops, the counts must agree: the list a, "|", b with
        // one "stops" step is reported as 2 lists and 1 step, because b would never be stopped.
        if (stops > script->stopGroups.size() ||
            (stops < script->stopGroups.size() && !row.stopsOnEntry.empty()))
            faults.push_back(where + ": " + counted(script->stopGroups.size(), "list", "lists") +
                             " of stops, and " +
                             counted(stops, "\"stops\" step.", "\"stops\" steps."));
        if (countOf(steps, Step::Setup) != script->setups.size())
            faults.push_back(
                where + ": " + counted(script->setups.size(), "set-up", "set-ups") + ", and " +
                counted(countOf(steps, Step::Setup), "\"setup\" step.", "\"setup\" steps."));
        for (const char* n : row.stopsOnEntry)
            if (!knownName(n))
                faults.push_back(where + ": stops \"" + n +
                                 "\", which is neither a channel field nor an operation.");
        for (const std::string& op : script->setups)
            if (!m_root.hasOperation(op))
                faults.push_back(where + ": no operation \"" + op + "\".");
    }
    std::map<int, std::vector<std::string>> namesOn;  // the root's instance names, by frame
    for (const Section& s : m_sections) {
        for (const ButtonRow& row : s.buttons) {
            std::string where = std::string(s.name) + ", " + row.screen + " " + row.button;
            int frame = frameOfScreen(row.screen);
            if (frame == 0) {
                faults.push_back(where + ": no screen \"" + row.screen + "\".");
                continue;
            }
            // Buttons of one screen share a frame, so the library is asked for its names only the
            // first time that frame turns up.
            auto [at, fresh] = namesOn.try_emplace(frame);
            if (fresh) at->second = m_root.library().namesOnRootFrame(frame);
            const std::vector<std::string>& names = at->second;
            if (std::find(names.begin(), names.end(), row.button) == names.end())
                faults.push_back(where + ": no object \"" + row.button + "\" on frame " +
                                 std::to_string(frame) + ".");
            // Only a target given by label is looked up; a numbered one has no name to check.
            if ((row.move.kind == Move::Kind::GoTo || row.move.kind == Move::Kind::PlayFrom) &&
                !row.move.target.label.empty() && tl.frameOf(row.move.target.label) == 0)
                faults.push_back(where + ": moves to \"" + row.move.target.label +
                                 "\", which labels no frame.");
            if (row.move.kind == Move::Kind::Call && !m_root.hasOperation(row.move.operation))
                faults.push_back(where + ": no operation \"" + row.move.operation + "\".");
            for (auto* list : {&row.before, &row.after})
                for (const char* n : *list)
                    if (!knownName(n))
                        faults.push_back(where + ": stops \"" + n +
                                         "\", which is neither a channel field nor an operation.");
        }
    }
    // Names used by code appear in no row, so they are checked from the lists that needsSound and
    // needsSymbol filled.
    for (const Need& n : m_soundsNeeded) checkSound(n.who, n.name.c_str());
    for (const Need& n : m_symbolsNeeded)
        if (!m_root.library().hasSymbol(n.name))
            faults.push_back(n.who + ": no library symbol \"" + n.name + "\".");
    return faults;
}

}  // namespace lesson
