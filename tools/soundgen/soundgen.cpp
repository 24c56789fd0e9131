// soundgen: makes the lesson's library sounds at build time.
//
//   soundgen <sounds.json> <outdir>
//
// The list names every sound by its library symbol with its kind and length; each one is
// written as <outdir>/<symbol>.flac (22050 Hz, mono, 16-bit), and the narrations' words
// to <outdir>/narration.json. Music and effects are synthesised here from a random source
// seeded by the symbol name (or the entry's "seed"), narrations by espeak-ng, so the same
// list always gives the same samples, whatever the number of threads.
//
// Kinds:
//   music      a gentle piece in 4-bar sections: chord pad, bass, plucked melody, light beat
//   jingle     the opening tune: livelier, ends on a ringing tonic chord
//   narration  the page's words spoken by espeak-ng's Indonesian voice; the words come
//              from narration.json beside the list (see readNarrationTexts), and the
//              length follows them (a narration has no "seconds")
//   effect     short cues: suara_benar, suara_salah, suara_selesai; any other is a chime

#include <fcntl.h>
#include <sndfile.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

extern char** environ;

namespace {

constexpr int kRate = 22050;  // Hz
constexpr double kPi = 3.14159265358979323846;
constexpr double kMaxSeconds = 600.0;  // s, longest sound a list may ask for
constexpr double kMinSeconds = 0.1;    // s

enum class Kind { Music, Jingle, Narration, Effect };

struct Entry {
    std::string symbol;
    Kind kind = Kind::Effect;
    double seconds = 0;  // s
    uint64_t seed = 0;
    std::string text;  // a narration's words
};

// ---------------------------------------------------------------------------------------
// Random source and small helpers

uint64_t splitmix64(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

uint64_t fnv1a(std::string_view s) {
    uint64_t h = 0xCBF29CE484222325ull;
    for (unsigned char c : s) {
        h ^= c;
        h *= 0x100000001B3ull;
    }
    return h;
}

// xoshiro256**: our own generator, so that the sequence never depends on the standard
// library's distributions.
class Rng {
public:
    explicit Rng(uint64_t seed) {
        for (auto& s : m_s) s = splitmix64(seed);
    }
    uint64_t next() {
        const uint64_t result = rotl(m_s[1] * 5, 7) * 9;
        const uint64_t t = m_s[1] << 17;
        m_s[2] ^= m_s[0];
        m_s[3] ^= m_s[1];
        m_s[1] ^= m_s[2];
        m_s[0] ^= m_s[3];
        m_s[2] ^= t;
        m_s[3] = rotl(m_s[3], 45);
        return result;
    }
    double uniform() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }  // [0, 1)
    double range(double lo, double hi) { return lo + (hi - lo) * uniform(); }
    int below(int n) { return static_cast<int>(uniform() * n); }
    bool chance(double p) { return uniform() < p; }
    double noise() { return uniform() * 2.0 - 1.0; }  // white, [-1, 1)
    template <typename T>
    const T& pick(const std::vector<T>& v) {
        return v[static_cast<size_t>(below(static_cast<int>(v.size())))];
    }

private:
    static uint64_t rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
    std::array<uint64_t, 4> m_s{};
};

double midiHz(double note) {
    return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}

// One period of a waveform made of harmonics, read with linear interpolation; a table
// keeps the many oscillators of a piece cheap.
class WaveTable {
public:
    static constexpr int kSize = 4096;  // samples per period

