// The narration and background channel model.
#include "app/media/Channels.h"

#include <gtest/gtest.h>

#include "tests/platform/MiniPlayer.h"

namespace {

// Builds a small player with two sounds, "a" of 1 s and "b" of 2 s, and a channel model with one
// declared field on its runtime. The tests step time with waitMs.
struct ChannelsTest : ::testing::Test {
    MiniPlayer p{{{"a", 1.0}, {"b", 2.0}}};
    // Declared after the player, so it is destroyed first, while the player is still there.
    std::unique_ptr<lesson::Channels> ch;
    void SetUp() override {
        p.makeRoot(3, {});
        p.start();
        ch = std::make_unique<lesson::Channels>(*p.runtime);
        ch->declare("channelsalam");
    }
    // Collects the state each stop found, not the one it left: a stop of a playing sound is traced
    // as "playing".
    std::vector<std::string> stopStates() const {
        std::vector<std::string> out;
        for (auto& e : p.events)
            if (e.value("ev", "") == "stopch") out.push_back(e["state"]);
        return out;
    }
};

TEST_F(ChannelsTest, StoppingAFieldThatNeverPlayedDoesNothing) {
    ch->stop("channelsalam");
    EXPECT_EQ(ch->state("channelsalam"), "empty");
    EXPECT_EQ(stopStates(), (std::vector<std::string>{"empty"}));
}

TEST_F(ChannelsTest, TwoPlaysIntoOneFieldLeaveTheOlderSoundingAndStopOnlyTheNewer) {
    ch->play("channelsalam", "b");
    auto older = ch->get("channelsalam");
    p.waitMs(500);
    ch->play("channelsalam", "b");
    ch->stop("channelsalam");
    EXPECT_EQ(ch->state("channelsalam"), "stopped");
    EXPECT_EQ(older->state(p.runtime->nowUs()), rt::SoundChannel::State::Playing);
    EXPECT_EQ(p.runtime->mixer().sounding().size(), 1u);
    // 500 ms have passed since the older play began, so 1500 more bring it to exactly 2000 ms.
    p.waitMs(1500);  // the older play reaches the end of its 2 s track
    EXPECT_TRUE(p.runtime->mixer().sounding().empty());
}

TEST_F(ChannelsTest, ASoundThatNobodyStopsEndsByItselfAndStoppingItAfterwardsDoesNothing) {
    ch->play("channelsalam", "a", 0.3);
    // One millisecond short of the 1 s track; the next wait lands exactly on its end, which
    // already counts as ended.
    p.waitMs(999);
    EXPECT_EQ(ch->state("channelsalam"), "playing");
    p.waitMs(1);
    EXPECT_EQ(ch->state("channelsalam"), "ended");
    ch->stop("channelsalam");
    ch->stop("channelsalam");
    EXPECT_EQ(stopStates(), (std::vector<std::string>{"ended", "ended"}));
    EXPECT_EQ(ch->state("channelsalam"), "ended");
}

TEST_F(ChannelsTest, TheMixerReadsTheFilesOfSoundingPlaysOnly) {
    ch->play("channelsalam", "a", 0.5);
    std::vector<float> buf(2 * 512);
    p.runtime->mixer().render(buf.data(), 512, 44100);
    float peak = 0;
    for (float v : buf) peak = std::max(peak, std::abs(v));
    EXPECT_GT(peak, 0.01f);
    ch->stop("channelsalam");
    // The buffer still holds the samples of the first render, so the zeros below show that render
    // overwrites it with silence when nothing sounds.
    p.runtime->mixer().render(buf.data(), 512, 44100);
    for (float v : buf) EXPECT_EQ(v, 0.0f);
}

}  // namespace
