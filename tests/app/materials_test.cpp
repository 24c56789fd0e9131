// The materials pages: every button row and every screen row, through the driver.
#include <gtest/gtest.h>

#include <sstream>

#include "app/media/Particles.h"
#include "tests/QtApp.h"
#include "tests/app/SectionRows.h"
#include "tools/driver/Session.h"

namespace {

using nlohmann::json;
using Strings = std::vector<std::string>;
using sectionrows::ButtonCase;

// Joins the strings with one space between them and returns "" for an empty list, so {"bind",
// "halt"} becomes "bind halt". The screen test turns its recorded steps and button names into text
// this way to compare each with one string of a row; the row for 1460 has no buttons and relies on
// the empty result. The separator is chosen by whether out is still empty, so an empty first
// element would add neither text nor space.
std::string join(const Strings& v) {
    std::string out;
    // The parentheses matter: the conditional picks the separator first and s is appended to that.
    // Without them the + would bind to " " alone and the first string would be lost.
    for (auto& s : v) out += (out.empty() ? "" : " ") + s;
    return out;
}

// Builds a new driver session with default options for each call, so no test sees the playhead,
// channels, bindings or recorded events of another. The caller owns it, and it ends with the test
// that asked for it.
std::unique_ptr<driver::Session> session() {
    // Comes before the construction of the session, so that the Qt application is there by the
    // time any session code runs.
    ensureQtApp();
    return std::make_unique<driver::Session>(driver::Session::Options{});
}

// ---- buttons ---------------------------------------------------------------------------

// What each materials button does, row for row: its handler, its move and its stops.
// clang-format off
const ButtonCase kButtons[] = {
    {"materi", "btn_lanjut_materi", "buttonlanjutmateri", "pengertian1", false, {}, {"channelapaitu", "channelbg_materi", "stopParticlesPernah"}},
    {"materi", "btn_kembali_materi", "buttonkembalimateri", "menu_materi", false, {}, {"channelapaitu", "channelbg_materi", "stopParticlesPernah"}},
    {"materi", "btn_materi_pengertian", "buttonkembalimateri2", "menu_materi", false, {}, {"channelapaitu", "channelbg_materi", "stopParticlesPernah"}},
    {"pengertian1", "btn_lanjut_materi1", "buttonlanjutmateri1", "pengertian2", false, {"cleanupTypewriter", "stopParticlesPernah"}, {"channelpengertian", "channelbg_materi1"}},
    {"pengertian1", "btn_kembali_materi1", "buttonkembalimateri1", "pengertian", false, {"cleanupTypewriter", "stopParticlesPernah", "channelbg_materi"}, {"channelpengertian", "channelbg_materi1"}},
    {"pengertian1", "btn_materi_pengertian1", "buttonkembalimateris", "menu_materi", false, {"cleanupTypewriter", "stopParticlesPernah"}, {"channelpengertian", "channelbg_materi", "channelbg_materi1"}},
    {"pengertian2", "btn_lanjut_materi2", "buttonlanjutmateri2", "fungsi", false, {"channelbg_materi2", "channelpengertian2"}, {}},
    {"pengertian2", "btn_kembali_materi2", "buttonkembalimateri22", "pengertian1", false, {}, {"channelpengertian2", "channelbg_materi2"}},
    {"pengertian2", "btn_materi_pengertian2", "buttonkembalimateris2", "menu_materi", false, {}, {"channelpengertian2", "channelbg_materi2"}},
    {"fungsi", "btn_lanjut_fungsi", "buttonlanjutfungsi", "fungsi3", false, {}, {"channelfungsi", "channelbg_fungsi"}},
    {"fungsi", "btn_materi_fungsi", "buttonmateri_backfungsi", "menu_materi", false, {}, {"channelfungsi", "channelbg_fungsi"}},
    {"fungsi", "btn_kembali_fungsi", "buttonkembalifungsi", "pengertian2", false, {}, {"channelfungsi", "channelbg_fungsi"}},
    {"fungsi3", "btn_lanjut_fungsi3", "buttonlanjutfungsi3", "jenis", false, {}, {"channelfungsi3", "channelbg_fungsi", "channelbg_fungsi3"}},
    {"fungsi3", "btn_materi_fungsi3", "buttonmateri_backfungsi3", "menu_materi", false, {}, {"channelfungsi3", "channelbg_fungsi3"}},
    {"fungsi3", "btn_kembali_fungsi3", "buttonkembalifungsi3", "fungsi", false, {}, {"channelfungsi3", "channelbg_fungsi3"}},
    {"jenis", "btn_lanjut_jenis", "buttonlanjutjenis", "jenis2", false, {}, {"channeljenis", "channelbg_jenis"}},
    {"jenis", "btn_materi_jenis", "buttonmateri_backjenis", "menu_materi", false, {}, {"channeljenis", "channelbg_jenis"}},
    {"jenis", "btn_kembali_jenis", "buttonkembalijenis", "fungsi3", false, {}, {"channeljenis", "channelbg_jenis"}},
    {"jenis2", "btn_lanjut_jenis2", "buttonlanjutjenis2", "jenis3", false, {}, {"channeljenis2", "channelbg_jenis2"}},
    {"jenis2", "btn_materi_jenis2", "buttonmateri_backjenis2", "menu_materi", false, {}, {"channeljenis2", "channelbg_jenis2"}},
    {"jenis2", "btn_kembali_jenis2", "buttonkembalijenis2", "jenis", false, {}, {"channeljenis2", "channelbg_jenis2"}},
    {"jenis3", "btn_lanjut_jenis3", "buttonlanjutjenis3", "jenis31", false, {}, {"channeljenis3", "channelbg_jenis3"}},
    {"jenis3", "btn_materi_jenis3", "buttonmateri_backjenis3", "menu_materi", false, {}, {"channeljenis3", "channelbg_jenis3", "channelbg_jenis"}},
    {"jenis3", "btn_kembali_jenis3", "buttonkembalijenis3", "jenis2", false, {}, {"channeljenis3", "channelbg_jenis3"}},
    {"jenis31", "btn_lanjut_jenis31", "buttonlanjutjenis31", "jenis4", false, {}, {"channeljenis31", "channelbg_jenis31"}},
    {"jenis31", "btn_materi_jenis31", "buttonmateri_backjenis31", "menu_materi", false, {}, {"channeljenis31", "channelbg_jenis31"}},
    {"jenis31", "btn_kembali_jenis31", "buttonkembalijenis31", "jenis3", false, {}, {"channeljenis31", "channelbg_jenis31"}},
    {"jenis4", "btn_lanjut_jenis4", "buttonlanjutjenis4", "menu_materi", false, {}, {"channeljenis4", "channelbg_jenis4"}},
    {"jenis4", "btn_materi_jenis4", "buttonmateri_backjenis4", "menu_materi", false, {}, {"channeljenis4", "channelbg_jenis", "channelbg_jenis4"}},
    {"jenis4", "btn_kembali_jenis4", "buttonkembalijenis4", "jenis31", false, {}, {"channeljenis4", "channelbg_jenis4"}},
    {"struktur", "btn_lanjut_struktur", "buttonlanjutstruktur", "struktur2", false, {}, {"channelstruktur", "channelbg_jenis", "channelstruktur2_1"}},
    {"struktur", "btn_materi_struktur", "buttonmateri_backstruktur", "menu_materi", false, {}, {"channelstruktur", "channelbg_jenis", "channelstruktur2_1"}},
    {"struktur", "btn_kembali_struktur", "buttonkembalistruktur", "jenis4", false, {}, {"channelstruktur", "channelstruktur2_1"}},
    {"struktur2", "btn_kembali_struktur2", "buttonkembalistruktur2", "struktur", false, {}, {"channelstruktur2", "channel_bgstruktur2"}},
    {"struktur2", "btn_lanjut_struktur2", "buttonlanjutstruktur2", "struktur3", false, {}, {"channelstruktur2", "channel_bgstruktur2"}},
    {"struktur2", "btn_materi_struktur2", "buttonmateri_backstruktur2", "menu_materi", false, {}, {"channelstruktur2", "channel_bgstruktur2", "channelbg_jenis"}},
    {"struktur3", "btn_kembali_struktur3", "buttonkembalistruktur3", "struktur2", false, {}, {"channelstruktur3", "channel_bgstruktur3"}},
    {"struktur3", "btn_lanjut_struktur3", "buttonlanjutstruktur3", "struktur4", false, {}, {"channelstruktur3", "channel_bgstruktur3"}},
    {"struktur3", "btn_materi_struktur3", "buttonmateri_backstruktur3", "menu_materi", false, {}, {"channelstruktur3", "channel_bgstruktur3", "channelbg_jenis"}},
    {"struktur4", "btn_kembali_struktur4", "buttonkembalistruktur4", "struktur3", false, {}, {"channelstruktur4", "channel_bgstruktur4"}},
    {"struktur4", "btn_lanjut_struktur4", "buttonlanjutstruktur4", "struktur5", false, {}, {"channelstruktur4", "channel_bgstruktur4"}},
    {"struktur4", "btn_materi_struktur4", "buttonmateri_backstruktur4", "menu_materi", false, {}, {"channelbg_jenis", "channelstruktur4", "channel_bgstruktur4"}},
    {"struktur5", "btn_kembali_struktur5", "buttonkembalistruktur5", "struktur4", false, {}, {"channelstruktur5", "channel_bgstruktur5"}},
    {"struktur5", "btn_lanjut_struktur5", "buttonlanjutstruktur5", "struktur6", true, {}, {"channelstruktur5", "channel_bgstruktur5"}},
    {"struktur5", "btn_materi_struktur5", "buttonmateri_backstruktur5", "menu_materi", false, {}, {"channelbg_jenis", "channelstruktur5", "channel_bgstruktur5"}},
    {"struktur6", "btn_kembali_struktur6", "buttonkembalistruktur6", "struktur5", false, {}, {"channelstruktur6", "channel_bgstruktur6", "stopParticles"}},
    {"struktur6", "btn_lanjut_struktur6", "buttonlanjutstruktur6", "menu_materi", false, {}, {"channelstruktur6", "channelbg_jenis", "channelstruktur2_1", "channel_bgstruktur6", "stopParticles"}},
    {"struktur6", "btn_materi_struktur6", "buttonmateri_backstruktur6", "menu_materi", false, {}, {"channelstruktur6", "channelbg_jenis", "channel_bgstruktur6", "channelstruktur2_1", "stopParticles"}},
    {"unsur_intrinsik", "btn_lanjut_unsur", "buttonlanjutunsur", "unsur_intrinsik2", false, {}, {"channelunsur1", "channelbg_sound_unsur", "stopParticles"}},
    {"unsur_intrinsik", "btn_kembali_unsur", "buttonkembaliunsur", "struktur6", false, {}, {"channelunsur1", "channelbg_sound_unsur", "stopParticles"}},
    {"unsur_intrinsik", "btn_materi_unsur", "buttonmateri_backunsur", "menu_materi", false, {}, {"channelunsur1", "channelbg_sound_unsur", "stopParticles"}},
    {"unsur_intrinsik2", "btn_lanjut_unsur2", "buttonlanjutunsur2", "unsur_intrinsik3", false, {}, {"channelunsur2", "channelbg_sound_unsur2"}},
    {"unsur_intrinsik2", "btn_kembali_unsur2", "buttonkembaliunsur2", "unsur_intrinsik", false, {}, {"channelunsur2", "channelbg_sound_unsur2"}},
    {"unsur_intrinsik2", "btn_materi_unsur2", "buttonmateri_backunsur2", "menu_materi", false, {}, {"channelunsur2", "channelbg_sound_unsur", "channelbg_sound_unsur2"}},
    {"unsur_intrinsik3", "btn_lanjut_unsur3", "buttonlanjutunsur3", "unsur_intrinsik4", false, {}, {"channelunsur3", "channelbg_sound_unsur3"}},
    {"unsur_intrinsik3", "btn_kembali_unsur3", "buttonkembaliunsur3", "unsur_intrinsik2", false, {}, {"channelunsur3", "channelbg_sound_unsur3"}},
    {"unsur_intrinsik3", "btn_materi_unsur3", "buttonmateri_backunsur3", "menu_materi", false, {}, {"channelunsur3", "channelbg_sound_unsur3", "channelbg_sound_unsur"}},
    {"unsur_intrinsik4", "btn_lanjut_unsur4", "buttonlanjutunsur4", "unsur_intrinsik5", false, {}, {"channelunsur4", "channelbg_sound_unsur4"}},
    {"unsur_intrinsik4", "btn_kembali_unsur4", "buttonkembaliunsur4", "unsur_intrinsik3", false, {}, {"channelunsur4", "channelbg_sound_unsur4"}},
    {"unsur_intrinsik4", "btn_materi_unsur4", "buttonmateri_backunsur4", "menu_materi", false, {}, {"channelunsur4", "channelbg_sound_unsur4"}},
    {"unsur_intrinsik5", "btn_lanjut_unsur5", "buttonlanjutunsur5", "unsur_intrinsik6", false, {}, {"channelunsur5", "channelbg_sound_unsur5"}},
    {"unsur_intrinsik5", "btn_kembali_unsur5", "buttonkembaliunsur5", "unsur_intrinsik4", false, {}, {"channelunsur5", "channelbg_sound_unsur5"}},
    {"unsur_intrinsik5", "btn_materi_unsur5", "buttonmateri_backunsur5", "menu_materi", false, {}, {"channelunsur5", "channelbg_sound_unsur5", "channelbg_sound_unsur"}},
    {"unsur_intrinsik6", "btn_lanjut_unsur6", "buttonlanjutunsur6", "unsur_intrinsik7", false, {}, {"channelunsur6", "channelbg_sound_unsur6"}},
    {"unsur_intrinsik6", "btn_kembali_unsur6", "buttonkembaliunsur6", "unsur_intrinsik5", false, {}, {"channelunsur6", "channelbg_sound_unsur6"}},
    {"unsur_intrinsik6", "btn_materi_unsur6", "buttonmateri_backunsur6", "menu_materi", false, {}, {"channelunsur6", "channelbg_sound_unsur6"}},
    {"unsur_intrinsik7", "btn_lanjut_unsur7", "buttonlanjutunsur7", "unsur_intrinsik8", false, {}, {"channelunsur7", "channelbg_sound_unsur7"}},
    {"unsur_intrinsik7", "btn_kembali_unsur7", "buttonkembaliunsur7", "unsur_intrinsik6", false, {}, {"channelunsur7", "channelbg_sound_unsur7"}},
    {"unsur_intrinsik7", "btn_materi_unsur7", "buttonmateri_backunsur7", "menu_materi", false, {}, {"channelunsur7", "channelbg_sound_unsur7", "channelbg_sound_unsur"}},
    {"unsur_intrinsik8", "btn_lanjut_unsur8", "buttonlanjutunsur8", "unsur_intrinsik9", false, {}, {"channelunsur8", "channelbg_sound_unsur8"}},
    {"unsur_intrinsik8", "btn_kembali_unsur8", "buttonkembaliunsur8", "unsur_intrinsik7", false, {}, {"channelunsur8", "channelbg_sound_unsur8"}},
    {"unsur_intrinsik8", "btn_materi_unsur8", "buttonmateri_backunsur8", "menu_materi", false, {}, {"channelunsur8", "channelbg_sound_unsur8"}},
    {"unsur_intrinsik9", "btn_lanjut_unsur9", "buttonlanjutunsur9", "unsur_intrinsik10", false, {}, {"channelunsur9", "channelbg_sound_unsur9"}},
    {"unsur_intrinsik9", "btn_kembali_unsur9", "buttonkembaliunsur9", "unsur_intrinsik8", false, {}, {"channelunsur9", "channelbg_sound_unsur9"}},
    {"unsur_intrinsik9", "btn_materi_unsur9", "buttonmateri_backunsur9", "menu_materi", false, {}, {"channelunsur9", "channelbg_sound_unsur9", "channelbg_sound_unsur"}},
    {"unsur_intrinsik10", "btn_lanjut_unsur10", "buttonlanjutunsur10", "kaidah", false, {}, {"channelunsur10", "channelbg_sound_unsur10", "channelbg_sound_unsur"}},
    {"unsur_intrinsik10", "btn_kembali_unsur10", "buttonkembaliunsur10", "unsur_intrinsik9", false, {}, {"channelunsur10", "channelbg_sound_unsur10"}},
    {"unsur_intrinsik10", "btn_materi_unsur10", "buttonmateri_backunsur10", "menu_materi", false, {}, {"channelunsur10", "channelbg_sound_unsur10"}},
    {"kaidah", "btn_lanjut_kaidah", "buttonlanjutkaidah", "kaidah2", false, {}, {"channelkaidah", "channelbg_sound_kaidah"}},
    {"kaidah", "btn_kembali_kaidah", "buttonkembalikaidah", "menu_materi", false, {}, {"channelkaidah", "channelbg_sound_kaidah"}},
    {"kaidah", "btn_materi_kaidah", "buttonmateri_kaidah", "menu_materi", false, {}, {"channelkaidah", "channelbg_sound_kaidah"}},
    {"kaidah2", "btn_lanjut_kaidah2", "buttonlanjutkaidah2", "kaidah3", false, {}, {"channelbg_sound_kaidah2", "channelkaidah2"}},
    {"kaidah2", "btn_kembali_kaidah2", "buttonkembalikaidah2", "kaidah", false, {}, {"channelkaidah2", "channelbg_sound_kaidah2"}},
    {"kaidah2", "btn_materi_kaidah2", "buttonmateri_kaidah2", "menu_materi", false, {}, {"channelkaidah2", "channelbg_sound_kaidah2"}},
    {"kaidah3", "btn_lanjut_kaidah3", "buttonlanjutkaidah3", "kaidah4", false, {}, {"channelbg_sound_kaidah3", "channelkaidah3"}},
    {"kaidah3", "btn_kembali_kaidah3", "buttonkembalikaidah3", "kaidah2", false, {}, {"channelkaidah3", "channelbg_sound_kaidah3"}},
    {"kaidah3", "btn_materi_kaidah3", "buttonmateri_kaidah3", "menu_materi", false, {}, {"channelkaidah3", "channelbg_sound_kaidah3", "channelbg_sound_kaidah"}},
    {"kaidah4", "btn_lanjut_kaidah4", "buttonlanjutkaidah4", "1607", false, {}, {"channelkaidah4", "channelbg_sound_kaidah4"}},
    {"kaidah4", "btn_kembali_kaidah4", "buttonkembalikaidah4", "kaidah3", false, {}, {"channelkaidah4", "channelbg_sound_kaidah4"}},
    {"kaidah4", "btn_materi_kaidah4", "buttonmateri_kaidah4", "menu_materi", false, {}, {"channelkaidah4", "channelbg_sound_kaidah4"}},
    {"1607", "btn_lanjut_kaidah5", "buttonlanjutkaidah5", "menu_materi", false, {}, {"channelkaidah5", "channelbg_sound_kaidah", "channelbg_sound_kaidah5"}},
    {"1607", "btn_kembali_kaidah5", "buttonkembalikaidah5", "kaidah4", false, {}, {"channelkaidah5", "channelbg_sound_kaidah5"}},
    {"1607", "btn_materi_kaidah5", "buttonmateri_kaidah5", "menu_materi", false, {}, {"channelkaidah5", "channelbg_sound_kaidah5", "channelbg_sound_kaidah"}},
};
// clang-format on

class MaterialsButton : public ::testing::TestWithParam<ButtonCase> {};

// Runs once per row of kButtons. The check itself is shared through SectionRows.h; here only the
// row is supplied, so a change in what a button does is made in the table and not in this body.
TEST_P(MaterialsButton, MovesAndStopsAsItsRowSays) {
    sectionrows::checkButton(GetParam());
}

// The button name becomes the test's name, so a failure points straight at its row. GoogleTest
// wants these names unique within the suite and made of letters, digits and underscores, so a
// button may stand in one row only and its name must keep to those characters.
INSTANTIATE_TEST_SUITE_P(Materials, MaterialsButton, ::testing::ValuesIn(kButtons),
                         [](const auto& info) { return std::string(info.param.button); });

// Guards the table against drifting from the application. It gathers the button names of the live
// screen tables and compares them with kButtons as whole vectors, so a missing row, an extra row,
// a duplicate or a different order fails. A button added to a materials section therefore needs a
// row at the same position here.
TEST(MaterialsButtons, TheTestTableCoversEveryRowOfTheLessonsTables) {
    auto s = session();
    Strings rows, cases;
    for (const auto& section : s->root().screens().sections()) {
        // rfind with start position 0 can match at the very beginning and nowhere else, which
        // makes this a prefix test: a section called "materials" followed by any suffix is kept,
        // while one with the word further in is skipped.
        if (std::string(section.name).rfind("materials", 0) != 0) continue;
        // Rows are appended section after section, so the order of the sections counts as well as
        // the order of the rows within each one.
        for (const auto& row : section.buttons) rows.push_back(row.button);
    }
    for (const auto& c : kButtons) cases.push_back(c.button);
    // Compares names alone. The handler, move and stops of each row are left to the parameterized
    // test above.
    EXPECT_EQ(rows, cases);
}

// ---- screens ---------------------------------------------------------------------------

struct ScreenCase {
    // Serves three purposes: it is the target of the play and goto commands, the number that picks
    // this frame's script out of the trace, and the name of the test. Two rows with the same frame
    // would clash in that last use.
    int frame;
    // Names are separated by one space and stand in the order in which the script binds them,
    // which differs between pages: the "fungsi" pages bind the menu button second, the "materi"
    // pages third. Empty for a frame whose script binds no tap.
    const char* buttons;  // the three buttons that the script binds
    const char* script;   // the script's steps as the trace shows them, in order
};

// "bind" stands for the three tap bindings; "play:SYMBOL@VOLUME>CHANNEL"; "stop:CHANNEL".
// clang-format off
const ScreenCase kScreens[] = {
    {1067, "btn_lanjut_materi btn_kembali_materi btn_materi_pengertian", "call:setupParticlesPernah bind play:apa_itu_teks_cerita@1>channelapaitu play:bg_materi@0.3>channelbg_materi"},
    {1074, "btn_lanjut_materi1 btn_kembali_materi1 btn_materi_pengertian1", "call:setupTypewriter bind play:pengertian@1>channelpengertian play:bg_materi@0.3>channelbg_materi1"},
    {1081, "btn_lanjut_materi2 btn_kembali_materi2 btn_materi_pengertian2", "bind play:pengertian2@1>channelpengertian2 play:bg_materi@0.3>channelbg_materi2"},
    {1090, "btn_lanjut_fungsi btn_materi_fungsi btn_kembali_fungsi", "bind play:fungsi@1>channelfungsi play:bg_fungsi@0.3>channelbg_fungsi"},
    {1099, "btn_lanjut_fungsi3 btn_materi_fungsi3 btn_kembali_fungsi3", "bind play:fungsi3@1>channelfungsi3 play:bg_fungsi@0.3>channelbg_fungsi3"},
    {1106, "btn_lanjut_jenis btn_materi_jenis btn_kembali_jenis", "bind play:jenis@1>channeljenis play:bg_jenis@0.2>channelbg_jenis stop:channelfungsi3 stop:channelfungsi"},
    {1113, "btn_lanjut_jenis2 btn_materi_jenis2 btn_kembali_jenis2", "bind play:jenis2@1>channeljenis2 play:bg_jenis@0.2>channelbg_jenis2 stop:channeljenis stop:channelfungsi3 stop:channelfungsi"},
    {1120, "btn_lanjut_jenis3 btn_materi_jenis3 btn_kembali_jenis3", "bind play:jenis3@1>channeljenis3 play:bg_jenis@0.2>channelbg_jenis3 stop:channeljenis stop:channeljenis2 stop:channelfungsi3 stop:channelfungsi"},
    {1123, "btn_lanjut_jenis31 btn_materi_jenis31 btn_kembali_jenis31", "bind play:jenis31@1>channeljenis31 play:bg_jenis@0.2>channelbg_jenis31 stop:channeljenis stop:channeljenis3 stop:channeljenis2 stop:channelfungsi3 stop:channelfungsi"},
    {1126, "btn_lanjut_jenis4 btn_materi_jenis4 btn_kembali_jenis4", "bind play:jenis4@1>channeljenis4 play:bg_jenis@0.2>channelbg_jenis4 stop:channeljenis stop:channeljenis3 stop:channeljenis2 stop:channelfungsi3 stop:channelfungsi"},
    {1134, "btn_lanjut_struktur btn_materi_struktur btn_kembali_struktur", "bind play:struktur@1>channelstruktur stop:channeljenis4 stop:channelbg_jenis play:struktur2_1@0.2>channelstruktur2_1"},
    {1140, "btn_kembali_struktur2 btn_lanjut_struktur2 btn_materi_struktur2", "bind play:struktur2@1>channelstruktur2 stop:channelstruktur play:struktur2_1@0.2>channel_bgstruktur2"},
    {1146, "btn_kembali_struktur3 btn_lanjut_struktur3 btn_materi_struktur3", "bind play:struktur3@1>channelstruktur3 stop:channelstruktur2 stop:channelstruktur play:struktur2_1@0.2>channel_bgstruktur3"},
    {1152, "btn_kembali_struktur4 btn_lanjut_struktur4 btn_materi_struktur4", "bind play:struktur4@1>channelstruktur4 stop:channelstruktur2 stop:channelstruktur3 stop:channelstruktur play:struktur2_1@0.2>channel_bgstruktur4"},
    {1158, "btn_kembali_struktur5 btn_lanjut_struktur5 btn_materi_struktur5", "bind play:struktur5@1>channelstruktur5 stop:channelstruktur2 stop:channelstruktur3 stop:channelstruktur4 stop:channelstruktur play:struktur2_1@0.2>channel_bgstruktur5"},
    {1164, "btn_kembali_struktur6 btn_lanjut_struktur6 btn_materi_struktur6", "bind play:struktur6@1>channelstruktur6 stop:channelstruktur2 stop:channelstruktur3 stop:channelstruktur4 stop:channelstruktur5 play:struktur2_1@0.2>channel_bgstruktur6"},
    {1460, "", "call:startParticles"},
    {1501, "btn_lanjut_unsur btn_kembali_unsur btn_materi_unsur", "halt bind play:unsur1@1>channelunsur1 play:bg_sound_unsur@0.5>channelbg_sound_unsur"},
    {1507, "btn_lanjut_unsur2 btn_kembali_unsur2 btn_materi_unsur2", "bind play:unsur2@1>channelunsur2 stop:channelunsur1 play:bg_sound_unsur@0.5>channelbg_sound_unsur2"},
    {1513, "btn_lanjut_unsur3 btn_kembali_unsur3 btn_materi_unsur3", "bind play:unsur3@1>channelunsur3 stop:channelunsur1 stop:channelunsur2 play:bg_sound_unsur@0.5>channelbg_sound_unsur3"},
    {1520, "btn_lanjut_unsur4 btn_kembali_unsur4 btn_materi_unsur4", "bind play:unsur4@1>channelunsur4 stop:channelunsur1 stop:channelunsur2 stop:channelunsur3 play:bg_sound_unsur@0.5>channelbg_sound_unsur4"},
    {1527, "btn_lanjut_unsur5 btn_kembali_unsur5 btn_materi_unsur5", "bind play:unsur5@1>channelunsur5 stop:channelunsur1 stop:channelunsur2 stop:channelunsur3 stop:channelunsur4 play:bg_sound_unsur@0.5>channelbg_sound_unsur5"},
    {1534, "btn_lanjut_unsur6 btn_kembali_unsur6 btn_materi_unsur6", "bind play:unsur6@1>channelunsur6 stop:channelunsur1 stop:channelunsur2 stop:channelunsur3 stop:channelunsur4 stop:channelunsur5 play:bg_sound_unsur@0.5>channelbg_sound_unsur6"},
    {1542, "btn_lanjut_unsur7 btn_kembali_unsur7 btn_materi_unsur7", "bind play:unsur7@1>channelunsur7 stop:channelunsur1 stop:channelunsur2 stop:channelunsur3 stop:channelunsur4 stop:channelunsur5 stop:channelunsur6 play:bg_sound_unsur@0.5>channelbg_sound_unsur7"},
    {1550, "btn_lanjut_unsur8 btn_kembali_unsur8 btn_materi_unsur8", "bind play:unsur8@1>channelunsur8 stop:channelunsur1 stop:channelunsur2 stop:channelunsur3 stop:channelunsur4 stop:channelunsur5 stop:channelunsur6 stop:channelunsur7 play:bg_sound_unsur@0.5>channelbg_sound_unsur8"},
    {1557, "btn_lanjut_unsur9 btn_kembali_unsur9 btn_materi_unsur9", "bind play:unsur9@1>channelunsur9 stop:channelunsur1 stop:channelunsur2 stop:channelunsur3 stop:channelunsur4 stop:channelunsur5 stop:channelunsur6 stop:channelunsur7 stop:channelunsur8 play:bg_sound_unsur@0.5>channelbg_sound_unsur9"},
    {1565, "btn_lanjut_unsur10 btn_kembali_unsur10 btn_materi_unsur10", "bind play:unsur10@1>channelunsur10 stop:channelunsur1 stop:channelunsur2 stop:channelunsur3 stop:channelunsur4 stop:channelunsur5 stop:channelunsur6 stop:channelunsur7 stop:channelunsur8 stop:channelunsur9 play:bg_sound_unsur@0.5>channelbg_sound_unsur10"},
    {1574, "btn_lanjut_kaidah btn_kembali_kaidah btn_materi_kaidah", "bind play:kaidah@1>channelkaidah stop:channelunsur10 play:bg_sound_kaidah@0.2>channelbg_sound_kaidah"},
    {1582, "btn_lanjut_kaidah2 btn_kembali_kaidah2 btn_materi_kaidah2", "bind play:kaidah2@1>channelkaidah2 stop:channelunsur10 stop:channelkaidah play:bg_sound_kaidah@0.2>channelbg_sound_kaidah2"},
    {1592, "btn_lanjut_kaidah3 btn_kembali_kaidah3 btn_materi_kaidah3", "bind play:kaidah3@1>channelkaidah3 stop:channelunsur10 stop:channelkaidah stop:channelkaidah2 play:bg_sound_kaidah@0.2>channelbg_sound_kaidah3"},
    {1598, "btn_lanjut_kaidah4 btn_kembali_kaidah4 btn_materi_kaidah4", "bind play:kaidah4@1>channelkaidah4 stop:channelunsur10 stop:channelkaidah stop:channelkaidah2 stop:channelkaidah3 play:bg_sound_kaidah@0.2>channelbg_sound_kaidah4"},
    {1607, "btn_lanjut_kaidah5 btn_kembali_kaidah5 btn_materi_kaidah5", "bind play:kaidah5@1>channelkaidah5 stop:channelunsur10 stop:channelkaidah stop:channelkaidah2 stop:channelkaidah3 stop:channelkaidah4 play:bg_sound_kaidah@0.2>channelbg_sound_kaidah5"},
};
// clang-format on

class MaterialsScreen : public ::testing::TestWithParam<ScreenCase> {};

// Entered by playing, so that a stop of the playhead shows in the trace; every step of the
// script runs inside the move.
TEST_P(MaterialsScreen, ItsScriptDoesItsStepsInOrder) {
    // The test enters the frame, filters the event trace down to what happened between the start
    // and the end of that frame's script, rewrites each event as a short word and compares the
    // joined words with the row. Afterwards it enters the frame a second time with a plain goto to
    // check that the playhead rests there.
    const ScreenCase& c = GetParam();
    auto s = session();
    // Starts from the menu page and then drops the events recorded so far, so that the trace read
    // below begins with the move into the frame under test.
    s->command("goto menu_materi");
    s->clearEvents();
    s->command("play " + std::to_string(c.frame));
    // steps takes the whole sequence with the bindings folded together; bound keeps every bound
    // button by name. Both are needed, since the fold hides how many buttons there were and which.
    Strings steps, bound;
    // True between the "script" and "script_end" events that carry this frame's number. Events
    // outside that span, such as those of the move itself or of another frame's script, are passed
    // over.
    bool inScript = false;
    for (const json& e : s->events()) {
        std::string ev = e["ev"];
        // Both flags are updated before the filter below. The opening event then passes the filter
        // but matches none of the branches, and the closing event is already shut out.
        if (ev == "script" && e["n"] == c.frame) inScript = true;
        if (ev == "script_end" && e["n"] == c.frame) inScript = false;
        if (!inScript) continue;
        // Bindings for inputs other than a tap are left out of the trace text, so a row does not
        // mention them.
        if (ev == "bind" && e["input"] == "tap") {
            bound.push_back(e["obj"]);
            // Folds a run of neighbouring tap bindings into one "bind": three taps after
            // call:setupTypewriter give "call:setupTypewriter bind". If another step came between
            // two bindings, a second "bind" would be written and the row would no longer match, so
            // the fold still proves that the bindings stand together.
            if (steps.empty() || steps.back() != "bind") steps.push_back("bind");
        } else if (ev == "play") {
            // A stream prints a double in its shortest usual form, 1.0 as "1" and 0.3 as "0.3",
            // which is how the rows write volumes. std::to_string would give "1.000000" and
            // "0.300000" and match no row.
            std::ostringstream vol;
            vol << e["vol"].get<double>();
            steps.push_back("play:" + std::string(e["sym"]) + "@" + vol.str() + ">" +
                            std::string(e["ch"]));
        } else if (ev == "stopch") {
            // Each stop is kept as a step of its own, in the order of the script. The later pages
            // stop the voices of several earlier pages one by one, and swapping two of those stops
            // fails the row.
            steps.push_back("stop:" + std::string(e["ch"]));
        } else if (ev == "call") {
            steps.push_back("call:" + std::string(e["name"]));
        } else if (ev == "halt") {
            // Seen in the row for 1501, where it comes before the bindings. The other rows have no
            // halt, so their scripts do not stop a playhead that arrives playing; that is why play
            // and goto are tried separately here.
            steps.push_back("halt");
        }
    }
    // Compared as joined text, so a failure prints the full expected and actual sequences next to
    // each other.
    EXPECT_EQ(join(steps), c.script);
    EXPECT_EQ(join(bound), c.buttons);
    // A page entered with a move that goes to it holds there all the same.
    s->command("goto " + std::to_string(c.frame));
    // A playing head moves one frame per tick, as the MaterialsPlay tests show, so ten ticks would
    // carry it ten frames on if the goto had left it running.
    s->command("tick 10");
    EXPECT_EQ(s->root().currentFrame(), c.frame);
}

// The frame number is the test's name, which keeps it to digits and requires each frame to appear
// once in kScreens.
INSTANTIATE_TEST_SUITE_P(Materials, MaterialsScreen, ::testing::ValuesIn(kScreens),
                         [](const auto& info) { return std::to_string(info.param.frame); });

// Goes from "jenis" to the next page and back, then looks for two things that could go wrong on
// the second entry: the old sound still running beside the new one, and the tap handlers bound a
// second time.
TEST(MaterialsScreens, ASecondVisitBindsNothingTwiceAndRestartsTheSounds) {
    auto s = session();
    s->command("goto jenis");
    // Taken before leaving the page, because the same channel name leads to a different sound
    // object after the second visit and the first could then no longer be reached by name.
    auto first = s->root().channels().get("channeljenis");
    // Lets four seconds pass, the wait being in milliseconds, so that the first sound is well
    // under way before the page is left.
    s->command("wait 4000");
    // This tap and the next follow two rows of kButtons: forward from "jenis" to "jenis2", then
    // back to "jenis".
    s->command("tap btn_lanjut_jenis");
    s->command("tap btn_kembali_jenis2");
    EXPECT_EQ(s->root().currentLabel(), "jenis");
    auto again = s->root().channels().get("channeljenis");
    // An ASSERT and not an EXPECT, since first is dereferenced below; a null here must end the
    // test instead of crashing it.
    ASSERT_TRUE(first && again);
    // Different objects show that the page started a new sound and did not pick up the old one
    // again.
    EXPECT_NE(first, again);
    // The state is asked of the old object itself, at the session's current time. Asking by name
    // would answer for the new sound and say nothing about whether the first one ended.
    EXPECT_EQ(first->state(s->runtime().nowUs()), rt::SoundChannel::State::Stopped);
    EXPECT_EQ(s->root().channels().state("channeljenis"), "playing");
    EXPECT_EQ(s->root().channels().state("channelbg_jenis"), "playing");
    // Clears the events of the two earlier taps, which ran handlers of their own, so that the
    // count below belongs to the last tap alone.
    s->clearEvents();
    s->command("tap btn_lanjut_jenis");
    // The page's script has run twice by now. A binding added on each visit would answer this one
    // tap with two handler events.
    EXPECT_EQ(s->eventsOf("handler").size(), 1u);
}

// ---- the play from "struktur6" into "unsur_intrinsik" ----------------------------------

int particleCount(driver::Session& s) {
    // Counts the particle clips that are direct children of the root; clips nested deeper are not
    // looked at. The cast gives null for a child of another type, which is then not counted. Tests
    // use the result both to see a run start, with 25 clips, and to see it gone, with 0.
    int n = 0;
    for (auto& c : s.root().children())
        if (dynamic_cast<lesson::ParticleClip*>(c.get())) ++n;
    return n;
}

// Starts the long play the way a pupil does, by the forward button of "struktur5". That is the one
// row of kButtons whose flag is true. The session comes back at frame 1164, "struktur6", with the
// playhead still running and no tick spent, so callers can count ticks from there.
std::unique_ptr<driver::Session> playingFromStruktur5() {
    auto s = session();
    s->command("goto struktur5");
    s->command("tap btn_lanjut_struktur5");
    return s;
}

// Walks the play across both of its boundaries, stopping one tick short of each. From 1164, 295
// ticks give 1459 and one more gives 1460, where the particles start; 40 more give 1500 and one
// more gives 1501, where the script halts. Checking both sides of each boundary catches a shift by
// a single frame.
TEST(MaterialsPlay, Runs296TicksToFrame1460And41MoreIntoUnsurIntrinsik) {
    auto s = playingFromStruktur5();
    EXPECT_EQ(s->root().currentFrame(), 1164);
    s->command("tick 295");
    EXPECT_EQ(s->root().currentFrame(), 1459);
    // Still none one frame before the script of 1460, which shows that it is this frame and not
    // the arrival at "struktur6" that starts them.
    EXPECT_EQ(particleCount(*s), 0);
    // The button must exist while the play runs, because the next test taps it in the middle of
    // that stretch.
    ASSERT_TRUE(s->root().childByName("btn_lanjut_struktur6")) << "the page stays up to 1460";
    s->command("tick 1");
    EXPECT_EQ(s->root().currentFrame(), 1460);
    // The call to startParticles in the row for 1460 has put all 25 clips on the root within the
    // same tick.
    EXPECT_EQ(particleCount(*s), 25);
    s->command("tick 40");
    EXPECT_EQ(s->root().currentFrame(), 1500);
    // Still playing at 1500, so the stop seen one tick later comes from frame 1501.
    EXPECT_TRUE(s->root().isPlaying());
    s->command("tick 1");
    EXPECT_EQ(s->root().currentFrame(), 1501);
    EXPECT_FALSE(s->root().isPlaying());
    // Entering the page neither removes the clips nor adds a second set; the run goes on behind
    // the new page.
    EXPECT_EQ(particleCount(*s), 25);
    // Nothing on the way stops the sounds of "struktur6".
    EXPECT_EQ(s->root().channels().state("channelstruktur6"), "playing");
    EXPECT_EQ(s->root().channels().state("channel_bgstruktur6"), "playing");
    // The new page's voice has begun as well, so it sounds together with the two channels of
    // "struktur6" checked above.
    EXPECT_EQ(s->root().channels().state("channelunsur1"), "playing");
    // A hundred further ticks confirm that the halt lasts and that the number of clips does not
    // grow while the page rests.
    s->command("tick 100");
    EXPECT_EQ(s->root().currentFrame(), 1501);
    EXPECT_EQ(particleCount(*s), 25);
}

// Leaves "struktur6" while the playhead is on its way. After 200 ticks it stands at 1364, with 96
// to go before 1460, so the 400 ticks after the tap would be more than enough to reach the
// particles if the play had survived the move to the menu.
TEST(MaterialsPlay, ATapBeforeFrame1460StopsThePlayAndNoParticleStarts) {
    auto s = playingFromStruktur5();
    s->command("tick 200");
    s->command("tap btn_lanjut_struktur6");
    EXPECT_EQ(s->root().currentLabel(), "menu_materi");
    s->command("tick 400");
    EXPECT_EQ(s->root().currentLabel(), "menu_materi");
    EXPECT_EQ(particleCount(*s), 0);
}

// One way out of "unsur_intrinsik": the button to tap and the label where the tap must lead. The
// labels repeat the moves in the rows of kButtons for that page, so a changed move has to be
// changed in both places.
struct LeaveCase {
    const char* button;
    const char* label;
};
class LeavingTheParticles : public ::testing::TestWithParam<LeaveCase> {};

// The `mc_ayoo` run ends wherever the pupil goes from "unsur_intrinsik", and going back
// to "struktur6" holds there with no new run.
TEST_P(LeavingTheParticles, EndsTheRun) {
    auto s = playingFromStruktur5();
    // 337 is the full way from 1164 to 1501, 296 ticks to the start of the particles and 41 more
    // to the page.
    s->command("tick 337");
    // If the play ended elsewhere, the button tapped next would belong to another page, so the
    // test stops here instead of reporting misleading failures.
    ASSERT_EQ(s->root().currentFrame(), 1501);
    s->command(std::string("tap ") + GetParam().button);
    EXPECT_EQ(s->root().currentLabel(), GetParam().label);
    EXPECT_EQ(particleCount(*s), 0);
    // Clips that are gone do not prove that the run is over; its per-tick update has to be unbound
    // from the root as well, or it would go on being called on every later page.
    EXPECT_FALSE(s->root().isBound(rt::ev::tick, "updateParticles"));
    // Longer than the 296 ticks from "struktur6" to 1460. For the back button this matters most:
    // had the tap left the playhead running, it would pass 1460 again within this time and start a
    // new set of clips.
    s->command("tick 400");
    EXPECT_EQ(s->root().currentLabel(), GetParam().label);
    EXPECT_EQ(particleCount(*s), 0);
}

// Covers the forward, back and menu buttons of the page, one test each, named after the button.
INSTANTIATE_TEST_SUITE_P(Materials, LeavingTheParticles,
                         ::testing::Values(LeaveCase{"btn_lanjut_unsur", "unsur_intrinsik2"},
                                           LeaveCase{"btn_kembali_unsur", "struktur6"},
                                           LeaveCase{"btn_materi_unsur", "menu_materi"}),
                         [](const auto& info) { return std::string(info.param.button); });

// Taps between the two boundaries of the play: at 1460 the particles have started, but
// "unsur_intrinsik" is still 41 ticks away and the buttons of "struktur6" are the ones in use. The
// stopParticles in that page's button rows is what this case exercises.
TEST(MaterialsPlay, TheBackButtonOfStruktur6EndsARunStartedAt1460) {
    auto s = playingFromStruktur5();
    s->command("tick 296");
    ASSERT_EQ(particleCount(*s), 25);
    s->command("tap btn_kembali_struktur6");
    EXPECT_EQ(s->root().currentLabel(), "struktur5");
    EXPECT_EQ(particleCount(*s), 0);
}

// ---- "pengertian" ---------------------------------------------------------------------

TEST(MaterialsPengertian, TheBackButtonOfPengertian1LeadsToAWorkingMateriPage) {
    // The back button of "pengertian1" leads to the label "pengertian" and not to "materi". Both
    // names lead to frame 1067, so the same page must come up with its sounds, its delayed
    // particles and its buttons, just as on the first visit.
    auto s = session();
    s->command("goto materi");
    s->command("tap btn_lanjut_materi");
    s->command("tap btn_kembali_materi1");
    EXPECT_EQ(s->root().currentFrame(), 1067);
    // Looks through all labels of the frame, since a frame can carry more than one and the current
    // label need not be the one that the button named.
    auto labels = s->root().timeline().labelsAt(1067);
    EXPECT_NE(std::find(labels.begin(), labels.end(), "pengertian"), labels.end());
    // The page's sounds play on, its particles come 10 s later and its buttons work.
    EXPECT_EQ(s->root().channels().state("channelapaitu"), "playing");
    // The row of the back button lists channelbg_materi among its stops, yet the channel must be
    // playing afterwards, because the script of frame 1067 starts it anew. A stop that came after
    // that script would silence the page.
    EXPECT_EQ(s->root().channels().state("channelbg_materi"), "playing");
    // The two channels of the page just left must be silent, so that its voice and background do
    // not overlap those of the page returned to.
    EXPECT_EQ(s->root().channels().state("channelpengertian"), "stopped");
    EXPECT_EQ(s->root().channels().state("channelbg_materi1"), "stopped");
    // The wait is in milliseconds. The clips come from the delayed start that setupParticlesPernah
    // arranges when frame 1067 is entered, so their arrival shows that the second entry arranged
    // it again.
    s->command("wait 10000");
    EXPECT_EQ(particleCount(*s), 25);
    // The same tap as at the start of the test, now on the second visit: it must still move on,
    // and its stopParticlesPernah must clear the 25 clips that have just appeared.
    s->command("tap btn_lanjut_materi");
    EXPECT_EQ(s->root().currentLabel(), "pengertian1");
    EXPECT_EQ(particleCount(*s), 0);
}

}  // namespace