    explicit WaveTable(const std::vector<double>& harmonics) {
        double peak = 0;
        for (int i = 0; i <= kSize; ++i) {
            double v = 0;
            for (size_t h = 0; h < harmonics.size(); ++h)
                v += harmonics[h] * std::sin(2 * kPi * static_cast<double>(h + 1) * i / kSize);
            m_table[static_cast<size_t>(i)] = v;
            peak = std::max(peak, std::abs(v));
        }
        for (auto& v : m_table) v /= peak;
    }
    // `phase` in periods, any value >= 0.
    double at(double phase) const {
        double p = (phase - std::floor(phase)) * kSize;
        int i = static_cast<int>(p);
        double f = p - i;
        return m_table[static_cast<size_t>(i)] * (1 - f) + m_table[static_cast<size_t>(i) + 1] * f;
    }

private:
    std::array<double, kSize + 1> m_table{};
};

const WaveTable& sineTable() {
    static const WaveTable t({1.0});
    return t;
}

class OnePole {
public:
    void lowPass(double hz) { m_k = 1 - std::exp(-2 * kPi * hz / kRate); }
    double tick(double x) { return m_y += m_k * (x - m_y); }

private:
    double m_k = 1;
    double m_y = 0;
};

// Scales to the given peak (dBFS) and shapes the first and last `fadeIn`/`fadeOut`
// seconds with a raised cosine.
void finish(std::vector<double>& s, double peakDb, double fadeIn, double fadeOut) {
    const size_t n = s.size();
    auto fade = [&](size_t i, size_t len, bool in) {
        double x = static_cast<double>(i) / static_cast<double>(len);
        double g = 0.5 - 0.5 * std::cos(kPi * x);
        size_t at = in ? i : n - 1 - i;
        s[at] *= g;
    };
    size_t inLen = std::min(n, static_cast<size_t>(fadeIn * kRate));
    size_t outLen = std::min(n, static_cast<size_t>(fadeOut * kRate));
    for (size_t i = 0; i < inLen; ++i) fade(i, inLen, true);
    for (size_t i = 0; i < outLen; ++i) fade(i, outLen, false);
    double peak = 0;
    for (double v : s) peak = std::max(peak, std::abs(v));
    if (peak <= 0) return;
    double g = std::pow(10.0, peakDb / 20.0) / peak;
    for (double& v : s) v *= g;
}

// ---------------------------------------------------------------------------------------
// Music and the jingle

constexpr std::array<int, 7> kMajor = {0, 2, 4, 5, 7, 9, 11};  // semitones
constexpr std::array<int, 5> kPentatonic = {0, 2, 4, 7, 9};    // semitones

// Semitones above the tonic of the notes of the triad on scale degree `degree` (0 = I).
std::array<int, 3> triad(int degree) {
    std::array<int, 3> out{};
    for (int i = 0; i < 3; ++i) {
        int idx = degree + 2 * i;
        out[static_cast<size_t>(i)] = kMajor[static_cast<size_t>(idx % 7)] + 12 * (idx / 7);
    }
    return out;
}

// The chord tones of a triad as pitch classes (0..11) above the tonic.
bool inChord(int degree, int semitoneAboveTonic) {
    for (int t : triad(degree))
        if ((t % 12) == ((semitoneAboveTonic % 12) + 12) % 12) return true;
    return false;
}

struct Pluck {
    std::vector<double> ratios;  // partial frequency / fundamental
    std::vector<double> amps;    // partial level
    std::vector<double> decays;  // s, time constant of each partial
};

// A melody or chord note of a pluck voice.
struct Note {
    double start = 0;  // s
    double midi = 60;
    double velocity = 1;
};

class MusicPiece {
public:
    MusicPiece(const Entry& e, Rng& rng, bool jingle)
        : m_rng(rng),
          m_jingle(jingle),
          m_frames(static_cast<size_t>(std::llround(e.seconds * kRate))) {
        m_root = 53 + m_rng.below(10);  // F3..D4
        m_bpm = jingle ? m_rng.range(116, 128) : m_rng.range(84, 112);
        m_beat = 60.0 / m_bpm;
        m_bar = 4 * m_beat;
        const std::vector<std::array<int, 4>> progressions = {
            {0, 4, 5, 3}, {0, 3, 4, 0}, {0, 5, 3, 4}, {0, 3, 0, 4},
            {5, 3, 0, 4}, {0, 2, 3, 4}, {3, 4, 2, 5}, {0, 3, 5, 4},
        };
        m_progA = m_rng.pick(progressions);
        do m_progB = m_rng.pick(progressions);
        while (m_progB == m_progA);
        if (jingle) {
            m_progA = {0, 3, 4, 0};
            m_progB = {0, 5, 3, 4};
        }
        const std::vector<Pluck> plucks = {
            {{1.0, 2.0, 3.0}, {1.0, 0.35, 0.12}, {0.55, 0.18, 0.07}},  // soft guitar
            {{1.0, 3.0, 4.07}, {1.0, 0.22, 0.1}, {0.7, 0.12, 0.05}},   // marimba-like
            {{1.0, 2.0, 5.4}, {1.0, 0.3, 0.12}, {0.9, 0.25, 0.06}},    // kalimba
            {{1.0, 2.0, 4.0}, {1.0, 0.45, 0.2}, {0.8, 0.3, 0.1}},      // music box
        };
        m_pluck = jingle ? plucks[3] : m_rng.pick(plucks);
        m_padDetune = m_rng.range(0.002, 0.005);
        m_hats = m_rng.chance(0.75);
        m_melodyLevel = jingle ? 0.95 : m_rng.range(0.75, 0.9);
    }

