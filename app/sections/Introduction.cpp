/*
 * Lays out the introduction as two tables: a hub, a greeting that leads into the motivation page,
 * six objectives pages in a chain, and the lead-in to the diagnostic quiz. Entering a frame runs
 * the steps of its row from left to right; pressing a button runs the stops before, the move, then
 * the stops after. Pages and buttons meet only through strings, the labels, button names and
 * channel names, so a misspelt one is not caught by the compiler. Sound is handed over partly by
 * the button that leaves a page and partly by the script of the page that is reached.
 */
#include "app/MainMC.h"
#include "app/Sections.h"

namespace lesson {

namespace {

// clang-format off
// The hub and "motivasi" hold the playhead; the objectives pages need not, since every
// way into them goes to their label. "pembukaan" plays on through the greeting into
// "motivasi" (524 frames), "pengantar_quiz" into the diagnostic form on frame 1040.
Section introductionTables() {
    // A channel can be stopped twice on one path, and that is expected. "buttonlanjutpembukaan"
    // moves from frame 463 to 987, where the entry script starts "channelmotivasi" and
    // "channelbg_sound2" and stops "channelbg_sound"; the handler then lists "channelsalam" and
    // "channelbg_sound" again. If the playhead reaches 987 by itself, no handler runs, so the
    // entry stop is what ends the greeting's background. The six objectives pages play one sound,
    // "bg_tujuan", on six channels, which lets a handler that stops after its move, such as
    // "buttonlanjuttujuan2", end the old page's background without touching the new one.
    return {
        "introduction",
        // Frame  Label             Narration                               Background                                          Stops on entry      Steps
        {
            {452,  "pendahuluan",    {},                                     {},                                                 {},                 "halt bind"},
            {463,  "pembukaan",      narration("salam", "channelsalam"),     background("bg_sound", 0.1, "channelbg_sound"),     {},                 "bind narration background"},
            // The greeting's background stops only once the page's own two sounds have
            // started; its narration goes on until it ends.
            {987,  "motivasi",       narration("motivasi", "channelmotivasi"), background("bg_sound", 0.1, "channelbg_sound2"), {"channelbg_sound"}, "halt bind narration background stops"},
            {994,  "tujuan",         narration("tujuan", "channeltujuan"),   background("bg_tujuan", 0.3, "channelbg_tujuan"),   {},                 "bind narration background"},
            {1000, "tujuan2",        narration("tujuan2", "channeltujuan2"), background("bg_tujuan", 0.3, "channelbg_tujuan2"),  {},                 "bind narration background"},
            {1006, "tujuan3",        narration("tujuan3", "channeltujuan3"), background("bg_tujuan", 0.3, "channelbg_tujuan3"),  {},                 "bind narration background"},
            {1014, "tujuan4",        narration("tujuan4", "channeltujuan4"), background("bg_tujuan", 0.3, "channelbg_tujuan4"),  {},                 "bind narration background"},
            {1022, "tujuan5",        narration("tujuan5", "channeltujuan5"), background("bg_tujuan", 0.3, "channelbg_tujuan5"),  {},                 "bind narration background"},
            {1024, "tujuan6",        narration("tujuan6", "channeltujuan6"), background("bg_tujuan", 0.3, "channelbg_tujuan6"),  {},                 "bind narration background"},
            {1030, "pengantar_quiz", narration("pengantar", "channelpengantar"), background("bg_pengantar", 0.2, "channelbg_pengantar"), {},         "bind narration background"},
        },
        // Screen  Button  Handler  Move  Stops before  Stops after
        {
            {"pendahuluan", "btn_tujuan1", "buttonbtn_tujuan1", goesTo("tujuan"), {}, {}},
            {"pendahuluan", "btn_menu", "buttonmenu", goesTo("menu"), {}, {}},
            {"pendahuluan", "btn_motivasi", "buttonmotivasi", playsFrom("pembukaan"), {}, {}},
            {"pendahuluan", "btn_quiz_diagnostik", "buttonbtn_quiz_diagnostik", playsFrom("pengantar_quiz"), {}, {}},
            {"pembukaan", "btn_menu_pembukaan", "buttonmenupembukaan", goesTo("pendahuluan"), {}, {"channelsalam", "channelbg_sound"}},
            {"pembukaan", "btn_lanjut_pembukaan", "buttonlanjutpembukaan", goesTo("motivasi"), {}, {"channelsalam", "channelbg_sound"}},
            {"motivasi", "btn_menu_motivasi", "buttonmenumotivasi", goesTo("pendahuluan"), {"channelmotivasi", "channelbg_sound2"}, {}},
            {"motivasi", "btn_kembali_motivasi", "buttonkembalimotivasi", playsFrom("pembukaan"), {"channelmotivasi", "channelbg_sound2"}, {}},
            {"motivasi", "btn_lanjut_motivasi", "buttonlanjutmotivasi", goesTo("pendahuluan"), {"channelmotivasi", "channelbg_sound2"}, {}},
            {"tujuan", "btn_menu_tujuan", "buttonmenutujuan", goesTo("pendahuluan"), {"channeltujuan", "channelbg_tujuan"}, {}},
            {"tujuan", "btn_kembali_tujuan", "buttonkembalitujuan", goesTo("pendahuluan"), {"channeltujuan", "channelbg_tujuan"}, {}},
            {"tujuan", "btn_lanjut_tujuan", "buttonlanjuttujuan", goesTo("tujuan2"), {"channeltujuan", "channelbg_tujuan"}, {}},
            {"tujuan2", "btn_menu_tujuan2", "buttonmenutujuan2", goesTo("pendahuluan"), {"channelmotivasi", "channeltujuan", "channeltujuan2", "channeltujuan3", "channeltujuan4", "channeltujuan5"}, {}},
            {"tujuan2", "btn_kembali_tujuan2", "buttonkembalitujuan2", goesTo("tujuan"), {}, {"channeltujuan2", "channelbg_tujuan2"}},
            {"tujuan2", "btn_lanjut_tujuan2", "buttonlanjuttujuan2", goesTo("tujuan3"), {}, {"channeltujuan2", "channelbg_tujuan2"}},
            {"tujuan3", "btn_menu_tujuan3", "buttonmenutujuan3", goesTo("pendahuluan"), {"channelmotivasi", "channeltujuan", "channeltujuan2", "channeltujuan3", "channeltujuan4", "channeltujuan5", "channelbg_tujuan3"}, {}},
            {"tujuan3", "btn_kembali_tujuan3", "buttonkembalitujuan3", goesTo("tujuan2"), {"channeltujuan3", "channelbg_tujuan3"}, {}},
            {"tujuan3", "btn_lanjut_tujuan3", "buttonlanjuttujuan3", goesTo("tujuan4"), {"channeltujuan3", "channelbg_tujuan3"}, {}},
            {"tujuan4", "btn_kembali_tujuan4", "buttonkembalitujuan4", goesTo("tujuan3"), {"channelsalam", "channelmotivasi", "channeltujuan", "channeltujuan2", "channeltujuan4", "channeltujuan5", "channelbg_tujuan4"}, {}},
            {"tujuan4", "btn_menu_tujuan4", "buttonmenutujuan4", goesTo("pendahuluan"), {"channeltujuan2", "channeltujuan3", "channeltujuan4", "channeltujuan5", "channelbg_tujuan4"}, {}},
            {"tujuan4", "btn_lanjut_tujuan4", "buttonlanjuttujuan4", goesTo("tujuan5"), {"channeltujuan4", "channelbg_tujuan4"}, {}},
            {"tujuan5", "btn_menu_tujuan5", "buttonmenutujuan5", goesTo("pendahuluan"), {"channeltujuan5", "channelbg_sound", "channelbg_tujuan5"}, {}},
            {"tujuan5", "btn_kembali_tujuan5", "buttonkembalitujuan5", goesTo("tujuan4"), {"channeltujuan5", "channelbg_tujuan5"}, {}},
            {"tujuan5", "btn_lanjut_tujuan5", "buttonlanjuttujuan5", goesTo("tujuan6"), {"channeltujuan5", "channelbg_sound", "channelbg_tujuan5"}, {}},
            {"tujuan6", "btn_menu_tujuan6", "buttonmenutujuan6", goesTo("pendahuluan"), {"channeltujuan6", "channelbg_sound", "channelbg_tujuan6"}, {}},
            {"tujuan6", "btn_kembali_tujuan6", "buttonkembalitujuan6", goesTo("tujuan5"), {"channeltujuan6", "channelbg_tujuan6"}, {}},
            {"tujuan6", "btn_lanjut_tujuan6", "buttonlanjuttujuan6", goesTo("pendahuluan"), {"channeltujuan6", "channelbg_sound", "channelbg_tujuan6"}, {}},
            // These two buttons stay on frame 1040, beside the diagnostic form.
            {"pengantar_quiz", "btn_menu_pengantar", "buttonmenupengantar", goesTo("pendahuluan"), {}, {"channelpengantar", "channelsalam", "channelmotivasi", "channeltujuan2", "channeltujuan3", "channeltujuan4", "channeltujuan5", "channelbg_pengantar"}},
            {"pengantar_quiz", "btn_kembali_pengantar", "buttonkembalipengantar", goesTo("tujuan5"), {}, {"channelpengantar", "channelbg_pengantar"}},
        },
    };
}
// clang-format on

}  // namespace

// Installs the introduction section.
void installIntroduction(MainMC& root) {
    // This section needs no operations registered first: its rows have no "setup" step, and its
    // stop lists hold channel names and nothing else. Adding an effect to a page here would mean
    // adding an operation under the name that the row uses, as the materials section does. The
    // hub's menu button goes to "menu", whose frame script is in the main menu's table, and that
    // menu leads back to "pendahuluan" here, so the two sections depend on each other's labels.
    // The table is built for this one call and handed over as a temporary; nothing in this
    // namespace keeps a copy to edit later.
    root.screens().install(introductionTables());
}

}  // namespace lesson
