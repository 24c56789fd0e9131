#include "app/MainMC.h"
#include "app/Sections.h"
#include "app/media/TitleAnimation.h"

namespace lesson {

namespace {

Section openingTables() {
    // clang-format off
    return {
        "opening",
        // Frame  Label  Narration  Background  Stops on entry  Steps  Set-up
        {
            // The opening music plays once at full volume and is never stopped.
            {2, nullptr, narration("intro", "channelintro"), {}, {}, "narration setup", "connectKit"},
            {303, nullptr, {}, {}, {}, "halt setup", "startTitleAnimation"},
        },
        // No button is bound on these screens.
        {},
    };
    // clang-format on
}

}  // namespace

void installOpening(MainMC& root) {
    // The kit looks its database up by itself; the lesson neither waits nor hears back.
    root.addOperation("connectKit", [&root] {
        if (auto* kit = root.kit()) kit->connect(root.settings().appCode);
    });
    root.addOperation("startTitleAnimation", [&root] { root.part<TitleAnimation>().start(); });
    root.addStateReporter([&root](nlohmann::json& j) {
        auto& a = root.part<TitleAnimation>();
        j["titleAnimation"] = {{"stars", a.burstParticles.size()},
                               {"entryBurstSpawned", a.entryBurstSpawned},
                               {"exitBurstSpawned", a.exitBurstSpawned}};
    });
    root.screens().install(openingTables());
}

}  // namespace lesson
