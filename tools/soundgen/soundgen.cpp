// soundgen: makes the lesson's library sounds at build time.
//
//   soundgen <sounds.json> <outdir>
//
// The list names every sound by its library symbol with its kind and length; each one is
// written as <outdir>/<symbol>.flac (22050 Hz, mono, 16-bit). Everything is synthesised
// here from a random source seeded by the symbol name (or the entry's "seed"), so the
// same list always gives the same samples, whatever the machine or the number of threads.
//
// Kinds:
//   music      a gentle piece in 4-bar sections: chord pad, bass, plucked melody, light beat
//   jingle     the opening tune: livelier, ends on a ringing tonic chord
//   narration  a soft speech-like murmur of vowel syllables in phrases with pauses
//   effect     short cues: suara_benar, suara_salah, suara_selesai; any other is a chime

#include <sndfile.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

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

// Constant-peak band-pass (two poles, two zeros).
class BandPass {
public:
    void set(double hz, double bandwidthHz) {
        double w = 2 * kPi * hz / kRate;
        double q = hz / bandwidthHz;
        double alpha = std::sin(w) / (2 * q);
        double a0 = 1 + alpha;
        m_b0 = alpha / a0;
        m_a1 = -2 * std::cos(w) / a0;
        m_a2 = (1 - alpha) / a0;
    }
    double tick(double x) {
        double y = m_b0 * (x - m_x2) - m_a1 * m_y1 - m_a2 * m_y2;
        m_x2 = m_x1;
        m_x1 = x;
        m_y2 = m_y1;
        m_y1 = y;
        return y;
    }

private:
    double m_b0 = 0, m_a1 = 0, m_a2 = 0;
    double m_x1 = 0, m_x2 = 0, m_y1 = 0, m_y2 = 0;
};

// A formant resonator with unity gain at 0 Hz, so that a cascade of them shapes a vowel
// with the natural balance between its formants.
class Resonator {
public:
    void set(double hz, double bandwidthHz) {
        double r = std::exp(-kPi * bandwidthHz / kRate);
        m_c = -r * r;
        m_b = 2 * r * std::cos(2 * kPi * hz / kRate);
        m_a = 1 - m_b - m_c;
    }
    double tick(double x) {
        double y = m_a * x + m_b * m_y1 + m_c * m_y2;
        m_y2 = m_y1;
        m_y1 = y;
        return y;
    }

private:
    double m_a = 1, m_b = 0, m_c = 0;
    double m_y1 = 0, m_y2 = 0;
};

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
// Narration: a murmur that has the rhythm, melody and vowel colours of speech

struct Formants {
    double f1, f2, f3;  // Hz
};

// Vowels of a soft higher voice: a, i, u, e, o and the schwa.
constexpr std::array<Formants, 6> kVowels = {{
    {820, 1250, 2800},
    {330, 2650, 3200},
    {380, 920, 2600},
    {520, 2150, 2900},
    {540, 960, 2650},
    {500, 1500, 2600},
}};
constexpr std::array<double, 6> kVowelWeights = {0.34, 0.15, 0.15, 0.12, 0.1, 0.14};
constexpr Formants kNasal = {280, 1250, 2500};
constexpr Formants kLiquid = {360, 1300, 2100};

enum class Onset { None, Stop, Fricative, Nasal, Liquid };

struct Syllable {
    size_t start = 0, length = 0;  // samples
    Formants vowel{};
    Onset onset = Onset::None;
    bool coda = false;  // ends on a nasal
    bool phraseStart = false;
    bool phraseEnd = false;
    double f0a = 200, f0b = 200;  // Hz at its start and end
    double accent = 0;            // fraction of f0 added at its middle
    double level = 1;
    double burstHz = 3000;  // Hz, centre of the consonant's noise
};

