// Checks the sound list, the sounds the build made from it, and the generator itself.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sndfile.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <tuple>
#include <vector>

// POSIX leaves this declaration to the program. It is handed to posix_spawn so that the generator
// gets the test's own environment.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The rate expected of every built sound; the window lengths below are worked out from it.
constexpr int kRate = 22050;  // Hz

// Reads the list afresh on each call. A missing or broken file makes the parser throw, so the test
// fails there and does not pass over an empty list.
json loadList() {
    std::ifstream in(SOUNDS_JSON);
    return json::parse(in);
}

// A decoded sound. ok stays false unless the file could be opened and read in full.
struct Pcm {
    bool ok = false;
    // Zeroed on purpose, since libsndfile wants the format field to be 0 when it opens such a file
    // for reading.
    SF_INFO info{};
    std::vector<short> samples;
};

Pcm readFlac(const fs::path& path) {
    Pcm p;
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &p.info);
    if (!f) return p;
    // A frame holds one sample per channel, so the buffer needs frames times channels.
    p.samples.resize(static_cast<size_t>(p.info.frames * p.info.channels));
    // A file that ends before its stated length gives fewer samples and leaves ok false.
    p.ok = sf_read_short(f, p.samples.data(), static_cast<sf_count_t>(p.samples.size())) ==
           static_cast<sf_count_t>(p.samples.size());
    sf_close(f);
    return p;
}

// Level against 16-bit full scale: 32768 gives 0 dB and 16384 about -6 dB. The floor of 1e-9 turns
// silence into about -270 dB, where the logarithm of zero would be minus infinity.
double dbfs(double linear) {
    return 20 * std::log10(std::max(linear, 1e-9) / 32768.0);
}

