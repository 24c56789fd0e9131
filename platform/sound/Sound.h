#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace rt {

class ClockSource;

// The app's embedded sounds, by library symbol name: one file a symbol in a folder,
// read lazily (only a file's header at the first play; its samples while it sounds).
class SoundLibrary {
public:
    explicit SoundLibrary(std::string folder);
    bool has(const std::string& symbol) const;
    // What keeps the symbol from sounding ("" when nothing): no file, or one that is not
    // a sound of some length. Reads the file's header (and keeps its length).
    std::string fault(const std::string& symbol) const;
    std::string pathOf(const std::string& symbol) const;
    // Length of the track, read from the file's header once.
    int64_t durationUs(const std::string& symbol) const;
    const std::string& folder() const { return m_folder; }

private:
    std::string m_folder;
    mutable std::map<std::string, int64_t> m_durations;
};

// One play of a sound. It sounds from `startUs` until its track ends or it is stopped.
class SoundChannel {
public:
    enum class State { Playing, Ended, Stopped };

    SoundChannel(uint64_t id, std::string symbol, double volume, int64_t startUs,
                 int64_t durationUs)
        : m_id(id), m_symbol(std::move(symbol)), m_volume(volume), m_start(startUs),
          m_duration(durationUs) {}

    uint64_t id() const { return m_id; }
    const std::string& symbol() const { return m_symbol; }
    double volume() const { return m_volume; }
    int64_t startUs() const { return m_start; }
    int64_t durationUs() const { return m_duration; }
    State state(int64_t nowUs) const {
        if (m_stopped) return State::Stopped;
        return nowUs >= m_start + m_duration ? State::Ended : State::Playing;
    }
    // Stopping an ended or stopped play changes nothing.
    void stop(int64_t nowUs) {
        if (state(nowUs) == State::Playing) m_stopped = true;
    }

private:
    uint64_t m_id;
    std::string m_symbol;
    double m_volume;
    int64_t m_start;
    int64_t m_duration;
    bool m_stopped = false;
};

const char* stateName(SoundChannel::State s);

// Starts plays and mixes the ones that sound into the audio output's buffer. Whether a
// play sounds is decided by the clock alone, so a machine without an audio device runs
// exactly as one with it, only silently.
class Mixer {
public:
    Mixer(const SoundLibrary& lib, const ClockSource& clock);
    ~Mixer();

    const SoundLibrary& library() const { return m_lib; }
    std::shared_ptr<SoundChannel> play(const std::string& symbol, double volume);
    // Plays that still sound, oldest first.
    std::vector<std::shared_ptr<SoundChannel>> sounding() const;
    int64_t nowUs() const;

    // For the audio back end: mixes `frames` stereo frames at `rate` Hz into `out`
    // (interleaved floats, cleared first), reading each sounding play's file from where
    // it has got to.
    void render(float* out, int frames, int rate);

private:
    struct Voice;
    const SoundLibrary& m_lib;
    const ClockSource& m_clock;
    std::vector<std::shared_ptr<SoundChannel>> m_channels;
    std::map<uint64_t, std::unique_ptr<Voice>> m_voices;
    uint64_t m_nextId = 1;
};

}  // namespace rt