    std::vector<double> render(double seconds) {
        // The jingle ends on a ringing tonic chord struck after the last whole bar.
        const double ring = 2.6;  // s
        const int bars = m_jingle ? std::max(2, static_cast<int>((seconds - ring) / m_bar))
                                  : static_cast<int>(std::ceil(seconds / m_bar)) + 1;
        m_pad.assign(m_frames, 0);
        m_lead.assign(m_frames, 0);
        m_drums.assign(m_frames, 0);

        std::vector<int> chords;
        std::vector<int> sectionOf;
        for (int b = 0; b < bars; ++b) {
            int section = b / 4;
            bool bSection = (section % 4) == 2;
            const auto& prog = bSection ? m_progB : m_progA;
            chords.push_back(prog[static_cast<size_t>(b % 4)]);
            sectionOf.push_back(section);
        }
        if (m_jingle) chords[static_cast<size_t>(bars - 1)] = 4;  // V before the final I

        // Melodies: one phrase for A (a question, then its answer) and one for B.
        auto phraseA = makePhrase(m_progA, false);
        auto phraseA2 = phraseA;
        {
            auto answer = makePhrase(m_progA, true);
            phraseA2.erase(std::remove_if(phraseA2.begin(), phraseA2.end(),
                                          [&](const Note& n) { return n.start >= 2 * m_bar; }),
                           phraseA2.end());
            for (const auto& n : answer)
                if (n.start >= 2 * m_bar) phraseA2.push_back(n);
        }
        auto phraseB = makePhrase(m_progB, true);

        const int introBars = m_jingle ? 0 : 2;
        const int outroBars = m_jingle ? 0 : 1;
        // The beat rests in the first bars and in the bar before the last whole one.
        const int lastWhole = static_cast<int>(seconds / m_bar);
        std::vector<int> voicing = {m_root + 7, m_root + 12, m_root + 16};
        for (int b = 0; b < bars; ++b) {
            const double t0 = b * m_bar;
            const int deg = chords[static_cast<size_t>(b)];
            voicing = voiceLead(voicing, deg);
            for (int v : voicing) padNote(t0, m_bar + 0.45, v, 1.0);
            bassBar(t0, deg);
            const bool withBeat =
                m_jingle ? b > 0
                         : (b >= introBars && b < std::max(introBars, lastWhole - outroBars));
            if (withBeat) beatBar(t0, b);
            const int section = sectionOf[static_cast<size_t>(b)];
            const bool melody = m_jingle || (b >= introBars && section % 6 != 5);
            if (melody && b % 4 == 0) {
                const int phraseNo = section % 4;
                const auto& phrase = phraseNo == 2                      ? phraseB
                                     : (phraseNo == 1 || phraseNo == 3) ? phraseA2
                                                                        : phraseA;
                for (const auto& n : phrase)
                    if (b + static_cast<int>(n.start / m_bar) < bars) pluckNote(t0 + n.start, n);
            }
        }
        if (m_jingle) {
            const double t = bars * m_bar;
            for (int v : {m_root, m_root + 7, m_root + 12, m_root + 16})
                padNote(t, ring + 1.0, v, 1.3);
            bassNote(t, m_root - 12, 2.4, 1.2);
            int n = 0;
            for (int v : {m_root + 12, m_root + 16, m_root + 19, m_root + 24})
                pluckNote(t + 0.06 * n++, Note{0, static_cast<double>(v), 0.9});
            kick(t, 1.1);
        }
        echoLead();

        std::vector<double> out(m_frames);
        for (size_t i = 0; i < m_frames; ++i)
            out[i] = 0.48 * m_pad[i] + m_melodyLevel * m_lead[i] + 0.36 * m_drums[i];
        return out;
    }

private:
    // A 4-bar phrase of eighth notes over `prog`; `resolve` ends it on the tonic.
    std::vector<Note> makePhrase(const std::array<int, 4>& prog, bool resolve) {
        static const std::vector<std::string> rhythms = {
            "x.x.x.x.", "x.xxx.x.", "xxx.x...", "x.x.xx.x", "x..xx.x.", "x.x.x...", "xx.xx.x.",
        };
        static const std::vector<std::string> endings = {"x.x.x...", "x...x...", "xxx.x..."};
        std::vector<int> pitches;  // the pentatonic notes the melody may use
        for (int o = 12; o <= 36; o += 12)
            for (int p : kPentatonic)
                if (o + p <= 31) pitches.push_back(m_root + o + p);
        int idx = static_cast<int>(pitches.size()) / 2;
        std::vector<Note> out;
        for (int bar = 0; bar < 4; ++bar) {
            const int deg = prog[static_cast<size_t>(bar)];
            const std::string& r = bar == 3 ? m_rng.pick(endings) : m_rng.pick(rhythms);
            int lastOnset = 0;
            for (int e = 0; e < 8; ++e)
                if (r[static_cast<size_t>(e)] == 'x') lastOnset = e;
            for (int e = 0; e < 8; ++e) {
                if (r[static_cast<size_t>(e)] != 'x') continue;
                const bool strong = e == 0 || e == 4;
                const bool final = bar == 3 && e == lastOnset;
                if (final) {
                    idx = nearest(pitches, idx, [&](int semis) {
                        return resolve ? semis % 12 == 0 : (semis % 12 == 7 || semis % 12 == 2);
                    });
                } else if (strong) {
                    idx = nearest(pitches, idx, [&](int semis) { return inChord(deg, semis); });
                } else {
                    static const std::array<int, 6> steps = {-2, -1, -1, 1, 1, 2};
                    idx += steps[static_cast<size_t>(m_rng.below(6))];
                    idx = std::clamp(idx, 1, static_cast<int>(pitches.size()) - 2);
                }
                double vel = (strong ? 1.0 : 0.78) * m_rng.range(0.9, 1.05);
                out.push_back(Note{bar * m_bar + e * m_beat / 2,
                                   static_cast<double>(pitches[static_cast<size_t>(idx)]), vel});
            }
        }
        return out;
    }

    // The index in `pitches` nearest to `from` whose note fits; ties go either way.
    template <typename Fits>
    int nearest(const std::vector<int>& pitches, int from, Fits fits) {
        int best = from;
        int bestDist = 1000;
        for (int i = 0; i < static_cast<int>(pitches.size()); ++i) {
            if (!fits(pitches[static_cast<size_t>(i)] - m_root)) continue;
            int d = std::abs(i - from) * 2 + m_rng.below(2);
            if (d < bestDist) {
                bestDist = d;
                best = i;
            }
        }
        return best;
    }

    // The inversion of the chord on `degree`, within a comfortable register, whose notes
    // move least from `prev`.
    std::vector<int> voiceLead(const std::vector<int>& prev, int degree) {
        auto t = triad(degree);
        std::vector<int> best;
        int bestCost = 1 << 30;
        for (int inv = 0; inv < 3; ++inv) {
            for (int oct = -12; oct <= 12; oct += 12) {
                std::vector<int> v;
                for (int i = 0; i < 3; ++i) {
                    int k = (inv + i) % 3;
                    int n = m_root + t[static_cast<size_t>(k)] + oct + ((inv + i) >= 3 ? 12 : 0);
                    v.push_back(n);
                }
                std::sort(v.begin(), v.end());
                if (v.front() < m_root + 2 || v.back() > m_root + 21) continue;
                int cost = 0;
                for (size_t i = 0; i < 3; ++i) cost += std::abs(v[i] - prev[i]);
                if (cost < bestCost) {
                    bestCost = cost;
                    best = v;
                }
            }
        }
        return best.empty() ? prev : best;
    }

    void padNote(double start, double length, int midi, double level) {
        static const WaveTable pad({1.0, 0.32, 0.16, 0.07, 0.03});
        const double attack = 0.35, release = 0.45;  // s
        const size_t a = static_cast<size_t>(start * kRate);
        const size_t len = static_cast<size_t>((length + release) * kRate);
        const double hz = midiHz(midi);
        const double f1 = hz * (1 + m_padDetune) / kRate, f2 = hz * (1 - m_padDetune) / kRate;
        for (size_t i = 0; i < len && a + i < m_frames; ++i) {
            double t = static_cast<double>(i) / kRate;
            double env = std::min(1.0, t / attack);
            if (t > length) env *= std::max(0.0, 1 - (t - length) / release);
            double ph = static_cast<double>(i);
            m_pad[a + i] +=
                static_cast<float>(0.1 * level * env * (pad.at(ph * f1) + pad.at(ph * f2 + 0.31)));
        }
    }

