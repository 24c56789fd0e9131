#include "app/MainMC.h"
#include "app/Sections.h"

namespace lesson {

namespace {

// clang-format off
// Neither screen holds: played from "kuis", the root runs on through "kuis2" into the
// evaluation identity form on frame 3733. Both scripts start the narration, then stop the
// earlier screen's sounds, then start the music, so "kuis2" always restarts the music.
Section quizIntroTables() {
    return {
        "quiz intro",
        // Frame  Label  Narration  Background  Stops on entry  Steps
        {
            {3154, "kuis", narration("kuis1", "channelkuis1"),
             background("bg_contoh7", 0.2, "channelbg_contoh7"), {},
             "bind narration stops background"},
            {3491, "kuis2", narration("kuis2", "channelkuis2"),
             background("bg_contoh7", 0.2, "channelbg_contoh8"),
             {"channelkuis1", "channelbg_contoh7"}, "bind narration stops background"},
        },
        // Screen  Button  Handler  Move  Stops before  Stops after
        {
            {"kuis", "btn_lanjut_kuis", "buttonlanjutkuis", playsFrom("kuis2"), {}, {"channelkuis1", "channelbg_contoh7"}},
            {"kuis", "btn_kembali_kuis", "buttonkembalikuis", goesTo("contoh6"), {}, {"channelkuis1", "channelbg_contoh7"}},
            {"kuis", "btn_kuis_kuis", "buttonkuis_kuis", goesTo("inti"), {}, {"channelkuis1", "channelbg_contoh7"}},
            {"kuis2", "btn_lanjut_kuis2", "buttonlanjutkuis2", goesTo("kuis4"), {}, {"channelkuis2", "channelbg_contoh7", "channelbg_contoh8"}},
            {"kuis2", "btn_kembali_kuis2", "buttonkembalikuis2", goesTo("kuis"), {}, {"channelkuis2", "channelbg_contoh8"}},
            {"kuis2", "btn_kuis_kuis2", "buttonkuis_kuis2", goesTo("inti"), {}, {"channelkuis2", "channelbg_contoh8"}},
        },
    };
}
// clang-format on

}  // namespace

// Installs the evaluation quiz intro screens. The label "kuis1" names frame 3154 as well,
// so a move to it runs the script of "kuis".
void installQuizIntro(MainMC& root) {
    root.screens().install(quizIntroTables());
}

}  // namespace lesson
