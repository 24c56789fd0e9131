#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/core/NumberText.h"
#include "platform/display/Clip.h"
#include "platform/host/Host.h"
#include "quiz/Banks.h"

namespace lesson {
class MainMC;
struct ButtonRow;
}  // namespace lesson

namespace lesson::quiz {

// How a run puts the bank's records in order.
enum class RowShuffle {
    // Every position, first to last, swapped with a position drawn from the whole list:
    // the orders are not equally likely.
    SwapWithWholeList,
    // Fisher-Yates from the last position down: every order equally likely.
    FisherYates,
};

void shuffleRows(RowShuffle kind, std::vector<SoalPtr>& rows, rt::Random& random);
// The options of a question, right option first on entry: for i from the last down to 1,
// swapped with one of positions 0 to i.
void shuffleOptions(std::vector<std::string>& options, rt::Random& random);

struct ButtonRef {
    const char* button = nullptr;  // instance name on the quiz screen; nullptr: none
    const char* handler = nullptr;
};

// What leaving the quiz takes away before its move.
enum class Leaving {
    CleanUp,       // `cleanup`: badge, result sound and every binding of the engine
    TakeOffBadge,  // only the held badge; the bindings stay, the result sound plays out
};

// Everything in which the lesson's four quizzes differ. The rest is the engine's.
struct QuizInstance {
    const char* prefix;  // of every field and handler: "bi_" gives `bi_nilai`, `bi_cek_jawaban`
    const char* screen;  // the frame label of its screen
    const char* bank;    // the bank's name in assets/quiz/banks.json
    int count;           // questions in a run; 0: the bank's length
    RowShuffle rowShuffle;
    ButtonRef back;          // shown at the end
    ButtonRef next;          // shown at the end
    ButtonRef menu;          // never hidden
    bool menuBoundByStart;   // false: the screen's frame script binds it
    const char* scoreField;  // written once, at the end of a run
    bool writesAverage;      // then `hasil_rata2` from the three evaluation scores
    // Debug lines of the guards, with "{no_soal}" and "{index}" filled in; nullptr: the
    // guard changes nothing and says nothing.
    const char* guardNoRecord;    // showing a question with no record at `no_soal`
    const char* guardNoQuestion;  // judging a tap with no current question
    const char* guardBadCard;     // judging a card number outside 1 to 5
    // The debug block at the end of a run, with "{field}" filled in from the root.
    std::vector<std::string> debugBlock;
    // The screen's script forgets the held badge and the result channel before the start.
    bool entryForgetsBadge;
    Leaving leaving;
    const char* leavingOperation;  // the operation of the root that does it
    const char* musicChannel;
    bool musicStoppedAfterMove;
};

// The table of the four instances.
const std::vector<QuizInstance>& quizInstances();

// The result badge `hasil_mc`, with its two values.
class HasilBadge : public rt::Clip {
public:
    int waktu = 0;  // ticks counted since it was shown; -1 once its hold has ended
    int tp = 0;     // its kind: 1 right, 2 wrong, 3 done
};

// One quiz: a bank shuffled into a run of questions, five answer cards, a result badge
// held 61 ticks after each tap, 10 points a right answer, the score written at the end.
class QuizEngine {
public:
    static constexpr int kPoints = 10;           // a right answer
    static constexpr int kHoldTicks = 60;        // the hold ends when `waktu` passes this
    static constexpr double kBadgeX = 650;       // px, on the root
    static constexpr double kBadgeY = 400;       // px
    static constexpr double kBadgeStart = 0.1;   // scale when shown
    static constexpr double kBadgeGrowth = 0.1;  // scale added a tick, up to 1
    static constexpr int kCards = 5;
    // The result sounds a run starts with (library symbols): right, wrong, done.
    static constexpr const char* kResultSounds[] = {"suara_benar", "suara_salah", "suara_selesai"};

    QuizEngine(MainMC& root, const QuizInstance& instance, const Banks& banks);
    // Its handlers reach into it: it stays where it is made.
    QuizEngine(const QuizEngine&) = delete;
    QuizEngine& operator=(const QuizEngine&) = delete;
    QuizEngine(QuizEngine&&) = delete;
    QuizEngine& operator=(QuizEngine&&) = delete;

    const QuizInstance& instance() const { return m_instance; }
    // The instance's name for a member: "kuis1_" + "nilai".
    std::string name(const char* suffix) const { return std::string(m_instance.prefix) + suffix; }

    // The quiz screen's part before the start: score, index and count, the bank built
    // anew, new result sounds.
    void siapkan();
    void setup_awal();
    void restart();
    void acak_soal();
    void tampilkan_soal();
    void mouse_over(rt::Event& e);
    void mouse_out(rt::Event& e);
    void cek_jawaban(rt::Event& e);
    void tampilkan_hasil(int kind);
    void gerak_hasil(HasilBadge& badge);
    void cleanup_hasil();
    void cleanup();
    // Leaving the diagnostic quiz: the held badge, when on the root, loses its tick and
    // is taken off; `hasil` still names it.
    void lepas_hasil();

    double nilai() const { return m_nilai; }
    int noSoal() const { return m_no_soal; }
    const Bank& soal() const { return m_soal; }
    const std::vector<SoalPtr>& tempSoal() const { return m_temp_soal; }
    const std::vector<std::string>& tempJawaban() const { return m_temp_jawaban; }
    HasilBadge* hasil() const { return m_hasil.get(); }
    // The instance's fields under their full names, for the driver's state.
    void report(nlohmann::json& out) const;

private:
    bool hasQuestion() const;
    void guard(const char* line, int index = 0);
    void finish();
    void showScore();
    void bindLeaving(const ButtonRef& ref);
    void unbindLeaving(const ButtonRef& ref);
    rt::Clip* card(int n) const;
    // Lets go of the tick of `badge` (of every badge gone, too).
    void releaseTick(const HasilBadge* badge);

    MainMC& m_root;
    const QuizInstance& m_instance;
    const Banks& m_banks;

    Bank m_soal;
    std::vector<SoalPtr> m_temp_soal;
    std::vector<std::string> m_temp_jawaban;
    double m_nilai = 0;
    int m_no_soal = 0;
    int m_max_soal = 0;
    std::shared_ptr<HasilBadge> m_hasil;
    // The answer cards' handlers, and the tick of each badge whose hold runs.
    std::vector<rt::Binding> m_cardBindings;
    std::vector<rt::Binding> m_badgeTicks;
    // The instance's own result sounds (library symbols).
    std::string m_soundBenar, m_soundSalah, m_soundSelesai;
};

// The root's fields by name, as the debug lines show them: a text as it is (an unset one
// as nothing), a number in its shortest form ("100", "73.33333333333333").
std::string fieldText(const MainMC& root, const std::string& field);
double& scoreField(MainMC& root, const std::string& field);
const double& scoreField(const MainMC& root, const std::string& field);
using rt::numberText;
// `line` with each "{name}" replaced by value(name).
std::string fill(const std::string& line,
                 const std::function<std::string(const std::string&)>& value);

}  // namespace lesson::quiz
