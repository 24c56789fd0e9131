/*
 * Puts one run of the lesson together, checks it and starts it, and takes it down again in a fixed
 * order. The constructor loads the content, builds the player on it, then makes the root and
 * installs the sections into it. Nothing plays until start() has found no fault in the tables, the
 * frame scripts or the content.
 */
#include "app/Lesson.h"

#include <QCoreApplication>
#include <stdexcept>

#include "app/Sections.h"

namespace lesson {

Lesson::Lesson(Backends backends, std::string assetsDir, Settings settings) {
    if (!backends.videoStreams) throw std::invalid_argument("the lesson needs video streams");
    // Loaded before the player is made, because the player takes its stage size from the library.
    m_library.load(assetsDir);
    m_sounds = std::make_unique<rt::SoundLibrary>(assetsDir + "/sounds");
    m_runtime =
        std::make_unique<rt::Runtime>(backends.clock, backends.host, *m_sounds, backends.random,
                                      m_library.stageWidth(), m_library.stageHeight());
    m_runtime->setLibrary(&m_library);
    m_library.setContext(m_runtime.get());
    m_runtime->setPicker(backends.picker);
    // The factory captures a plain pointer to the player, so it must not be called once the player
    // has gone.
    m_runtime->setVideoStreams(
        [make = std::move(backends.videoStreams), rt = m_runtime.get()] { return make(*rt); });
    m_runtime->setClipboard(backends.clipboard);
    if (backends.net) m_net = backends.net(*m_runtime);
    m_runtime->setNet(m_net.get());
    m_root = std::make_shared<MainMC>(*m_runtime, m_library, std::move(settings));
    m_root->setContext(m_runtime.get());
    m_root->setTimeline(m_library.rootTimeline(kRootFrames));
    installSections(*m_root);
}

Lesson::~Lesson() {
    // No reply reaches the lesson once it is being taken down; the root goes before the
    // player that its objects report to.
    m_runtime->setNet(nullptr);
    m_net.reset();
    m_root.reset();
    m_runtime.reset();
}

void Lesson::start() {
    // The faults of all three checks are gathered before throwing, so one failed start lists them
    // together.
    auto faults = m_root->screens().check();
    for (auto& f : unscriptedFrames(*m_root)) faults.push_back(f);
    for (auto& f : m_library.check()) faults.push_back(f);
    if (!faults.empty()) {
        std::string all = "The lesson's tables and content have faults:";
        for (auto& f : faults) all += "\n  " + f;
        throw std::runtime_error(all);
    }
    m_runtime->start(m_root);
}

std::string Lesson::defaultAssetsDir() {
    return QCoreApplication::applicationDirPath().toStdString() + "/assets";
}

}  // namespace lesson
