// The editor content as a pupil sees it: no text of any screen is cut off by its box, with
// the lesson's own texts and with long names, schools and titles, and a typed text always
// shows where its caret is.
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>

#include "app/MainMC.h"
#include "platform/render/Renderer.h"
#include "tests/QtApp.h"
#include "tests/worksheet/WorksheetHarness.h"
#include "tools/driver/Session.h"
#include "worksheet/McLkpd.h"

namespace {

// Long values as pupils and schools really have them.
const std::string kName40 = "Muhammad Rizky Ananda Pratama Saputra Jr";
const std::string kTitle60 = "Penyu yang Tersesat di Antara Tumpukan Sampah Plastik Pantai";
const std::string kSchool120 =
    "Sekolah Dasar Negeri 4 Lestari Kabupaten Bandung Barat, Jalan Raya Cipatik Nomor 128, "
    "Kecamatan Soreang, Jawa Barat 4092";
const std::string kGroup = "Kelompok Penyu Hijau Penjaga Pantai Selatan";

std::string quoted(const rt::TextField& t) {
    std::string s = t.text().isEmpty() ? t.placeholder.toStdString() : t.textUtf8();
    return "\"" + (s.size() > 60 ? s.substr(0, 60) + "..." : s) + "\"";
}

std::string box(const rt::Rect& r) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%.1f, %.1f) %.1f x %.1f", r.x, r.y, r.w, r.h);
    return buf;
}

// What is wrong with how the field shows its text, or "" when nothing: ink that the box's
// clip (1 px inside its edges) cuts, lines hidden below a box that cannot scroll, a caret
// outside the box.
std::string fault(const rt::TextField& t) {
    if (t.text().isEmpty() && (t.placeholder.isEmpty() || t.focused())) return "";
    const rt::Rect inner = rt::Rect::of(1, 1, t.boxWidth() - 2, t.boxHeight() - 2);
    if (t.focused()) {
        rt::Rect c = t.caretRect();
        if (c.x < inner.x || c.x + 1 > inner.right() || c.y < inner.y - 0.5 ||
            c.y + c.h > inner.bottom() + 0.5)
            return "caret at " + box(c) + " outside its box";
    }
    rt::Rect ink = rt::Renderer().textInk(t, false);
    if (!ink.valid) return "";
    // A text that scrolls (sideways while typed, or by lines) is cut at the box's edges on
    // purpose; it must be one that the pupil can scroll.
    bool scrollsSideways = t.editable() && !t.multiline() && !t.text().isEmpty() &&
                           t.lines().front().w > t.boxWidth() - 2 * rt::TextField::kPadding;
    bool scrollsByLines = t.multiline() && t.maxScrollV() > 1;
    // Slid sideways, the text still fills its box from edge to edge.
    if (scrollsSideways && (ink.x > rt::TextField::kPadding + 2 ||
                            ink.right() < t.boxWidth() - rt::TextField::kPadding - 6))
        return "ink " + box(ink) + " leaves part of its box " + box(inner) + " empty";
    if (scrollsByLines && !(t.wheelScrolls || t.editable() || t.selectable))
        return "hides lines " + std::to_string(t.bottomScrollV() + 1) + " to " +
               std::to_string(t.numLines()) + " and cannot scroll";
    if (scrollsByLines && t.fitFloor() > 0 && t.shownSize() > t.fitFloor())
        return "scrolls at " + std::to_string(t.shownSize()) + " px before it is set down to " +
               std::to_string(t.fitFloor()) + " px";
    if (!scrollsSideways && (ink.x < inner.x || ink.right() > inner.right()))
        return "ink " + box(ink) + " runs out of its box " + box(inner) + " sideways";
    if (!scrollsByLines && (ink.y < inner.y || ink.bottom() > inner.bottom()))
        return "ink " + box(ink) + " runs out of its box " + box(inner) + " at the top or bottom";
    return "";
}

// Every fault in the tree under `top`, each naming the screen, the object and its text.
std::vector<std::string> faults(rt::DisplayObject& top, const std::string& screen) {
    std::vector<std::string> out;
    std::function<void(rt::DisplayObject&)> walk = [&](rt::DisplayObject& o) {
        for (auto& c : o.children()) {
            if (auto* t = dynamic_cast<rt::TextField*>(c.get()))
                if (std::string f = fault(*t); !f.empty())
                    out.push_back(screen + ": " + t->path() + " " + quoted(*t) + ": " + f);
            walk(*c);
        }
    };
    walk(top);
    return out;
}

