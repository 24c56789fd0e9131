/*
 * Drives a lesson from text lines and records what it does as JSON events. The constructor builds
 * the lesson on headless back ends and makes the session its trace sink; `run` then feeds lines to
 * `command`, which moves the virtual clock, sends pointer and key input, or calls a registered
 * command. Objects are named through `find`, and pointer commands aim at the middle of their
 * bounds. Failures become error events in the same trace, so a script carries on after them.
 */
#include "tools/driver/Session.h"

#include <QImage>
#include <iostream>
#include <sstream>

#include "platform/display/Widgets.h"
#include "platform/headless/VirtualVideoStream.h"
#include "platform/net/CurlHttpClient.h"
#include "platform/render/Renderer.h"
#include "tools/driver/NetCommands.h"
#include "tools/driver/PickerCommands.h"

namespace driver {

using nlohmann::json;

// Works in one pass, so a doubled backslash followed by n gives a backslash and an n, not a
// newline. A backslash at the very end is copied as it is.
std::string unescape(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size()) {
            char n = s[++i];
            if (n == 'n')
                out += '\n';
            else if (n == 't')
                out += '\t';
            else if (n == '\\')
                out += '\\';
            else {
                // An unknown escape keeps its backslash: `\d` stays `\d`. A path with `\n` or `\t`
                // in it needs the backslash doubled.
                out += '\\';
                out += n;
            }
        } else {
            out += s[i];
        }
    }
    return out;
}

// A word added twice keeps the later command. Built-in words are matched first in `command`, so a
// command added under one of those names is not reached.
void Session::addCommand(const std::string& word, Command c) {
    m_commands[word] = std::move(c);
}

lesson::Backends headlessBackends(rt::ClockSource& clock, rt::Host& host, rt::Random& random,
                                  const std::string& caFile) {
    lesson::Backends b{clock, host, random};
    // Captures `caFile` by value because the lambda runs after this function has returned.
    b.net = [caFile](rt::Context& ctx) {
        return rt::tracedClient(ctx, rt::CurlHttpClient::Config{caFile});
    };
    b.videoStreams = [](rt::Context& ctx) { return std::make_shared<rt::VirtualVideoStream>(ctx); };
    return b;
}

// The seed is read from `m_options`, since `options` has already been moved from; this relies on
// `m_options` being declared before `m_random`. The clock, host, random source and picker are
// declared before `m_lesson` too, so they outlive it.
Session::Session(Options options) : m_options(std::move(options)), m_random(m_options.seed) {
    addNetCommands(*this);
    installPickerCommands(*this);
    std::string assets =
        m_options.assetsDir.empty() ? lesson::Lesson::defaultAssetsDir() : m_options.assetsDir;
    lesson::Backends backends =
        headlessBackends(m_clock, m_host, m_random, m_options.settings.caFile);
    backends.picker = &m_picker;
    m_lesson = std::make_unique<lesson::Lesson>(std::move(backends), assets, m_options.settings);
    // The sink is set before `start`, so that events traced while the lesson starts are recorded
    // as well.
    runtime().setTrace(this);
    runtime().setTraceTicks(m_options.traceTicks);
    m_lesson->start();
}

// `m_events` is declared after `m_lesson` and so is destroyed before it. Detaching the sink keeps
// an event traced during the lesson's teardown from reaching a vector that is already gone.
Session::~Session() {
    if (m_lesson) runtime().setTrace(nullptr);
}

// Keeps the event, then prints it on a single line and flushes, so that a program reading the
// output through a pipe sees it at once.
void Session::event(const json& e) {
    m_events.push_back(e);
    // A text that is not UTF-8 (a server's raw reply, a parser's message quoting it) is
    // written with U+FFFD for each byte that is not, so that the line stays JSON.
    if (m_options.out)
        (*m_options.out) << e.dump(-1, ' ', false, json::error_handler_t::replace) << "\n"
                         << std::flush;
}

std::vector<json> Session::eventsOf(const std::string& ev) const {
    std::vector<json> out;
    for (auto& e : m_events)
        if (e.value("ev", "") == ev) out.push_back(e);
    return out;
}

