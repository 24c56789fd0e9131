/*
 * Builds the tables for a hub screen, its five two-page topics and a separate references screen,
 * and hands them to the root's screens in one call. From the hub a button leads to a topic's first
 * page; that page leads on to the second or back to the hub, and the second leads back to the
 * first or on to the hub. No row stops sounds on entry, so the buttons carry that duty: each one
 * names the channel its own screen started. A new way out of a screen has to name that channel
 * too, or its music plays on.
 */
#include "app/MainMC.h"
#include "app/Sections.h"

namespace lesson {

namespace {

// Every screen of the profile section plays its own copy of one track; the channel
// fields are named `audioprofil` to `audioprofil11`.
Track music(const char* channel) {
    // The track and the 0.2 are shared by the hub and its ten pages, so a change here reaches all
    // eleven; the references screen calls background itself. Separate channels matter because the
    // pages stop their music after moving: going from "profil2" to "profil22" starts audioprofil3
    // and then stops audioprofil2. With one shared field, that late stop could silence the new
    // screen.
    return background("bg_sound_penutup1", 0.2, channel);
}

// Channel names are matched by text between the two tables and run ahead of the screen names:
// "profil22" plays on audioprofil3, so "profil3" plays on audioprofil4, and the stop lists follow
// the same numbering. A button name alone does not identify a row, as btn_lanjut_profil3 occurs on
// both "profil" and "profil3", with the handlers buttonlanjutprofil3 and buttonlanjutprofil33. The
// 444 is tied to "menu" standing on frame 445, so it has to change if that label moves, whereas
// the references screen goes to the label itself.
Section profileTables() {
    // clang-format off
    return {
        "profile and references",
        // Frame  Label  Narration  Background  Stops on entry  Steps
        {
            {6652, "profil", {}, music("audioprofil"), {}, "bind background"},
            {6658, "profil2", {}, music("audioprofil2"), {}, "bind background"},
            {6659, "profil22", {}, music("audioprofil3"), {}, "bind background"},
            {6662, "profil3", {}, music("audioprofil4"), {}, "bind background"},
            {6663, "profil32", {}, music("audioprofil5"), {}, "bind background"},
            {6665, "profil4", {}, music("audioprofil6"), {}, "bind background"},
            {6666, "profil42", {}, music("audioprofil7"), {}, "bind background"},
            {6667, "profil5", {}, music("audioprofil8"), {}, "bind background"},
            {6668, "profil52", {}, music("audioprofil9"), {}, "bind background"},
            {6669, "profil6", {}, music("audioprofil10"), {}, "bind background"},
            {6670, "profil62", {}, music("audioprofil11"), {}, "bind background"},
            {6674, "rujukan", {}, background("sound_rujukan", 0.2, "channelbg_rujukan"), {}, "bind background"},
        },
        // Screen  Button  Handler  Move  Stops before  Stops after
        {
            // The hub stops its music before it moves; both menu buttons play the frame
            // before "menu" into it.
            {"profil", "btn_menu_profil", "buttonmenuprofil", playsFrom(444), {"audioprofil"}, {}},
            {"profil", "btn_menu_profil1", "buttonmenuprofil1", playsFrom(444), {"audioprofil"}, {}},
            {"profil", "btn_lanjut_profil1", "buttonlanjutprofil1", goesTo("profil2"), {"audioprofil"}, {}},
            {"profil", "btn_lanjut_profil2", "buttonlanjutprofil2", goesTo("profil3"), {"audioprofil"}, {}},
            {"profil", "btn_lanjut_profil3", "buttonlanjutprofil3", goesTo("profil4"), {"audioprofil"}, {}},
            {"profil", "btn_lanjut_profil4", "buttonlanjutprofil4", goesTo("profil5"), {"audioprofil"}, {}},
            {"profil", "btn_lanjut_profil5", "buttonlanjutprofil6", goesTo("profil6"), {"audioprofil"}, {}},
            // The pages move first and then stop their own music.
            {"profil2", "btn_kembali_profil2", "buttonkembaliprofil2", goesTo("profil"), {}, {"audioprofil2"}},
            {"profil2", "btn_lanjut_profil22", "buttonlanjutprofil222", goesTo("profil22"), {}, {"audioprofil2"}},
            {"profil22", "btn_kembali_profil22_2", "buttonkembaliprofil22_2", goesTo("profil2"), {}, {"audioprofil3"}},
            {"profil22", "btn_lanjut_profil22_2", "buttonlanjutprofil222_2", goesTo("profil"), {}, {"audioprofil3"}},
            {"profil3", "btn_kembali_profil3", "buttonkembaliprofil3", goesTo("profil"), {}, {"audioprofil4"}},
            {"profil3", "btn_lanjut_profil3", "buttonlanjutprofil33", goesTo("profil32"), {}, {"audioprofil4"}},
            {"profil32", "btn_kembali_profil32", "buttonkembaliprofil32", goesTo("profil3"), {}, {"audioprofil5"}},
            {"profil32", "btn_lanjut_profil32", "buttonlanjutprofil333", goesTo("profil"), {}, {"audioprofil5"}},
            {"profil4", "btn_kembali_profil4", "buttonkembaliprofil4", goesTo("profil"), {}, {"audioprofil6"}},
            {"profil4", "btn_lanjut_profil4", "buttonlanjutprofil44", goesTo("profil42"), {}, {"audioprofil6"}},
            {"profil42", "btn_kembali_profil42", "buttonkembaliprofil42", goesTo("profil4"), {}, {"audioprofil7"}},
            {"profil42", "btn_lanjut_profil42", "buttonlanjutprofil442", goesTo("profil"), {}, {"audioprofil7"}},
            {"profil5", "btn_kembali_profil5", "buttonkembaliprofil5", goesTo("profil"), {}, {"audioprofil8"}},
            {"profil5", "btn_lanjut_profil5", "buttonlanjutprofil5", goesTo("profil52"), {}, {"audioprofil8"}},
            {"profil52", "btn_kembali_profil52", "buttonkembaliprofil52", goesTo("profil5"), {}, {"audioprofil9"}},
            {"profil52", "btn_lanjut_profil52", "buttonlanjutprofil52", goesTo("profil"), {}, {"audioprofil9"}},
            {"profil6", "btn_kembali_profil6", "buttonkembaliprofil6", goesTo("profil"), {}, {"audioprofil10"}},
            {"profil6", "btn_lanjut_profil6", "buttonlanjutprofil66", goesTo("profil62"), {}, {"audioprofil10"}},
            {"profil62", "btn_kembali_profil62", "buttonkembaliprofil62", goesTo("profil6"), {}, {"audioprofil11"}},
            {"profil62", "btn_lanjut_profil62", "buttonlanjutprofil62", goesTo("profil"), {}, {"audioprofil11"}},
            {"rujukan", "btn_menu_rujukan", "buttonmenurujukan", goesTo("menu"), {"channelbg_rujukan"}, {}},
        },
    };
    // clang-format on
}

}  // namespace

// No row names a set-up, so there is no operation to register first, and installing the tables is
// the whole job.
void installProfile(MainMC& root) {
    root.screens().install(profileTables());
}

}  // namespace lesson
