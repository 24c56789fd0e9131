#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/MainMC.h"
#include "platform/assets/Library.h"
#include "platform/net/Http.h"
#include "platform/runtime/Runtime.h"

namespace lesson {

// What a run of the lesson is given by whoever starts it (the window, the driver, the
// tests): the machine's clock and services, and the back ends it talks through.
struct Backends {
    rt::ClockSource& clock;
    rt::Host& host;
    rt::Random& random;
    // Makes the run's HTTP client for its player (so that it can trace there); none: no
    // request leaves the lesson.
    std::function<std::unique_ptr<rt::HttpClient>(rt::Context&)> net{};
    rt::Picker* picker = nullptr;  // none: no picker opens
    // Makes a stream of the video screen, for the run's player.
    std::function<std::shared_ptr<rt::VideoStream>(rt::Context&)> videoStreams{};
    rt::Clipboard* clipboard = nullptr;  // none: copy and paste stay inside the fields
};

// Everything one run of the lesson needs, put together: the editor content, the sounds,
// the player and the root screen. The window and the driver both start the lesson here.
class Lesson {
public:
    // Throws std::invalid_argument when `backends` says nothing of video streams.
    Lesson(Backends backends, std::string assetsDir, Settings settings = {});
    ~Lesson();

    // Checks the tables and the content (throws std::runtime_error listing every
    // fault), then shows frame 1 and starts playing.
    void start();

    rt::Runtime& runtime() { return *m_runtime; }
    MainMC& root() { return *m_root; }
    const rt::Library& library() const { return m_library; }

    // Where the assets are: the folder "assets" beside the executable.
    static std::string defaultAssetsDir();

    static constexpr int kRootFrames = 6680;

private:
    rt::Library m_library;
    std::unique_ptr<rt::SoundLibrary> m_sounds;
    std::unique_ptr<rt::Runtime> m_runtime;
    std::unique_ptr<rt::HttpClient> m_net;  // reached through runtime().net()
    std::shared_ptr<MainMC> m_root;
};

}  // namespace lesson