    void bassNote(double start, int midi, double length, double level) {
        static const WaveTable bass({1.0, 0.28, 0.08});
        const size_t a = static_cast<size_t>(start * kRate);
        const size_t len = static_cast<size_t>((length + 0.08) * kRate);
        const double f = midiHz(midi) / kRate;
        for (size_t i = 0; i < len && a + i < m_frames; ++i) {
            double t = static_cast<double>(i) / kRate;
            double env = std::min(1.0, t / 0.012) * (0.55 + 0.45 * std::exp(-t / 0.25));
            if (t > length) env *= std::max(0.0, 1 - (t - length) / 0.08);
            m_pad[a + i] +=
                static_cast<float>(0.32 * level * env * bass.at(static_cast<double>(i) * f));
        }
    }

    void bassBar(double t0, int degree) {
        int n = m_root - 12 + kMajor[static_cast<size_t>(degree)];
        if (n > m_root - 5) n -= 12;
        bassNote(t0, n, 1.6 * m_beat, 1.0);
        bassNote(t0 + 2 * m_beat, m_rng.chance(0.3) ? n + 7 : n, 1.6 * m_beat, 0.85);
    }

    void pluckNote(double start, const Note& n) {
        const auto& sine = sineTable();
        const size_t a = static_cast<size_t>(start * kRate);
        const double hz = midiHz(n.midi);
        const double longest = *std::max_element(m_pluck.decays.begin(), m_pluck.decays.end());
        const size_t len = static_cast<size_t>(std::min(2.5, 5 * longest) * kRate);
        for (size_t p = 0; p < m_pluck.ratios.size(); ++p) {
            const double f = hz * m_pluck.ratios[p] / kRate;
            if (f >= 0.45) continue;  // keeps partials below the Nyquist frequency
            const double k = std::exp(-1.0 / (m_pluck.decays[p] * kRate));
            double env = m_pluck.amps[p] * n.velocity * 0.3;
            for (size_t i = 0; i < len && a + i < m_frames; ++i) {
                double attack = i < 60 ? static_cast<double>(i) / 60 : 1.0;  // ~3 ms
                m_lead[a + i] +=
                    static_cast<float>(env * attack * sine.at(static_cast<double>(i) * f));
                env *= k;
            }
        }
    }

    void kick(double start, double level) {
        const size_t a = static_cast<size_t>(start * kRate);
        const size_t len = static_cast<size_t>(0.3 * kRate);
        double phase = 0;
        for (size_t i = 0; i < len && a + i < m_frames; ++i) {
            double t = static_cast<double>(i) / kRate;
            phase += (46 + 80 * std::exp(-t / 0.03)) / kRate;
            double env = std::min(1.0, t / 0.002) * std::exp(-t / 0.12);
            m_drums[a + i] += static_cast<float>(0.55 * level * env * sineTable().at(phase));
        }
    }

    void shaker(double start, double level) {
        const size_t a = static_cast<size_t>(start * kRate);
        const size_t len = static_cast<size_t>(0.06 * kRate);
        double prev = 0;
        for (size_t i = 0; i < len && a + i < m_frames; ++i) {
            double t = static_cast<double>(i) / kRate;
            double x = m_rng.noise();
            double hp = x - prev;  // first difference: takes the low end out of the noise
            prev = x;
            m_drums[a + i] += static_cast<float>(0.07 * level * std::min(1.0, t / 0.004) *
                                                 std::exp(-t / 0.018) * hp);
        }
    }

    void tock(double start, double level) {
        const size_t a = static_cast<size_t>(start * kRate);
        const size_t len = static_cast<size_t>(0.12 * kRate);
        const double f1 = 820.0 / kRate, f2 = 1370.0 / kRate;
        for (size_t i = 0; i < len && a + i < m_frames; ++i) {
            double t = static_cast<double>(i) / kRate;
            double ph = static_cast<double>(i);
            double env = std::min(1.0, t / 0.001) * std::exp(-t / 0.025);
            m_drums[a + i] += static_cast<float>(
                0.22 * level * env * (sineTable().at(ph * f1) + 0.5 * sineTable().at(ph * f2)));
        }
    }

    void beatBar(double t0, int bar) {
        kick(t0, 1.0);
        kick(t0 + 2 * m_beat, 0.8);
        if (bar % 2 == 1 && m_rng.chance(0.5)) kick(t0 + 3.5 * m_beat, 0.45);
        tock(t0 + m_beat, 0.8);
        tock(t0 + 3 * m_beat, 0.8);
        if (m_hats)
            for (int e = 1; e < 8; e += 2) shaker(t0 + e * m_beat / 2, m_rng.range(0.8, 1.0));
    }

    // A soft dotted-eighth echo on the melody, darker with every repeat.
    void echoLead() {
        const size_t d = static_cast<size_t>(0.75 * m_beat * kRate);
        OnePole lp;
        lp.lowPass(2500);
        for (size_t i = d; i < m_frames; ++i)
            m_lead[i] += static_cast<float>(0.3 * lp.tick(m_lead[i - d]));
    }