std::vector<Syllable> planSpeech(double seconds, Rng& rng, double f0, double rate,
                                 double formantScale) {
    auto vowel = [&]() {
        double u = rng.uniform(), acc = 0;
        size_t v = 0;
        for (; v + 1 < kVowelWeights.size(); ++v) {
            acc += kVowelWeights[v];
            if (u < acc) break;
        }
        double s = formantScale * rng.range(0.96, 1.04);
        return Formants{kVowels[v].f1 * s, kVowels[v].f2 * s, kVowels[v].f3 * s};
    };
    auto onset = [&]() {
        double u = rng.uniform();
        if (u < 0.18) return Onset::None;
        if (u < 0.45) return Onset::Stop;
        if (u < 0.58) return Onset::Fricative;
        if (u < 0.8) return Onset::Nasal;
        return Onset::Liquid;
    };

    std::vector<Syllable> out;
    double t = rng.range(0.25, 0.45);  // s
    const double end = seconds - 0.4;  // s, the murmur leaves a short silence at the end
    while (true) {
        const int phrases = 1 + rng.below(3);
        bool done = false;
        for (int p = 0; p < phrases; ++p) {
            const bool sentenceEnd = p == phrases - 1;
            int n = 3 + rng.below(8);
            std::vector<double> d;
            for (int i = 0; i < n; ++i) d.push_back(rng.range(0.8, 1.2) / rate);
            d.back() *= 1.45;  // phrase-final lengthening
            double len = 0;
            for (double x : d) len += x;
            while (n > 2 && t + len > end) {
                len -= d.back();
                d.pop_back();
                --n;
                d.back() *= 1.45;
                len += d.back() * (1 - 1 / 1.45);
            }
            if (t + len > end) {
                done = true;
                break;
            }
            const double top = f0 * rng.range(1.06, 1.18);
            const double bottom =
                sentenceEnd ? f0 * rng.range(0.78, 0.86) : f0 * rng.range(0.95, 1.04);
            const bool rising = !sentenceEnd && rng.chance(0.4);  // a continuation rise
            double at = 0;
            for (int i = 0; i < n; ++i) {
                Syllable s;
                s.start = static_cast<size_t>((t + at) * kRate);
                s.length = static_cast<size_t>(d[static_cast<size_t>(i)] * kRate);
                s.vowel = vowel();
                s.onset = i == 0 && rng.chance(0.4) ? Onset::None : onset();
                s.coda = rng.chance(0.22);
                s.phraseStart = i == 0;
                s.phraseEnd = i == n - 1;
                const double x0 = at / len, x1 = (at + d[static_cast<size_t>(i)]) / len;
                s.f0a = top + (bottom - top) * x0;
                s.f0b = top + (bottom - top) * x1;
                if (rising && i == n - 1) s.f0b = s.f0a * 1.12;
                const bool stressed = i == n - 2 || (i > 0 && rng.chance(0.15));
                s.accent = stressed ? rng.range(0.06, 0.12) : 0;
                s.level = (stressed ? 1.0 : 0.82) * rng.range(0.88, 1.0);
                s.burstHz = rng.range(2400, 3800);
                out.push_back(s);
                at += d[static_cast<size_t>(i)];
            }
            t += len + (sentenceEnd ? rng.range(0.55, 0.9) : rng.range(0.2, 0.38));
        }
        if (done) break;
    }
    return out;
}

// Fricatives hiss high, stop bursts sit lower.
double fricCentre(const Syllable& s) {
    return s.onset == Onset::Fricative ? 5200.0 : s.burstHz;
}

