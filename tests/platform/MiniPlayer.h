#pragma once

#include <gtest/gtest.h>
#include <sndfile.h>

#include <QTemporaryDir>
#include <cmath>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/Clip.h"
#include "platform/headless/RecordingHost.h"
#include "platform/headless/VirtualClock.h"
#include "platform/runtime/Runtime.h"
#include "tests/QtApp.h"

// A small player for the platform tests: a timeline made in the test, sounds of chosen
// lengths written as real files, the virtual clock and a trace of what happened.
class MiniPlayer : public rt::TraceSink {
public:
    explicit MiniPlayer(std::map<std::string, double> soundSeconds = {{"a", 1.0}, {"b", 2.0}}) {
        ensureQtApp();
        for (auto& [symbol, seconds] : soundSeconds) writeTone(symbol, seconds);
        sounds = std::make_unique<rt::SoundLibrary>(dir.path().toStdString());
        runtime = std::make_unique<rt::Runtime>(clock, host, *sounds, random);
        runtime->setTrace(this);
    }
    ~MiniPlayer() override {
        runtime->setTrace(nullptr);
        root.reset();
        runtime.reset();
    }

    // A root clip of `frames` frames with `labels` and editor objects.
    std::shared_ptr<rt::Clip> makeRoot(int frames, std::multimap<int, std::string> labels,
                                       std::vector<rt::Placement> placements = {}) {
        auto t = std::make_shared<rt::Timeline>();
        t->totalFrames = frames;
        t->labels = std::move(labels);
        t->placements = std::move(placements);
        root = std::make_shared<rt::Clip>(t);
        root->name = "root";
        return root;
    }
    void start() { runtime->start(root); }
    void ticks(int n) {
        runtime->advanceTo((runtime->ticks() + n) * 1000000 / rt::Runtime::kFrameRate);
    }
    void waitMs(double ms) { runtime->advanceTo(runtime->nowUs() + int64_t(ms * 1000)); }
    void tapAt(double x, double y) {
        runtime->pointerDown(x, y);
        runtime->pointerUp(x, y);
    }

    // Binds through this player and keeps the binding for the player's whole life; false
    // when the name was bound for that type already.
    bool bind(rt::EventDispatcher& o, const std::string& type, const std::string& handler,
              rt::Handler fn) {
        rt::Binding b = o.bind(*runtime, type, handler, std::move(fn));
        if (!b) return false;
        kept.push_back(std::move(b));
        return true;
    }
    // Releases what `bind` kept under that name on `o`; false when nothing is bound so.
    bool unbind(rt::EventDispatcher& o, const std::string& type, const std::string& handler) {
        for (auto& b : kept)
            if (b.target() == &o && b.type() == type && b.handler() == handler) {
                b.release();
                return true;
            }
        return false;
    }

    void event(const nlohmann::json& e) override { events.push_back(e); }
    std::vector<std::string> kinds(const std::string& ev, const char* field) const {
        std::vector<std::string> out;
        for (auto& e : events)
            if (e.value("ev", "") == ev) out.push_back(e.value(field, nlohmann::json()).dump());
        return out;
    }

    static rt::Placement placement(const std::string& name, int from, int to,
                                   std::function<rt::ObjPtr()> make) {
        rt::Placement p;
        p.name = name;
        p.from = from;
        p.to = to;
        p.make = std::move(make);
        return p;
    }
    // A 100 x 50 button at (x, y).
    static std::function<rt::ObjPtr()> buttonAt(double x, double y) {
        return [x, y] {
            auto b = std::make_shared<rt::Button>();
            b->graphics().beginFill(0x336699);
            b->graphics().drawRect(0, 0, 100, 50);
            b->graphics().endFill();
            b->x = x;
            b->y = y;
            return b;
        };
    }

    QTemporaryDir dir;
    rt::VirtualClock clock;
    rt::RecordingHost host;
    rt::SeededRandom random{7};
    std::unique_ptr<rt::SoundLibrary> sounds;
    std::unique_ptr<rt::Runtime> runtime;
    std::shared_ptr<rt::Clip> root;
    std::vector<nlohmann::json> events;
    std::deque<rt::Binding> kept;  // what bind() made

private:
    void writeTone(const std::string& symbol, double seconds) {
        SF_INFO info{};
        info.samplerate = 8000;
        info.channels = 1;
        info.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
        std::string path = dir.path().toStdString() + "/" + symbol + ".flac";
        SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
        std::vector<short> samples(static_cast<size_t>(seconds * 8000));
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = static_cast<short>(3000 * std::sin(i * 0.2));
        sf_write_short(f, samples.data(), static_cast<sf_count_t>(samples.size()));
        sf_close(f);
    }
};

// A started player whose root holds one 100 x 50 button at (100, 100), and a record of the
// handlers that ran.
struct OneButtonTest : ::testing::Test {
    MiniPlayer p;
    rt::DisplayObject* button = nullptr;
    std::vector<std::string> ran;
    void SetUp() override {
        p.makeRoot(3, {}, {MiniPlayer::placement("btn", 1, 3, MiniPlayer::buttonAt(100, 100))});
        p.start();
        button = p.root->childByName("btn");
    }
    rt::Handler record(const std::string& what) {
        return [this, what](rt::Event&) { ran.push_back(what); };
    }
};
