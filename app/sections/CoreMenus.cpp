#include "app/MainMC.h"
#include "app/Sections.h"

namespace lesson {

namespace {

// clang-format off
// Neither menu holds the playhead by itself: every way in goes to its label. Neither plays
// or stops a sound, so whatever the screen before left playing goes on under the menu.
Section coreMenuTables() {
    return {
        "core menus",
        // Frame  Label          Narration  Background  Stops on entry  Steps
        {
            {1060, "inti", {}, {}, {}, "bind"},
            {1064, "menu_materi", {}, {}, {}, "bind"},
        },
        // Screen  Button  Handler  Move  Stops before  Stops after
        {
            {"inti", "btn_menu_inti", "buttonmenuinti", goesTo("menu"), {}, {}},
            {"inti", "btn_materi", "buttonmateri", goesTo("menu_materi"), {}, {}},
            {"inti", "btn_contoh", "buttoncontoh", goesTo("contoh"), {}, {}},
            {"inti", "btn_kuis", "buttonkuis", playsFrom("kuis"), {}, {}},
            {"inti", "btn_lkpd", "buttonlkpd", goesTo("lkpd"), {}, {}},
            {"menu_materi", "btn_kembali_inti", "buttonbtn_kembali_inti", goesTo("inti"), {}, {}},
            {"menu_materi", "btn_keluar_inti", "buttonbtn_keluar_inti", calls("closeApplication"), {}, {}},
            {"menu_materi", "btn_struktur", "buttonbtn_struktur", goesTo("struktur"), {}, {}},
            {"menu_materi", "btn_kaidah", "buttonbtn_kaidah", goesTo("kaidah"), {}, {}},
            {"menu_materi", "btn_unsur", "buttonbtn_unsur", goesTo("unsur_intrinsik"), {}, {}},
            {"menu_materi", "btn_pengertian", "buttonbtn_pengertian", goesTo("materi"), {}, {}},
        },
    };
}
// clang-format on

}  // namespace

// Installs the core menu and the materials menu. The exit button of the materials menu
// uses the main menu's `closeApplication`: it closes at once, asking nothing.
void installCoreMenus(MainMC& root) {
    root.screens().install(coreMenuTables());
}

}  // namespace lesson
