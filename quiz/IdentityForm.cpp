/*
 * Runs the identity form as a small state machine on its own timeline: frame scripts stop the clip
 * and bind that frame's buttons, and the button handlers release bindings and jump to another
 * frame. A complete start copies the trimmed fields into the root, resets the evaluation scores
 * and moves the root to a screen chosen by the form's instance name.
 */
#include "quiz/IdentityForm.h"

#include <stdexcept>

#include "app/MainMC.h"
#include "platform/core/WhiteSpace.h"

namespace lesson::quiz {

namespace {
// The form's buttons: on which of its frames, bound to which handler.
struct FormButton {
    int frame;
    const char* button;
    const char* handler;
    void (IdentityForm::*run)();
};
// A row's position here is also the index of its binding in m_buttons, so a new row needs a larger
// array there as well.
const FormButton kButtons[] = {
    {IdentityForm::kClosed, "loginBtn", "bukaFormIdentitas", &IdentityForm::bukaFormIdentitas},
    {IdentityForm::kOpen, "btnMulaiKuis", "mulaiKuisSiswa", &IdentityForm::mulaiKuisSiswa},
    {IdentityForm::kOpen, "closeBtn", "tutupFormIdentitas", &IdentityForm::tutupFormIdentitas},
};

// The two forms differ only in where a complete start leads.
struct FormTarget {
    const char* instance;
    const char* target;
};
constexpr FormTarget kTargets[] = {
    {"loginMCdiag", "quiz_diagnostik"},
    {"loginMC", "kuis4"},
};

// The identity fields in the order of the form: NIS, name, class, school.
const char* const kFields[] = {"txtNIS", "txtNama", "txtKelas", "txtSekolah"};
}  // namespace

QString trimIdentity(const QString& text) {
    // Narrows the half-open range from..to: " 12 " ends as 1..3 and gives "12", while text of
    // nothing but white space ends with both equal and gives an empty string.
    int from = 0, to = static_cast<int>(text.size());
    while (from < to && rt::isWhiteSpace(text[from])) ++from;
    while (to > from && rt::isWhiteSpace(text[to - 1])) --to;
    return text.mid(from, to - from);
}

const char* IdentityForm::targetOf(const std::string& instance) {
    for (const auto& t : kTargets)
        if (instance == t.instance) return t.target;
    return nullptr;
}

IdentityForm::IdentityForm(MainMC& root) : m_root(root) {
    addFrameScript(kIdle, [this] { stop(); });
    addFrameScript(kClosed, [this] {
        stop();
        bindButtons(kClosed);
    });
    addFrameScript(kDone, [this] { stop(); });
    addFrameScript(kOpen, [this] {
        stop();
        for (const char* f : kFields)
            if (auto* t = dynamic_cast<rt::TextField*>(childByName(f))) {
                t->setEditable(true);
                t->selectable = true;
                t->mouseEnabled = true;
            }
        bindButtons(kOpen);
    });
}

static_assert(std::size(kButtons) == 3, "one binding a button of the form");

rt::Binding& IdentityForm::binding(const char* button) {
    for (size_t i = 0; i < std::size(kButtons); ++i)
        if (std::string(kButtons[i].button) == button) return m_buttons[i];
    throw std::logic_error(std::string("the form has no button ") + button);
}

void IdentityForm::bindButtons(int frame) {
    for (const FormButton& b : kButtons) {
        if (b.frame != frame) continue;
        auto* o = childByName(b.button);
        // A button that the frame does not hold is passed over without an error.
        if (!o) continue;
        // Bound already (the frame shown again): the first binding stays.
        if (rt::Binding made = o->bind(m_root.runtime(), rt::ev::tap, b.handler,
                                       [this, run = b.run](rt::Event&) { (this->*run)(); }))
            binding(b.button) = std::move(made);
    }
}

void IdentityForm::bukaFormIdentitas() {
    // Released before the jump; the script of the closed frame binds the button again when the
    // form comes back to it.
    binding("loginBtn").release();
    gotoAndStop(kOpen);
}

void IdentityForm::tutupFormIdentitas() {
    cleanupFormIdentitas();
    gotoAndStop(kClosed);
}

void IdentityForm::cleanupFormIdentitas() {
    binding("btnMulaiKuis").release();
    binding("closeBtn").release();
}

void IdentityForm::mulaiKuisSiswa() {
    // Values gather in a local array first, so an empty or absent field returns with the root's
    // identity and scores unchanged and the buttons still bound for another try.
    std::string value[4];
    for (int i = 0; i < 4; ++i) {
        auto* t = dynamic_cast<rt::TextField*>(childByName(kFields[i]));
        QString trimmed = t ? trimIdentity(t->text()) : QString();
        if (trimmed.isEmpty()) {
            // The pupil is shown nothing: the form stays open for completing.
            m_root.log("IDENTITAS BELUM LENGKAP");
            return;
        }
        value[i] = trimmed.toStdString();
    }
    m_root.hasil_nis = value[0];
    m_root.hasil_nama = value[1];
    m_root.hasil_kelas = value[2];
    m_root.hasil_sekolah = value[3];
    // The diagnostic score is left alone here; the operation that prepares the diagnostic form
    // zeroes it.
    m_root.hasil_nilai_kuis4 = 0;
    m_root.hasil_nilai_kuis41 = 0;
    m_root.hasil_nilai_kuis42 = 0;
    m_root.hasil_rata2 = 0;

    const std::string rule(32, '=');
    m_root.log(rule);
    m_root.log("IDENTITAS SISWA");
    m_root.log("NIS      : " + value[0]);
    m_root.log("NAMA     : " + value[1]);
    m_root.log("KELAS    : " + value[2]);
    m_root.log("SEKOLAH  : " + value[3]);
    m_root.log(rule);

    cleanupFormIdentitas();
    gotoAndStop(kDone);
    // The clip's own instance name decides: loginMCdiag leads to quiz_diagnostik and loginMC to
    // kuis4.
    const char* target = targetOf(name);
    if (!target) throw std::logic_error("no quiz screen for the form \"" + name + "\"");
    m_root.moveTo(target);
}

}  // namespace lesson::quiz