void expectNone(const std::vector<std::string>& found) {
    for (auto& f : found) ADD_FAILURE() << f;
}

std::string screenOf(driver::Session& s) {
    const std::string label = s.root().currentLabel();
    return "frame " + std::to_string(s.root().currentFrame()) +
           (label.empty() ? "" : " (\"" + label + "\")");
}

TEST(Content, EveryTextOfEveryScreenFitsItsBox) {
    ensureQtApp();
    driver::Session s(driver::Session::Options{});
    std::vector<int> frames;
    for (auto& [frame, label] : s.root().timeline().labels) frames.push_back(frame);
    for (int f : {1, 150, 303, 1040, 1607, 3733}) frames.push_back(f);
    std::vector<std::string> found;
    for (int frame : frames) {
        s.root().gotoAndStop(frame);
        auto more = faults(s.root(), screenOf(s));
        found.insert(found.end(), more.begin(), more.end());
    }
    expectNone(found);
}

// The library's symbols on each of their frames: popups, badges, cards and the rest.
TEST(Content, EveryTextOfEveryLibrarySymbolFitsItsBox) {
    ensureQtApp();
    driver::Session s(driver::Session::Options{});
    auto& lib = s.lesson().library();
    std::vector<std::string> found;
    for (const std::string& name : lib.symbolNames()) {
        rt::ObjPtr o = lib.make(name);
        auto* clip = dynamic_cast<rt::Clip*>(o.get());
        for (int f = 1; f <= (clip ? clip->totalFrames() : 1); ++f) {
            if (clip) clip->gotoAndStop(f);
            auto more = faults(*o, "symbol " + name + " frame " + std::to_string(f));
            found.insert(found.end(), more.begin(), more.end());
        }
    }
    expectNone(found);
}

// ---- long values ----------------------------------------------------------------------

struct FormCase {
    int frame;
    const char* form;
};

class LongTyping : public ::testing::TestWithParam<FormCase> {};

// Typed, walked with the caret keys and selected, a long value keeps its caret in its box.
TEST_P(LongTyping, KeepsTheCaretInsideEachIdentityField) {
    ensureQtApp();
    driver::Session s(driver::Session::Options{});
    const std::string form = GetParam().form;
    s.command("goto " + std::to_string(GetParam().frame));
    s.command("tap " + form + ".loginBtn");
    const std::pair<const char*, std::string> values[] = {
        {"txtNIS", "0012345678901234567890123456789"},
        {"txtNama", kName40},
        {"txtKelas", "VI B Kelas Unggulan Lingkungan Hidup"},
        {"txtSekolah", kSchool120}};
    for (auto& [field, value] : values) {
        const std::string path = form + "." + field;
        auto* holder = s.root().childByName(form);
        ASSERT_NE(holder, nullptr) << form;
        auto* t = dynamic_cast<rt::TextField*>(holder->childByName(field));
        ASSERT_NE(t, nullptr) << path;
        s.command("type " + path + " " + value);
        const std::string typed = t->textUtf8();
        EXPECT_EQ(typed, value.substr(0, t->maxChars > 0 ? t->maxChars : value.size()));
        EXPECT_GT(t->scrollOffsetX(), 0) << path;
        expectNone(faults(*t->parent(), path + " typed"));
        for (const char* key : {"home", "end", "left", "home shift", "right", "end shift"}) {
            s.command(std::string("key ") + key);
            expectNone(faults(*t->parent(), path + " after " + key));
        }
        // The input method's text being composed stands at the caret, in view too.
        s.command("key end");
        s.runtime().textInput(QString(), QString::fromUtf8("Ñoño"));
        expectNone(faults(*t->parent(), path + " composing"));
        s.runtime().textInput(QString(), QString());
        s.command("type " + path + " X");
        expectNone(faults(*t->parent(), path + " typed again"));
        // The driver's state reports the whole text, not the part in view.
        EXPECT_EQ(s.state()["objects"][t->path()]["text"], t->textUtf8()) << path;
    }
}

INSTANTIATE_TEST_SUITE_P(Content, LongTyping,
                         ::testing::Values(FormCase{1040, "loginMCdiag"},
                                           FormCase{3733, "loginMC"}),
                         [](const auto& i) { return std::string(i.param.form); });

