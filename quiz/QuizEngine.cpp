/*
 * Runs one quiz, from the shuffled bank to the score written on the root. The start shows the
 * first question and binds the answer cards; a tap is judged, changes the score and puts up a
 * badge. From there the badge's tick drives the run: when its hold ends, it advances the index and
 * either shows the next question or finishes. Preparing must come before the start, because the
 * start shuffles the bank that preparing builds.
 */
#include "quiz/QuizEngine.h"

#include <charconv>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "app/MainMC.h"

namespace lesson::quiz {

namespace {
// floor(r × n) for r in [0, 1), kept below n should a source ever return 1.
size_t draw(rt::Random& random, size_t n) {
    // Callers pass an n of at least 2; with 0 the fallback n - 1 would wrap round. For n = 5 a
    // draw of 0.5 gives floor(2.5) = 2.
    auto j = static_cast<size_t>(std::floor(random.next() * static_cast<double>(n)));
    return j < n ? j : n - 1;
}

// Growth by tenths, kept on tenths so that the badge stops at exactly 1.
double grown(double scale) {
    // Plain addition drifts: ten times 0.1 sums to just under 1, and the test for a scale below 1
    // would then let one more step through, to about 1.1. With the rounding, nine ticks lead from
    // 0.1 to exactly 1.
    return std::round((scale + QuizEngine::kBadgeGrowth) * 10.0) / 10.0;
}
}  // namespace

void shuffleRows(RowShuffle kind, std::vector<SoalPtr>& rows, rt::Random& random) {
    const size_t n = rows.size();
    // The index type is unsigned, so n - 1 on an empty list would wrap to a huge position.
    if (n < 2) return;
    if (kind == RowShuffle::FisherYates) {
        for (size_t i = n - 1; i >= 1; --i) std::swap(rows[i], rows[draw(random, i + 1)]);
    } else {
        for (size_t i = 0; i < n; ++i) std::swap(rows[i], rows[draw(random, n)]);
    }
}

void shuffleOptions(std::vector<std::string>& options, rt::Random& random) {
    // The test comes before the decrement: five options give i = 4, 3, 2, 1, and an empty list
    // gives no pass.
    for (size_t i = options.size(); i-- > 1;) std::swap(options[i], options[draw(random, i + 1)]);
}

std::string fill(const std::string& line,
                 const std::function<std::string(const std::string&)>& value) {
    // Works from left to right and does not scan inserted values again, so a brace typed into an
    // identity field comes out as typed. An opening brace without a closing one leaves the rest of
    // the line unchanged.
    std::string out;
    for (size_t i = 0; i < line.size();) {
        size_t open = line.find('{', i);
        // A missing opening brace is carried over into close, so the one test below covers both
        // cases.
        size_t close = open == std::string::npos ? open : line.find('}', open);
        if (close == std::string::npos) {
            out += line.substr(i);
            break;
        }
        out += line.substr(i, open - i);
        out += value(line.substr(open + 1, close - open - 1));
        i = close + 1;
    }
    return out;
}

namespace {
// A pointer to member names the field without a root, so one constant table serves any root passed
// in.
struct ScoreName {
    const char* name;
    double MainMC::*field;
};
constexpr ScoreName kScores[] = {
    {"hasil_nilai_diag", &MainMC::hasil_nilai_diag},
    {"hasil_nilai_kuis4", &MainMC::hasil_nilai_kuis4},
    {"hasil_nilai_kuis41", &MainMC::hasil_nilai_kuis41},
    {"hasil_nilai_kuis42", &MainMC::hasil_nilai_kuis42},
    {"hasil_rata2", &MainMC::hasil_rata2},
};
}  // namespace

const double& scoreField(const MainMC& root, const std::string& field) {
    for (const auto& s : kScores)
        if (field == s.name) return root.*(s.field);
    throw std::logic_error("no score field \"" + field + "\"");
}

double& scoreField(MainMC& root, const std::string& field) {
    // Casting const away is allowed because the root came in non-const; only the shared lookup
    // added it.
    return const_cast<double&>(scoreField(std::as_const(root), field));
}

std::string fieldText(const MainMC& root, const std::string& field) {
    const std::optional<std::string>* identity = field == "hasil_nis"       ? &root.hasil_nis
                                                 : field == "hasil_nama"    ? &root.hasil_nama
                                                 : field == "hasil_kelas"   ? &root.hasil_kelas
                                                 : field == "hasil_sekolah" ? &root.hasil_sekolah
                                                                            : nullptr;
    // A name that is not one of the four identity fields must be a score field, otherwise
    // scoreField throws. A misspelt name in a debug block therefore shows up when the run ends.
    if (identity) return identity->value_or("");
    return numberText(scoreField(root, field));
}

// ---- the engine -----------------------------------------------------------------------

QuizEngine::QuizEngine(MainMC& root, const QuizInstance& instance, const Banks& banks)
    : m_root(root), m_instance(instance), m_banks(banks) {}

// Looked up by name at each call and not kept, so callers test the result for null.
rt::Clip* QuizEngine::card(int n) const {
    return m_root.objAs<rt::Clip>("jawaban_" + std::to_string(n));
}

// Has to hold before m_temp_soal is indexed; it turns false once the index passes the last record.
bool QuizEngine::hasQuestion() const {
    return m_no_soal >= 0 && m_no_soal < static_cast<int>(m_temp_soal.size()) &&
           m_temp_soal[m_no_soal] != nullptr;
}

void QuizEngine::guard(const char* line, int index) {
    if (!line) return;
    // Only the key "index" is told apart; any other key in braces gets the question number.
    m_root.log(fill(line, [&](const std::string& key) {
        return key == "index" ? std::to_string(index) : std::to_string(m_no_soal);
    }));
}

void QuizEngine::showScore() {
    if (auto* t = m_root.objAs<rt::TextField>(name("score_txt"))) t->setText(numberText(m_nilai));
}

void QuizEngine::siapkan() {
    // The start sets the run's own count again.
    m_nilai = 0;
    m_no_soal = 0;
    m_max_soal = 10;
    // Only the reference goes: unlike cleanup_hasil, this neither releases a tick nor takes a
    // badge off the root.
    if (m_instance.entryForgetsBadge) m_hasil = nullptr;
    m_soal = m_banks.build(m_instance.bank);
    m_soundBenar = kResultSounds[0];
    m_soundSalah = kResultSounds[1];
    m_soundSelesai = kResultSounds[2];
    if (m_instance.entryForgetsBadge) m_root.channels().clear(name("channelHasil"));
}

void QuizEngine::setup_awal() {
    restart();
    tampilkan_soal();
    // Frames 1 and 2 of a card are its looks without and with the pointer over it, so the clip
    // must not play through them by itself.
    for (int n = 1; n <= kCards; ++n)
        if (auto* c = card(n)) c->stop();
    for (int n = 1; n <= kCards; ++n) {
        auto* c = card(n);
        if (!c) continue;
        rt::Context& ctx = m_root.runtime();
        m_cardBindings.push_back(c->bind(ctx, rt::ev::tap, name("cek_jawaban"),
                                         [this](rt::Event& e) { cek_jawaban(e); }));
        m_cardBindings.push_back(c->bind(ctx, rt::ev::over, name("mouse_over"),
                                         [this](rt::Event& e) { mouse_over(e); }));
        m_cardBindings.push_back(
            c->bind(ctx, rt::ev::out, name("mouse_out"), [this](rt::Event& e) { mouse_out(e); }));
    }
    bindLeaving(m_instance.back);
    bindLeaving(m_instance.next);
    if (m_instance.menuBoundByStart) bindLeaving(m_instance.menu);
}

void QuizEngine::bindLeaving(const ButtonRef& ref) {
    // The diagnostic quiz has no next button, so an empty reference is normal here.
    if (!ref.button) return;
    // What the button does is its row of the quiz screens' buttons table.
    for (const Section& s : m_root.screens().sections())
        for (const ButtonRow& row : s.buttons)
            if (row.screen == std::string(m_instance.screen) &&
                row.handler == std::string(ref.handler)) {
                // The handler keeps its own copy of the row and so does not depend on how the
                // sections store theirs.
                ButtonRow copy = row;
                m_root.bindTap(ref.button, ref.handler,
                               [this, copy](rt::Event&) { m_root.screens().runButton(copy); });
                return;
            }
    throw std::logic_error(std::string("no button row for ") + ref.handler);
}

void QuizEngine::unbindLeaving(const ButtonRef& ref) {
    if (ref.button) m_root.unbindTap(ref.button, ref.handler);
}

void QuizEngine::restart() {
    acak_soal();
    m_nilai = 0;
    m_no_soal = 0;
    // A count of 0 asks the whole bank. With a count of 10 the full bank is still shuffled, and
    // the run takes its first ten records.
    m_max_soal = m_instance.count > 0 ? m_instance.count : static_cast<int>(m_soal.size());
    showScore();
    for (const ButtonRef* b : {&m_instance.back, &m_instance.next})
        if (b->button)
            if (auto* o = m_root.obj(b->button)) o->visible = false;
}

void QuizEngine::acak_soal() {
    // Copies the pointers, not the records, so m_soal keeps the order of the file for the next
    // shuffle.
    m_temp_soal = m_soal;
    shuffleRows(m_instance.rowShuffle, m_temp_soal, m_root.runtime().random());
}

void QuizEngine::tampilkan_soal() {
    if (!hasQuestion()) return guard(m_instance.guardNoRecord);
    const Soal& s = *m_temp_soal[m_no_soal];
    if (auto* t = m_root.objAs<rt::TextField>(name("soal_txt"))) t->setText(s[0]);
    // Text 0 is the question and text 1 the right option. Only this copy is shuffled, so judging
    // can still compare with text 1 of the record and need not remember which card is right.
    m_temp_jawaban.assign(s.begin() + 1, s.end());
    shuffleOptions(m_temp_jawaban, m_root.runtime().random());
    for (int n = 1; n <= kCards; ++n)
        if (auto* c = card(n))
            if (auto* t = dynamic_cast<rt::TextField*>(c->childByName("jawaban_txt")))
                t->setText(m_temp_jawaban[n - 1]);
}

void QuizEngine::mouse_over(rt::Event& e) {
    if (auto* c = dynamic_cast<rt::Clip*>(e.currentTarget)) c->gotoAndStop(2);
}

void QuizEngine::mouse_out(rt::Event& e) {
    if (auto* c = dynamic_cast<rt::Clip*>(e.currentTarget)) c->gotoAndStop(1);
}

void QuizEngine::cek_jawaban(rt::Event& e) {
    if (!hasQuestion() || m_temp_jawaban.empty()) return guard(m_instance.guardNoQuestion);
    // The card's number is the rest of its instance name after "jawaban_".
    auto* c = dynamic_cast<rt::DisplayObject*>(e.currentTarget);
    // "jawaban_" is 8 characters long, so "jawaban_3" leaves "3", which becomes index 2. No
    // digits, or anything after them, sets n to 0 below and sends index -1 to the bad-card guard.
    std::string digits = c && c->name.size() > 8 ? c->name.substr(8) : std::string();
    int n = 0;
    auto [end, err] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    if (err != std::errc() || end != digits.data() + digits.size()) n = 0;
    int index = n - 1;
    if (index < 0 || index >= static_cast<int>(m_temp_jawaban.size()))
        return guard(m_instance.guardBadCard, index);
    // Texts are compared and not positions, so an option with the same text as the right one
    // counts as right too.
    if (m_temp_jawaban[index] == (*m_temp_soal[m_no_soal])[1]) {
        tampilkan_hasil(1);
        m_nilai += kPoints;
        showScore();
    } else {
        tampilkan_hasil(2);
    }
}

void QuizEngine::tampilkan_hasil(int kind) {
    // At most one badge is held. A tap during a hold replaces the badge together with its tick,
    // and the hold counts from 0 again before the index moves.
    cleanup_hasil();
    auto badge = std::dynamic_pointer_cast<HasilBadge>(m_root.library().make("hasil_mc"));
    if (!badge) throw std::logic_error("hasil_mc is not a result badge");
    badge->x = kBadgeX;
    badge->y = kBadgeY;
    // The kind doubles as the badge's frame number.
    badge->gotoAndStop(kind);
    badge->scaleX = badge->scaleY = kBadgeStart;
    badge->waktu = 0;
    badge->tp = kind;
    // Taps go through the badge to the cards under it.
    badge->mouseEnabled = false;
    badge->mouseChildren = false;
    // The handler is bound on the badge itself, so it holds a weak pointer: a shared one could
    // keep the badge alive through its own handler.
    std::weak_ptr<HasilBadge> weak = badge;
    m_badgeTicks.push_back(
        badge->bind(m_root.runtime(), rt::ev::tick, name("gerak_hasil"), [this, weak](rt::Event&) {
            // Held here, so that taking it off the root cannot end it while it runs.
            if (auto b = weak.lock()) gerak_hasil(*b);
        }));
    m_root.addChild(badge);
    m_hasil = badge;

    const std::string channel = name("channelHasil");
    // The sound of an earlier badge may still be playing on this channel and would otherwise
    // overlap the new one.
    if (m_root.channels().get(channel)) m_root.channels().stop(channel);
    const std::string& sound = kind == 1 ? m_soundBenar : kind == 2 ? m_soundSalah : m_soundSelesai;
    m_root.channels().play(channel, sound, 1.0);
}

void QuizEngine::gerak_hasil(HasilBadge& badge) {
    if (badge.scaleX < 1) {
        badge.scaleX = grown(badge.scaleX);
        badge.scaleY = grown(badge.scaleY);
    }
    // The done badge has kind 3, so it grows but never ends its hold; it stays until a cleanup or
    // another badge takes it away. The -1 keeps a finished hold from advancing the index twice.
    if (badge.waktu > -1 && badge.tp < 3) {
        badge.waktu += 1;
        if (badge.waktu > kHoldTicks) {
            badge.waktu = -1;
            m_no_soal += 1;
            // The old badge is let go before the run moves on, because finish puts up a new one.
            // The held reference is cleared only if it names this badge.
            releaseTick(&badge);
            if (badge.parent() == &m_root) m_root.removeChild(&badge);
            if (m_hasil.get() == &badge) m_hasil = nullptr;
            // In a run of ten the indexes 0 to 9 are shown, and the step to 10 finishes.
            if (m_no_soal < m_max_soal)
                tampilkan_soal();
            else
                finish();
        }
    }
}

void QuizEngine::finish() {
    // Written first, because the average and the debug block read the score back from the root.
    scoreField(m_root, m_instance.scoreField) = m_nilai;
    // A quiz not yet taken counts with its 0: scores of 90, 80 and 0 give 170 / 3, about 56.67.
    if (m_instance.writesAverage)
        m_root.hasil_rata2 =
            (m_root.hasil_nilai_kuis4 + m_root.hasil_nilai_kuis41 + m_root.hasil_nilai_kuis42) / 3;
    for (const std::string& line : m_instance.debugBlock)
        m_root.log(fill(line, [this](const std::string& f) { return fieldText(m_root, f); }));
    tampilkan_hasil(3);
    for (const ButtonRef* b : {&m_instance.back, &m_instance.next})
        if (b->button)
            if (auto* o = m_root.obj(b->button)) o->visible = true;
}

void QuizEngine::releaseTick(const HasilBadge* badge) {
    for (rt::Binding& b : m_badgeTicks)
        if (b.target() == badge) b.release();
    // Release comes first, since this erase recognises finished entries by their no longer being
    // bound.
    std::erase_if(m_badgeTicks, [](const rt::Binding& b) { return !b.bound(); });
}

void QuizEngine::cleanup_hasil() {
    if (!m_hasil) return;
    // The reference is dropped last: it may be the last owner, and the calls before it still use
    // the raw pointer.
    releaseTick(m_hasil.get());
    if (m_hasil->parent() == &m_root) m_root.removeChild(m_hasil.get());
    m_hasil = nullptr;
}

void QuizEngine::lepas_hasil() {
    if (m_hasil && m_hasil->parent() == &m_root) {
        releaseTick(m_hasil.get());
        m_root.removeChild(m_hasil.get());
    }
}

void QuizEngine::cleanup() {
    cleanup_hasil();
    const std::string channel = name("channelHasil");
    m_root.channels().stop(channel);
    m_root.channels().clear(channel);
    for (int n = 1; n <= kCards; ++n) {
        auto* c = card(n);
        if (!c) continue;
        // In the order bound: tap, over, out.
        for (rt::Binding& b : m_cardBindings)
            if (b.target() == c) b.release();
    }
    std::erase_if(m_cardBindings, [](const rt::Binding& b) { return !b.bound(); });
    unbindLeaving(m_instance.back);
    unbindLeaving(m_instance.next);
    unbindLeaving(m_instance.menu);
}

void QuizEngine::report(nlohmann::json& out) const {
    auto records = [](const std::vector<SoalPtr>& rows) {
        nlohmann::json a = nlohmann::json::array();
        // An empty pointer becomes a JSON null, so positions in the report match those in the
        // list.
        for (auto& r : rows) a.push_back(r ? nlohmann::json(*r) : nlohmann::json(nullptr));
        return a;
    };
    // The prefix in each key lets all the engines write into one object: kuis_nilai stands beside
    // kuis1_nilai.
    out[name("nilai")] = m_nilai;
    out[name("no_soal")] = m_no_soal;
    out[name("max_soal")] = m_max_soal;
    out[name("temp_soal")] = records(m_temp_soal);
    out[name("temp_jawaban")] = m_temp_jawaban;
    out[name("hasil")] = m_hasil ? nlohmann::json{{"tp", m_hasil->tp},
                                                  {"waktu", m_hasil->waktu},
                                                  {"onStage", m_hasil->onStage()}}
                                 : nlohmann::json(nullptr);
    out[name("soundBenar")] = m_soundBenar;
    out[name("soundSalah")] = m_soundSalah;
    out[name("soundSelesai")] = m_soundSelesai;
}

}  // namespace lesson::quiz