std::vector<double> renderNarration(const Entry& e, Rng& rng) {
    const size_t frames = static_cast<size_t>(std::llround(e.seconds * kRate));
    const double f0 = rng.range(180, 228);        // Hz, the speaker's middle pitch
    const double rate = rng.range(4.2, 5.0);      // syllables per second
    const double scale = rng.range(1.0, 1.08);    // shorter vocal tract, higher formants
    const double breath = rng.range(0.03, 0.06);  // aspiration noise, fraction of voice
    const auto plan = planSpeech(e.seconds, rng, f0, rate, scale);

    std::vector<double> out(frames, 0);
    std::array<Resonator, 4> tract;
    BandPass fric;
    OnePole avSmooth, anSmooth, f1s, f2s, f3s, soften;
    avSmooth.lowPass(1 / (2 * kPi * 0.006));  // ~6 ms
    anSmooth.lowPass(1 / (2 * kPi * 0.004));
    for (auto* f : {&f1s, &f2s, &f3s}) f->lowPass(1 / (2 * kPi * 0.022));
    soften.lowPass(5200);
    const Formants first = plan.empty() ? kVowels[5] : plan.front().vowel;
    for (int i = 0; i < 400; ++i) {
        f1s.tick(first.f1);
        f2s.tick(first.f2);
        f3s.tick(first.f3);
    }
    double phase = 0, jitter = 1, gPrev = 0, dcX = 0, dcY = 0;
    size_t si = 0;
    for (size_t n = 0; n < frames; ++n) {
        while (si < plan.size() && n >= plan[si].start + plan[si].length) ++si;
        double av = 0, an = 0, f0Now = f0;
        Formants target = si < plan.size() ? plan[si].vowel : kVowels[5];
        if (si < plan.size() && n >= plan[si].start) {
            const Syllable& s = plan[si];
            const double t = static_cast<double>(n - s.start) / kRate;  // s into it
            const double L = static_cast<double>(s.length) / kRate;     // s
            const double x = t / L;
            f0Now = (s.f0a + (s.f0b - s.f0a) * x) * (1 + s.accent * std::sin(kPi * x));
            av = 1;
            switch (s.onset) {
                case Onset::None:
                    if (t < 0.03) av = s.phraseStart ? t / 0.03 : 0.55 + 0.45 * t / 0.03;
                    break;
                case Onset::Stop:
                    if (t < 0.035)
                        av = 0;
                    else if (t < 0.05)
                        av = 0, an = 0.45;
                    else if (t < 0.07)
                        av = (t - 0.05) / 0.02;
                    break;
                case Onset::Fricative:
                    if (t < 0.075)
                        av = 0, an = 0.3 * std::sin(kPi * t / 0.075);
                    else if (t < 0.095)
                        av = (t - 0.075) / 0.02;
                    break;
                case Onset::Nasal:
                    if (t < 0.06) av = 0.45, target = kNasal;
                    break;
                case Onset::Liquid:
                    if (t < 0.045) av = 0.6, target = kLiquid;
                    break;
            }
            if (s.coda && L - t < 0.06) av = std::min(av, 0.5), target = kNasal;
            if (s.phraseEnd && L - t < 0.1)
                av *= std::max(0.0, (L - t) / 0.1);
            else if (L - t < 0.035)
                av *= 0.75 + 0.25 * (L - t) / 0.035;
            av *= s.level;
            an *= s.level;
        }
        av = avSmooth.tick(av);
        an = anSmooth.tick(an);
        const double F1 = f1s.tick(target.f1), F2 = f2s.tick(target.f2), F3 = f3s.tick(target.f3);
        if (n % 32 == 0) {
            tract[0].set(F1, 70);
            tract[1].set(F2, 100);
            tract[2].set(F3, 160);
            tract[3].set(3900 * scale, 260);
            fric.set(fricCentre(si < plan.size() ? plan[si] : Syllable{}), 1600);
        }

        // Glottal source: a Rosenberg pulse, differentiated for the lips' radiation.
        phase += f0Now * jitter / kRate;
        if (phase >= 1) {
            phase -= 1;
            jitter = 1 + 0.006 * rng.noise();
        }
        const double rise = 0.44, fall = 0.2;  // fractions of a period
        double g = 0;
        if (phase < rise)
            g = 0.5 * (1 - std::cos(kPi * phase / rise));
        else if (phase < rise + fall)
            g = std::cos(kPi * (phase - rise) / (2 * fall));
        const double dg = g - gPrev;
        gPrev = g;
        const double open = phase < rise + fall ? 1.0 : 0.35;
        const double source = av * (dg * 8 + breath * open * rng.noise());
        double v = source;
        for (auto& r : tract) v = r.tick(v);
        double y = v + an * fric.tick(rng.noise()) * 6;
        // DC blocker at ~60 Hz, then a gentle top cut: a soft voice, not a bright one.
        dcY = y - dcX + 0.983 * dcY;
        dcX = y;
        out[n] = soften.tick(dcY);
    }
    finish(out, -4.0, 0.01, 0.05);
    return out;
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
        if (!j.contains("seconds") || !j["seconds"].is_number())
            throw ListError{where + ": \"seconds\" must be a number"};
        e.seconds = j["seconds"].get<double>();
        if (!(e.seconds >= kMinSeconds && e.seconds <= kMaxSeconds))
            throw ListError{where + ": seconds out of range"};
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

std::vector<double> render(const Entry& e) {
    Rng rng(e.seed);
    switch (e.kind) {
        case Kind::Music:
            return renderMusic(e, rng, false);
        case Kind::Jingle:
            return renderMusic(e, rng, true);
        case Kind::Narration:
            return renderNarration(e, rng);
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
            if (!writeFlac(outdir / (e.symbol + ".flac"), render(e), error)) {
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
    std::printf("soundgen: %zu sounds in %s\n", list.size(), outdir.string().c_str());
    return 0;
}