    Rng& m_rng;
    bool m_jingle = false;
    size_t m_frames = 0;
    int m_root = 60;      // MIDI note of the tonic
    double m_bpm = 100;   // beats per minute
    double m_beat = 0.6;  // s
    double m_bar = 2.4;   // s
    std::array<int, 4> m_progA{};
    std::array<int, 4> m_progB{};
    Pluck m_pluck{};
    double m_padDetune = 0.003;  // fraction of the note's frequency
    bool m_hats = true;
    double m_melodyLevel = 0.8;
    // The three buses, mixed at the end; floats keep a long piece's memory small.
    std::vector<float> m_pad{}, m_lead{}, m_drums{};
};

std::vector<double> renderMusic(const Entry& e, Rng& rng, bool jingle) {
    MusicPiece piece(e, rng, jingle);
    auto s = piece.render(e.seconds);
    if (jingle)
        finish(s, -6.0, 0.02, 0.6);
    else
        finish(s, -6.0, 1.5, std::min(5.0, e.seconds * 0.1));
    return s;
}

// ---------------------------------------------------------------------------------------
// Narration: the page's words, spoken by espeak-ng's Indonesian voice

// Speech for pupils of 12 to 14: slower than the voice's default, with a short gap
// between words.
constexpr const char* kVoice = "id";
constexpr const char* kWordsPerMinute = "140";
constexpr const char* kWordGap = "2";  // in 10 ms
// Every narration is brought to the same loudness of its voiced part, below the peak
// limit; the music, played under it at 0.1 to 0.5 of its -6 dBFS peak, stays well below.
constexpr double kSpeechRmsDb = -20.0;  // dBFS, RMS of the 50 ms windows that hold speech
constexpr double kSpeechPeakDb = -3.0;  // dBFS, never above
constexpr double kLeadIn = 0.25;        // s of silence before the first word
constexpr double kTail = 0.4;           // s of silence after the last

struct SpeechError {
    std::string message;
};

// Turns a page's text into what the voice reads: bullets and quotation marks go, each
// line and paragraph ends as a sentence does, and white space is folded.
std::string speakable(const std::string& text) {
    std::string out;
    auto endSentence = [&]() {
        while (!out.empty() && out.back() == ' ') out.pop_back();
        if (out.empty()) return;
        const char last = out.back();
        if (last != '.' && last != '!' && last != '?' && last != ',' && last != ':' && last != ';')
            out += '.';
        out += ' ';
    };
    for (size_t i = 0; i < text.size();) {
        static const std::array<std::string_view, 6> dropped = {"\u2022", "\u201C", "\u201D",
                                                                "\u2018", "\u2019", "\""};
        bool skip = false;
        for (auto d : dropped)
            if (text.compare(i, d.size(), d) == 0) {
                i += d.size();
                skip = true;
                break;
            }
        if (skip) continue;
        const char c = text[i++];
        if (c == '\n') {
            endSentence();
        } else if (c == ' ' || c == '\t') {
            if (!out.empty() && out.back() != ' ') out += ' ';
        } else {
            out += c;
        }
    }
    endSentence();
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

// The reading text of the page on `frame` of the root timeline: its titles, body texts
// and spoken lines in the order they lie in the content (captions, page counters and
// button labels are not read; nor is a title that is only a number).
std::string pageText(const std::vector<nlohmann::json>& objects, int frame) {
    std::vector<std::string> parts;
    std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& o) {
        if (!o.is_object() || !o.value("visible", true)) return;
        if (o.value("kind", std::string{}) == "text" && !o.value("editable", false)) {
            const std::string style = o.value("style", std::string{});
            const std::string text = o.value("text", std::string{});
            const bool number = !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
                return (c >= '0' && c <= '9') || c == ' ';
            });
            if ((style == "title" || style == "body" || style == "subtitle") && !number &&
                text.find_first_not_of(" \n\t") != std::string::npos)
                parts.push_back(speakable(text));
        }
        if (o.contains("children") && o["children"].is_array())
            for (const auto& c : o["children"]) walk(c);
    };
    for (const auto& o : objects) {
        const int from = o.value("from", o.value("frame", -1));
        const int to = o.value("to", o.value("frame", -1));
        if (from <= frame && frame <= to) walk(o);
    }
    std::string out;
    for (const auto& p : parts) out += (out.empty() ? "" : " ") + p;
    return out;
}

