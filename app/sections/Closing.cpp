/*
 * Describes the closing section as data: a hub screen, the eight pages that follow it on the
 * timeline, and the buttons that lead between them. One table says what a screen starts and stops
 * on entry, the other where a button goes and what it stops before moving. The two are tied by
 * plain strings, so a screen label or sound channel must be spelled the same in each row that uses
 * it. Nothing takes effect until installClosing() hands the tables to the root's screens.
 */
#include "app/MainMC.h"
#include "app/Sections.h"

namespace lesson {

namespace {

// Every background of the section, the hub's included, is its own copy of one track.
Track bg(const char* channel) {
    // The channel is the one thing that differs between the copies, so a row can stop one page's
    // music by name while another copy goes on. Page 1's button to page 2, for example, stops only
    // the narration `channelpenutup`; `channelbg_penutup` is left alone while page 2 starts
    // `channelbg_penutup2`. That is why the hub buttons of the later pages name
    // `channelbg_penutup` besides their own background.
    return background("bg_penutup", 0.2, channel);
}

// Rows of the first table stand in frame order, and a page lasts until the next row's frame: page
// 1 covers 3763 to 4298. Only the hub and page 8 have "halt" among their steps. The hub's buttons
// jump to pages 1, 3, 7 and 8, and each stops `channelbg_penutup0` itself. That matters for pages
// 3 and 7, whose entry lists do not name it: without the button's stop, the hub's music would go
// on under them. Page 1's menu button leads to "menu", while those of pages 2 to 8 lead back to
// the hub.
Section closingTables() {
    return {
        "closing",
        // Frame  Label  Narration  Background  Stops on entry  Steps
        // clang-format off
        {
            {3762, "menu_penutup", {}, bg("channelbg_penutup0"), {}, "halt bind background"},
            // Page 1 stops the hub's music before it starts its own two sounds.
            {3763, "penutup", narration("penutup", "channelpenutup"), bg("channelbg_penutup"),
             {"channelbg_penutup0"}, "bind stops narration background"},
            // Pages 2 to 7 stop the earlier narrations, never an earlier background.
            {4299, "penutup2", narration("penutup2", "channelpenutup2"), bg("channelbg_penutup2"),
             {"channelpenutup"}, "bind narration stops background"},
            {4601, "penutup3", narration("penutup3", "channelpenutup3"), bg("channelbg_penutup3"),
             {"channelpenutup", "channelpenutup2"}, "bind narration stops background"},
            {5152, "penutup4", narration("penutup4", "channelpenutup4"), bg("channelbg_penutup4"),
             {"channelpenutup", "channelpenutup2", "channelpenutup3"},
             "bind narration stops background"},
            {5316, "penutup5", narration("penutup5", "channelpenutup5"), bg("channelbg_penutup5"),
             {"channelpenutup", "channelpenutup2", "channelpenutup3", "channelpenutup4"},
             "bind narration stops background"},
            {5543, "penutup6", narration("penutup6", "channelpenutup6"), bg("channelbg_penutup6"),
             {"channelpenutup", "channelpenutup2", "channelpenutup3", "channelpenutup4",
              "channelpenutup5"},
             "bind narration stops background"},
            {5873, "penutup7", narration("penutup7", "channelpenutup7"), bg("channelbg_penutup7"),
             {"channelpenutup", "channelpenutup2", "channelpenutup3", "channelpenutup4",
              "channelpenutup5", "channelpenutup6"},
             "bind narration stops background"},
            // Page 8 ends the play and silences every channel of the section but its own.
            {6268, "penutup8", narration("penutup8", "channelpenutup8"), bg("channelbg_penutup8"),
             {"channelbg_penutup0", "channelbg_penutup", "channelbg_penutup2",
              "channelbg_penutup3", "channelbg_penutup4", "channelbg_penutup5",
              "channelbg_penutup6", "channelbg_penutup7", "channelpenutup", "channelpenutup2",
              "channelpenutup3", "channelpenutup4", "channelpenutup5", "channelpenutup6",
              "channelpenutup7"},
             "halt bind narration stops background"},
        },
        // clang-format on
        // Screen  Button  Handler  Move  Stops before  Stops after
        // clang-format off
        {
            {"menu_penutup", "btn_kembali_menu_penutup", "buttonbtn_kembali_menu_penutup", goesTo("menu"), {"channelbg_penutup0"}, {}},
            {"menu_penutup", "btn_tindaklanjut", "buttonbtn_tindaklanjut", goesTo("penutup"), {"channelbg_penutup0"}, {}},
            {"menu_penutup", "btn_pantun", "buttonbtn_pantun", goesTo("penutup8"), {"channelbg_penutup0"}, {}},
            {"menu_penutup", "btn_penguatan", "buttonbtn_penguatan", goesTo("penutup7"), {"channelbg_penutup0"}, {}},
            {"menu_penutup", "btn_kesimpulan", "buttonbtn_kesimpulan", goesTo("penutup3"), {"channelbg_penutup0"}, {}},
            {"penutup", "btn_menu_penutup", "buttonmenupenutup", goesTo("menu"), {"channelpenutup", "channelbg_penutup"}, {}},
            {"penutup", "btn_lanjut_penutup", "buttonlanjutpenutup", goesTo("penutup2"), {"channelpenutup"}, {}},
            {"penutup", "btn_kembali_penutup", "buttonkembalipenutup", goesTo("menu_penutup"), {"channelpenutup", "channelbg_penutup"}, {}},
            {"penutup2", "btn_menu_penutup2", "buttonmenupenutup2", goesTo("menu_penutup"), {"channelpenutup2", "channelbg_penutup", "channelbg_penutup2"}, {}},
            {"penutup2", "btn_lanjut_penutup2", "buttonlanjutpenutup2", goesTo("penutup3"), {"channelpenutup2", "channelbg_penutup2"}, {}},
            {"penutup2", "btn_kembali_penutup2", "buttonkembalipenutup2", goesTo("penutup"), {"channelpenutup2", "channelbg_penutup2"}, {}},
            {"penutup3", "btn_menu_penutup3", "buttonmenupenutup3", goesTo("menu_penutup"), {"channelpenutup3", "channelbg_penutup", "channelbg_penutup3"}, {}},
            {"penutup3", "btn_lanjut_penutup3", "buttonlanjutpenutup3", goesTo("penutup4"), {"channelpenutup3", "channelbg_penutup3"}, {}},
            {"penutup3", "btn_kembali_penutup3", "buttonkembalipenutup3", goesTo("penutup2"), {"channelpenutup3", "channelbg_penutup3"}, {}},
            {"penutup4", "btn_menu_penutup4", "buttonmenupenutup4", goesTo("menu_penutup"), {"channelpenutup4", "channelbg_penutup", "channelbg_penutup4"}, {}},
            {"penutup4", "btn_lanjut_penutup4", "buttonlanjutpenutup4", goesTo("penutup5"), {"channelpenutup4", "channelbg_penutup4"}, {}},
            {"penutup4", "btn_kembali_penutup4", "buttonkembalipenutup4", goesTo("penutup3"), {"channelpenutup4", "channelbg_penutup4"}, {}},
            {"penutup5", "btn_menu_penutup5", "buttonmenupenutup5", goesTo("menu_penutup"), {"channelpenutup5", "channelbg_penutup", "channelbg_penutup5"}, {}},
            {"penutup5", "btn_lanjut_penutup5", "buttonlanjutpenutup5", goesTo("penutup6"), {"channelpenutup5", "channelbg_penutup5"}, {}},
            {"penutup5", "btn_kembali_penutup5", "buttonkembalipenutup5", goesTo("penutup4"), {"channelpenutup5", "channelbg_penutup5"}, {}},
            {"penutup6", "btn_menu_penutup6", "buttonmenupenutup6", goesTo("menu_penutup"), {"channelpenutup6", "channelbg_penutup", "channelbg_penutup6"}, {}},
            {"penutup6", "btn_lanjut_penutup6", "buttonlanjutpenutup6", goesTo("penutup7"), {"channelpenutup6", "channelbg_penutup6"}, {}},
            {"penutup6", "btn_kembali_penutup6", "buttonkembalipenutup6", goesTo("penutup5"), {"channelpenutup6", "channelbg_penutup6"}, {}},
            {"penutup7", "btn_menu_penutup7", "buttonmenupenutup7", goesTo("menu_penutup"), {"channelpenutup7", "channelbg_penutup", "channelbg_penutup7"}, {}},
            {"penutup7", "btn_lanjut_penutup7", "buttonlanjutpenutup7", goesTo("penutup8"), {"channelpenutup7", "channelbg_penutup7"}, {}},
            {"penutup7", "btn_kembali_penutup7", "buttonkembalipenutup7", goesTo("penutup6"), {"channelpenutup7", "channelbg_penutup7"}, {}},
            {"penutup8", "btn_menu_penutup8", "buttonmenupenutup8", goesTo("menu_penutup"), {"channelpenutup8", "channelbg_penutup", "channelbg_penutup8"}, {}},
            {"penutup8", "btn_lanjut_penutup8", "buttonlanjutpenutup8", goesTo("menu"), {"channelpenutup8", "channelbg_penutup8"}, {}},
            {"penutup8", "btn_kembali_penutup8", "buttonkembalipenutup8", goesTo("penutup7"), {"channelpenutup8"}, {}},
        },
        // clang-format on
    };
}

}  // namespace

// Adding a page touches more than its own two sets of rows. Its narration channel belongs in the
// entry list of each page after it, and page 8's list needs its background channel as well. The
// neighbours' next and back buttons have to be pointed at the new label, and its own hub button
// should stop `channelbg_penutup` along with the page's two sounds, as the buttons of pages 2 to 8
// do.
void installClosing(MainMC& root) {
    // The tables are built anew for this call and handed over as a temporary, so no copy is kept
    // here; a change to a row shows only in what is installed afterwards.
    root.screens().install(closingTables());
}

}  // namespace lesson
