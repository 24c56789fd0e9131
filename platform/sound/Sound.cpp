#include "platform/sound/Sound.h"

#include <sndfile.h>

#include <algorithm>
#include <filesystem>

#include "platform/time/Scheduler.h"

namespace rt {

const char* stateName(SoundChannel::State s) {
    switch (s) {
        case SoundChannel::State::Playing: return "playing";
        case SoundChannel::State::Ended: return "ended";
        case SoundChannel::State::Stopped: return "stopped";
    }
    return "?";
}

SoundLibrary::SoundLibrary(std::string folder) : m_folder(std::move(folder)) {}

std::string SoundLibrary::pathOf(const std::string& symbol) const {
    return m_folder + "/" + symbol + ".flac";
}

bool SoundLibrary::has(const std::string& symbol) const {
    return std::filesystem::exists(pathOf(symbol));
}

std::string SoundLibrary::fault(const std::string& symbol) const {
    if (!has(symbol)) return "no sound \"" + symbol + "\" (" + pathOf(symbol) + ")";
    if (durationUs(symbol) <= 0) return "the sound \"" + symbol + "\" cannot be played";
    return {};
}

int64_t SoundLibrary::durationUs(const std::string& symbol) const {
    auto it = m_durations.find(symbol);
    if (it != m_durations.end()) return it->second;
    SF_INFO info{};
    int64_t us = 0;
    if (SNDFILE* f = sf_open(pathOf(symbol).c_str(), SFM_READ, &info)) {
        if (info.samplerate > 0) us = info.frames * 1000000 / info.samplerate;
        sf_close(f);
    }
    m_durations[symbol] = us;
    return us;
}

// A play's reading state: its open file and how far the mix has read it.
struct Mixer::Voice {
    SNDFILE* file = nullptr;
    SF_INFO info{};
    std::vector<float> buf;  // decoded samples not yet mixed, interleaved
    size_t bufPos = 0;
    double frac = 0;         // position between two source frames
    bool done = false;
    ~Voice() {
        if (file) sf_close(file);
    }
};

Mixer::Mixer(const SoundLibrary& lib, const ClockSource& clock) : m_lib(lib), m_clock(clock) {}
Mixer::~Mixer() = default;

int64_t Mixer::nowUs() const { return m_clock.nowUs(); }

std::shared_ptr<SoundChannel> Mixer::play(const std::string& symbol, double volume) {
    int64_t now = m_clock.nowUs();
    m_channels.erase(std::remove_if(m_channels.begin(), m_channels.end(),
                                    [&](const auto& c) {
                                        bool gone = c->state(now) != SoundChannel::State::Playing;
                                        if (gone) m_voices.erase(c->id());
                                        return gone;
                                    }),
                     m_channels.end());
    auto ch = std::make_shared<SoundChannel>(m_nextId++, symbol, volume, now,
                                             m_lib.durationUs(symbol));
    m_channels.push_back(ch);
    return ch;
}

std::vector<std::shared_ptr<SoundChannel>> Mixer::sounding() const {
    std::vector<std::shared_ptr<SoundChannel>> out;
    int64_t now = m_clock.nowUs();
    for (auto& c : m_channels)
        if (c->state(now) == SoundChannel::State::Playing) out.push_back(c);
    return out;
}

void Mixer::render(float* out, int frames, int rate) {
    std::fill(out, out + frames * 2, 0.0f);
    int64_t now = m_clock.nowUs();
    for (auto& ch : m_channels) {
        if (ch->state(now) != SoundChannel::State::Playing) {
            m_voices.erase(ch->id());
            continue;
        }
        auto& v = m_voices[ch->id()];
        if (!v) {
            v = std::make_unique<Voice>();
            v->file = sf_open(m_lib.pathOf(ch->symbol()).c_str(), SFM_READ, &v->info);
            if (!v->file) v->done = true;
        }
        if (v->done || v->info.samplerate <= 0) continue;
        const int chans = std::max(1, v->info.channels);
        const double step = double(v->info.samplerate) / rate;
        const float vol = static_cast<float>(ch->volume());
        for (int i = 0; i < frames && !v->done; ++i) {
            // Keep two source frames ahead for the interpolation.
            while (v->buf.size() - v->bufPos < size_t(2 * chans)) {
                std::vector<float> chunk(4096 * chans);
                sf_count_t got = sf_readf_float(v->file, chunk.data(), 4096);
                if (got <= 0) {
                    v->done = true;
                    break;
                }
                v->buf.erase(v->buf.begin(), v->buf.begin() + v->bufPos);
                v->bufPos = 0;
                v->buf.insert(v->buf.end(), chunk.begin(), chunk.begin() + got * chans);
            }
            if (v->done) break;
            const float* a = &v->buf[v->bufPos];
            const float* b = a + chans;
            float l = a[0] + float(v->frac) * (b[0] - a[0]);
            float r = chans > 1 ? a[1] + float(v->frac) * (b[1] - a[1]) : l;
            out[2 * i] += l * vol;
            out[2 * i + 1] += r * vol;
            v->frac += step;
            while (v->frac >= 1.0) {
                v->frac -= 1.0;
                v->bufPos += chans;
            }
        }
    }
    for (int i = 0; i < frames * 2; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace rt
