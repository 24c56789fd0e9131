#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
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
// It is stopped on the lesson's thread and read by the audio output's.
class SoundChannel {
public:
    enum class State { Playing, Ended, Stopped };

    SoundChannel(uint64_t id, std::string symbol, double volume, int64_t startUs,
                 int64_t durationUs)
        : m_id(id),
          m_symbol(std::move(symbol)),
          m_volume(volume),
          m_start(startUs),
          m_duration(durationUs) {}

    uint64_t id() const { return m_id; }
    const std::string& symbol() const { return m_symbol; }
    double volume() const { return m_volume; }
    int64_t startUs() const { return m_start; }
    int64_t durationUs() const { return m_duration; }
    State state(int64_t nowUs) const {
        if (m_stopped.load(std::memory_order_acquire)) return State::Stopped;
        return nowUs >= m_start + m_duration ? State::Ended : State::Playing;
    }
    // Stopping an ended or stopped play changes nothing.
    void stop(int64_t nowUs) {
        if (state(nowUs) == State::Playing) m_stopped.store(true, std::memory_order_release);
    }

private:
    uint64_t m_id;
    std::string m_symbol;
    double m_volume;
    int64_t m_start;
    int64_t m_duration;
    std::atomic<bool> m_stopped = false;
};

const char* stateName(SoundChannel::State s);

// Starts plays and mixes the ones that sound into the audio output's buffer. Whether a
// play sounds is decided by the clock alone, so a machine without an audio device runs
// exactly as one with it, only silently.
//
// `play` and `sounding` are the lesson's; `render` and `decodeAhead` are the audio back
// end's, called one after the other from its one thread (which may be another).
class Mixer {
public:
    // How far ahead of the mix `decodeAhead` keeps each sounding play decoded.
    static constexpr int kAheadMs = 500;

    Mixer(const SoundLibrary& lib, const ClockSource& clock);
    ~Mixer();

    const SoundLibrary& library() const { return m_lib; }
    std::shared_ptr<SoundChannel> play(const std::string& symbol, double volume);
    // Plays that still sound, oldest first.
    std::vector<std::shared_ptr<SoundChannel>> sounding() const;
    int64_t nowUs() const;

    // Mixes `frames` stereo frames at `rate` Hz into `out` (interleaved floats, cleared
    // first), each sounding play from where it has got to. What `decodeAhead` decoded is
    // mixed as it is; a play that has less decodes the rest here.
    void render(float* out, int frames, int rate);
    // Decodes each sounding play's file up to kAheadMs past what has been mixed, into a
    // buffer that the play keeps for its whole length.
    void decodeAhead();

private:
    struct Voice;
    // The voices of the plays that sound now, made for new plays; those of the plays
    // that ended or were stopped are let go.
    void takeSounding();

    const SoundLibrary& m_lib;
    const ClockSource& m_clock;
    mutable std::mutex m_lock;  // m_channels and m_voices
    std::vector<std::shared_ptr<SoundChannel>> m_channels;
    std::map<uint64_t, std::shared_ptr<Voice>> m_voices;
    uint64_t m_nextId = 1;
    // The audio thread's: what takeSounding found, reused from call to call.
    std::vector<std::pair<std::shared_ptr<Voice>, float>> m_sounding;
};

}  // namespace rt