// Runs a program without a shell, its output thrown away; returns its exit status.
int runQuiet(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    std::vector<std::string> copy = args;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return -1;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Speaks `text` into samples at kRate; `work` is a file name the voice may use.
std::vector<double> speak(const std::string& text, const std::filesystem::path& work) {
    const std::filesystem::path txt = work.string() + ".txt", wav = work.string() + ".wav";
    struct Cleanup {
        std::filesystem::path a, b;
        ~Cleanup() {
            std::error_code ec;
            std::filesystem::remove(a, ec);
            std::filesystem::remove(b, ec);
        }
    } cleanup{txt, wav};
    std::ofstream(txt, std::ios::binary) << text << "\n";
    // The text goes in a file, never on the command line, so no word of it is an option.
    const int rc = runQuiet({"espeak-ng", "-v", kVoice, "-s", kWordsPerMinute, "-g", kWordGap, "-b",
                             "1", "-w", wav.string(), "-f", txt.string()});
    if (rc != 0) throw SpeechError{"espeak-ng failed (status " + std::to_string(rc) + ")"};
    SF_INFO info{};
    SNDFILE* f = sf_open(wav.c_str(), SFM_READ, &info);
    if (!f) throw SpeechError{"espeak-ng wrote no sound"};
    std::vector<double> in(static_cast<size_t>(info.frames * info.channels));
    sf_read_double(f, in.data(), static_cast<sf_count_t>(in.size()));
    sf_close(f);
    if (info.samplerate != kRate || info.channels != 1)
        throw SpeechError{"espeak-ng spoke at " + std::to_string(info.samplerate) + " Hz"};
    // The voice's own silence at either end is trimmed to a fixed lead-in and tail.
    size_t a = 0, b = in.size();
    while (a < b && std::abs(in[a]) < 1e-3) ++a;
    while (b > a && std::abs(in[b - 1]) < 1e-3) --b;
    if (a == b) throw SpeechError{"espeak-ng spoke nothing"};
    std::vector<double> out(static_cast<size_t>(kLeadIn * kRate), 0.0);
    out.insert(out.end(), in.begin() + static_cast<long>(a), in.begin() + static_cast<long>(b));
    out.resize(out.size() + static_cast<size_t>(kTail * kRate), 0.0);
    return out;
}

// Brings the voiced part to kSpeechRmsDb; the few peaks that would then pass the limit
// are rounded off softly below kSpeechPeakDb, so every narration is as loud as the others.
void matchLoudness(std::vector<double>& s) {
    const size_t win = kRate / 20;
    double energy = 0;
    size_t voiced = 0;
    for (size_t i = 0; i + win <= s.size(); i += win) {
        double e = 0;
        for (size_t k = i; k < i + win; ++k) e += s[k] * s[k];
        if (std::sqrt(e / static_cast<double>(win)) > 0.01) {  // above -40 dB of full scale
            energy += e;
            voiced += win;
        }
    }
    if (voiced == 0 || energy <= 0) return;
    const double g =
        std::pow(10.0, kSpeechRmsDb / 20.0) / std::sqrt(energy / static_cast<double>(voiced));
    const double limit = std::pow(10.0, kSpeechPeakDb / 20.0);
    const double knee = 0.6 * limit;
    for (double& v : s) {
        const double a = std::abs(v * g);
        const double y =
            a <= knee ? a : knee + (limit - knee) * std::tanh((a - knee) / (limit - knee));
        v = std::copysign(y, v);
    }
}

std::vector<double> renderNarration(const Entry& e, const std::filesystem::path& outdir) {
    auto s = speak(e.text, outdir / ("." + e.symbol + ".speech"));
    matchLoudness(s);
    return s;
}

// ---------------------------------------------------------------------------------------
// Effects

// A struck bell-like note: a few partials, the higher ones dying sooner.
void bell(std::vector<double>& s, double start, double hz, double level, double decay) {
    static const std::array<double, 4> ratios = {1.0, 2.0, 3.0, 4.2};
    static const std::array<double, 4> amps = {1.0, 0.38, 0.16, 0.08};
    const size_t a = static_cast<size_t>(start * kRate);
    for (size_t p = 0; p < ratios.size(); ++p) {
        const double f = hz * ratios[p] / kRate;
        if (f >= 0.45) continue;
        const double k = std::exp(-1.0 / (decay / static_cast<double>(1 + p) * kRate));
        double env = level * amps[p];
        for (size_t i = 0; a + i < s.size(); ++i) {
            double attack = i < 40 ? static_cast<double>(i) / 40 : 1.0;  // ~2 ms
            s[a + i] += env * attack * sineTable().at(static_cast<double>(i) * f);
            env *= k;
            if (env < 1e-5) break;
        }
    }
}

// Right answer: a quick rising arpeggio of bells.
std::vector<double> chime(double seconds, Rng& rng) {
    std::vector<double> s(static_cast<size_t>(std::llround(seconds * kRate)), 0);
    const double root = 79 + rng.below(3);  // around G5
    const std::array<int, 4> steps = {0, 5, 9, 12};
    for (size_t i = 0; i < steps.size(); ++i)
        bell(s, 0.075 * static_cast<double>(i), midiHz(root + steps[i]),
             0.6 + 0.15 * static_cast<double>(i), 0.42);
    finish(s, -6.0, 0.0, 0.2);
    return s;
}

// Wrong answer: two soft round notes that fall, "bo-onk".
std::vector<double> bonk(double seconds) {
    static const WaveTable soft({1.0, 0.22, 0.07});
    std::vector<double> s(static_cast<size_t>(std::llround(seconds * kRate)), 0);
    struct Part {
        double start, length, hzFrom, hzTo, level;  // s, s, Hz, Hz
    };
    const std::array<Part, 2> parts = {{{0.0, 0.24, 330, 300, 0.7}, {0.26, 0.7, 250, 165, 1.0}}};
    for (const auto& p : parts) {
        const size_t a = static_cast<size_t>(p.start * kRate);
        const size_t len = static_cast<size_t>(p.length * kRate);
        double phase = 0;
        for (size_t i = 0; i < len && a + i < s.size(); ++i) {
            double x = static_cast<double>(i) / static_cast<double>(len);
            phase += (p.hzFrom + (p.hzTo - p.hzFrom) * std::sqrt(x)) / kRate;
            double t = static_cast<double>(i) / kRate;
            double env = std::min(1.0, t / 0.015) * std::exp(-t / (p.length * 0.45)) *
                         (x > 0.85 ? (1 - x) / 0.15 : 1.0);
            s[a + i] += p.level * env * soft.at(phase);
        }
    }
    OnePole lp;
    lp.lowPass(1800);
    for (double& v : s) v = lp.tick(v);
    finish(s, -8.0, 0.0, 0.1);
    return s;
}

// Quiz done: "ta-ta-ta-taa" on a brass-like voice, then a held major chord with bells.
std::vector<double> fanfare(double seconds, Rng& rng) {
    std::vector<double> s(static_cast<size_t>(std::llround(seconds * kRate)), 0);
    const int root = 72 + rng.below(3);  // C5..D5
    auto brass = [&](double start, double length, int midi, double level) {
        const size_t a = static_cast<size_t>(start * kRate);
        const size_t len = static_cast<size_t>((length + 0.12) * kRate);
        const double hz = midiHz(midi);
        for (size_t i = 0; i < len && a + i < s.size(); ++i) {
            double t = static_cast<double>(i) / kRate;
            double env = std::min(1.0, t / 0.025) * (0.75 + 0.25 * std::exp(-t / 0.15));
            if (t > length) env *= std::max(0.0, 1 - (t - length) / 0.12);
            double bright = 0.35 + 0.3 * std::min(1.0, t / 0.06);  // opens as it blows
            double bend = 1 - 0.012 * std::exp(-t / 0.03);         // lips reach the note
            double ph = hz * bend * static_cast<double>(i) / kRate;
            double v = 0, w = 1;
            for (int h = 1; h <= 7 && hz * h < 0.45 * kRate; ++h) {
                v += w / h * sineTable().at(ph * h);
                w *= bright;
            }
            s[a + i] += level * env * v;
        }
    };
    brass(0.0, 0.1, root + 7 - 12, 0.8);
    brass(0.14, 0.1, root + 7 - 12, 0.8);
    brass(0.28, 0.1, root + 7 - 12, 0.85);
    brass(0.42, 0.35, root, 1.0);
    brass(0.82, 0.1, root + 4, 0.85);
    const double hold = 0.98;  // s, the final chord
    for (int n : {root, root + 4, root + 7}) brass(hold, seconds - hold - 0.55, n, 0.7);
    const std::array<int, 4> sparkle = {0, 4, 7, 12};  // semitones above the upper tonic
    for (size_t i = 0; i < sparkle.size(); ++i)
        bell(s, hold + 0.06 * static_cast<double>(i), midiHz(root + 12 + sparkle[i]), 0.25, 0.6);
    finish(s, -6.0, 0.0, 0.5);
    return s;
}

std::vector<double> renderEffect(const Entry& e, Rng& rng) {
    if (e.symbol == "suara_salah") return bonk(e.seconds);
    if (e.symbol == "suara_selesai") return fanfare(e.seconds, rng);
    return chime(e.seconds, rng);
}

// ---------------------------------------------------------------------------------------
// The list, the files and the threads

struct ListError {
    std::string message;
};

bool validSymbol(const std::string& s) {
    if (s.empty() || s.size() > 64) return false;
    return std::all_of(s.begin(), s.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '_';
    });
}

