/*
 * Sets out the materials pages in two tables and connects them to the particle and typewriter
 * effects. The tables cannot call an effect directly; they name an operation, either as a row's
 * set-up or among a button's stops, and the installer registers these names before it installs the
 * tables. The same two effect objects serve both tables, so a run started by a frame in the first
 * can be ended by a button in the second. Each effect call is traced, and a state reporter exposes
 * the effects' counters and timers.
 */
#include "app/MainMC.h"
#include "app/Sections.h"
#include "app/media/Particles.h"
#include "app/media/Typewriter.h"

namespace lesson {

namespace {

// The order of a frame script's steps.
constexpr const char* kPage = "bind narration stops background";
// Used by the "jenis" pages. Here the new page's narration and background are both started before
// the older channels are stopped, whereas the order above stops them between the two. With the
// stops last, a page that listed one of its own channels under "Stops on entry" would cut off the
// sound it had just started, so keep a page's own channels out of that list.
constexpr const char* kPageStopsLast = "bind narration background stops";
// The "setup" step runs the operation named in the row's last field, so a row with this order has
// to fill that field in; rows without the step leave it off. It comes first, so the effect is
// prepared before the buttons are bound and the narration starts. "materi" uses it for its
// particles and "pengertian1" for its typewriter.
constexpr const char* kPageWithSetup = "setup bind narration stops background";
// Only "unsur_intrinsik" needs "halt", because the playhead can arrive there still moving.
// "buttonlanjutstruktur5" plays from "struktur6" on frame 1164; the playhead passes 1460, 296
// frames later, where the particles start, and comes to 1501 after another 41. Without the halt it
// would run on into "unsur_intrinsik2" on frame 1507, six frames further, and start that page's
// sounds too. The pages after it are reached by buttons that go to their label, so they use the
// plain order.
constexpr const char* kFirstUnsur = "halt bind narration stops background";

// The tables keep one row a line.
// clang-format off

// Meaning, function, kinds and structure of story texts.
Section materialsOne() {
    // The stop lists mix channel names with operation names, and the side of the move matters for
    // both. Going back from "pengertian1" runs "cleanupTypewriter" and "stopParticlesPernah",
    // stops "channelbg_materi", and then moves to frame 1067, whose script calls
    // "setupParticlesPernah" and starts "channelbg_materi" afresh. Placed after the move, those
    // stops would end what the page had just begun. "channelpengertian" and "channelbg_materi1"
    // can wait, since frame 1067 does not use them. Frame 1460 has no label, sounds or buttons: it
    // exists to start the particles while the playhead passes.
    return {
        "materials: meaning, function, kinds, structure",
        // Frame  Label  Narration  Background  Stops on entry  Steps  Set-up
        {
            {1067, "materi", narration("apa_itu_teks_cerita", "channelapaitu"), background("bg_materi", 0.3, "channelbg_materi"), {}, kPageWithSetup, "setupParticlesPernah"},
            {1074, "pengertian1", narration("pengertian", "channelpengertian"), background("bg_materi", 0.3, "channelbg_materi1"), {}, kPageWithSetup, "setupTypewriter"},
            {1081, "pengertian2", narration("pengertian2", "channelpengertian2"), background("bg_materi", 0.3, "channelbg_materi2"), {}, kPage},
            {1090, "fungsi", narration("fungsi", "channelfungsi"), background("bg_fungsi", 0.3, "channelbg_fungsi"), {}, kPage},
            {1099, "fungsi3", narration("fungsi3", "channelfungsi3"), background("bg_fungsi", 0.3, "channelbg_fungsi3"), {}, kPage},
            {1106, "jenis", narration("jenis", "channeljenis"), background("bg_jenis", 0.2, "channelbg_jenis"), {"channelfungsi3", "channelfungsi"}, kPageStopsLast},
            {1113, "jenis2", narration("jenis2", "channeljenis2"), background("bg_jenis", 0.2, "channelbg_jenis2"), {"channeljenis", "channelfungsi3", "channelfungsi"}, kPageStopsLast},
            {1120, "jenis3", narration("jenis3", "channeljenis3"), background("bg_jenis", 0.2, "channelbg_jenis3"), {"channeljenis", "channeljenis2", "channelfungsi3", "channelfungsi"}, kPageStopsLast},
            {1123, "jenis31", narration("jenis31", "channeljenis31"), background("bg_jenis", 0.2, "channelbg_jenis31"), {"channeljenis", "channeljenis3", "channeljenis2", "channelfungsi3", "channelfungsi"}, kPageStopsLast},
            {1126, "jenis4", narration("jenis4", "channeljenis4"), background("bg_jenis", 0.2, "channelbg_jenis4"), {"channeljenis", "channeljenis3", "channeljenis2", "channelfungsi3", "channelfungsi"}, kPageStopsLast},
            {1134, "struktur", narration("struktur", "channelstruktur"), background("struktur2_1", 0.2, "channelstruktur2_1"), {"channeljenis4", "channelbg_jenis"}, kPage},
            {1140, "struktur2", narration("struktur2", "channelstruktur2"), background("struktur2_1", 0.2, "channel_bgstruktur2"), {"channelstruktur"}, kPage},
            {1146, "struktur3", narration("struktur3", "channelstruktur3"), background("struktur2_1", 0.2, "channel_bgstruktur3"), {"channelstruktur2", "channelstruktur"}, kPage},
            {1152, "struktur4", narration("struktur4", "channelstruktur4"), background("struktur2_1", 0.2, "channel_bgstruktur4"), {"channelstruktur2", "channelstruktur3", "channelstruktur"}, kPage},
            {1158, "struktur5", narration("struktur5", "channelstruktur5"), background("struktur2_1", 0.2, "channel_bgstruktur5"), {"channelstruktur2", "channelstruktur3", "channelstruktur4", "channelstruktur"}, kPage},
            {1164, "struktur6", narration("struktur6", "channelstruktur6"), background("struktur2_1", 0.2, "channel_bgstruktur6"), {"channelstruktur2", "channelstruktur3", "channelstruktur4", "channelstruktur5"}, kPage},
            {1460, nullptr, {}, {}, {}, "setup", "startParticles"},
        },
        // Screen  Button  Handler  Move  Stops before  Stops after
        {
            {"materi", "btn_lanjut_materi", "buttonlanjutmateri", goesTo("pengertian1"), {}, {"channelapaitu", "channelbg_materi", "stopParticlesPernah"}},
            {"materi", "btn_kembali_materi", "buttonkembalimateri", goesTo("menu_materi"), {}, {"channelapaitu", "channelbg_materi", "stopParticlesPernah"}},
            {"materi", "btn_materi_pengertian", "buttonkembalimateri2", goesTo("menu_materi"), {}, {"channelapaitu", "channelbg_materi", "stopParticlesPernah"}},
            {"pengertian1", "btn_lanjut_materi1", "buttonlanjutmateri1", goesTo("pengertian2"), {"cleanupTypewriter", "stopParticlesPernah"}, {"channelpengertian", "channelbg_materi1"}},
            // "pengertian" labels "materi" too, whose script starts `channelbg_materi` anew:
            // that background is stopped before the move, not after it.
            {"pengertian1", "btn_kembali_materi1", "buttonkembalimateri1", goesTo("pengertian"), {"cleanupTypewriter", "stopParticlesPernah", "channelbg_materi"}, {"channelpengertian", "channelbg_materi1"}},
            {"pengertian1", "btn_materi_pengertian1", "buttonkembalimateris", goesTo("menu_materi"), {"cleanupTypewriter", "stopParticlesPernah"}, {"channelpengertian", "channelbg_materi", "channelbg_materi1"}},
            {"pengertian2", "btn_lanjut_materi2", "buttonlanjutmateri2", goesTo("fungsi"), {"channelbg_materi2", "channelpengertian2"}, {}},
            {"pengertian2", "btn_kembali_materi2", "buttonkembalimateri22", goesTo("pengertian1"), {}, {"channelpengertian2", "channelbg_materi2"}},
            {"pengertian2", "btn_materi_pengertian2", "buttonkembalimateris2", goesTo("menu_materi"), {}, {"channelpengertian2", "channelbg_materi2"}},
            {"fungsi", "btn_lanjut_fungsi", "buttonlanjutfungsi", goesTo("fungsi3"), {}, {"channelfungsi", "channelbg_fungsi"}},
            {"fungsi", "btn_materi_fungsi", "buttonmateri_backfungsi", goesTo("menu_materi"), {}, {"channelfungsi", "channelbg_fungsi"}},
            {"fungsi", "btn_kembali_fungsi", "buttonkembalifungsi", goesTo("pengertian2"), {}, {"channelfungsi", "channelbg_fungsi"}},
            {"fungsi3", "btn_lanjut_fungsi3", "buttonlanjutfungsi3", goesTo("jenis"), {}, {"channelfungsi3", "channelbg_fungsi", "channelbg_fungsi3"}},
            {"fungsi3", "btn_materi_fungsi3", "buttonmateri_backfungsi3", goesTo("menu_materi"), {}, {"channelfungsi3", "channelbg_fungsi3"}},
            {"fungsi3", "btn_kembali_fungsi3", "buttonkembalifungsi3", goesTo("fungsi"), {}, {"channelfungsi3", "channelbg_fungsi3"}},
            {"jenis", "btn_lanjut_jenis", "buttonlanjutjenis", goesTo("jenis2"), {}, {"channeljenis", "channelbg_jenis"}},
            {"jenis", "btn_materi_jenis", "buttonmateri_backjenis", goesTo("menu_materi"), {}, {"channeljenis", "channelbg_jenis"}},
            {"jenis", "btn_kembali_jenis", "buttonkembalijenis", goesTo("fungsi3"), {}, {"channeljenis", "channelbg_jenis"}},
            {"jenis2", "btn_lanjut_jenis2", "buttonlanjutjenis2", goesTo("jenis3"), {}, {"channeljenis2", "channelbg_jenis2"}},
            {"jenis2", "btn_materi_jenis2", "buttonmateri_backjenis2", goesTo("menu_materi"), {}, {"channeljenis2", "channelbg_jenis2"}},
            {"jenis2", "btn_kembali_jenis2", "buttonkembalijenis2", goesTo("jenis"), {}, {"channeljenis2", "channelbg_jenis2"}},
            {"jenis3", "btn_lanjut_jenis3", "buttonlanjutjenis3", goesTo("jenis31"), {}, {"channeljenis3", "channelbg_jenis3"}},
            {"jenis3", "btn_materi_jenis3", "buttonmateri_backjenis3", goesTo("menu_materi"), {}, {"channeljenis3", "channelbg_jenis3", "channelbg_jenis"}},
            {"jenis3", "btn_kembali_jenis3", "buttonkembalijenis3", goesTo("jenis2"), {}, {"channeljenis3", "channelbg_jenis3"}},
            {"jenis31", "btn_lanjut_jenis31", "buttonlanjutjenis31", goesTo("jenis4"), {}, {"channeljenis31", "channelbg_jenis31"}},
            {"jenis31", "btn_materi_jenis31", "buttonmateri_backjenis31", goesTo("menu_materi"), {}, {"channeljenis31", "channelbg_jenis31"}},
            {"jenis31", "btn_kembali_jenis31", "buttonkembalijenis31", goesTo("jenis3"), {}, {"channeljenis31", "channelbg_jenis31"}},
            {"jenis4", "btn_lanjut_jenis4", "buttonlanjutjenis4", goesTo("menu_materi"), {}, {"channeljenis4", "channelbg_jenis4"}},
            {"jenis4", "btn_materi_jenis4", "buttonmateri_backjenis4", goesTo("menu_materi"), {}, {"channeljenis4", "channelbg_jenis", "channelbg_jenis4"}},
            {"jenis4", "btn_kembali_jenis4", "buttonkembalijenis4", goesTo("jenis31"), {}, {"channeljenis4", "channelbg_jenis4"}},

            {"struktur", "btn_lanjut_struktur", "buttonlanjutstruktur", goesTo("struktur2"), {}, {"channelstruktur", "channelbg_jenis", "channelstruktur2_1"}},
            {"struktur", "btn_materi_struktur", "buttonmateri_backstruktur", goesTo("menu_materi"), {}, {"channelstruktur", "channelbg_jenis", "channelstruktur2_1"}},
            {"struktur", "btn_kembali_struktur", "buttonkembalistruktur", goesTo("jenis4"), {}, {"channelstruktur", "channelstruktur2_1"}},
            {"struktur2", "btn_kembali_struktur2", "buttonkembalistruktur2", goesTo("struktur"), {}, {"channelstruktur2", "channel_bgstruktur2"}},
            {"struktur2", "btn_lanjut_struktur2", "buttonlanjutstruktur2", goesTo("struktur3"), {}, {"channelstruktur2", "channel_bgstruktur2"}},
            {"struktur2", "btn_materi_struktur2", "buttonmateri_backstruktur2", goesTo("menu_materi"), {}, {"channelstruktur2", "channel_bgstruktur2", "channelbg_jenis"}},
            {"struktur3", "btn_kembali_struktur3", "buttonkembalistruktur3", goesTo("struktur2"), {}, {"channelstruktur3", "channel_bgstruktur3"}},
            {"struktur3", "btn_lanjut_struktur3", "buttonlanjutstruktur3", goesTo("struktur4"), {}, {"channelstruktur3", "channel_bgstruktur3"}},
            {"struktur3", "btn_materi_struktur3", "buttonmateri_backstruktur3", goesTo("menu_materi"), {}, {"channelstruktur3", "channel_bgstruktur3", "channelbg_jenis"}},
            {"struktur4", "btn_kembali_struktur4", "buttonkembalistruktur4", goesTo("struktur3"), {}, {"channelstruktur4", "channel_bgstruktur4"}},
            {"struktur4", "btn_lanjut_struktur4", "buttonlanjutstruktur4", goesTo("struktur5"), {}, {"channelstruktur4", "channel_bgstruktur4"}},
            {"struktur4", "btn_materi_struktur4", "buttonmateri_backstruktur4", goesTo("menu_materi"), {}, {"channelbg_jenis", "channelstruktur4", "channel_bgstruktur4"}},
            {"struktur5", "btn_kembali_struktur5", "buttonkembalistruktur5", goesTo("struktur4"), {}, {"channelstruktur5", "channel_bgstruktur5"}},
            {"struktur5", "btn_lanjut_struktur5", "buttonlanjutstruktur5", playsFrom("struktur6"), {}, {"channelstruktur5", "channel_bgstruktur5"}},
            {"struktur5", "btn_materi_struktur5", "buttonmateri_backstruktur5", goesTo("menu_materi"), {}, {"channelbg_jenis", "channelstruktur5", "channel_bgstruktur5"}},
            // The back button also ends the `mc_ayoo` run, which would rise over every
            // later screen otherwise.
            {"struktur6", "btn_kembali_struktur6", "buttonkembalistruktur6", goesTo("struktur5"), {}, {"channelstruktur6", "channel_bgstruktur6", "stopParticles"}},
            {"struktur6", "btn_lanjut_struktur6", "buttonlanjutstruktur6", goesTo("menu_materi"), {}, {"channelstruktur6", "channelbg_jenis", "channelstruktur2_1", "channel_bgstruktur6", "stopParticles"}},
            {"struktur6", "btn_materi_struktur6", "buttonmateri_backstruktur6", goesTo("menu_materi"), {}, {"channelstruktur6", "channelbg_jenis", "channel_bgstruktur6", "channelstruktur2_1", "stopParticles"}},
        },
    };
}

// Intrinsic elements and rules of story texts.
Section materialsTwo() {
    // The entry stops build up along the chain: page N of "unsur_intrinsik" stops the narrations 1
    // to N-1, so page 4 stops "channelunsur1" to "channelunsur3" and page 10 stops nine. A page
    // put in the middle therefore has to be added to the lists of the pages after it. The "kaidah"
    // pages do the same, starting from "channelunsur10". The last page has no label, so its number
    // appears in three forms that must agree: the row's 1607, the move goesTo(1607), and the
    // screen name "frame 1607" of its three buttons.
    return {
        "materials: intrinsic elements and rules",
        // Frame  Label  Narration  Background  Stops on entry  Steps
        {
            {1501, "unsur_intrinsik", narration("unsur1", "channelunsur1"), background("bg_sound_unsur", 0.5, "channelbg_sound_unsur"), {}, kFirstUnsur},
            {1507, "unsur_intrinsik2", narration("unsur2", "channelunsur2"), background("bg_sound_unsur", 0.5, "channelbg_sound_unsur2"), {"channelunsur1"}, kPage},
            {1513, "unsur_intrinsik3", narration("unsur3", "channelunsur3"), background("bg_sound_unsur", 0.5, "channelbg_sound_unsur3"), {"channelunsur1", "channelunsur2"}, kPage},
            {1520, "unsur_intrinsik4", narration("unsur4", "channelunsur4"), background("bg_sound_unsur", 0.5, "channelbg_sound_unsur4"), {"channelunsur1", "channelunsur2", "channelunsur3"}, kPage},
            {1527, "unsur_intrinsik5", narration("unsur5", "channelunsur5"), background("bg_sound_unsur", 0.5, "channelbg_sound_unsur5"), {"channelunsur1", "channelunsur2", "channelunsur3", "channelunsur4"}, kPage},
            {1534, "unsur_intrinsik6", narration("unsur6", "channelunsur6"), background("bg_sound_unsur", 0.5, "channelbg_sound_unsur6"), {"channelunsur1", "channelunsur2", "channelunsur3", "channelunsur4", "channelunsur5"}, kPage},
            {1542, "unsur_intrinsik7", narration("unsur7", "channelunsur7"), background("bg_sound_unsur", 0.5, "channelbg_sound_unsur7"), {"channelunsur1", "channelunsur2", "channelunsur3", "channelunsur4", "channelunsur5", "channelunsur6"}, kPage},
            {1550, "unsur_intrinsik8", narration("unsur8", "channelunsur8"), background("bg_sound_unsur", 0.5, "channelbg_sound_unsur8"), {"channelunsur1", "channelunsur2", "channelunsur3", "channelunsur4", "channelunsur5", "channelunsur6", "channelunsur7"}, kPage},
            {1557, "unsur_intrinsik9", narration("unsur9", "channelunsur9"), background("bg_sound_unsur", 0.5, "channelbg_sound_unsur9"), {"channelunsur1", "channelunsur2", "channelunsur3", "channelunsur4", "channelunsur5", "channelunsur6", "channelunsur7", "channelunsur8"}, kPage},
            {1565, "unsur_intrinsik10", narration("unsur10", "channelunsur10"), background("bg_sound_unsur", 0.5, "channelbg_sound_unsur10"), {"channelunsur1", "channelunsur2", "channelunsur3", "channelunsur4", "channelunsur5", "channelunsur6", "channelunsur7", "channelunsur8", "channelunsur9"}, kPage},
            {1574, "kaidah", narration("kaidah", "channelkaidah"), background("bg_sound_kaidah", 0.2, "channelbg_sound_kaidah"), {"channelunsur10"}, kPage},
            {1582, "kaidah2", narration("kaidah2", "channelkaidah2"), background("bg_sound_kaidah", 0.2, "channelbg_sound_kaidah2"), {"channelunsur10", "channelkaidah"}, kPage},
            {1592, "kaidah3", narration("kaidah3", "channelkaidah3"), background("bg_sound_kaidah", 0.2, "channelbg_sound_kaidah3"), {"channelunsur10", "channelkaidah", "channelkaidah2"}, kPage},
            {1598, "kaidah4", narration("kaidah4", "channelkaidah4"), background("bg_sound_kaidah", 0.2, "channelbg_sound_kaidah4"), {"channelunsur10", "channelkaidah", "channelkaidah2", "channelkaidah3"}, kPage},
            {1607, nullptr, narration("kaidah5", "channelkaidah5"), background("bg_sound_kaidah", 0.2, "channelbg_sound_kaidah5"), {"channelunsur10", "channelkaidah", "channelkaidah2", "channelkaidah3", "channelkaidah4"}, kPage},
        },
        // Screen  Button  Handler  Move  Stops before  Stops after
        {
            // The `mc_ayoo` run that frame 1460 started ends when the pupil leaves the page.
            {"unsur_intrinsik", "btn_lanjut_unsur", "buttonlanjutunsur", goesTo("unsur_intrinsik2"), {}, {"channelunsur1", "channelbg_sound_unsur", "stopParticles"}},
            {"unsur_intrinsik", "btn_kembali_unsur", "buttonkembaliunsur", goesTo("struktur6"), {}, {"channelunsur1", "channelbg_sound_unsur", "stopParticles"}},
            {"unsur_intrinsik", "btn_materi_unsur", "buttonmateri_backunsur", goesTo("menu_materi"), {}, {"channelunsur1", "channelbg_sound_unsur", "stopParticles"}},
            {"unsur_intrinsik2", "btn_lanjut_unsur2", "buttonlanjutunsur2", goesTo("unsur_intrinsik3"), {}, {"channelunsur2", "channelbg_sound_unsur2"}},
            {"unsur_intrinsik2", "btn_kembali_unsur2", "buttonkembaliunsur2", goesTo("unsur_intrinsik"), {}, {"channelunsur2", "channelbg_sound_unsur2"}},
            {"unsur_intrinsik2", "btn_materi_unsur2", "buttonmateri_backunsur2", goesTo("menu_materi"), {}, {"channelunsur2", "channelbg_sound_unsur", "channelbg_sound_unsur2"}},
            {"unsur_intrinsik3", "btn_lanjut_unsur3", "buttonlanjutunsur3", goesTo("unsur_intrinsik4"), {}, {"channelunsur3", "channelbg_sound_unsur3"}},
            {"unsur_intrinsik3", "btn_kembali_unsur3", "buttonkembaliunsur3", goesTo("unsur_intrinsik2"), {}, {"channelunsur3", "channelbg_sound_unsur3"}},
            {"unsur_intrinsik3", "btn_materi_unsur3", "buttonmateri_backunsur3", goesTo("menu_materi"), {}, {"channelunsur3", "channelbg_sound_unsur3", "channelbg_sound_unsur"}},
            {"unsur_intrinsik4", "btn_lanjut_unsur4", "buttonlanjutunsur4", goesTo("unsur_intrinsik5"), {}, {"channelunsur4", "channelbg_sound_unsur4"}},
            {"unsur_intrinsik4", "btn_kembali_unsur4", "buttonkembaliunsur4", goesTo("unsur_intrinsik3"), {}, {"channelunsur4", "channelbg_sound_unsur4"}},
            {"unsur_intrinsik4", "btn_materi_unsur4", "buttonmateri_backunsur4", goesTo("menu_materi"), {}, {"channelunsur4", "channelbg_sound_unsur4"}},
            {"unsur_intrinsik5", "btn_lanjut_unsur5", "buttonlanjutunsur5", goesTo("unsur_intrinsik6"), {}, {"channelunsur5", "channelbg_sound_unsur5"}},
            {"unsur_intrinsik5", "btn_kembali_unsur5", "buttonkembaliunsur5", goesTo("unsur_intrinsik4"), {}, {"channelunsur5", "channelbg_sound_unsur5"}},
            {"unsur_intrinsik5", "btn_materi_unsur5", "buttonmateri_backunsur5", goesTo("menu_materi"), {}, {"channelunsur5", "channelbg_sound_unsur5", "channelbg_sound_unsur"}},
            {"unsur_intrinsik6", "btn_lanjut_unsur6", "buttonlanjutunsur6", goesTo("unsur_intrinsik7"), {}, {"channelunsur6", "channelbg_sound_unsur6"}},
            {"unsur_intrinsik6", "btn_kembali_unsur6", "buttonkembaliunsur6", goesTo("unsur_intrinsik5"), {}, {"channelunsur6", "channelbg_sound_unsur6"}},
            {"unsur_intrinsik6", "btn_materi_unsur6", "buttonmateri_backunsur6", goesTo("menu_materi"), {}, {"channelunsur6", "channelbg_sound_unsur6"}},
            {"unsur_intrinsik7", "btn_lanjut_unsur7", "buttonlanjutunsur7", goesTo("unsur_intrinsik8"), {}, {"channelunsur7", "channelbg_sound_unsur7"}},
            {"unsur_intrinsik7", "btn_kembali_unsur7", "buttonkembaliunsur7", goesTo("unsur_intrinsik6"), {}, {"channelunsur7", "channelbg_sound_unsur7"}},
            {"unsur_intrinsik7", "btn_materi_unsur7", "buttonmateri_backunsur7", goesTo("menu_materi"), {}, {"channelunsur7", "channelbg_sound_unsur7", "channelbg_sound_unsur"}},
            {"unsur_intrinsik8", "btn_lanjut_unsur8", "buttonlanjutunsur8", goesTo("unsur_intrinsik9"), {}, {"channelunsur8", "channelbg_sound_unsur8"}},
            {"unsur_intrinsik8", "btn_kembali_unsur8", "buttonkembaliunsur8", goesTo("unsur_intrinsik7"), {}, {"channelunsur8", "channelbg_sound_unsur8"}},
            {"unsur_intrinsik8", "btn_materi_unsur8", "buttonmateri_backunsur8", goesTo("menu_materi"), {}, {"channelunsur8", "channelbg_sound_unsur8"}},
            {"unsur_intrinsik9", "btn_lanjut_unsur9", "buttonlanjutunsur9", goesTo("unsur_intrinsik10"), {}, {"channelunsur9", "channelbg_sound_unsur9"}},
            {"unsur_intrinsik9", "btn_kembali_unsur9", "buttonkembaliunsur9", goesTo("unsur_intrinsik8"), {}, {"channelunsur9", "channelbg_sound_unsur9"}},
            {"unsur_intrinsik9", "btn_materi_unsur9", "buttonmateri_backunsur9", goesTo("menu_materi"), {}, {"channelunsur9", "channelbg_sound_unsur9", "channelbg_sound_unsur"}},
            {"unsur_intrinsik10", "btn_lanjut_unsur10", "buttonlanjutunsur10", goesTo("kaidah"), {}, {"channelunsur10", "channelbg_sound_unsur10", "channelbg_sound_unsur"}},
            {"unsur_intrinsik10", "btn_kembali_unsur10", "buttonkembaliunsur10", goesTo("unsur_intrinsik9"), {}, {"channelunsur10", "channelbg_sound_unsur10"}},
            {"unsur_intrinsik10", "btn_materi_unsur10", "buttonmateri_backunsur10", goesTo("menu_materi"), {}, {"channelunsur10", "channelbg_sound_unsur10"}},

            {"kaidah", "btn_lanjut_kaidah", "buttonlanjutkaidah", goesTo("kaidah2"), {}, {"channelkaidah", "channelbg_sound_kaidah"}},
            {"kaidah", "btn_kembali_kaidah", "buttonkembalikaidah", goesTo("menu_materi"), {}, {"channelkaidah", "channelbg_sound_kaidah"}},
            {"kaidah", "btn_materi_kaidah", "buttonmateri_kaidah", goesTo("menu_materi"), {}, {"channelkaidah", "channelbg_sound_kaidah"}},
            {"kaidah2", "btn_lanjut_kaidah2", "buttonlanjutkaidah2", goesTo("kaidah3"), {}, {"channelbg_sound_kaidah2", "channelkaidah2"}},
            {"kaidah2", "btn_kembali_kaidah2", "buttonkembalikaidah2", goesTo("kaidah"), {}, {"channelkaidah2", "channelbg_sound_kaidah2"}},
            {"kaidah2", "btn_materi_kaidah2", "buttonmateri_kaidah2", goesTo("menu_materi"), {}, {"channelkaidah2", "channelbg_sound_kaidah2"}},
            {"kaidah3", "btn_lanjut_kaidah3", "buttonlanjutkaidah3", goesTo("kaidah4"), {}, {"channelbg_sound_kaidah3", "channelkaidah3"}},
            {"kaidah3", "btn_kembali_kaidah3", "buttonkembalikaidah3", goesTo("kaidah2"), {}, {"channelkaidah3", "channelbg_sound_kaidah3"}},
            {"kaidah3", "btn_materi_kaidah3", "buttonmateri_kaidah3", goesTo("menu_materi"), {}, {"channelkaidah3", "channelbg_sound_kaidah3", "channelbg_sound_kaidah"}},
            {"kaidah4", "btn_lanjut_kaidah4", "buttonlanjutkaidah4", goesTo(1607), {}, {"channelkaidah4", "channelbg_sound_kaidah4"}},
            {"kaidah4", "btn_kembali_kaidah4", "buttonkembalikaidah4", goesTo("kaidah3"), {}, {"channelkaidah4", "channelbg_sound_kaidah4"}},
            {"kaidah4", "btn_materi_kaidah4", "buttonmateri_kaidah4", goesTo("menu_materi"), {}, {"channelkaidah4", "channelbg_sound_kaidah4"}},
            {"frame 1607", "btn_lanjut_kaidah5", "buttonlanjutkaidah5", goesTo("menu_materi"), {}, {"channelkaidah5", "channelbg_sound_kaidah", "channelbg_sound_kaidah5"}},
            {"frame 1607", "btn_kembali_kaidah5", "buttonkembalikaidah5", goesTo("kaidah4"), {}, {"channelkaidah5", "channelbg_sound_kaidah5"}},
            {"frame 1607", "btn_materi_kaidah5", "buttonmateri_kaidah5", goesTo("menu_materi"), {}, {"channelkaidah5", "channelbg_sound_kaidah5", "channelbg_sound_kaidah"}},
        },
    };
}

// clang-format on

// An operation of the effects that the tables call; the trace shows each call, so that
// its place among a handler's stops can be seen.
void addEffectOperation(MainMC& root, const char* name, std::function<void()> fn) {
    // The lambda keeps the name as a bare pointer, so callers must pass a string that outlives the
    // operation; the calls below pass literals, which last for the whole program. A pointer taken
    // from a temporary std::string would dangle by the time a button is pressed. The function
    // object is moved in, so the operation owns it, while the root is held by reference and must
    // still exist when the operation runs. An empty function would be accepted here and throw
    // std::bad_function_call only when called.
    root.addOperation(name, [&root, name, fn = std::move(fn)] {
        // Traced before the effect runs, so the entry is written even if the effect returns early
        // or throws. For "stopParticles" it holds "ev" = "call" and "name" = "stopParticles".
        root.runtime().trace({{"ev", "call"}, {"name", name}});
        fn();
    });
}

}  // namespace

// Installs the materials pages and their screen effects.
void installMaterials(MainMC& root) {
    // These must stay references: with plain "auto" the operations and the state reporter would
    // work on a copy, and the real effect would neither start nor show up in the report. The
    // lambdas below capture them by reference, so both parts have to outlive everything registered
    // here.
    auto& particles = root.part<Particles>();
    auto& typewriter = root.part<Typewriter>();
    // Called on entry to frame 1067, which can be entered again and again, for instance by going
    // back from "pengertian1". The buttons that lead there from "pengertian1" stop the earlier run
    // first, so this set-up follows a stop on that path.
    addEffectOperation(root, "setupParticlesPernah",
                       [&particles] { particles.setupParticlesPernah(); });
    // Called by the three buttons of "materi" after their move and by the three of "pengertian1"
    // before theirs. On the way forward it therefore runs twice: once when "materi" is left and
    // again when "pengertian1" is left. The second call finds the run already ended, so the stop
    // has to tolerate having nothing to do.
    addEffectOperation(root, "stopParticlesPernah",
                       [&particles] { particles.stopParticlesPernah(); });
    // Frame 1460 is the one place that calls this. Going straight to "struktur6", as the back
    // button of "unsur_intrinsik" does, leaves the playhead on frame 1164 and so starts no
    // particles.
    addEffectOperation(root, "startParticles", [&particles] { particles.startParticles(); });
    // Called by the buttons of "struktur6" and of "unsur_intrinsik", the pages on either side of
    // frame 1460, because the pupil may leave from either one while the particles run. It can also
    // come without a start: someone who leaves "struktur6" before the playhead reaches 1460, or
    // who returns to "unsur_intrinsik" from the page after it and leaves again, triggers it with
    // no run under way.
    addEffectOperation(root, "stopParticles", [&particles] { particles.stopParticles(); });
    // Runs as the first step on entry to "pengertian1", whether the pupil comes forward from
    // "materi" or back from "pengertian2". The page's own three buttons each clean up on the way
    // out, so coming back starts from a cleaned-up typewriter.
    addEffectOperation(root, "setupTypewriter", [&typewriter] { typewriter.setupTypewriter(); });
    // The buttons of "pengertian1" list this before their move, so the typewriter is finished with
    // before another page's script runs.
    addEffectOperation(root, "cleanupTypewriter",
                       [&typewriter] { typewriter.cleanupTypewriter(); });

    // Reads the effects each time a report is asked for, not once at installation, so the values
    // are those of that moment. The keys go straight into the shared object, without a level of
    // their own for this section; a reporter that wrote the same key, such as "TOTAL", would
    // overwrite the value or be overwritten. Renaming a field leaves its key unchanged, since the
    // key is a separate string.
    root.addStateReporter([&particles, &typewriter](nlohmann::json& j) {
        // The return type is spelt out because the two returns differ, a null pointer and a string
        // literal; left to deduce it, the compiler would reject the lambda. Both convert to a JSON
        // value.
        auto timer = [](const std::shared_ptr<rt::Timer>& t) -> nlohmann::json {
            // Tested before the timer is used, since running() cannot be called through an empty
            // pointer. It also keeps three cases apart in the report: null for no timer, "stopped"
            // for one that exists but is idle, and "running".
            if (!t) return nullptr;
            return t->running() ? "running" : "stopped";
        };
        j["TOTAL_PERNAH"] = particles.TOTAL_PERNAH;
        // Reports how many particles are held, not the particles themselves, which keeps the
        // report short and lets the count be compared with the total above it.
        j["particlesPernah"] = particles.particlesPernah.size();
        j["timerDelayPernah"] = timer(particles.timerDelayPernah);
        j["TOTAL"] = particles.TOTAL;
        // The second set of particles is reported under keys of its own, so a run begun on frame
        // 1460 can be told from the one that belongs to "materi".
        j["particles"] = particles.particles.size();
        j["FADE_ZONE"] = particles.FADE_ZONE;
        // Converted to std::string, which the JSON library stores directly as a string. The
        // library expects UTF-8 there and by default throws when it writes out text that is not.
        j["teksTypewriter"] = typewriter.teksTypewriter.toStdString();
        j["indexTypewriter"] = typewriter.indexTypewriter;
        // The two typewriter timers are reported separately, as one may be idle while the other
        // runs.
        j["timerDelayTypewriter"] = timer(typewriter.timerDelayTypewriter);
        j["timerTypewriter"] = timer(typewriter.timerTypewriter);
    });

    // Installed after the operations are registered, so the names in the rows already have
    // something behind them: this table uses the set-ups and starts as well as the stops.
    root.screens().install(materialsOne());
    // The two tables form one course and need each other. The playhead runs out of "struktur6" in
    // the first into frame 1501 here, the back button of "unsur_intrinsik" returns to "struktur6",
    // and "stopParticles" in this table ends a run that the first one started.
    root.screens().install(materialsTwo());
}

}  // namespace lesson