void Session::error(const std::string& text) {
    runtime().trace({{"ev", "error"}, {"text", text}});
}

rt::DisplayObject* Session::find(const std::string& name) const {
    auto& root = m_lesson->root();
    // "mainMC.loginMC.name" skips the leading "mainMC", then goes down one child per part.
    // Visibility plays no role here, so a path can also name a hidden object.
    if (name.find('.') != std::string::npos) {
        rt::DisplayObject* o = &root;
        std::istringstream parts(name);
        for (std::string part; std::getline(parts, part, '.');) {
            if (part == "mainMC" && o == &root) continue;
            o = o->childByName(part);
            if (!o) return nullptr;
        }
        return o;
    }
    if (name == "mainMC") return &root;
    // The topmost visible object of that name, looking on the whole stage (the kit puts
    // its popup above the root).
    std::function<rt::DisplayObject*(rt::DisplayObject&)> walk =
        [&](rt::DisplayObject& o) -> rt::DisplayObject* {
        // Goes from the last child to the first, and searches a child's whole subtree before the
        // sibling beneath it. A hidden object is skipped together with its descendants.
        for (auto it = o.children().rbegin(); it != o.children().rend(); ++it) {
            auto& c = **it;
            if (!c.visible) continue;
            if (c.name == name) return &c;
            if (auto* d = walk(c)) return d;
        }
        return nullptr;
    };
    // The fallback runs only when no visible object has the name. An object it yields still goes
    // through the checks in `tapObject`, which can then say why the tap is refused.
    if (auto* o = walk(m_lesson->runtime().stage())) return o;
    return root.findByName(name);
}

rt::Point Session::centreOf(const rt::DisplayObject& o) const {
    rt::Rect b = o.getBounds(nullptr);
    // An object without valid bounds has no middle, so its own origin is used, in stage
    // coordinates. Otherwise x 100 and width 40 give 120.
    if (!b.valid) {
        auto p = o.localToGlobal({0, 0});
        return p;
    }
    return {b.x + b.w / 2, b.y + b.h / 2};
}

void Session::tapObject(const std::string& name) {
    rt::DisplayObject* o = find(name);
    if (!o) return error("tap " + name + ": no such object on the stage");
    if (!o->onStage()) return error("tap " + name + ": not on the stage");
    // The parents are checked too, because an object whose own flag is set is still unseen inside
    // a hidden parent.
    for (auto* a = o; a; a = a->parent())
        if (!a->visible) return error("tap " + name + ": not visible");
    rt::Point c = centreOf(*o);
    // `hit` records what lies under the point, which may be another object covering the named one.
    // The tap is traced before the pointer events, so that what they cause comes after it in the
    // trace.
    rt::DisplayObject* hit = runtime().hitTest(c.x, c.y);
    json e = {{"ev", "tap"}, {"name", name}, {"x", c.x}, {"y", c.y}, {"hit", hit->path()}};
    runtime().trace(e);
    runtime().pointerMove(c.x, c.y);
    runtime().pointerDown(c.x, c.y);
    runtime().pointerUp(c.x, c.y);
}

json Session::state() {
    auto& root = m_lesson->root();
    json objects = json::object();
    std::function<void(rt::DisplayObject&)> walk = [&](rt::DisplayObject& o) {
        for (auto& c : o.children()) {
            // Only an unnamed object without children is dropped here. An unnamed container is
            // left out of the result but still walked, so its named descendants appear.
            if (c->name.empty() && c->children().empty()) continue;
            // This is the object's own flag: a child of a hidden parent can still show true.
            // Unlike the walk in `find`, this one also goes into hidden objects.
            json j = {{"visible", c->visible}};
            switch (c->kind()) {
                case rt::DisplayObject::Kind::Button:
                    j["kind"] = "button";
                    break;
                case rt::DisplayObject::Kind::Clip:
                    j["kind"] = "clip";
                    j["frame"] = static_cast<rt::Clip&>(*c).currentFrame();
                    break;
                case rt::DisplayObject::Kind::Text:
                    j["kind"] = "text";
                    j["text"] = static_cast<rt::TextField&>(*c).textUtf8();
                    break;
                case rt::DisplayObject::Kind::Bitmap:
                    j["kind"] = "bitmap";
                    break;
                case rt::DisplayObject::Kind::Video:
                    j["kind"] = "video";
                    break;
                case rt::DisplayObject::Kind::Shape:
                    j["kind"] = "shape";
                    break;
                default:
                    j["kind"] = "sprite";
                    break;
            }
            // `mouseEnabled` and `alpha` are written only when they differ from true and 1, so a
            // missing key means the default.
            if (!c->mouseEnabled) j["mouseEnabled"] = false;
            if (c->alpha != 1) j["alpha"] = c->alpha;
            if (!c->name.empty()) objects[c->path()] = j;
            walk(*c);
        }
    };
    walk(runtime().stage());
    json s = {{"ev", "state"},
              {"frame", root.currentFrame()},
              {"label", root.currentLabel()},
              {"playing", root.isPlaying()},
              {"fields", root.stateJson()},
              {"channels", root.channels().snapshot()},
              {"objects", objects}};
    return s;
}