// The recap shows a long identity, and both confirmations ask their question in full.
TEST(Content, ALongIdentityFitsTheRecapsAndTheirConfirmations) {
    ensureQtApp();
    for (auto [label, send] :
         {std::pair{"rekap_nilai1", "btnKirimNilai"}, std::pair{"rekap_nilai", "btnKirimNilai2"}}) {
        driver::Session s(driver::Session::Options{});
        auto& root = s.root();
        root.hasil_nis = "0012345678901234567890";
        root.hasil_nama = kName40;
        root.hasil_kelas = "VI B Kelas Unggulan";
        root.hasil_sekolah = kSchool120;
        s.command(std::string("play ") + label);
        s.command("tick 5");
        ASSERT_EQ(root.currentLabel(), label);
        expectNone(faults(root, screenOf(s)));
        auto* nama = root.objAs<rt::TextField>("txtRekapNama");
        ASSERT_NE(nama, nullptr);
        EXPECT_EQ(nama->textUtf8(), kName40);  // the whole name stays the field's text
        s.command(std::string("tap ") + send);
        expectNone(faults(root, screenOf(s) + " confirmation"));
    }
}

// The compose form takes long values with its caret in view, and a long message of the
// worksheet's popup is set smaller, then scrolls to its last line.
TEST(Content, TheComposeFormAndItsPopupTakeLongValues) {
    ensureQtApp();
    driver::Session s(driver::Session::Options{});
    s.command("goto lkpd3");
    auto* clip = dynamic_cast<worksheet::McLkpd*>(s.root().childByName("mcLKPD"));
    ASSERT_NE(clip, nullptr);
    const std::pair<const char*, std::string> values[] = {{"txtUser", kName40},
                                                          {"txtNamaSekolah", kSchool120},
                                                          {"txtNamaKelompok", kGroup},
                                                          {"txtAnggota", kName40 + ", " + kName40},
                                                          {"txtJudul", kTitle60}};
    for (auto& [field, value] : values) {
        s.command(std::string("type mcLKPD.") + field + " " + value);
        expectNone(faults(*clip, std::string("lkpd3, ") + field + " typed"));
        s.command("key home");
        expectNone(faults(*clip, std::string("lkpd3, ") + field + " after home"));
    }
    std::string error = "Server menolak karya: " + kSchool120;
    for (int i = 0; i < 12; ++i) error += "\n" + kSchool120;
    clip->tampilPopupKirim("PENGIRIMAN GAGAL", error + "\n\nSilakan coba kembali.", "error");
    expectNone(faults(*clip, "lkpd3, popup"));
    auto* message = dynamic_cast<rt::TextField*>(clip->popupKirim->childByName("pesanTxt"));
    ASSERT_NE(message, nullptr);
    ASSERT_GT(message->maxScrollV(), 1);  // past the smallest size
    s.command("wheel mcLKPD.popupKirim.pesanTxt -100");
    EXPECT_EQ(message->bottomScrollV(), message->numLines());
    s.command("wheel mcLKPD.popupKirim.pesanTxt 100");
    EXPECT_EQ(message->scrollV(), 1);
}

// A story with long values on its gallery card and in its detail view.
TEST(Content, ALongStoryFitsItsCardAndItsDetail) {
    WorksheetHarness w;
    nlohmann::json story = {{"judul_cerita", kTitle60}, {"nama_sekolah", kSchool120},
                            {"nama_kelompok", kGroup},  {"nama_anggota", kName40 + ", " + kName40},
                            {"user", kName40},          {"isi_cerita", "Pada suatu pagi..."},
                            {"cover_url", ""}};
    w.openGallery();
    w.reply(nlohmann::json::array({story}).dump());
    expectNone(faults(*w.clip, "gallery"));
    w.clip->dataDetail = story;
    w.clip->gotoAndStop(3);
    expectNone(faults(*w.clip, "story detail"));
    auto* title = w.on<rt::TextField>("txtDetailJudul");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->textUtf8(), kTitle60);
    // The title fits once set smaller; the school needs the ellipsis at the smallest size.
    EXPECT_FALSE(title->elided());
    EXPECT_LT(title->shownSize(), title->format().size);
    EXPECT_GE(title->shownSize(), title->fitFloor());
    auto* school = w.on<rt::TextField>("txtDetailNamaSekolah");
    ASSERT_NE(school, nullptr);
    EXPECT_TRUE(school->elided());
    EXPECT_EQ(school->shownSize(), school->fitFloor());
    EXPECT_EQ(school->textUtf8(), kSchool120);
}

}  // namespace
