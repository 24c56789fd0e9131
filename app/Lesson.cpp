#include "app/Lesson.h"

#include <QCoreApplication>
#include <stdexcept>

#include "app/Sections.h"
#include "platform/net/CurlHttpClient.h"

namespace lesson {

Lesson::Lesson(rt::ClockSource& clock, rt::Host& host, rt::Random& random,
               std::string assetsDir, Settings settings) {
    m_library.load(assetsDir);
    m_sounds = std::make_unique<rt::SoundLibrary>(assetsDir + "/sounds");
    m_runtime = std::make_unique<rt::Runtime>(clock, host, *m_sounds, random,
                                              m_library.stageWidth(), m_library.stageHeight());
    m_runtime->setLibrary(&m_library);
    auto net = std::make_unique<rt::CurlHttpClient>(rt::CurlHttpClient::Config{settings.caFile});
    net->setTrace([rt = m_runtime.get()](nlohmann::json e) { rt->trace(std::move(e)); });
    m_net = std::move(net);
    m_runtime->setNet(m_net.get());
    m_root = std::make_shared<MainMC>(*m_runtime, m_library, std::move(settings));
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
