/*
 * Types a library sentence into a text field one character at a time. A delay timer leads to a
 * stepping timer, whose handler appends characters until the text runs out; each handler stops and
 * unbinds its own timer when done. The field is looked up anew at each use and may be null.
 */
#include "app/media/Typewriter.h"

#include "app/MainMC.h"

namespace lesson {

rt::TextField* Typewriter::field() const {
    return m_root.objAs<rt::TextField>(kField);
}

QString Typewriter::sentence() const {
    // Without the symbol, or if it is no text field, the sentence is empty and the first step ends
    // the typing.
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
    m_root.bindInto(m_delayBinding, *timerDelayTypewriter, rt::ev::timerComplete, "mulaiTypewriter",
                    [this](rt::Event&) { mulaiTypewriter(); });
    m_root.bindInto(m_typingBinding, *timerTypewriter, rt::ev::timer, "jalankanTypewriter",
                    [this](rt::Event&) { jalankanTypewriter(); });
    timerDelayTypewriter->start();
}

void Typewriter::mulaiTypewriter() {
    // Held here, as the handler runs from inside this timer while it unbinds itself.
    auto delay = timerDelayTypewriter;
    delay->stop();
    m_delayBinding.release();
    if (field()) timerTypewriter->start();
}

void Typewriter::jalankanTypewriter() {
    auto typing = timerTypewriter;
    auto* f = field();
    // A sentence of 3 characters takes 3 steps; the fourth, or a step that finds no field, ends
    // the typing.
    if (f && indexTypewriter < teksTypewriter.size()) {
        f->appendText(QString(teksTypewriter.at(indexTypewriter)));
        ++indexTypewriter;
        return;
    }
    typing->stop();
    m_typingBinding.release();
}

void Typewriter::cleanupTypewriter() {
    if (timerDelayTypewriter) {
        timerDelayTypewriter->stop();
        m_delayBinding.release();
    }
    if (timerTypewriter) {
        timerTypewriter->stop();
        m_typingBinding.release();
    }
}

}  // namespace lesson
