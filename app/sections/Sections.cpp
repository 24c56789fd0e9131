/*
 * Runs the installers of the lesson's sections on one root, and checks the result against a fixed
 * index of frames that should carry a script. The index is written by hand, apart from the section
 * tables, so a row dropped from a table shows up as a fault. A scripted frame added to a section
 * needs an entry here as well, or its loss would go unnoticed.
 */
#include "app/Sections.h"

#include "app/MainMC.h"

namespace lesson {

namespace {
// Every frame of the root that carries a script, with the label it carries (if any).
struct IndexedFrame {
    // The check looks a frame up by this number alone.
    int frame;
    // Used only in the fault text, so a label that differs from the section's own is not detected.
    // Null marks a frame without one, such as 303.
    const char* label;
};
// clang-format off
constexpr IndexedFrame kFrameIndex[] = {
    {2, nullptr}, {303, nullptr}, {445, "menu"},
    {452, "pendahuluan"}, {463, "pembukaan"}, {987, "motivasi"}, {994, "tujuan"},
    {1000, "tujuan2"}, {1006, "tujuan3"}, {1014, "tujuan4"}, {1022, "tujuan5"},
    {1024, "tujuan6"}, {1030, "pengantar_quiz"}, {1040, nullptr}, {1041, "quiz_diagnostik"},
    {1050, "rekap_nilai1"}, {1051, "quiz_ending"}, {1060, "inti"}, {1064, "menu_materi"},
    {1067, "materi"}, {1074, "pengertian1"}, {1081, "pengertian2"}, {1090, "fungsi"},
    {1099, "fungsi3"}, {1106, "jenis"}, {1113, "jenis2"}, {1120, "jenis3"},
    {1123, "jenis31"}, {1126, "jenis4"}, {1134, "struktur"}, {1140, "struktur2"},
    {1146, "struktur3"}, {1152, "struktur4"}, {1158, "struktur5"}, {1164, "struktur6"},
    {1460, nullptr}, {1501, "unsur_intrinsik"}, {1507, "unsur_intrinsik2"},
    {1513, "unsur_intrinsik3"}, {1520, "unsur_intrinsik4"}, {1527, "unsur_intrinsik5"},
    {1534, "unsur_intrinsik6"}, {1542, "unsur_intrinsik7"}, {1550, "unsur_intrinsik8"},
    {1557, "unsur_intrinsik9"}, {1565, "unsur_intrinsik10"}, {1574, "kaidah"},
    {1582, "kaidah2"}, {1592, "kaidah3"}, {1598, "kaidah4"}, {1607, nullptr},
    {1614, "contoh"}, {1623, "contoh2"}, {2050, "contoh3"}, {3143, "contoh5"},
    {3148, "contoh6"}, {3154, "kuis"}, {3491, "kuis2"}, {3733, nullptr}, {3734, "kuis4"},
    {3736, "kuis41"}, {3738, "kuis42"}, {3739, "rekap_nilai"}, {3740, "kuis5"},
    {3749, "lkpd"}, {3754, "lkpd2"}, {3758, "lkpd3"}, {3762, "menu_penutup"},
    {3763, "penutup"}, {4299, "penutup2"}, {4601, "penutup3"}, {5152, "penutup4"},
    {5316, "penutup5"}, {5543, "penutup6"}, {5873, "penutup7"}, {6268, "penutup8"},
    {6652, "profil"}, {6658, "profil2"}, {6659, "profil22"}, {6662, "profil3"},
    {6663, "profil32"}, {6665, "profil4"}, {6666, "profil42"}, {6667, "profil5"},
    {6668, "profil52"}, {6669, "profil6"}, {6670, "profil62"}, {6674, "rujukan"},
};
// clang-format on
}  // namespace

// Call it after installSections, since it reports whatever has no script at that moment. An empty
// result means every indexed frame has one; scripts on frames outside the index are not reported.
// A missing 445 gives: frame 445 "menu" has no script. A missing 303 gives the same sentence
// without a label.
std::vector<std::string> unscriptedFrames(const MainMC& root) {
    std::vector<std::string> faults;
    for (const auto& f : kFrameIndex)
        if (!root.hasScript(f.frame))
            faults.push_back("frame " + std::to_string(f.frame) +
                             (f.label ? std::string(" \"") + f.label + "\"" : std::string()) +
                             " has no script.");
    return faults;
}

// Run it once for a root: a second call would add the state reporters of the opening and the
// worksheet again.
void installSections(MainMC& root) {
    installMainMenu(root);
    installOpening(root);
    installIntroduction(root);
    installCoreMenus(root);
    installMaterials(root);
    installExamples(root);
    installQuizIntro(root);
    // This replaces the root's timeline with an altered copy, so a later step that sets a timeline
    // must start from the root's current one to keep the worksheet's texts.
    installWorksheetScreens(root);
    installClosing(root);
    installProfile(root);
    installQuizzes(root);
    installRecaps(root);
}

}  // namespace lesson
