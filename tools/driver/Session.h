#pragma once

#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/Lesson.h"
#include "platform/headless/RecordingHost.h"
#include "platform/headless/ScriptedPicker.h"
#include "platform/headless/VirtualClock.h"

namespace driver {

// Runs the real lesson on the virtual clock with no window, takes the driver's commands
// one line at a time and records (and optionally prints) the trace of JSON events. Its
// back ends are the headless ones: the virtual clock, a recording host, the pickers its
// commands answer, virtual-clock video streams, and the lesson's HTTPS client.
class Session : public rt::TraceSink {
public:
    struct Options {
        std::string assetsDir;        // empty: the assets beside the executable
        uint64_t seed = 1;            // the lesson's random source
        std::ostream* out = nullptr;  // where to print each event as it happens
        bool traceTicks = false;      // also trace the per-frame handlers
        lesson::Settings settings;
    };

    explicit Session(Options options);
    ~Session() override;

    // Runs one command line; returns false once the session is over (quit, or the app
    // closed and the command needs it open).
    bool command(const std::string& line);
    // Runs every line of `in`.
    void run(std::istream& in);

    // The trace so far.
    const std::vector<nlohmann::json>& events() const { return m_events; }
    void clearEvents() { m_events.clear(); }
    // Events of one kind ("frame", "play", ...), in order.
    std::vector<nlohmann::json> eventsOf(const std::string& ev) const;
    void event(const nlohmann::json& e) override;

    nlohmann::json state();
    lesson::Lesson& lesson() { return *m_lesson; }
    rt::Runtime& runtime() { return m_lesson->runtime(); }
    lesson::MainMC& root() { return m_lesson->root(); }
    rt::RecordingHost& host() { return m_host; }
    rt::VirtualClock& clock() { return m_clock; }
    // The pickers that the session's commands answer.
    rt::ScriptedPicker& picker() { return m_picker; }

    // The object a command names: a dotted path from the root ("loginMC.btnMulaiKuis")
    // or a bare instance name (the topmost visible object with that name).
    rt::DisplayObject* find(const std::string& name) const;

    // Commands beyond the built-in ones (network, pickers), for this session.
    using Command = std::function<void(Session&, const std::vector<std::string>& args,
                                       const std::string& rest)>;
    void addCommand(const std::string& word, Command c);

    void error(const std::string& text);

private:
    void tapObject(const std::string& name);
    rt::Point centreOf(const rt::DisplayObject& o) const;

    Options m_options;
    rt::VirtualClock m_clock;
    rt::RecordingHost m_host;
    rt::SeededRandom m_random;
    rt::ScriptedPicker m_picker;
    std::map<std::string, Command> m_commands;
    std::unique_ptr<lesson::Lesson> m_lesson;
    std::vector<nlohmann::json> m_events;
};

// The back ends of a lesson run without a window on `clock`: the lesson's HTTPS client
// (trusting `caFile` besides the system's, when given), virtual-clock video streams, and
// no picker.
lesson::Backends headlessBackends(rt::ClockSource& clock, rt::Host& host, rt::Random& random,
                                  const std::string& caFile = {});

// Reads "\n" and "\t" in a command's text.
std::string unescape(const std::string& s);

}  // namespace driver
