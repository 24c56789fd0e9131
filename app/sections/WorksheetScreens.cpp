#include <memory>

#include "app/MainMC.h"
#include "app/Sections.h"
#include "app/SendPopup.h"
#include "worksheet/McLkpd.h"

namespace lesson {

namespace {

// clang-format off
Section worksheetTables() {
    return {
        "worksheet screens",
        // Frame  Label  Narration  Background  Stops on entry  Steps
        {
            {3749, "lkpd", narration("lkpd", "channellkpd"), background("bglkpd", 0.2, "channelbglkpd"), {}, "bind narration background"},
            {3754, "lkpd2", narration("lkpd2", "channellkpd2"), background("bglkpd", 0.2, "channelbglkpd2"), {"channellkpd", "|", "channelbglkpd"}, "bind narration stops background stops"},
            {3758, "lkpd3", {}, background("bglkpd", 0.2, "channelbglkpd3"), {"channellkpd", "|", "channelbglkpd", "channelbglkpd2"}, "halt bind stops background stops"},
        },
        // Screen  Button  Handler  Move  Stops before  Stops after
        {
            {"lkpd", "btn_lkpd_menu", "buttonlkpdmenu", goesTo("inti"), {}, {"channellkpd", "channelbglkpd"}},
            {"lkpd", "btn_lanjut_lkpd", "buttonlkpdlanjut", goesTo("lkpd2"), {}, {"channellkpd", "channelbglkpd"}},
            {"lkpd2", "btn_lkpd_lkpd2", "buttonlkpd2menu", goesTo("inti"), {"channellkpd2", "channelbglkpd2"}, {}},
            {"lkpd2", "btn_lanjut_lkpd2", "buttonlkpd2lanjut", goesTo("lkpd3"), {"channellkpd2", "channelbglkpd2"}, {}},
            {"lkpd2", "btn_kembali_lkpd2", "buttonlkpd2kembali", goesTo("lkpd"), {"channellkpd2"}, {}},
            {"lkpd3", "btn_lkpd_lkpd3", "buttonlkpd3menu", goesTo("inti"), {"channelbglkpd", "channelbglkpd2", "channelbglkpd3"}, {}},
        },
    };
}
// clang-format on

// The worksheet clip placed on "lkpd3" is made once and put back each time the screen is
// shown again, so that a group finds its texts as it left them. The placement's factory
// keeps the instance and tells it that it is shown again; the root's own code never reads
// or writes it.
std::shared_ptr<rt::ObjPtr> keepWorksheetInstance(MainMC& root, const std::string& instance) {
    auto kept = std::make_shared<rt::ObjPtr>();
    auto timeline = std::make_shared<rt::Timeline>(root.timeline());
    for (auto& p : timeline->placements) {
        if (p.name != instance) continue;
        p.make = [kept, make = p.make] {
            if (!*kept) {
                *kept = make();
            } else if (auto* clip = dynamic_cast<worksheet::McLkpd*>(kept->get())) {
                clip->shownAgain();
            }
            return *kept;
        };
    }
    root.setTimeline(timeline);
    return kept;
}

}  // namespace

// Installs the worksheet intro screens and the worksheet clip's class.
void installWorksheetScreens(MainMC& root) {
    root.registerClipClass("mcLkpd", [settings = root.settings()] {
        return std::make_shared<worksheet::McLkpd>(settings);
    });
    for (const char* symbol : {kSendPopupSymbol, "mcCard", "mcDot"})
        root.screens().needsSymbol(symbol, "the worksheet");
    auto kept = keepWorksheetInstance(root, "mcLKPD");
    root.addStateReporter([kept](nlohmann::json& j) {
        if (auto* clip = dynamic_cast<worksheet::McLkpd*>(kept->get()))
            j["mcLKPD"] = clip->stateJson();
    });
    root.screens().install(worksheetTables());
}

}  // namespace lesson
