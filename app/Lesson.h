#pragma once

#include <memory>
#include <string>

#include "app/MainMC.h"
#include "platform/assets/Library.h"
#include "platform/net/Http.h"
#include "platform/runtime/Runtime.h"

namespace lesson {

// Everything one run of the lesson needs, put together: the editor content, the sounds,
// the player and the root screen. The window and the driver both start the lesson here.
class Lesson {
public:
    Lesson(rt::ClockSource& clock, rt::Host& host, rt::Random& random, std::string assetsDir,
           Settings settings = {});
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
