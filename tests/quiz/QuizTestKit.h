#pragma once

// What the quiz tests share: a session on the virtual clock, the engines, the right card.
#include <memory>
#include <string>
#include <vector>

#include "app/MainMC.h"
#include "quiz/Quizzes.h"
#include "tests/QtApp.h"
#include "tools/driver/Session.h"

namespace quiztest {

inline std::unique_ptr<driver::Session> session(uint64_t seed = 1) {
    ensureQtApp();
    driver::Session::Options o;
    o.seed = seed;
    return std::make_unique<driver::Session>(o);
}

inline lesson::quiz::QuizEngine& engine(driver::Session& s, const std::string& prefix) {
    return s.root().part<lesson::quiz::Quizzes>().engine(prefix);
}

// The card (1 to 5) that shows the current question's right option.
inline int rightCard(const lesson::quiz::QuizEngine& q) {
    const auto& record = *q.tempSoal().at(q.noSoal());
    for (size_t i = 0; i < q.tempJawaban().size(); ++i)
        if (q.tempJawaban()[i] == record[1]) return static_cast<int>(i) + 1;
    return 0;
}
inline int wrongCard(const lesson::quiz::QuizEngine& q) {
    return rightCard(q) % 5 + 1;
}

inline void tapCard(driver::Session& s, int n) {
    s.command("tap jawaban_" + std::to_string(n));
}

// Answers the current question and waits out the hold.
inline void answer(driver::Session& s, const std::string& prefix, bool right) {
    auto& q = engine(s, prefix);
    tapCard(s, right ? rightCard(q) : wrongCard(q));
    s.command("tick 61");
}

inline std::vector<std::string> logs(const driver::Session& s) {
    std::vector<std::string> out;
    for (auto& e : s.eventsOf("log")) out.push_back(e["text"].get<std::string>());
    return out;
}

// The result badges on the root, lowest first.
inline std::vector<lesson::quiz::HasilBadge*> badges(driver::Session& s) {
    std::vector<lesson::quiz::HasilBadge*> out;
    for (auto& c : s.root().children())
        if (auto* b = dynamic_cast<lesson::quiz::HasilBadge*>(c.get())) out.push_back(b);
    return out;
}

inline std::string text(driver::Session& s, const std::string& name) {
    auto* t = dynamic_cast<rt::TextField*>(s.find(name));
    return t ? t->textUtf8() : "<none>";
}

inline bool visible(driver::Session& s, const std::string& name) {
    auto* o = s.root().obj(name);
    return o && o->visible;
}

}  // namespace quiztest
