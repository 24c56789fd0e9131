/*
 * Describes the example pages and the video screen as data, then ties the video player to them by
 * name. A page's row sets out what its frame script does on entry; the button rows say where a
 * press leads and which channels it stops. A playhead that is left running carries one page into
 * the next: frames 1623 to 2050 are 427 frames, 2050 to 3143 another 1093, and the video frame
 * halts it there. Frame 3148 clears the video up before it starts sounds of its own.
 */
#include "app/MainMC.h"
#include "app/Sections.h"
#include "app/media/VideoPlayer.h"

namespace lesson {

namespace {

// clang-format off
Section examplesTables() {
    // The button rows here stop their channels after the move, when the page moved to may already
    // be sounding. That is why the first three pages play the same "bg_contoh" on three different
    // channels: with one shared channel, the stop would silence the new page.
    return {
        "examples",
        // Frame  Label  Narration  Background  Stops on entry  Steps  Set-up
        {
            {1614, "contoh", narration("contoh", "channelcontoh"),
             background("bg_contoh", 0.1, "channelbg_contoh"), {},
             "bind narration background"},
            {1623, "contoh2", narration("contoh2", "channelcontoh2"),
             background("bg_contoh", 0.1, "channelbg_contoh2"), {"channelcontoh"},
             "bind narration background stops"},
            {2050, "contoh3", narration("contoh3", "channelcontoh3"),
             background("bg_contoh", 0.1, "channelbg_contoh3"), {"channelcontoh", "channelcontoh2"},
             "bind narration stops background"},
            {3143, "contoh5", {}, {}, {}, "halt setup", "startVideo"},
            {3148, "contoh6", narration("contoh6", "channelcontoh6"),
             background("bg_contoh6", 0.2, "channelbg_contoh6"),
             {"channelcontoh", "channelcontoh2", "channelcontoh3"},
             "setup bind narration background stops", "cleanupVideo"},
        },
        // Screen  Button  Handler  Move  Stops before  Stops after
        {
            {"contoh", "btn_lanjut_contoh", "buttonlanjutcontoh", playsFrom("contoh2"), {}, {"channelcontoh", "channelbg_contoh"}},
            {"contoh", "btn_kembali_contoh", "buttonkembalicontoh", goesTo("inti"), {}, {"channelcontoh", "channelbg_contoh"}},
            {"contoh", "btn_contoh_contoh", "buttoncontoh_contoh", goesTo("inti"), {}, {"channelcontoh", "channelbg_contoh"}},
            {"contoh2", "btn_lanjut_contoh2", "buttonlanjutcontoh2", playsFrom("contoh3"), {}, {"channelcontoh2", "channelbg_contoh2"}},
            {"contoh2", "btn_kembali_contoh2", "buttonkembalicontoh2", playsFrom("contoh"), {}, {"channelcontoh2", "channelbg_contoh2"}},
            {"contoh2", "btn_contoh_contoh2", "buttoncontoh_contoh2", goesTo("inti"), {}, {"channelcontoh2", "channelbg_contoh2"}},
            {"contoh3", "btn_lanjut_contoh3", "buttonlanjutcontoh3", playsFrom("contoh5"), {}, {"channelcontoh3", "channelbg_contoh3"}},
            {"contoh3", "btn_kembali_contoh3", "buttonkembalicontoh3", playsFrom("contoh2"), {}, {"channelcontoh3", "channelbg_contoh3"}},
            {"contoh3", "btn_contoh_contoh3", "buttoncontoh_contoh3", goesTo("inti"), {}, {"channelcontoh3", "channelbg_contoh3"}},
            {"contoh6", "btn_lanjut_contoh6", "buttonlanjutcontoh6", goesTo("inti"), {}, {"channelcontoh6"}},
            {"contoh6", "btn_kembali_contoh6", "buttonkembalicontoh6", playsFrom("contoh5"), {}, {"channelcontoh6", "channelbg_contoh6"}},
            {"contoh6", "btn_contoh_contoh6", "buttoncontoh_contoh6", goesTo("inti"), {}, {"channelcontoh6", "channelbg_contoh6"}},
        },
    };
}
// clang-format on

}  // namespace

// Installs the examples section and the video screen.
void installExamples(MainMC& root) {
    // Both operations keep this reference, so the player has to live for as long as they can be
    // called.
    VideoPlayer& player = root.part<VideoPlayer>();
    root.addOperation("startVideo", [&player] { player.enterScreen(); });
    root.addOperation("cleanupVideo", [&player] { player.cleanupVideo(); });
    // The rows refer to the two operations by string, so a renamed operation has to be renamed in
    // the table too.
    root.screens().install(examplesTables());
}

}  // namespace lesson