// Stops at the end of the input or at `quit`, the only command that returns false. Once the app
// has closed, later commands are still read and answered with an error event.
void Session::run(std::istream& in) {
    for (std::string line; std::getline(in, line);)
        if (!command(line)) break;
}

bool Session::command(const std::string& rawLine) {
    std::string line = rawLine;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    size_t start = line.find_first_not_of(' ');
    if (start == std::string::npos || line[start] == '#') return true;
    line = line.substr(start);
    std::istringstream in(line);
    std::string word;
    in >> word;
    std::vector<std::string> args;
    for (std::string a; in >> a;) args.push_back(a);
    // For `type nameTF  Budi S`, rest(1) is "Budi S" and rest(0) the text from "nameTF" on. Spaces
    // inside the text survive, which joining `args` would lose. Skipping more words than there are
    // gives an empty string.
    auto rest = [&](size_t skip) {
        // The text after the first `skip` words of the arguments.
        size_t pos = line.find(word) + word.size();
        for (size_t i = 0; i < skip; ++i) {
            pos = line.find_first_not_of(' ', pos);
            pos = line.find(' ', pos);
            if (pos == std::string::npos) return std::string();
        }
        pos = line.find_first_not_of(' ', pos);
        return pos == std::string::npos ? std::string() : line.substr(pos);
    };
    auto number = [&](size_t i, double dflt) {
        return i < args.size() ? std::stod(args[i]) : dflt;
    };
    if (word == "quit") return false;
    // Handled before the closing check, so the state can still be read after the app has closed.
    if (word == "state") {
        runtime().trace(state());
        return true;
    }
    if (runtime().closing()) {
        error(word + ": the app has closed");
        return true;
    }
    // A missing argument (`args.at`), a malformed number (std::stod, std::stoi) or an exception
    // from an added command ends up as an error event, and the session goes on.
    try {
        // Replies that have arrived meanwhile are delivered before time moves on.
        if (word == "tick" || word == "wait") processPendingEvents();
        if (word == "tick") {
            int64_t n = static_cast<int64_t>(number(0, 1));
            // Computed from the total tick count, so rounding does not add up: at a rate of 24,
            // tick 3 falls on 125000 microseconds, while three steps of 41666 would give 124998.
            int64_t target = (runtime().ticks() + n) * 1000000 / rt::Runtime::kFrameRate;
            runtime().advanceTo(target);
        } else if (word == "wait") {
            // The argument is in milliseconds and may have a fraction: `wait 1.5` advances 1500
            // microseconds.
            runtime().advanceTo(runtime().nowUs() + static_cast<int64_t>(number(0, 0) * 1000));
        } else if (word == "tap") {
            tapObject(args.at(0));
        } else if (word == "over" || word == "out") {
            rt::DisplayObject* o = find(args.at(0));
            if (!o) {
                error(word + " " + args[0] + ": no such object on the stage");
            } else if (word == "over") {
                rt::Point c = centreOf(*o);
                runtime().pointerMove(c.x, c.y);
            } else {
                // The named object only has to exist; the pointer goes to the same point, left of
                // and above the origin, whichever it is.
                runtime().pointerMove(-10, -10);
            }
        } else if (word == "down") {
            runtime().pointerDown(number(0, 0), number(1, 0));
        } else if (word == "move") {
            runtime().pointerMove(number(0, 0), number(1, 0));
        } else if (word == "up") {
            runtime().pointerUp(number(0, 0), number(1, 0));
        } else if (word == "tapxy") {
            runtime().pointerMove(number(0, 0), number(1, 0));
            runtime().pointerDown(number(0, 0), number(1, 0));
            runtime().pointerUp(number(0, 0), number(1, 0));
        } else if (word == "wheel") {
            rt::DisplayObject* o = find(args.at(0));
            if (!o) {
                error("wheel " + args[0] + ": no such object on the stage");
            } else {
                rt::Point c = centreOf(*o);
                runtime().pointerMove(c.x, c.y);
                runtime().wheel(c.x, c.y, rt::clampedWheel(number(1, 0)));
            }
        } else if (word == "type") {
            auto* tf = dynamic_cast<rt::TextField*>(find(args.at(0)));
            if (!tf) {
                error("type " + args[0] + ": no text field of that name");
            } else if (!tf->editable()) {
                error("type " + args[0] + ": the field is not editable");
            } else {
                // Tapping comes first, as a user would do it. If the tap is refused or lands
                // elsewhere, the focus is set directly. A field already in focus gets no new
                // pointer events.
                if (runtime().focus() != tf) tapObject(args[0]);
                if (runtime().focus() != tf) runtime().setFocus(tf);
                runtime().textInput(QString::fromStdString(unescape(rest(1))));
            }
        } else if (word == "key") {
            // clang-format off
            static const std::map<std::string, rt::KeyInput::Key> keys = {
                {"left", rt::KeyInput::Key::Left}, {"right", rt::KeyInput::Key::Right},
                {"up", rt::KeyInput::Key::Up}, {"down", rt::KeyInput::Key::Down},
                {"home", rt::KeyInput::Key::Home}, {"end", rt::KeyInput::Key::End},
                {"backspace", rt::KeyInput::Key::Backspace},
                {"delete", rt::KeyInput::Key::Delete}, {"enter", rt::KeyInput::Key::Enter},
                {"tab", rt::KeyInput::Key::Tab}, {"selectall", rt::KeyInput::Key::SelectAll},
                {"copy", rt::KeyInput::Key::Copy}, {"cut", rt::KeyInput::Key::Cut},
                {"paste", rt::KeyInput::Key::Paste}};
            // clang-format on
            auto it = keys.find(args.at(0));
            if (it == keys.end()) {
                error("key " + args[0] + ": unknown key");
            } else {
                rt::KeyInput k;
                k.key = it->second;
                k.shift = args.size() > 1 && args[1] == "shift";
                runtime().key(k);
            }
        } else if (word == "shot") {
            rt::Renderer r;
            // The file name is a single word, and its suffix tells QImage which format to write.
            QImage img = r.renderImage(runtime().stage(), false);
            if (!img.save(QString::fromStdString(args.at(0))))
                error("shot " + args[0] + ": cannot write the file");
            else
                runtime().trace({{"ev", "shot"}, {"file", args[0]}});
        } else if (word == "goto" || word == "play") {
            std::string target = args.at(0);
            // Digits alone mean a frame number: `goto 12` is frame 12, while `goto 12a` looks for
            // a label.
            bool isNumber =
                !target.empty() && target.find_first_not_of("0123456789") == std::string::npos;
            rt::FrameRef f = isNumber ? rt::FrameRef(std::stoi(target)) : rt::FrameRef(target);
            if (word == "goto")
                root().gotoAndStop(f);
            else
                root().gotoAndPlay(f);
        } else if (word == "resize") {
            runtime().stage().setWindowSize(number(0, 1280), number(1, 720));
        } else if (auto it = m_commands.find(word); it != m_commands.end()) {
            it->second(*this, args, rest(0));
        } else {
            error("unknown command \"" + word + "\"");
        }
    } catch (const std::exception& e) {
        error(word + ": " + e.what());
    }
    return true;
}

}  // namespace driver
