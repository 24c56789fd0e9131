/*
 * Describes the lesson's quizzes in one table and connects them and the identity forms to the
 * root. One engine is made for each row of that table, and its methods are registered on the root
 * as named operations, which the screen rows then refer to by name. The rows of the quiz buttons
 * are derived from the same table, so a quiz's leaving operation and music are stated once. The
 * parts are joined by spelling, so a changed name has to change wherever it is used.
 */
#include "quiz/Quizzes.h"

#include <stdexcept>

#include "app/MainMC.h"
#include "app/Sections.h"
#include "quiz/IdentityForm.h"

namespace lesson {

namespace quiz {

namespace {
std::string rule(int n) {
    return std::string(n, '=');
}
}  // namespace

const std::vector<QuizInstance>& quizInstances() {
    // Built at the first call and kept until the program ends. Engines hold references to its
    // rows, so the table must not grow or be reordered after that. A prefix joined to a method
    // name must match the screens' set-up column: "kuis_" and "siapkan" give "kuis_siapkan". Each
    // handler that the start of a quiz binds also needs a row among the screen's buttons,
    // otherwise the start throws. The back and next buttons are bound that way wherever they are
    // named, the menu button only where menuBoundByStart is true.
    static const std::vector<QuizInstance> table = {
        {
            .prefix = "bi_",
            .screen = "quiz_diagnostik",
            .bank = "bi_soal",
            .count = 10,
            .rowShuffle = RowShuffle::SwapWithWholeList,
            .back = {"bi_buttonback", "bi_kembali_keframe4"},
            .next = {},
            .menu = {"btn_menu_pengantar", "buttonmenuquiz"},
            .menuBoundByStart = false,
            .scoreField = "hasil_nilai_diag",
            .writesAverage = false,
            .guardNoRecord = nullptr,
            .guardNoQuestion = nullptr,
            .guardBadCard = nullptr,
            .debugBlock = {rule(30), "KUIS DIAGNOSTIK SELESAI", "NIS: {hasil_nis}",
                           "NAMA: {hasil_nama}", "KELAS: {hasil_kelas}", "SEKOLAH: {hasil_sekolah}",
                           "NILAI: {hasil_nilai_diag}", rule(30)},
            .entryForgetsBadge = false,
            .leaving = Leaving::TakeOffBadge,
            .leavingOperation = "bi_lepas_hasil",
            .musicChannel = "channelbgkuispengantar",
            .musicStoppedAfterMove = true,
        },
        {
            .prefix = "kuis_",
            .screen = "kuis4",
            .bank = "kuis_soal",
            .count = 0,
            .rowShuffle = RowShuffle::FisherYates,
            .back = {"kuis_buttonback", "kuis_kembali_keframe4"},
            .next = {"btn_lanjut_kuis4", "buttonlanjutkuis4"},
            .menu = {"btn_kuis_kuis4", "buttonkuis_kuis4"},
            .menuBoundByStart = true,
            .scoreField = "hasil_nilai_kuis4",
            .writesAverage = false,
            .guardNoRecord = "ERROR KUIS4: soal tidak tersedia. index = {no_soal}",
            .guardNoQuestion = "ERROR KUIS4: state jawaban tidak valid. no_soal = {no_soal}",
            .guardBadCard = "ERROR KUIS4: index jawaban tidak valid: {index}",
            .debugBlock = {rule(32), "KUIS4 SELESAI", "NIS       : {hasil_nis}",
                           "NAMA      : {hasil_nama}", "KELAS     : {hasil_kelas}",
                           "SEKOLAH   : {hasil_sekolah}", "NILAI KUIS4 : {hasil_nilai_kuis4}",
                           rule(32)},
            .entryForgetsBadge = true,
            .leaving = Leaving::CleanUp,
            .leavingOperation = "kuis_cleanup",
            .musicChannel = "channelbgkuis41",
            .musicStoppedAfterMove = false,
        },
        {
            .prefix = "kuis1_",
            .screen = "kuis41",
            .bank = "kuis1_soal",
            .count = 0,
            .rowShuffle = RowShuffle::FisherYates,
            .back = {"kuis1_buttonback", "kuis1_kembali_keframe4"},
            .next = {"btn_lanjut_kuis14", "buttonlanjutkuis14"},
            .menu = {"btn_kuis1_kuis14", "buttonkuis1_kuis14"},
            .menuBoundByStart = true,
            .scoreField = "hasil_nilai_kuis41",
            .writesAverage = false,
            .guardNoRecord = "ERROR KUIS41: soal tidak tersedia. index = {no_soal}",
            .guardNoQuestion = "ERROR KUIS41: state jawaban tidak valid. no_soal = {no_soal}",
            .guardBadCard = "ERROR KUIS41: index jawaban tidak valid: {index}",
            .debugBlock = {rule(32), "KUIS41 SELESAI", "NIS       : {hasil_nis}",
                           "NAMA      : {hasil_nama}", "KELAS     : {hasil_kelas}",
                           "SEKOLAH   : {hasil_sekolah}", "NILAI KUIS41 : {hasil_nilai_kuis41}",
                           rule(32)},
            .entryForgetsBadge = true,
            .leaving = Leaving::CleanUp,
            .leavingOperation = "kuis1_cleanup",
            .musicChannel = "channelbgkuis42",
            .musicStoppedAfterMove = false,
        },
        {
            .prefix = "kuis2_",
            .screen = "kuis42",
            .bank = "kuis2_soal",
            .count = 0,
            .rowShuffle = RowShuffle::FisherYates,
            .back = {"kuis2_buttonback", "kuis2_kembali_keframe4"},
            .next = {"btn_lanjut_kuis24", "buttonlanjutkuis24"},
            .menu = {"btn_kuis2_kuis24", "buttonkuis2_kuis24"},
            .menuBoundByStart = true,
            .scoreField = "hasil_nilai_kuis42",
            .writesAverage = true,
            .guardNoRecord = "ERROR KUIS42: soal tidak tersedia. index = {no_soal}",
            .guardNoQuestion = "ERROR KUIS42: state jawaban tidak valid.",
            .guardBadCard = "ERROR KUIS42: index jawaban tidak valid.",
            .debugBlock = {rule(30), "HASIL AKHIR KUIS", "NIS       : {hasil_nis}",
                           "NAMA      : {hasil_nama}", "KUIS4     : {hasil_nilai_kuis4}",
                           "KUIS41    : {hasil_nilai_kuis41}", "KUIS42    : {hasil_nilai_kuis42}",
                           "RATA-RATA : {hasil_rata2}", rule(30)},
            .entryForgetsBadge = true,
            .leaving = Leaving::CleanUp,
            .leavingOperation = "kuis2_cleanup",
            .musicChannel = "channelbgkuis43",
            .musicStoppedAfterMove = false,
        },
    };
    return table;
}

Quizzes::Quizzes(MainMC& root)
    : m_banks(Banks::load(root.library().folder() + "/quiz/banks.json")) {
    // Each engine keeps references to the root and to m_banks, a member of this object, so this
    // object has to stay at its address as long as the engines are in use.
    for (const QuizInstance& q : quizInstances()) {
        // Checked here so that a missing bank stops the set-up, and not the moment when a pupil
        // enters that quiz and its bank is built.
        if (!m_banks.has(q.bank))
            throw std::runtime_error(std::string("no question bank ") + q.bank);
        // An engine can be neither copied nor moved, so the vector holds pointers. They also keep
        // each engine's address fixed while the vector grows.
        m_engines.push_back(std::make_unique<QuizEngine>(root, q, m_banks));
    }
}

QuizEngine& Quizzes::engine(const std::string& prefix) {
    // The whole prefix has to match: "kuis_" does not find the engine of "kuis1_".
    for (auto& e : m_engines)
        if (prefix == e->instance().prefix) return *e;
    throw std::logic_error("no quiz with the prefix \"" + prefix + "\"");
}

namespace {

const QuizInstance& instance(const char* prefix) {
    // One side is made a std::string because == on two character pointers would compare addresses
    // and not texts. The reference returned points into the static table and stays valid.
    for (const QuizInstance& q : quizInstances())
        if (std::string(prefix) == q.prefix) return q;
    throw std::logic_error(std::string("no quiz instance ") + prefix);
}

// A button that leaves a quiz: the instance's leaving operation first, then its music,
// before or after the move.
ButtonRow leaves(const char* prefix, const char* button, const char* handler, Move move) {
    const QuizInstance& q = instance(prefix);
    // For "kuis_" and its next button this gives the screen kuis4, the operation kuis_cleanup and
    // channelbgkuis41 among the stops before the move. The diagnostic quiz is the one whose music
    // goes into the list for after the move.
    ButtonRow row{q.screen, button, handler, std::move(move), {q.leavingOperation}, {}};
    (q.musicStoppedAfterMove ? row.after : row.before).push_back(q.musicChannel);
    // True for one button in the present table, the menu button of the diagnostic quiz; the
    // engine's start binds the others. The comparison needs a menu button in the quiz's row, since
    // a std::string may not be compared with a null pointer.
    row.boundByScript = std::string(button) == q.menu.button && !q.menuBoundByStart;
    return row;
}

Section identityForms() {
    // Each form's frame comes directly before the screen it leads to: 1040 before 1041 and 3733
    // before 3734. The last list is empty because the form binds its buttons itself, from its own
    // frame scripts.
    return {
        "identity forms",
        // Frame  Label    Narration  Background  Stops on entry  Steps  Set-up
        {
            {1040, nullptr, {}, {}, {}, "halt setup", "siapkanLoginMCdiag"},
            {3733, nullptr, {}, {}, {}, "halt setup", "siapkanLoginMC"},
        },
        {},
    };
}

// clang-format off
Section quizScreens() {
    // In each row the Steps text holds two setup words and the last column two operations, with
    // siapkan ahead of setup_awal: the start shuffles the bank that siapkan has built. The
    // diagnostic screen alone has a bind step, in keeping with its menu button, which the engine
    // does not bind. The list for kuis4 is divided by a bar and its steps name stops twice. The
    // rows of the buttons come from leaves, so only the target of each move is chosen here.
    return {
        "quiz screens",
        // Frame  Label  Narration  Background  Stops on entry  Steps  Set-up
        {
            {1041, "quiz_diagnostik", {}, background("bg_kuispengantar", 0.3, "channelbgkuispengantar"),
             {"channelbg_pengantar"}, "setup bind stops background setup", "bi_siapkan bi_setup_awal"},
            {3734, "kuis4", {}, background("bgkuis41", 0.2, "channelbgkuis41"),
             {"channelbg_contoh8", "|", "channelkuis1", "channelkuis2", "channelkuis3", "channelbg_contoh7"},
             "halt stops setup background stops setup", "kuis_siapkan kuis_setup_awal"},
            {3736, "kuis41", {}, background("bgkuis42", 0.1, "channelbgkuis42"),
             {"channelbgkuis41"}, "halt setup background stops setup", "kuis1_siapkan kuis1_setup_awal"},
            {3738, "kuis42", {}, background("bgkuis43", 0.2, "channelbgkuis43"),
             {"channelbgkuis42"}, "halt setup background stops setup", "kuis2_siapkan kuis2_setup_awal"},
        },
        // Quiz  Button  Handler  Move (the stops before and after follow from the quiz)
        {
            leaves("bi_", "btn_menu_pengantar", "buttonmenuquiz", goesTo("menu")),
            leaves("bi_", "bi_buttonback", "bi_kembali_keframe4", goesTo("rekap_nilai1")),
            leaves("kuis_", "kuis_buttonback", "kuis_kembali_keframe4", goesTo("kuis")),
            leaves("kuis_", "btn_lanjut_kuis4", "buttonlanjutkuis4", goesTo("kuis41")),
            leaves("kuis_", "btn_kuis_kuis4", "buttonkuis_kuis4", goesTo("inti")),
            leaves("kuis1_", "kuis1_buttonback", "kuis1_kembali_keframe4", goesTo("kuis1")),
            leaves("kuis1_", "btn_lanjut_kuis14", "buttonlanjutkuis14", goesTo("kuis42")),
            leaves("kuis1_", "btn_kuis1_kuis14", "buttonkuis1_kuis14", goesTo("inti")),
            leaves("kuis2_", "kuis2_buttonback", "kuis2_kembali_keframe4", goesTo("kuis2")),
            leaves("kuis2_", "btn_lanjut_kuis24", "buttonlanjutkuis24", goesTo("rekap_nilai")),
            leaves("kuis2_", "btn_kuis2_kuis24", "buttonkuis2_kuis24", goesTo("inti")),
        },
    };
}
// clang-format on

}  // namespace
}  // namespace quiz

// Installs the identity forms and the four quiz screens.
void installQuizzes(MainMC& root) {
    using namespace quiz;
    root.registerClipClass(IdentityForm::kSymbol,
                           [&root] { return std::make_shared<IdentityForm>(root); });
    // The engine casts what the library makes for this symbol to HasilBadge and throws if it is
    // anything else, so the class registered here must stay that one or derive from it.
    root.registerClipClass("hasil_mc", [] { return std::make_shared<HasilBadge>(); });
    root.screens().needsSymbol("hasil_mc", "the quizzes' result badge");
    // These are the same names that siapkan gives an engine as its result sounds, so a change to
    // that array reaches both places.
    for (const char* sound : QuizEngine::kResultSounds)
        root.screens().needsSound(sound, "the quizzes' result sounds");

    root.addOperation("siapkanLoginMCdiag", [&root] {
        // The identity fields keep their values here, unlike in the set-up of the evaluation form
        // below.
        root.hasil_nilai_diag = 0;
        // Going to the closed frame matters because that frame's script binds the opening button;
        // the script of the idle frame only stops the clip.
        if (auto* form = root.objAs<rt::Clip>("loginMCdiag"))
            form->gotoAndStop(IdentityForm::kClosed);
    });
    root.addOperation("siapkanLoginMC", [&root] {
        // Set to empty texts and not to unset ones. The debug lines show both as nothing, but the
        // fields now hold a value.
        root.hasil_nis = root.hasil_nama = root.hasil_kelas = root.hasil_sekolah = std::string();
        root.hasil_nilai_kuis4 = root.hasil_nilai_kuis41 = root.hasil_nilai_kuis42 = 0;
        root.hasil_rata2 = 0;
        if (auto* form = root.objAs<rt::Clip>("loginMC")) form->gotoAndStop(IdentityForm::kClosed);
    });

    // The operations and the reporter below capture raw engine pointers and this reference, so the
    // part has to live as long as the root can still call them.
    auto& quizzes = root.part<Quizzes>();
    for (auto& e : quizzes.engines()) {
        QuizEngine* q = e.get();
        root.addOperation(q->name("siapkan"), [q] { q->siapkan(); });
        root.addOperation(q->name("setup_awal"), [q] { q->setup_awal(); });
        // The operation's name comes from the table, and leaves writes the same name into the
        // button rows. The kind of leaving picks the method behind it: kuis_cleanup runs the full
        // cleanup, bi_lepas_hasil takes off just the badge and leaves the card bindings in place.
        if (q->instance().leaving == Leaving::CleanUp)
            root.addOperation(q->instance().leavingOperation, [q] { q->cleanup(); });
        else
            root.addOperation(q->instance().leavingOperation, [q] { q->lepas_hasil(); });
    }
    root.addStateReporter([&quizzes](nlohmann::json& j) {
        for (auto& e : quizzes.engines()) e->report(j);
    });

    // By now the operations that the rows of both sections name have been added to the root.
    root.screens().install(identityForms());
    root.screens().install(quizScreens());
}

}  // namespace lesson