// Reads and checks the whole list before anything is written, so a bad list leaves the
// output folder as it was.
std::vector<Entry> readList(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw ListError{"cannot open " + path};
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(in);
    } catch (const nlohmann::json::exception& ex) {
        throw ListError{path + ": not JSON: " + ex.what()};
    }
    if (!doc.is_array()) throw ListError{path + ": expected an array of sounds"};
    std::vector<Entry> out;
    std::set<std::string> seen;
    for (size_t i = 0; i < doc.size(); ++i) {
        const auto& j = doc[i];
        const std::string where = path + ": entry " + std::to_string(i);
        if (!j.is_object()) throw ListError{where + ": expected an object"};
        Entry e;
        if (!j.contains("symbol") || !j["symbol"].is_string())
            throw ListError{where + ": \"symbol\" must be a string"};
        e.symbol = j["symbol"].get<std::string>();
        if (!validSymbol(e.symbol))
            throw ListError{where + ": symbol may only hold letters, digits and _"};
        if (!seen.insert(e.symbol).second) throw ListError{where + ": " + e.symbol + " twice"};
        const std::string kind = j.value("kind", std::string{});
        if (kind == "music")
            e.kind = Kind::Music;
        else if (kind == "jingle")
            e.kind = Kind::Jingle;
        else if (kind == "narration")
            e.kind = Kind::Narration;
        else if (kind == "effect")
            e.kind = Kind::Effect;
        else
            throw ListError{where + ": kind must be narration, music, effect or jingle"};
        if (e.kind == Kind::Narration) {
            // Its words set its length: a length in the list would only disagree.
            if (j.contains("seconds"))
                throw ListError{where + ": a narration's length follows its words"};
        } else {
            if (!j.contains("seconds") || !j["seconds"].is_number())
                throw ListError{where + ": \"seconds\" must be a number"};
            e.seconds = j["seconds"].get<double>();
            if (!(e.seconds >= kMinSeconds && e.seconds <= kMaxSeconds))
                throw ListError{where + ": seconds out of range"};
        }
        if (j.contains("seed")) {
            if (!j["seed"].is_number_integer())
                throw ListError{where + ": \"seed\" must be an integer"};
            e.seed = j["seed"].get<uint64_t>();
        } else {
            e.seed = fnv1a(e.symbol);
        }
        out.push_back(std::move(e));
    }
    return out;
}

nlohmann::json readJson(const std::filesystem::path& path) {
    std::ifstream in(path);
    if (!in) throw ListError{"cannot open " + path.string()};
    try {
        return nlohmann::json::parse(in);
    } catch (const nlohmann::json::exception& ex) {
        throw ListError{path.string() + ": not JSON: " + ex.what()};
    }
}

// Gives each narration its words from `narration.json` beside the list: the reading text
// of the page on the entry's "frame" of the root timeline (`root/*.json` beside it), or
// the entry's own "text", a short introduction written for a long page.
void readNarrationTexts(std::vector<Entry>& list, const std::filesystem::path& listPath) {
    if (std::none_of(list.begin(), list.end(),
                     [](const Entry& e) { return e.kind == Kind::Narration; }))
        return;
    const std::filesystem::path dir = listPath.parent_path();
    const std::filesystem::path textsPath = dir / "narration.json";
    const nlohmann::json texts = readJson(textsPath);
    if (!texts.is_array()) throw ListError{textsPath.string() + ": expected an array"};
    std::vector<nlohmann::json> objects;
    bool contentRead = false;
    auto content = [&]() -> const std::vector<nlohmann::json>& {
        if (contentRead) return objects;
        contentRead = true;
        std::vector<std::filesystem::path> files;
        std::error_code ec;
        for (const auto& f : std::filesystem::directory_iterator(dir / "root", ec))
            if (f.path().extension() == ".json") files.push_back(f.path());
        std::sort(files.begin(), files.end());
        for (const auto& f : files) {
            const nlohmann::json doc = readJson(f);
            if (doc.is_object() && doc.contains("objects") && doc["objects"].is_array())
                for (const auto& o : doc["objects"]) objects.push_back(o);
        }
        return objects;
    };
    std::set<std::string> given;
    for (size_t i = 0; i < texts.size(); ++i) {
        const auto& j = texts[i];
        const std::string where = textsPath.string() + ": entry " + std::to_string(i);
        if (!j.is_object() || !j.contains("symbol") || !j["symbol"].is_string())
            throw ListError{where + ": \"symbol\" must be a string"};
        const std::string symbol = j["symbol"];
        auto e = std::find_if(list.begin(), list.end(), [&](const Entry& x) {
            return x.symbol == symbol && x.kind == Kind::Narration;
        });
        if (e == list.end()) throw ListError{where + ": " + symbol + " is no narration"};
        if (!given.insert(symbol).second) throw ListError{where + ": " + symbol + " twice"};
        const bool hasText = j.contains("text"), hasFrame = j.contains("frame");
        if (hasText == hasFrame) throw ListError{where + ": give either \"text\" or \"frame\""};
        if (hasText) {
            if (!j["text"].is_string()) throw ListError{where + ": \"text\" must be a string"};
            e->text = speakable(j["text"].get<std::string>());
        } else {
            if (!j["frame"].is_number_integer())
                throw ListError{where + ": \"frame\" must be an integer"};
            e->text = pageText(content(), j["frame"].get<int>());
        }
        if (e->text.empty()) throw ListError{where + ": " + symbol + " has no words"};
        // About 0.07 s a letter: enough to give the longest work out first.
        e->seconds = 0.07 * static_cast<double>(e->text.size());
    }
    for (const auto& e : list)
        if (e.kind == Kind::Narration && !given.count(e.symbol))
            throw ListError{textsPath.string() + ": no words for " + e.symbol};
}

