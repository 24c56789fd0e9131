#include "app/media/Typewriter.h"

#include "app/MainMC.h"

namespace lesson {

rt::TextField* Typewriter::field() const {
    return m_root.objAs<rt::TextField>(kField);
}

QString Typewriter::sentence() const {
    if (!m_root.library().hasSymbol(kSentenceSymbol)) return {};
    auto text = std::dynamic_pointer_cast<rt::TextField>(m_root.library().make(kSentenceSymbol));
    return text ? text->text() : QString();
}

void Typewriter::setupTypewriter() {
    teksTypewriter = sentence();
    indexTypewriter = 0;
    // The timers of an earlier entry go with their last reference, and with them anything
    // still pending on them.
    timerDelayTypewriter = std::make_shared<rt::Timer>(m_root.runtime(), kDelayMs, 1);
    timerDelayTypewriter->name = "timerDelayTypewriter";
    timerTypewriter = std::make_shared<rt::Timer>(m_root.runtime(), kStepMs, 0);
    timerTypewriter->name = "timerTypewriter";
    if (auto* f = field()) f->setText(QString());
    timerDelayTypewriter->bind(rt::ev::timerComplete, "mulaiTypewriter",
                               [this](rt::Event&) { mulaiTypewriter(); });
    timerTypewriter->bind(rt::ev::timer, "jalankanTypewriter",
                          [this](rt::Event&) { jalankanTypewriter(); });
    timerDelayTypewriter->start();
}

void Typewriter::mulaiTypewriter() {
    auto delay = timerDelayTypewriter;
    delay->stop();
    delay->unbind(rt::ev::timerComplete, "mulaiTypewriter");
    if (field()) timerTypewriter->start();
}

void Typewriter::jalankanTypewriter() {
    auto typing = timerTypewriter;
    auto* f = field();
    if (f && indexTypewriter < teksTypewriter.size()) {
        f->appendText(QString(teksTypewriter.at(indexTypewriter)));
        ++indexTypewriter;
        return;
    }
    typing->stop();
    typing->unbind(rt::ev::timer, "jalankanTypewriter");
}

void Typewriter::cleanupTypewriter() {
    if (timerDelayTypewriter) {
        timerDelayTypewriter->stop();
        timerDelayTypewriter->unbind(rt::ev::timerComplete, "mulaiTypewriter");
    }
    if (timerTypewriter) {
        timerTypewriter->stop();
        timerTypewriter->unbind(rt::ev::timer, "jalankanTypewriter");
    }
}

}  // namespace lesson
