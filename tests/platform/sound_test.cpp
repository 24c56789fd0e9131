// The mixer's reads: what they mix, however the audio output slices them and whether the
// plays were decoded ahead, and that a read of what was decoded ahead allocates nothing.
#include "platform/sound/Sound.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <QTemporaryDir>
#include <atomic>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "platform/headless/VirtualClock.h"
#include "platform/time/Scheduler.h"
#include "tests/AllocationCount.h"

namespace {

constexpr int kFileRate = 22050;
constexpr int kFileFrames = 33075;  // 1.5 s: three times the frames decoded ahead
constexpr float kVolume = 0.8f;

// A stereo file whose two channels differ and whose every frame differs from the next.
class StereoFile {
public:
    StereoFile() {
        SF_INFO info{};
        info.samplerate = kFileRate;
        info.channels = 2;
        info.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
        SNDFILE* f = sf_open((m_dir.path() + "/tone.flac").toStdString().c_str(), SFM_WRITE, &info);
        std::vector<short> s(2 * kFileFrames);
        for (int i = 0; i < kFileFrames; ++i) {
            s[2 * i] = static_cast<short>(12000 * std::sin(i * 0.031));
            s[2 * i + 1] = static_cast<short>(9000 * std::sin(i * 0.17 + 1));
        }
        sf_writef_short(f, s.data(), kFileFrames);
        sf_close(f);
    }
    std::string folder() const { return m_dir.path().toStdString(); }

    // The mix of one play at `rate`, worked out from the whole file at once.
    std::vector<float> expected(int rate, int frames) const {
        SF_INFO info{};
        SNDFILE* f = sf_open((folder() + "/tone.flac").c_str(), SFM_READ, &info);
        std::vector<float> src(2 * kFileFrames);
        sf_readf_float(f, src.data(), kFileFrames);
        sf_close(f);
        std::vector<float> out(2 * frames, 0.0f);
        const double step = double(kFileRate) / rate;
        int64_t pos = 0;
        double frac = 0;
        for (int i = 0; i < frames && pos + 1 < kFileFrames; ++i) {
            for (int c = 0; c < 2; ++c) {
                float a = src[2 * pos + c], b = src[2 * (pos + 1) + c];
                out[2 * i + c] = (a + float(frac) * (b - a)) * kVolume;
            }
            frac += step;
            while (frac >= 1.0) {
                frac -= 1.0;
                ++pos;
            }
        }
        return out;
    }

private:
    QTemporaryDir m_dir;
};

struct ReadCase {
    int rate;      // of the output
    int readSize;  // frames a read
    bool ahead;    // decodeAhead between reads
};

void PrintTo(const ReadCase& c, std::ostream* os) {
    *os << c.rate << " Hz, reads of " << c.readSize << (c.ahead ? ", decoded ahead" : "");
}

class MixerReads : public ::testing::TestWithParam<ReadCase> {};

TEST_P(MixerReads, MixThePlayAsOneReadOfTheWholeFileWould) {
    const ReadCase& c = GetParam();
    StereoFile file;
    rt::SoundLibrary lib(file.folder());
    rt::VirtualClock clock;
    rt::Mixer mixer(lib, clock);
    mixer.play("tone", kVolume);
    // Past the play's end, so that its last frames and the silence after them are read.
    const int frames = static_cast<int>(int64_t(kFileFrames) * c.rate / kFileRate) + 3000;
    std::vector<float> got(2 * frames);
    for (int at = 0; at < frames; at += c.readSize) {
        if (c.ahead) mixer.decodeAhead();
        mixer.render(got.data() + 2 * at, std::min(c.readSize, frames - at), c.rate);
    }
    const std::vector<float> want = file.expected(c.rate, frames);
    int wrong = 0, first = -1;
    for (int i = 0; i < 2 * frames; ++i)
        if (got[i] != want[i] && wrong++ == 0) first = i / 2;
    EXPECT_EQ(wrong, 0) << "first wrong frame " << first;
}

INSTANTIATE_TEST_SUITE_P(Sound, MixerReads,
                         ::testing::Values(ReadCase{44100, 1, false}, ReadCase{44100, 441, true},
                                           ReadCase{44100, 4096, false},
                                           ReadCase{44100, 65536, true},
                                           ReadCase{22050, 1000, true}, ReadCase{48000, 777, false},
                                           // more than two file frames an output frame
                                           ReadCase{8000, 1, true}, ReadCase{8000, 500, false}),
                         [](const auto& info) {
                             return std::to_string(info.param.rate) + "Hz_" +
                                    std::to_string(info.param.readSize) + "frames_" +
                                    (info.param.ahead ? "decodedAhead" : "decodedInTheRead");
                         });

TEST(Sound, AReadOfWhatWasDecodedAheadAllocatesNothing) {
    StereoFile file;
    rt::SoundLibrary lib(file.folder());
    rt::VirtualClock clock;
    rt::Mixer mixer(lib, clock);
    mixer.play("tone", kVolume);
    mixer.play("tone", kVolume / 2);
    std::vector<float> out(2 * 441);
    mixer.decodeAhead();  // opens both plays and decodes their first half second
    // 40 reads of 10 ms, topped up after every other one as the audio output's timer does.
    const long before = alloccount::allocations();
    for (int read = 0; read < 40; ++read) {
        mixer.render(out.data(), 441, 44100);
        if (read % 2 == 0) mixer.decodeAhead();
    }
    EXPECT_EQ(alloccount::allocations() - before, 0);
    float peak = 0;
    for (float v : out) peak = std::max(peak, std::abs(v));
    EXPECT_GT(peak, 0.1f);
}

// The audio output mixes on a thread of its own while the lesson starts and stops plays.
TEST(Sound, PlaysStartedAndStoppedWhileAnotherThreadMixesAreMixedOrLetGo) {
    StereoFile file;
    rt::SoundLibrary lib(file.folder());
    rt::VirtualClock clock;
    rt::Mixer mixer(lib, clock);
    std::atomic<bool> quit = false;
    std::atomic<long> reads = 0;
    std::thread audio([&] {
        std::vector<float> out(2 * 256);
        while (!quit.load()) {
            mixer.render(out.data(), 256, 44100);
            mixer.decodeAhead();
            ++reads;
        }
    });
    std::vector<std::shared_ptr<rt::SoundChannel>> kept;
    for (int i = 0; i < 300; ++i) {
        auto ch = mixer.play("tone", 0.1);
        if (i % 3 == 0)
            kept.push_back(ch);
        else
            ch->stop(clock.nowUs());
        // Now and then, let the mixing thread have a read of what is there.
        if (i % 30 == 0)
            for (long seen = reads.load(); reads.load() == seen;) std::this_thread::yield();
    }
    quit = true;
    audio.join();
    EXPECT_EQ(mixer.sounding().size(), kept.size());
}

}  // namespace
