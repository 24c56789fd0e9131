#include "app/MainMC.h"
#include "app/Sections.h"

namespace lesson {

namespace {

Section mainMenuTables() {
    return {
        "main menu",
        // Frame  Label   Narration  Background  Stops on entry  Steps
        {{445, "menu", {}, {}, {}, "halt bind"}},
        // Screen  Button  Handler  Move  Stops before  Stops after
        // clang-format off
        {
            {"menu", "btn_pendahuluan", "buttonpendahuluan", goesTo("pendahuluan"), {"cleanupMenu"}, {}},
            {"menu", "btn_inti", "buttoninti", goesTo("inti"), {"cleanupMenu"}, {}},
            {"menu", "btn_penutup", "buttonpenutup", playsFrom("penutup"), {"cleanupMenu"}, {}},
            {"menu", "btn_profil", "buttonprofil", goesTo("profil"), {"cleanupMenu"}, {}},
            {"menu", "btn_rujukan", "buttonrujukan", goesTo("rujukan"), {"cleanupMenu"}, {}},
            {"menu", "btn_keluar", "keluarApp", calls("closeApplication"), {}, {}},
            {"menu", "btn_keluar", "keluar", calls("keluar"), {}, {}, /*viaKit=*/true},
        },
        // clang-format on
    };
}

}  // namespace

void installMainMenu(MainMC& root) {
    // The five section buttons lose their bindings when one of them is used; the two
    // bindings of the exit button stay.
    root.addOperation("cleanupMenu", [&root] {
        root.unbindTap("btn_pendahuluan", "buttonpendahuluan");
        root.unbindTap("btn_inti", "buttoninti");
        root.unbindTap("btn_penutup", "buttonpenutup");
        root.unbindTap("btn_profil", "buttonprofil");
        root.unbindTap("btn_rujukan", "buttonrujukan");
    });
    // Closing asks nothing and saves nothing: the app keeps nothing between runs.
    root.addOperation("closeApplication", [&root] { root.runtime().quit(); });
    root.screens().needsSymbol("popupAskMC", "the main menu's exit popup");
    root.addOperation("keluar", [&root] {
        if (auto* kit = root.kit())
            kit->showConfirmClose("popupAskMC", "Keluar Aplikasi",
                                  "Apakah Anda akan menutup aplikasi?");
    });
    root.screens().install(mainMenuTables());
}

}  // namespace lesson
