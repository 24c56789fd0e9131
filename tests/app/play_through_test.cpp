// The pages that the playhead runs through: each page's narration is over before the next
// page's script stops it, so no page is cut off mid-sentence.
#include <gtest/gtest.h>

#include "tests/QtApp.h"
#include "tools/driver/Session.h"

namespace {

struct Chain {
    const char* from;  // the label played from the main menu
    int ticks;         // long enough for the playhead to reach the chain's end
};

class NarrationInPlay : public ::testing::TestWithParam<Chain> {};

TEST_P(NarrationInPlay, NoNarrationIsStoppedWhileItSpeaks) {
    ensureQtApp();
    driver::Session s(driver::Session::Options{});
    s.command("goto menu");
    s.clearEvents();
    s.command(std::string("play ") + GetParam().from);
    s.command("tick " + std::to_string(GetParam().ticks));
    std::map<std::string, std::string> soundOf;  // channel -> the sound played into it
    for (auto& e : s.events()) {
        if (e["ev"] == "play") soundOf[e["ch"]] = e["sym"];
        if (e["ev"] != "stopch" || e["state"] != "playing") continue;
        const std::string ch = e["ch"];
        if (ch.rfind("channelbg_", 0) == 0) continue;  // background music may be cut
        // "contoh" is on show for 9 frames before the play enters "contoh2".
        if (soundOf[ch] == "contoh") continue;
        ADD_FAILURE() << soundOf[ch] << " stopped while speaking, at " << e["t"] << " ms";
    }
}

INSTANTIATE_TEST_SUITE_P(Chains, NarrationInPlay,
                         ::testing::Values(Chain{"pembukaan", 700}, Chain{"contoh", 1600},
                                           Chain{"struktur6", 400}, Chain{"penutup", 2600},
                                           Chain{"kuis", 700}, Chain{"pengantar_quiz", 100}),
                         [](const auto& info) { return std::string(info.param.from); });

}  // namespace
