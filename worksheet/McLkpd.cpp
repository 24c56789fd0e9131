#include "worksheet/McLkpd.h"

#include "platform/runtime/Runtime.h"
#include "worksheet/Compose.h"
#include "worksheet/Detail.h"
#include "worksheet/Gallery.h"

namespace worksheet {

McLkpd::McLkpd(lesson::Settings settings) : m_settings(std::move(settings)) {
    m_compose = std::make_unique<Compose>(*this);
    m_gallery = std::make_unique<Gallery>(*this);
    m_detail = std::make_unique<Detail>(*this);
    // Each frame's script first stops the clip on its own frame; no code of the clip plays
    // the timeline.
    addFrameScript(1, [this] {
        stop();
        m_compose->frameScript();
    });
    addFrameScript(2, [this] {
        stop();
        m_gallery->frameScript();
    });
    addFrameScript(3, [this] {
        stop();
        m_detail->frameScript();
    });
}

McLkpd::~McLkpd() = default;

void McLkpd::log(const std::string& line) {
    if (auto* r = rt::Runtime::current()) r->log(line);
}

}  // namespace worksheet
