#include "platform/sound/Sound.h"

#include <sndfile.h>

#include <algorithm>
#include <filesystem>

#include "platform/time/Scheduler.h"

namespace rt {

const char* stateName(SoundChannel::State s) {
    switch (s) {
        case SoundChannel::State::Playing:
            return "playing";
        case SoundChannel::State::Ended:
            return "ended";
        case SoundChannel::State::Stopped:
            return "stopped";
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

namespace {
constexpr int64_t kChunk = 4096;  // frames decoded by one read of a file, at most
}  // namespace

// A play's reading state: its file, the frames decoded ahead of the mix in a ring made
// once for the whole play, and how far the mix has got.
struct Mixer::Voice {
    explicit Voice(std::string p) : path(std::move(p)) {}
    Voice(const Voice&) = delete;
    Voice& operator=(const Voice&) = delete;
    ~Voice() {
        if (file) sf_close(file);
    }

    // Opens the file at the first use; false once the play has nothing more to mix.
    bool open() {
        if (!opened) {
            opened = true;
            file = sf_open(path.c_str(), SFM_READ, &info);
            if (!file || info.samplerate <= 0) {
                done = true;
            } else {
                aheadFrames = int64_t(info.samplerate) * kAheadMs / 1000;
                capacity = aheadFrames + kChunk;
                ring.assign(size_t(capacity) * chans(), 0.0f);
            }
        }
        return !done;
    }
    int chans() const { return std::max(1, info.channels); }
    // Frames decoded and not yet mixed; below 0 when the mix has stepped past what was
    // decoded (a file of more than twice the output's rate).
    int64_t buffered() const { return tail - head; }
    // Decodes until `target` frames (at most the ring's size) are buffered, or the end.
    void fill(int64_t target) {
        target = std::min(target, capacity);
        while (!eof && buffered() < target) {
            const int64_t at = tail % capacity;
            const int64_t n = std::min({capacity - at, target - buffered(), kChunk});
            sf_count_t got = sf_readf_float(file, &ring[size_t(at) * chans()], n);
            if (got <= 0)
                eof = true;
            else
                tail += got;
        }
    }

    std::string path;
    SNDFILE* file = nullptr;
    SF_INFO info{};
    bool opened = false;
    std::vector<float> ring;  // interleaved; frame k at k % capacity
    int64_t capacity = 0;     // frames
    int64_t aheadFrames = 0;  // what decodeAhead keeps buffered
    int64_t head = 0;         // the next frame to mix
    int64_t tail = 0;         // frames decoded
    double frac = 0;          // position between frames head and head + 1
    bool eof = false;
    bool done = false;
};

Mixer::Mixer(const SoundLibrary& lib, const ClockSource& clock) : m_lib(lib), m_clock(clock) {}
Mixer::~Mixer() = default;

int64_t Mixer::nowUs() const {
    return m_clock.nowUs();
}

std::shared_ptr<SoundChannel> Mixer::play(const std::string& symbol, double volume) {
    const int64_t duration = m_lib.durationUs(symbol);
    std::lock_guard lock(m_lock);
    int64_t now = m_clock.nowUs();
    m_channels.erase(std::remove_if(m_channels.begin(), m_channels.end(),
                                    [&](const auto& c) {
                                        bool gone = c->state(now) != SoundChannel::State::Playing;
                                        if (gone) m_voices.erase(c->id());
                                        return gone;
                                    }),
                     m_channels.end());
    auto ch = std::make_shared<SoundChannel>(m_nextId++, symbol, volume, now, duration);
    m_channels.push_back(ch);
    return ch;
}

std::vector<std::shared_ptr<SoundChannel>> Mixer::sounding() const {
    std::vector<std::shared_ptr<SoundChannel>> out;
    std::lock_guard lock(m_lock);
    int64_t now = m_clock.nowUs();
    for (auto& c : m_channels)
        if (c->state(now) == SoundChannel::State::Playing) out.push_back(c);
    return out;
}

void Mixer::takeSounding() {
    m_sounding.clear();
    std::lock_guard lock(m_lock);
    int64_t now = m_clock.nowUs();
    for (auto& ch : m_channels) {
        if (ch->state(now) != SoundChannel::State::Playing) {
            m_voices.erase(ch->id());
            continue;
        }
        auto& v = m_voices[ch->id()];
        if (!v) v = std::make_shared<Voice>(m_lib.pathOf(ch->symbol()));
        m_sounding.emplace_back(v, static_cast<float>(ch->volume()));
    }
}

void Mixer::decodeAhead() {
    takeSounding();
    for (auto& [v, volume] : m_sounding)
        if (v->open()) v->fill(v->aheadFrames);
}

void Mixer::render(float* out, int frames, int rate) {
    std::fill(out, out + frames * 2, 0.0f);
    takeSounding();
    for (auto& [v, vol] : m_sounding) {
        if (!v->open()) continue;
        const int chans = v->chans();
        const double step = double(v->info.samplerate) / rate;
        const float* ring = v->ring.data();
        int64_t at = v->head % v->capacity;  // the ring's place of frame `head`
        for (int i = 0; i < frames; ++i) {
            // Two source frames for the interpolation.
            if (v->buffered() < 2) {
                v->fill(kChunk);
                if (v->buffered() < 2) {
                    v->done = true;
                    break;
                }
                at = v->head % v->capacity;
            }
            const int64_t next = at + 1 == v->capacity ? 0 : at + 1;
            const float* a = ring + at * chans;
            const float* b = ring + next * chans;
            float l = a[0] + float(v->frac) * (b[0] - a[0]);
            float r = chans > 1 ? a[1] + float(v->frac) * (b[1] - a[1]) : l;
            out[2 * i] += l * vol;
            out[2 * i + 1] += r * vol;
            v->frac += step;
            while (v->frac >= 1.0) {
                v->frac -= 1.0;
                ++v->head;
                if (++at == v->capacity) at = 0;
            }
        }
    }
    for (int i = 0; i < frames * 2; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace rt
