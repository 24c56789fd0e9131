#pragma once

#include <QString>
#include <array>
#include <string>

#include "platform/display/Clip.h"

namespace lesson {
class MainMC;
}

namespace lesson::quiz {

// Removes spaces, tabs and line breaks at both ends; those inside stay.
QString trimIdentity(const QString& text);

// The learner identity form: one design, placed as `loginMCdiag` before the diagnostic
// quiz and as `loginMC` before the evaluation quizzes. Its own timeline: frame 1 idle, 10
// closed (the opening button), 12 open (four fields, start and close), 11 done.
class IdentityForm : public rt::Clip {
public:
    static constexpr const char* kSymbol = "formIdentitas";
    static constexpr int kIdle = 1;
    static constexpr int kClosed = 10;
    static constexpr int kDone = 11;
    static constexpr int kOpen = 12;

    explicit IdentityForm(MainMC& root);
    // Its buttons' handlers reach into it: it stays where it is made.
    IdentityForm(const IdentityForm&) = delete;
    IdentityForm& operator=(const IdentityForm&) = delete;
    IdentityForm(IdentityForm&&) = delete;
    IdentityForm& operator=(IdentityForm&&) = delete;

    void bukaFormIdentitas();
    void tutupFormIdentitas();
    void cleanupFormIdentitas();
    void mulaiKuisSiswa();

    // The screen that a complete start leads to, by the form's instance name.
    static const char* targetOf(const std::string& instance);

private:
    void bindButtons(int frame);
    // The binding of the form's button `button`.
    rt::Binding& binding(const char* button);

    MainMC& m_root;
    // One a button of the form, in the order of its table.
    std::array<rt::Binding, 3> m_buttons;
};

}  // namespace lesson::quiz