// Runs the generator without a shell; returns its exit status.
int runSoundgen(const fs::path& list, const fs::path& outdir) {
    // Own copies, because argv takes pointers to writable characters; they must live until the
    // spawn call returns.
    std::string exe = SOUNDGEN_EXE, a = list.string(), b = outdir.string();
    // The closing null pointer marks the end of the arguments.
    std::vector<char*> argv = {exe.data(), a.data(), b.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The runs that are meant to fail would otherwise fill the test's output with error messages.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    // posix_spawn returns the error number itself and does not set errno, so the result is tested
    // directly.
    int rc = posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return -1;
    int status = 0;
    // Waits for the generator to end, so its output folder can be checked as soon as this function
    // returns.
    waitpid(pid, &status, 0);
    // The exit status is defined only after a normal exit; a run ended by a signal gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A folder of its own for one test, removed with its contents when the object goes out of scope.
class TempDir {
public:
    TempDir() {
        std::string tmpl = (fs::temp_directory_path() / "soundgen_test.XXXXXX").string();
        // mkdtemp writes the final name over the X's in tmpl, so tmpl is read only after the call
        // succeeded. On failure the path stays empty.
        m_path = mkdtemp(tmpl.data()) ? fs::path(tmpl) : fs::path();
    }
    ~TempDir() {
        // With an error code remove_all reports its failures through ec, so a file system error
        // does not throw out of the destructor.
        std::error_code ec;
        if (!m_path.empty()) fs::remove_all(m_path, ec);
    }
    const fs::path& path() const { return m_path; }
    fs::path write(const std::string& name, const std::string& text) const {
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before its path is handed on. An existing file of that name is overwritten.
        std::ofstream(m_path / name) << text;
        return m_path / name;
    }

private:
    fs::path m_path;
};

TEST(SoundList, HoldsEverySoundOfTheLessonWithFittingLengths) {
    const json list = loadList();
    std::map<std::string, json> bySymbol;
    for (const auto& e : list) bySymbol[e.at("symbol").get<std::string>()] = e;
    // A symbol listed twice takes one place in the map, so the two sizes would differ.
    ASSERT_EQ(bySymbol.size(), list.size()) << "a symbol is listed twice";

    const std::vector<std::string> effects = {"suara_benar", "suara_salah", "suara_selesai"};
    // These names must be in the list. The check runs one way only, so a sound added to the list
    // is covered once its name is added here too.
    const std::vector<std::string> pages = {"apa_itu_teks_cerita",
                                            "bg_contoh",
                                            "bg_contoh6",
                                            "bg_contoh7",
                                            "bg_fungsi",
                                            "bg_jenis",
                                            "bg_kuispengantar",
                                            "bg_materi",
                                            "bg_pengantar",
                                            "bg_penutup",
                                            "bg_sound",
                                            "bg_sound_kaidah",
                                            "bg_sound_penutup1",
                                            "bg_sound_unsur",
                                            "bg_tujuan",
                                            "bgkuis41",
                                            "bgkuis42",
                                            "bgkuis43",
                                            "bgkuis5",
                                            "bglkpd",
                                            "contoh",
                                            "contoh2",
                                            "contoh3",
                                            "contoh6",
                                            "fungsi",
                                            "fungsi3",
                                            "jenis",
                                            "jenis2",
                                            "jenis3",
                                            "jenis31",
                                            "jenis4",
                                            "kaidah",
                                            "kaidah2",
                                            "kaidah3",
                                            "kaidah4",
                                            "kaidah5",
                                            "kuis1",
                                            "kuis2",
                                            "kuis3",
                                            "lkpd",
                                            "lkpd2",
                                            "motivasi",
                                            "pengantar",
                                            "pengertian",
                                            "pengertian2",
                                            "penutup",
                                            "penutup2",
                                            "penutup3",
                                            "penutup4",
                                            "penutup5",
                                            "penutup6",
                                            "penutup7",
                                            "penutup8",
                                            "quiz",
                                            "salam",
                                            "sound_rujukan",
                                            "struktur",
                                            "struktur2",
                                            "struktur2_1",
                                            "struktur3",
                                            "struktur4",
                                            "struktur5",
                                            "struktur6",
                                            "tujuan",
                                            "tujuan2",
                                            "tujuan3",
                                            "tujuan4",
                                            "tujuan5",
                                            "tujuan6",
                                            "unsur1",
                                            "unsur2",
                                            "unsur3",
                                            "unsur4",
                                            "unsur5",
                                            "unsur6",
                                            "unsur7",
                                            "unsur8",
                                            "unsur9",
                                            "unsur10"};
    ASSERT_TRUE(bySymbol.count("intro"));
    EXPECT_EQ(bySymbol["intro"]["kind"], "jingle");
    for (const auto& s : effects) {
        ASSERT_TRUE(bySymbol.count(s)) << s;
        EXPECT_EQ(bySymbol[s]["kind"], "effect") << s;
    }

    // Background music by name, each piece of its own length; a narration has no listed
    // length, for its words give it one.
    std::set<double> lengths;
    for (const auto& s : pages) {
        ASSERT_TRUE(bySymbol.count(s)) << s;
        // The prefix bg marks music, and two pieces without it are named here. So bgkuis41 must be
        // music, while kuis1 must be a narration.
        const bool music = s.starts_with("bg") || s == "sound_rujukan" || s == "struktur2_1";
        const std::string kind = bySymbol[s]["kind"];
        EXPECT_EQ(kind, music ? "music" : "narration") << s;
        if (!music) {
            EXPECT_FALSE(bySymbol[s].contains("seconds")) << s;
            // A narration has no length to read, so the checks below are for music only.
            continue;
        }
        const double secs = bySymbol[s]["seconds"];
        EXPECT_TRUE(secs >= 40 && secs <= 120) << s << " " << secs;
        // insert() reports false when the same number is already in the set, so two pieces of
        // equal length are caught.
        EXPECT_TRUE(lengths.insert(secs).second) << s << " has another's length " << secs;
    }

    // Lengths the pages rely on, in s.
    struct Bound {
        const char* symbol;
        // Both limits are allowed values.
        double min, max;
    };
    // clang-format off
    const Bound bounds[] = {
        {"bg_penutup", 43, 47},  {"intro", 23, 27},       {"suara_benar", 1, 1.5},
        {"suara_salah", 0.8, 1.2}, {"suara_selesai", 2, 3},
    };
    // clang-format on
    for (const auto& b : bounds) {
        // For the intro and the three effects this is the only check of length in this test. For
        // bg_penutup it narrows the 40 to 120 s above.
        const double secs = bySymbol[b.symbol]["seconds"];
        EXPECT_TRUE(secs >= b.min && secs <= b.max) << b.symbol << " " << secs;
    }
}

// Every listed sound as the build made it: a 22050 Hz mono 16-bit FLAC (of the listed
// length, but for a narration) that sounds, does not clip and ends quietly, since nothing
// stops some of them.
TEST(BuiltSounds, AreFlacsOfTheirLengthThatSoundAndEndCleanly) {
    for (const auto& e : loadList()) {
        const std::string symbol = e["symbol"];
        const std::string kind = e["kind"];
        SCOPED_TRACE(symbol);
        const Pcm p = readFlac(fs::path(SOUNDS_DIR) / (symbol + ".flac"));
        // Fatal, because the measurements below need samples.
        ASSERT_TRUE(p.ok);
        EXPECT_EQ(p.info.format, SF_FORMAT_FLAC | SF_FORMAT_PCM_16);
        EXPECT_EQ(p.info.samplerate, kRate);
        EXPECT_EQ(p.info.channels, 1);
        // A narration's entry has no such key, and reading a missing key from a const JSON object
        // is undefined.
        if (kind != "narration") {
            EXPECT_NEAR(static_cast<double>(p.info.frames) / kRate, e["seconds"].get<double>(),
                        0.05);
        }

        // Kept as double: the squares of a whole sound add up to far more than a 32-bit integer
        // holds, and the absolute value of -32768 does not fit a short.
        double peak = 0, energy = 0;
        for (short s : p.samples) {
            peak = std::max(peak, std::abs(static_cast<double>(s)));
            energy += static_cast<double>(s) * s;
        }
        const double rms = std::sqrt(energy / static_cast<double>(p.samples.size()));
        // -1 dB is about 29,200 out of 32768, so a sound that touches full scale fails.
        EXPECT_LT(dbfs(peak), -1.0) << "clips";
        EXPECT_GT(dbfs(rms), -35.0) << "too quiet";
        if (kind == "music" || kind == "jingle") {
            // Music and the jingle share one peak level: between -7 and -5 dB, which is roughly
            // 14,600 to 18,400.
            EXPECT_NEAR(dbfs(peak), -6.0, 1.0);
        }

        double tail = 0;  // the last 10 ms
        // 22050 / 100 is cut to 220 samples, counted back from the end.
        for (size_t i = p.samples.size() - kRate / 100; i < p.samples.size(); ++i)
            tail = std::max(tail, std::abs(static_cast<double>(p.samples[i])));
        // -40 dB is a sample value of about 328. A louder ending would be heard as a click.
        EXPECT_LT(dbfs(tail), -40.0) << "ends abruptly";
    }
}

// The narrations as built: speech of the words the build gave each one, whose length
// follows those words, all at one loudness, no two alike.
TEST(BuiltNarrations, AreSpeechThatFollowsItsWordsAtOneLoudness) {
    std::ifstream in(fs::path(SOUNDS_DIR) / "narration.json");
    // Checked before the parse, so a missing file is named as such and not reported as broken
    // JSON.
    ASSERT_TRUE(in) << "the build lists no narration words";
    const json spoken = json::parse(in);
    std::set<std::string> narrations;
    for (const auto& e : loadList())
        if (e["kind"] == "narration") narrations.insert(e["symbol"].get<std::string>());
    // Equal sizes, together with the lookup of each symbol below, tie the words to the listed
    // narrations. A symbol given twice would then show up as two equal sounds.
    ASSERT_EQ(spoken.size(), narrations.size());

    struct Heard {
        std::string symbol;
        // The text's size in bytes, with spaces and punctuation counted in.
        size_t letters;
        double seconds;
    };
    std::vector<Heard> heard;
    // Keyed by the whole sound, so two narrations meet only if every sample is the same. The value
    // names the first of them for the message.
    std::map<std::vector<short>, std::string> sounds;
    std::set<std::string> texts;
    for (const auto& e : spoken) {
        const std::string symbol = e["symbol"], text = e["text"];
        SCOPED_TRACE(symbol);
        ASSERT_TRUE(narrations.count(symbol));
        EXPECT_TRUE(texts.insert(text).second) << "the words of another narration";
        const Pcm p = readFlac(fs::path(SOUNDS_DIR) / (symbol + ".flac"));
        ASSERT_TRUE(p.ok);
        // The two limits below are per byte of text: 100 bytes must take more than 4.5 s and less
        // than 11 s.
        const double seconds = static_cast<double>(p.info.frames) / kRate;
        // Speech at the lesson's pace: about 0.07 s a letter, pauses included.
        EXPECT_GT(seconds / static_cast<double>(text.size()), 0.045) << seconds << " s";
        EXPECT_LT(seconds / static_cast<double>(text.size()), 0.11) << seconds << " s";
        // Words and the pauses between them: some 50 ms windows quiet, most of them voiced.
        const size_t win = kRate / 20;
        // A window counts as voiced when its level is above -40 dB; the others are taken for
        // pauses.
        size_t voiced = 0, windows = 0;
        double energy = 0;
        // Goes in whole windows of 1102 samples, and a shorter rest at the end is left out of both
        // counts.
        for (size_t i = 0; i + win <= p.samples.size(); i += win, ++windows) {
            double e2 = 0;
            for (size_t k = i; k < i + win; ++k) e2 += double(p.samples[k]) * p.samples[k];
            if (dbfs(std::sqrt(e2 / win)) > -40) {
                ++voiced;
                // Only voiced windows add to the energy, so a narration with long pauses is not
                // measured as quieter than one without.
                energy += e2;
            }
        }
        const double share = double(voiced) / double(windows);
        EXPECT_GT(share, 0.5);
        EXPECT_LT(share, 0.97) << "no pause between words";
        // voiced * win is the number of samples behind the energy, so this is the level of the
        // speech alone: -20 dB, give or take 1.5.
        EXPECT_NEAR(dbfs(std::sqrt(energy / double(voiced * win))), -20.0, 1.5) << "loudness";
        // emplace() leaves an existing entry as it is, so at then points to the earlier narration
        // with the same sound.
        auto [at, fresh] = sounds.emplace(p.samples, symbol);
        EXPECT_TRUE(fresh) << "sounds like " << at->second;
        heard.push_back({symbol, text.size(), seconds});
    }
    // Clearly more words take clearly longer.
    for (const auto& a : heard)
        for (const auto& b : heard)
            if (double(a.letters) > 1.5 * double(b.letters)) {
                // The factor leaves room for words that are spoken faster or slower: a text of 90
                // bytes is compared with one of 50, a text of 70 is not.
                EXPECT_GT(a.seconds, b.seconds) << a.symbol << " against " << b.symbol;
            }
}

// Two runs give the same samples, which are those of the build, whatever else the list
// holds; another symbol of the same kind and length sounds different.
TEST(Soundgen, IsDeterministicPerSymbol) {
    const json full = loadList();
    json subset = json::array();
    for (const auto& e : full)
        if (e["symbol"] == "intro" || e["symbol"] == "quiz" || e["symbol"] == "suara_salah" ||
            e["symbol"] == "bg_penutup")
            subset.push_back(e);
    // Stops the test if one of the four symbols has left the list.
    ASSERT_EQ(subset.size(), 4u);
    // Made up to match bg_penutup in kind and length but not in symbol. If the listed length of
    // bg_penutup changes, the 45.0 has to change with it, or the comparison of sizes at the end
    // fails.
    subset.push_back({{"symbol", "bg_other"}, {"kind", "music"}, {"seconds", 45.0}});

    TempDir tmp;
    const fs::path list = tmp.write("list.json", subset.dump());
    // The subset holds one narration, so the generator needs its words beside the list.
    tmp.write("narration.json", R"([{"symbol": "quiz", "text": "Hebat, kuisnya selesai."}])");
    // Neither output folder is there before; the generator makes them.
    ASSERT_EQ(runSoundgen(list, tmp.path() / "a"), 0);
    ASSERT_EQ(runSoundgen(list, tmp.path() / "b"), 0);
    for (const auto& e : subset) {
        const std::string name = e["symbol"].get<std::string>() + ".flac";
        SCOPED_TRACE(name);
        const Pcm a = readFlac(tmp.path() / "a" / name), b = readFlac(tmp.path() / "b" / name);
        ASSERT_TRUE(a.ok && b.ok);
        // The decoded samples are compared, not the bytes of the files.
        EXPECT_TRUE(a.samples == b.samples);
        // bg_other has no counterpart in the build, and quiz is spoken here from the test's own
        // words.
        if (e["symbol"] != "bg_other" && e["symbol"] != "quiz") {
            const Pcm built = readFlac(fs::path(SOUNDS_DIR) / name);
            EXPECT_TRUE(built.ok && built.samples == a.samples);
        }
    }
    const Pcm one = readFlac(tmp.path() / "a" / "bg_penutup.flac");
    const Pcm other = readFlac(tmp.path() / "a" / "bg_other.flac");
    EXPECT_EQ(one.samples.size(), other.samples.size());
    // Same kind and same length, so the difference must come from the symbol.
    EXPECT_FALSE(one.samples == other.samples);
}

// A bad list fails before anything is written, and a symbol never leads out of the folder.
TEST(Soundgen, RefusesBadListsAndWritesNothing) {
    // A valid entry, placed ahead of the bad ones. A generator that wrote each sound as it read it
    // would leave this one behind and fail the check for an empty folder.
    const std::string ok = R"({"symbol": "fine", "kind": "effect", "seconds": 1.0})";
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"not JSON", "[{"},
        {"not an array", ok},
        {"unknown kind", "[" + ok + R"(, {"symbol": "x", "kind": "song", "seconds": 2})" + "]"},
        {"symbol leaves the folder",
         "[" + ok + R"(, {"symbol": "../escaped", "kind": "effect", "seconds": 1})" + "]"},
        {"symbol with a slash",
         "[" + ok + R"(, {"symbol": "a/b", "kind": "effect", "seconds": 1})" + "]"},
        {"empty symbol", "[" + ok + R"(, {"symbol": "", "kind": "effect", "seconds": 1})" + "]"},
        {"listed twice", "[" + ok + "," + ok + "]"},
        {"no length", "[" + ok + R"(, {"symbol": "x", "kind": "music"})" + "]"},
        {"length as text",
         "[" + ok + R"(, {"symbol": "x", "kind": "music", "seconds": "9"})" + "]"},
        {"zero length", "[" + ok + R"(, {"symbol": "x", "kind": "music", "seconds": 0})" + "]"},
        {"negative length",
         "[" + ok + R"(, {"symbol": "x", "kind": "music", "seconds": -3})" + "]"},
        {"endless", "[" + ok + R"(, {"symbol": "x", "kind": "music", "seconds": 1e9})" + "]"},
        {"seed as text",
         "[" + ok + R"(, {"symbol": "x", "kind": "music", "seconds": 2, "seed": "7"})" + "]"},
    };
    // A narration and the words beside the list ("" for no file of words).
    const std::string narration = R"({"symbol": "n", "kind": "narration"})";
    // Nothing is wrong with this list itself, so a refusal must come from the words beside it.
    const std::string withNarration = "[" + ok + "," + narration + "]";
    // clang-format off
    const std::vector<std::tuple<const char*, std::string, std::string>> wordCases = {
        {"a narration with a made-up length",
         "[" + ok + R"(, {"symbol": "n", "kind": "narration", "seconds": 5})" + "]",
         R"([{"symbol": "n", "text": "Halo."}])"},
        {"no file of words", withNarration, ""},
        {"words not JSON", withNarration, "[{"},
        {"a narration without words", withNarration, "[]"},
        {"words for what is no narration", withNarration,
         R"([{"symbol": "n", "text": "Halo."}, {"symbol": "fine", "text": "Halo."}])"},
        {"words twice", withNarration,
         R"([{"symbol": "n", "text": "Halo."}, {"symbol": "n", "text": "Hai."}])"},
        {"both a text and a page", withNarration, R"([{"symbol": "n", "text": "Halo.", "frame": 3}])"},
        {"an empty text", withNarration, R"([{"symbol": "n", "text": " "}])"},
        {"a page with nothing to read", withNarration, R"([{"symbol": "n", "frame": 99999}])"},
    };
    // clang-format on
    TempDir tmp;
    // Made beforehand, because is_empty() throws when the folder does not exist.
    fs::create_directories(tmp.path() / "out");
    std::vector<std::tuple<const char*, std::string, std::string>> all = wordCases;
    // The bad lists hold no narration, so they run without a file of words and are refused for
    // their own fault.
    for (const auto& [what, text] : cases) all.emplace_back(what, text, "");
    for (const auto& [what, text, words] : all) {
        SCOPED_TRACE(what);
        const fs::path list = tmp.write("list.json", text);
        std::error_code ec;
        // Takes away the words of the case before, which could otherwise serve the case that is
        // meant to have none. The error code makes a failure here harmless.
        fs::remove(tmp.path() / "narration.json", ec);
        if (!words.empty()) tmp.write("narration.json", words);
        EXPECT_NE(runSoundgen(list, tmp.path() / "out"), 0);
        // All cases share this folder, so a file left by one would also fail the ones after it.
        EXPECT_TRUE(fs::is_empty(tmp.path() / "out"));
        // From the output folder, ../escaped would land here, one level up.
        EXPECT_FALSE(fs::exists(tmp.path() / "escaped.flac"));
    }
    // A list that does not exist must be refused as well.
    EXPECT_NE(runSoundgen(tmp.path() / "missing.json", tmp.path() / "out"), 0);
}

}  // namespace
