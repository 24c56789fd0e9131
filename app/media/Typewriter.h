#pragma once

#include <QString>
#include <memory>

#include "platform/display/Widgets.h"
#include "platform/time/Scheduler.h"

namespace lesson {

class MainMC;

// The typewriter of "pengertian1", kept in `root.part<Typewriter>()`: the page's text field
// `txt_running` is emptied when the page is shown, and 3 s later the sentence is typed into
// it, one 16-bit unit every 55 ms. The sentence is lesson content: the text of the library
// symbol `teksTypewriter`.
class Typewriter {
public:
    explicit Typewriter(MainMC& root) : m_root(root) {}
    Typewriter(const Typewriter&) = delete;
    Typewriter& operator=(const Typewriter&) = delete;
    Typewriter(Typewriter&&) = delete;
    Typewriter& operator=(Typewriter&&) = delete;

    QString teksTypewriter;   // the sentence, set on each entry
    int indexTypewriter = 0;  // units typed so far, also the place of the next one
    std::shared_ptr<rt::Timer> timerDelayTypewriter;  // one-shot; none before the first entry
    std::shared_ptr<rt::Timer> timerTypewriter;       // repeating; none before the first entry

    // The first step of the "pengertian1" script.
    void setupTypewriter();
    void mulaiTypewriter();
    void jalankanTypewriter();
    // Stops both timers; what was typed stays in the field.
    void cleanupTypewriter();

    static constexpr double kDelayMs = 3000;
    static constexpr double kStepMs = 55;
    static constexpr const char* kSentenceSymbol = "teksTypewriter";
    static constexpr const char* kField = "txt_running";

private:
    rt::TextField* field() const;
    QString sentence() const;

    MainMC& m_root;
    rt::Binding m_delayBinding;   // "mulaiTypewriter" on the delay timer
    rt::Binding m_typingBinding;  // "jalankanTypewriter" on the typing timer
};

}  // namespace lesson
