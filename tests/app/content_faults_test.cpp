// A fault in the tables or the content stops the start, every fault listed at once.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "app/Lesson.h"
#include "app/MainMC.h"
#include "tests/QtApp.h"
#include "tools/driver/Session.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// A copy of the built content in a folder of its own: the JSON copied, so that a test can
// break it, the sounds linked, but those a test leaves out.
class ContentCopy {
public:
    ContentCopy(const std::vector<std::string>& soundsLeftOut) {
        const fs::path from = lesson::Lesson::defaultAssetsDir();
        for (const char* sub : {"library", "root", "quiz"})
            fs::copy(from / sub, dir() / sub, fs::copy_options::recursive);
        fs::copy(from / "stage.json", dir() / "stage.json");
        fs::create_directory(dir() / "sounds");
        for (const auto& e : fs::directory_iterator(from / "sounds"))
            if (std::find(soundsLeftOut.begin(), soundsLeftOut.end(), e.path().stem().string()) ==
                soundsLeftOut.end())
                fs::create_symlink(e.path(), dir() / "sounds" / e.path().filename());
    }
    fs::path dir() const { return m_dir.path().toStdString(); }
    void write(const std::string& file, const json& doc) { std::ofstream(dir() / file) << doc; }
    void edit(const std::string& file, const std::function<void(json&)>& change) {
        json doc = json::parse(std::ifstream(dir() / file));
        change(doc);
        write(file, doc);
    }

private:
    QTemporaryDir m_dir;
};

struct Started {
    rt::VirtualClock clock;
    rt::RecordingHost host;
    rt::SeededRandom random{1};
    std::unique_ptr<lesson::Lesson> lesson;

    explicit Started(const std::string& assets) {
        lesson =
            std::make_unique<lesson::Lesson>(driver::headlessBackends(clock, host, random), assets);
    }
    // What the start says, or "" when it starts.
    std::string start() {
        try {
            lesson->start();
        } catch (const std::runtime_error& e) {
            return e.what();
        }
        return {};
    }
};

TEST(ContentFaults, TheStartRefusesWithEveryFaultListed) {
    ensureQtApp();
    // A sound of a table and one that the quiz code names are not built.
    ContentCopy content({"penutup", "suara_benar"});
    // The worksheet's gallery names a symbol that the library lacks.
    content.edit("library/worksheet_gallery.json", [](json& d) { d["symbols"].erase("mcDot"); });
    // A placement with a drawing the player cannot draw, and a clip placing a symbol that
    // does not exist.
    content.write("root/zz_broken.json", json::parse(R"({"objects": [
        {"kind": "shape", "name": "brokenShape", "frame": 445, "draw": [["zigzag", 1, 2]]}]})"));
    content.write("library/zz_broken.json", json::parse(R"({"symbols": {"brokenClip": {
        "kind": "clip", "objects": [{"kind": "use", "name": "lost", "symbol": "ghost"}]}}})"));
    Started s(content.dir().string());
    // A table with a word that is no step, a label the timeline lacks, a narration step
    // with no narration, stops that no step runs and one operation for two set-up steps.
    s.lesson->root().screens().install({"broken",
                                        {{446, nullptr, {}, {}, {}, "halt hlat bind"},
                                         {447, "tidak_ada", {}, {}, {}, "halt"},
                                         {448, nullptr, {}, {}, {}, "narration"},
                                         {449, nullptr, {}, {}, {"channelintro"}, "halt"},
                                         {450, nullptr, {}, {}, {}, "setup setup", "connectKit"}},
                                        {}});
    const std::string said = s.start();

    const std::string copy = content.dir().string();
    const std::string expected[] = {
        "broken, frame 446: no step \"hlat\".",
        "broken, frame 447: the timeline has no label \"tidak_ada\" on this frame.",
        "broken, frame 448: a \"narration\" step, but no narration.",
        "broken, frame 449: 1 list of stops, and 0 \"stops\" steps.",
        "broken, frame 450: 1 set-up, and 2 \"setup\" steps.",
        "closing, frame 3763: no sound \"penutup\" (" + copy + "/sounds/penutup.flac).",
        "the quizzes' result sounds: no sound \"suara_benar\" (" + copy +
            "/sounds/suara_benar.flac).",
        "the worksheet: no library symbol \"mcDot\".",
        "root \"brokenShape\" (" + copy +
            "/root/zz_broken.json): unknown drawing command \"zigzag\".",
        "symbol \"brokenClip\" > \"lost\": no symbol \"ghost\".",
    };
    for (const std::string& fault : expected)
        EXPECT_NE(said.find(fault), std::string::npos) << fault << "\nin:\n" << said;
    // One line for each, under the heading.
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), std::size(expected)) << said;
    // Nothing of the lesson has run.
    EXPECT_EQ(s.lesson->root().currentFrame(), 0);
}

}  // namespace