// The words each narration speaks, for whoever checks or reads them.
bool writeNarrationTexts(const std::vector<Entry>& list, const std::filesystem::path& path) {
    nlohmann::json out = nlohmann::json::array();
    for (const auto& e : list)
        if (e.kind == Kind::Narration) out.push_back({{"symbol", e.symbol}, {"text", e.text}});
    const std::filesystem::path part = path.string() + ".part";
    {
        std::ofstream f(part);
        f << out.dump(1) << "\n";
        if (!f) return false;
    }
    std::error_code ec;
    std::filesystem::rename(part, path, ec);
    return !ec;
}

std::vector<double> render(const Entry& e, const std::filesystem::path& outdir) {
    Rng rng(e.seed);
    switch (e.kind) {
        case Kind::Music:
            return renderMusic(e, rng, false);
        case Kind::Jingle:
            return renderMusic(e, rng, true);
        case Kind::Narration:
            return renderNarration(e, outdir);
        case Kind::Effect:
            return renderEffect(e, rng);
    }
    return {};
}

// Writes next to the target and renames, so a reader never sees half a file.
bool writeFlac(const std::filesystem::path& path, const std::vector<double>& samples,
               std::string& error) {
    std::vector<short> pcm(samples.size());
    for (size_t i = 0; i < samples.size(); ++i)
        pcm[i] = static_cast<short>(std::clamp(std::lrint(samples[i] * 32767.0), -32767L, 32767L));
    const std::filesystem::path part = path.string() + ".part";
    SF_INFO info{};
    info.samplerate = kRate;
    info.channels = 1;
    info.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
    SNDFILE* f = sf_open(part.c_str(), SFM_WRITE, &info);
    if (!f) {
        error = sf_strerror(nullptr);
        return false;
    }
    double level = 1.0;  // strongest FLAC compression; the sounds are small and few
    sf_command(f, SFC_SET_COMPRESSION_LEVEL, &level, sizeof(level));
    const sf_count_t wrote = sf_write_short(f, pcm.data(), static_cast<sf_count_t>(pcm.size()));
    const bool ok = wrote == static_cast<sf_count_t>(pcm.size());
    if (!ok) error = sf_strerror(f);
    if (sf_close(f) != 0 && ok) {
        error = "cannot finish the file";
        return false;
    }
    std::error_code ec;
    if (ok) std::filesystem::rename(part, path, ec);
    if (!ok || ec) {
        if (ec) error = ec.message();
        std::filesystem::remove(part, ec);
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: soundgen <sounds.json> <outdir>\n";
        return 2;
    }
    std::vector<Entry> list;
    try {
        list = readList(argv[1]);
        readNarrationTexts(list, argv[1]);
    } catch (const ListError& e) {
        std::cerr << "soundgen: " << e.message << "\n";
        return 1;
    }
    const std::filesystem::path outdir = argv[2];
    std::error_code ec;
    std::filesystem::create_directories(outdir, ec);
    if (ec) {
        std::cerr << "soundgen: cannot make " << outdir << ": " << ec.message() << "\n";
        return 1;
    }

    // Longest first, so that no thread is left with a long piece at the end.
    std::vector<size_t> order(list.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return list[a].seconds > list[b].seconds; });
    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};
    auto work = [&]() {
        for (size_t k; (k = next.fetch_add(1)) < order.size();) {
            const Entry& e = list[order[k]];
            std::string error;
            std::vector<double> samples;
            try {
                samples = render(e, outdir);
            } catch (const SpeechError& ex) {
                std::fprintf(stderr, "soundgen: %s: %s\n", e.symbol.c_str(), ex.message.c_str());
                failed = true;
                continue;
            }
            if (!writeFlac(outdir / (e.symbol + ".flac"), samples, error)) {
                std::fprintf(stderr, "soundgen: %s: %s\n", e.symbol.c_str(), error.c_str());
                failed = true;
            }
        }
    };
    const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u,
                                        static_cast<unsigned>(std::max<size_t>(1, list.size())));
    std::vector<std::thread> pool;
    for (unsigned i = 1; i < threads; ++i) pool.emplace_back(work);
    work();
    for (auto& t : pool) t.join();
    if (failed) return 1;
    if (!writeNarrationTexts(list, outdir / "narration.json")) {
        std::fprintf(stderr, "soundgen: cannot write the narrations' words\n");
        return 1;
    }
    std::printf("soundgen: %zu sounds in %s\n", list.size(), outdir.string().c_str());
    return 0;
}
