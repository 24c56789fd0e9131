// The two identity forms: opening and closing, the start's trimming and checks, and the
// root frames that show them.
#include <gtest/gtest.h>

#include "quiz/IdentityForm.h"
#include "tests/quiz/QuizTestKit.h"

namespace {

using lesson::quiz::IdentityForm;
using namespace quiztest;

// Looks the form up by its name on the root. A missing object and one of another type both end as
// a null pointer after the cast, so either one throws here instead of crashing the test later on.
IdentityForm& form(driver::Session& s, const std::string& name) {
    auto* f = dynamic_cast<IdentityForm*>(s.root().obj(name));
    if (!f) throw std::runtime_error("no form " + name);
    return *f;
}

// False has two causes: the child is not on the form's current frame, or it is there without this
// handler on its tap. A true result therefore proves both presence and binding.
bool bound(IdentityForm& f, const char* button, const char* handler) {
    auto* b = f.childByName(button);
    return b && b->isBound("tap", handler);
}

// Sets the texts directly, without the session's typing command. The order is fixed: number, name,
// class, school. The cast is dereferenced unchecked, so open the form first, as the callers do.
void fill(IdentityForm& f, const std::array<const char*, 4>& texts) {
    const char* fields[] = {"txtNIS", "txtNama", "txtKelas", "txtSekolah"};
    for (int i = 0; i < 4; ++i)
        dynamic_cast<rt::TextField*>(f.childByName(fields[i]))->setText(texts[i]);
}

// One place where a form stands: the root frame to go to, the form's name there, and the label the
// root must show after a complete start.
struct FormCase {
    int frame;
    const char* form;
    const char* target;
};

class Forms : public ::testing::TestWithParam<FormCase> {};

TEST_P(Forms, OpenCloseAnyNumberOfTimesWithTheBindingsOfTheStateOnly) {
    auto s = session();
    s->command("goto " + std::to_string(GetParam().frame));
    auto& f = form(*s, GetParam().form);
    // Taken after the goto, since frame 3733 itself empties the identity. Compared again at the
    // end, it shows that opening and closing alone leave it as it was.
    const auto identity = s->root().hasil_nis;
    // The first round cannot show leftovers. The text typed in one round must be gone in the next,
    // and a binding added twice would show up as more than two unbinds.
    for (int round = 0; round < 3; ++round) {
        ASSERT_EQ(f.currentFrame(), IdentityForm::kClosed);
        EXPECT_TRUE(bound(f, "loginBtn", "bukaFormIdentitas"));
        EXPECT_EQ(f.childByName("btnMulaiKuis"), nullptr);
        s->command(std::string("tap ") + GetParam().form + ".loginBtn");
        ASSERT_EQ(f.currentFrame(), IdentityForm::kOpen);
        EXPECT_EQ(f.childByName("loginBtn"), nullptr);
        EXPECT_TRUE(bound(f, "btnMulaiKuis", "mulaiKuisSiswa"));
        EXPECT_TRUE(bound(f, "closeBtn", "tutupFormIdentitas"));
        auto* nis = dynamic_cast<rt::TextField*>(f.childByName("txtNIS"));
        EXPECT_TRUE(nis->editable() && nis->selectable && nis->mouseEnabled);
        EXPECT_EQ(nis->textUtf8(), "");  // typed texts do not survive closing
        s->command(std::string("type ") + GetParam().form + ".txtNIS 77");
        s->clearEvents();
        s->command(std::string("tap ") + GetParam().form + ".closeBtn");
        auto unbinds = s->eventsOf("unbind");
        ASSERT_EQ(unbinds.size(), 2u);
        EXPECT_EQ(unbinds[0]["handler"], "mulaiKuisSiswa");
        EXPECT_EQ(unbinds[1]["handler"], "tutupFormIdentitas");
    }
    EXPECT_EQ(s->root().currentFrame(), GetParam().frame);
    EXPECT_EQ(s->root().hasil_nis, identity);
}

TEST_P(Forms, ACompleteStartStoresTheTrimmedIdentityZeroesTheEvaluationAndGoesOn) {
    auto s = session();
    auto& root = s->root();
    s->command("goto " + std::to_string(GetParam().frame));
    // Set after the goto, because arriving resets some of these fields. They are nonzero so that
    // the zeroing can be seen; the diagnostic score of 60 is the one that must survive the start.
    root.hasil_nilai_diag = 60;
    root.hasil_nilai_kuis4 = root.hasil_nilai_kuis41 = root.hasil_nilai_kuis42 = 50;
    root.hasil_rata2 = 50;
    auto& f = form(*s, GetParam().form);
    s->command(std::string("tap ") + GetParam().form + ".loginBtn");
    // The four texts carry different blanks at their ends. The two spaces inside the name must
    // stay, since trimming works on the ends alone.
    fill(f, {"  0012 ", " Siti  Aminah\t", "\n5A", "SD Negeri 1 \r\n"});
    s->clearEvents();
    s->command(std::string("tap ") + GetParam().form + ".btnMulaiKuis");
    EXPECT_EQ(root.hasil_nis, "0012");
    EXPECT_EQ(root.hasil_nama, "Siti  Aminah");
    EXPECT_EQ(root.hasil_kelas, "5A");
    EXPECT_EQ(root.hasil_sekolah, "SD Negeri 1");
    EXPECT_EQ(root.hasil_nilai_kuis4, 0);
    EXPECT_EQ(root.hasil_nilai_kuis41, 0);
    EXPECT_EQ(root.hasil_nilai_kuis42, 0);
    EXPECT_EQ(root.hasil_rata2, 0);
    EXPECT_EQ(root.hasil_nilai_diag, 60);
    const std::string rule(32, '=');
    EXPECT_EQ(logs(*s), (std::vector<std::string>{rule, "IDENTITAS SISWA", "NIS      : 0012",
                                                  "NAMA     : Siti  Aminah", "KELAS    : 5A",
                                                  "SEKOLAH  : SD Negeri 1", rule}));
    // Its bindings go, the form shows its frame 11, then the root moves on.
    std::vector<std::string> order;
    // One list for three kinds of event, so that their order relative to each other can be
    // checked. A frame event with a "clip" entry is counted as the form's, one without it as the
    // root's. From frame 1040 the fourth entry is "root 1041".
    for (auto& e : s->events()) {
        if (e["ev"] == "unbind") order.push_back("unbind " + e["handler"].get<std::string>());
        if (e["ev"] == "frame" && e.contains("clip")) order.push_back("form " + e["n"].dump());
        if (e["ev"] == "frame" && !e.contains("clip")) order.push_back("root " + e["n"].dump());
    }
    // Must stop the test here: with fewer than four entries, begin() + 4 below would run past the
    // end.
    ASSERT_GE(order.size(), 4u);
    EXPECT_EQ(
        std::vector<std::string>(order.begin(), order.begin() + 4),
        (std::vector<std::string>{"unbind mulaiKuisSiswa", "unbind tutupFormIdentitas", "form 11",
                                  "root " + std::to_string(GetParam().frame + 1)}));
    EXPECT_EQ(root.currentLabel(), GetParam().target);
    EXPECT_FALSE(root.isPlaying());
}

INSTANTIATE_TEST_SUITE_P(Quiz, Forms,
                         ::testing::Values(FormCase{1040, "loginMCdiag", "quiz_diagnostik"},
                                           FormCase{3733, "loginMC", "kuis4"}),
                         [](const auto& info) { return std::string(info.param.form); });

// The first case leaves all four texts empty. Each of the others leaves one field blank and fills
// the other three, so a start that skipped the check of that field would be caught.
struct Incomplete {
    const char* name;
    std::array<const char*, 4> texts;
};

class IncompleteForms : public ::testing::TestWithParam<Incomplete> {};

TEST_P(IncompleteForms, SayOneLineAndChangeNothing) {
    auto s = session();
    // A complete start would zero this score. Frame 1040 leaves it alone, so 30 at the end means
    // the refused start did not touch it.
    s->root().hasil_nilai_kuis4 = 30;
    s->command("goto 1040");
    auto& f = form(*s, "loginMCdiag");
    s->command("tap loginMCdiag.loginBtn");
    fill(f, GetParam().texts);
    s->clearEvents();
    s->command("tap loginMCdiag.btnMulaiKuis");
    EXPECT_EQ(logs(*s), std::vector<std::string>{"IDENTITAS BELUM LENGKAP"});
    // Unset, not merely empty. This can be told apart on the form at frame 1040, whereas arriving
    // at 3733 already stores empty strings.
    EXPECT_FALSE(s->root().hasil_nis.has_value());
    EXPECT_FALSE(s->root().hasil_nama.has_value());
    EXPECT_EQ(s->root().hasil_nilai_kuis4, 30);
    EXPECT_EQ(s->root().currentFrame(), 1040);
    EXPECT_EQ(f.currentFrame(), IdentityForm::kOpen);
    EXPECT_TRUE(bound(f, "btnMulaiKuis", "mulaiKuisSiswa"));
    EXPECT_TRUE(bound(f, "closeBtn", "tutupFormIdentitas"));
    EXPECT_EQ(text(*s, "loginMCdiag.txtNIS"), GetParam().texts[0]);  // left as typed
}

INSTANTIATE_TEST_SUITE_P(
    Quiz, IncompleteForms,
    ::testing::Values(Incomplete{"NothingTyped", {"", "", "", ""}},
                      Incomplete{"NisOnlySpaces", {"   ", "Siti", "5A", "SD 1"}},
                      Incomplete{"NameOnlyTabsAndBreaks", {"12", "\t\n\r\n", "5A", "SD 1"}},
                      Incomplete{"ClassEmpty", {"12", "Siti", "", "SD 1"}},
                      Incomplete{"SchoolOnlyBlanks", {"12", "Siti", "5A", " \t "}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Quiz, TheFormsTakeRealTypingAndEditing) {
    auto s = session();
    s->command("goto 3733");
    s->command("tap loginMC.loginBtn");
    s->command("type loginMC.txtNIS 12x");
    // "12x" loses its last character and the next typing adds to what is left: "12", then "123".
    // The key goes to the field typed into last.
    s->command("key backspace");
    s->command("type loginMC.txtNIS 3");
    s->command("type loginMC.txtNama Budi Santoso");
    s->command("key home");
    // From the start of the text, four steps with shift select "Budi". Typing "Pak" then replaces
    // those four letters and leaves " Santoso" in place.
    s->command("key right shift");
    s->command("key right shift");
    s->command("key right shift");
    s->command("key right shift");
    s->command("type loginMC.txtNama Pak");  // replaces the selection
    s->command("type loginMC.txtKelas VI B");
    s->command("type loginMC.txtSekolah SD Lestari");
    s->command("tap loginMC.btnMulaiKuis");
    EXPECT_EQ(s->root().hasil_nis, "123");
    EXPECT_EQ(s->root().hasil_nama, "Pak Santoso");
    EXPECT_EQ(s->root().hasil_kelas, "VI B");
    EXPECT_EQ(s->root().currentLabel(), "kuis4");
}

TEST(Quiz, Frame1040ResetsOnlyTheDiagnosticScoreAnd3733EmptiesTheIdentity) {
    auto s = session();
    auto& root = s->root();
    root.hasil_nis = "0012";
    root.hasil_nama = "Siti";
    root.hasil_kelas = "5A";
    root.hasil_sekolah = "SD 1";
    root.hasil_nilai_diag = 70;
    root.hasil_nilai_kuis4 = root.hasil_nilai_kuis41 = root.hasil_nilai_kuis42 = 40;
    root.hasil_rata2 = 40;
    s->command("goto 1040");
    EXPECT_EQ(root.hasil_nilai_diag, 0);
    EXPECT_EQ(root.hasil_nis, "0012");
    EXPECT_EQ(root.hasil_nilai_kuis4, 40);
    EXPECT_EQ(root.hasil_rata2, 40);

    // Frame 1040 has just zeroed this score, so it is set again. Still 70 at the end, it shows
    // that frame 3733 resets the three evaluation scores and their average but not this one.
    root.hasil_nilai_diag = 70;
    // Frame 3733 is 33 frames on. At a frame a tick, 40 ticks would run past it, so standing there
    // shows that the frame itself halts the root, even when played into and not jumped to.
    s->command("play 3700");
    s->command("tick 40");  // plays on into frame 3733
    ASSERT_EQ(root.currentFrame(), 3733);
    EXPECT_FALSE(root.isPlaying());
    EXPECT_EQ(form(*s, "loginMC").currentFrame(), IdentityForm::kClosed);
    EXPECT_EQ(root.hasil_nis, "");
    EXPECT_EQ(root.hasil_nama, "");
    EXPECT_EQ(root.hasil_kelas, "");
    EXPECT_EQ(root.hasil_sekolah, "");
    EXPECT_EQ(root.hasil_nilai_kuis4, 0);
    EXPECT_EQ(root.hasil_nilai_kuis41, 0);
    EXPECT_EQ(root.hasil_nilai_kuis42, 0);
    EXPECT_EQ(root.hasil_rata2, 0);
    EXPECT_EQ(root.hasil_nilai_diag, 70);
}

TEST(Quiz, IdentityIsTrimmedOfSpacesTabsAndLineBreaksOnly) {
    using lesson::quiz::trimIdentity;
    EXPECT_EQ(trimIdentity(" \t\r\n Siti  Nur \n"), "Siti  Nur");
    EXPECT_EQ(trimIdentity(" \t\n\r "), "");
    // A no-break space is kept. QString::trimmed() would take it off, so it cannot simply replace
    // this function.
    EXPECT_EQ(trimIdentity(QString::fromUtf8("\u00A0x\u00A0")), QString::fromUtf8("\u00A0x\u00A0"));
}

}  // namespace
