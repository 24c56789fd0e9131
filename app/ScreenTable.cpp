#include "app/ScreenTable.h"

#include <cstring>
#include <sstream>

#include "app/MainMC.h"

namespace lesson {

namespace {
std::vector<std::string> words(const char* s) {
    std::vector<std::string> out;
    std::istringstream in(s ? s : "");
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}
}  // namespace

int ScreenTable::frameOfScreen(const std::string& screen) const {
    if (screen.rfind("frame ", 0) == 0) return std::stoi(screen.substr(6));
    return m_root.timeline().frameOf(screen);
}

void ScreenTable::install(const Section& s) {
    m_sections.push_back(s);
    for (const ScreenRow& row : s.screens) {
        for (auto* t : {row.narration ? &*row.narration : nullptr,
                        row.background ? &*row.background : nullptr})
            if (t) m_root.channels().declare(t->channel);
        ScreenRow copy = row;
        m_root.addFrameScript(row.frame, [this, copy] { runScript(copy); });
    }
}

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
            if (screen != row.screen || !row.boundByScript) continue;
            ButtonRow copy = row;
            if (row.viaKit) {
                if (auto* kit = m_root.kit())
                    kit->registerButton(m_root, row.button, row.handler,
                                        [this, copy] { runButton(copy); });
            } else {
                m_root.bindTap(row.button, row.handler, [this, copy](rt::Event&) { runButton(copy); });
            }
        }
}

void ScreenTable::runScript(const ScreenRow& row) {
    std::string screen = row.label ? row.label : "frame " + std::to_string(row.frame);
    // The stops on entry may be split by "|" between two "stops" steps.
    std::vector<std::vector<const char*>> stopGroups(1);
    for (const char* n : row.stopsOnEntry) {
        if (std::strcmp(n, "|") == 0)
            stopGroups.emplace_back();
        else
            stopGroups.back().push_back(n);
    }
    size_t nextStops = 0;
    std::vector<std::string> setups = words(row.setup);
    size_t nextSetup = 0;
    for (const std::string& step : words(row.steps)) {
        if (step == "halt") {
            m_root.stop();
        } else if (step == "bind") {
            bindScreen(screen);
        } else if (step == "narration" && row.narration) {
            m_root.channels().play(row.narration->channel, row.narration->symbol, 1.0);
        } else if (step == "background" && row.background) {
            m_root.channels().play(row.background->channel, row.background->symbol,
                                   row.background->volume);
        } else if (step == "stops") {
            if (nextStops < stopGroups.size()) runStops(stopGroups[nextStops++]);
        } else if (step == "setup") {
            if (nextSetup < setups.size()) m_root.callOperation(setups[nextSetup++]);
        }
        if (m_root.runtime().closing()) return;
    }
}

void ScreenTable::runButton(const ButtonRow& row) {
    runStops(row.before);
    switch (row.move.kind) {
        case Move::Kind::GoTo: m_root.moveTo(row.move.target); break;
        case Move::Kind::PlayFrom: m_root.moveTo(row.move.target, MainMC::Playhead::Plays); break;
        case Move::Kind::Call: m_root.callOperation(row.move.operation); break;
        case Move::Kind::None: break;
    }
    if (m_root.runtime().closing()) return;
    runStops(row.after);
}

std::vector<std::string> ScreenTable::check() const {
    std::vector<std::string> faults;
    const rt::Timeline& tl = m_root.timeline();
    auto knownName = [&](const char* n) {
        return m_root.channels().known(n) || m_root.hasOperation(n) || std::strcmp(n, "|") == 0;
    };
    for (const Section& s : m_sections) {
        int last = 0;
        for (const ScreenRow& row : s.screens) {
            std::string where = std::string(s.name) + ", frame " + std::to_string(row.frame);
            if (row.frame <= last) faults.push_back(where + ": frames do not ascend.");
            last = row.frame;
            if (row.label) {
                auto labels = tl.labelsAt(row.frame);
                if (std::find(labels.begin(), labels.end(), row.label) == labels.end())
                    faults.push_back(where + ": the timeline has no label \"" + row.label +
                                     "\" on this frame.");
            }
            for (const char* n : row.stopsOnEntry)
                if (!knownName(n))
                    faults.push_back(where + ": stops \"" + n +
                                     "\", which is neither a channel field nor an operation.");
            for (const std::string& op : words(row.setup))
                if (!m_root.hasOperation(op))
                    faults.push_back(where + ": no operation \"" + op + "\".");
        }
        for (const ButtonRow& row : s.buttons) {
            std::string where = std::string(s.name) + ", " + row.screen + " " + row.button;
            int frame = frameOfScreen(row.screen);
            if (frame == 0) {
                faults.push_back(where + ": no screen \"" + row.screen + "\".");
                continue;
            }
            auto names = m_root.library().namesOnRootFrame(frame);
            if (std::find(names.begin(), names.end(), row.button) == names.end())
                faults.push_back(where + ": no object \"" + row.button + "\" on frame " +
                                 std::to_string(frame) + ".");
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
    return faults;
}

}  // namespace lesson
