#pragma once

#include <memory>
#include <string>
#include <vector>

#include "quiz/Banks.h"
#include "quiz/QuizEngine.h"

namespace lesson {
class MainMC;
}

namespace lesson::quiz {

// The root's part for the quizzes: the question banks and the four engines.
class Quizzes {
public:
    explicit Quizzes(MainMC& root);
    // The engines hold references to the banks: they stay where they are made.
    Quizzes(const Quizzes&) = delete;
    Quizzes& operator=(const Quizzes&) = delete;
    Quizzes(Quizzes&&) = delete;
    Quizzes& operator=(Quizzes&&) = delete;

    // The engine of an instance, by prefix ("bi_", "kuis_", "kuis1_", "kuis2_").
    QuizEngine& engine(const std::string& prefix);
    const std::vector<std::unique_ptr<QuizEngine>>& engines() const { return m_engines; }
    const Banks& banks() const { return m_banks; }

private:
    Banks m_banks;
    std::vector<std::unique_ptr<QuizEngine>> m_engines;
};

}  // namespace lesson::quiz
