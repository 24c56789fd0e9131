// The compose form of the worksheet clip: validation, the send popup, the gallery and
// website buttons, frame 1's script and clean-up.
#include <gtest/gtest.h>

#include <QTextLayout>

#include "platform/render/Renderer.h"
#include "tests/worksheet/WorksheetSession.h"

namespace {

using wstest::Worksheet;

struct Check {
    const char* name;
    std::vector<int> blanks;  // which of the six texts are blank (0-based)
    bool cover;
    const char* title;
    const char* message;
};

class Validation : public ::testing::TestWithParam<Check> {};

// The first failing check, in the form's order, shows its popup in mode "error" and
// sends nothing; the texts and the cover stay as they were.
TEST_P(Validation, TheFirstFailingCheckIsReported) {
    const Check& c = GetParam();
    Worksheet w;
    std::vector<std::string> texts = {"Budi", "SD 1", "Mangrove", "Budi, Sari", "Judul", "Isi"};
    const char* blanks[] = {"", " ", "\t", "\n", " \t\r\n ", "   "};
    for (size_t i = 0; i < c.blanks.size(); ++i) texts[c.blanks[i]] = blanks[i % 6];
    w.fill(texts);
    if (c.cover) w.pickCover(w.files.png("c.png", 40, 30));
    w.s->clearEvents();
    w.cmd("tap kirimBtn");
    EXPECT_EQ(w.title(), c.title);
    EXPECT_EQ(w.message(), c.message);
    EXPECT_EQ(w.mode(), "error");
    EXPECT_FALSE(w.clip().sedangKirim);
    EXPECT_TRUE(w.s->eventsOf("http").empty());
    EXPECT_EQ(w.field("txtUser")->textUtf8(), texts[0]);
    EXPECT_EQ(w.compose().fileRef->name(), c.cover ? "c.png" : "");
    w.ok();
    EXPECT_EQ(w.clip().popupKirim, nullptr);
    EXPECT_EQ(w.clip().currentFrame(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Compose, Validation,
    ::testing::Values(
        Check{"User", {0}, true, "DATA BELUM LENGKAP", "Silakan isi nama terlebih dahulu."},
        Check{"Sekolah",
              {1},
              true,
              "DATA BELUM LENGKAP",
              "Silakan isi nama sekolah terlebih dahulu."},
        Check{"Kelompok",
              {2},
              true,
              "DATA BELUM LENGKAP",
              "Silakan isi nama kelompok terlebih dahulu."},
        Check{"Anggota",
              {3},
              true,
              "DATA BELUM LENGKAP",
              "Silakan isi nama anggota kelompok terlebih dahulu."},
        Check{
            "Judul", {4}, true, "DATA BELUM LENGKAP", "Silakan isi judul cerita terlebih dahulu."},
        Check{"Isi", {5}, true, "DATA BELUM LENGKAP", "Silakan isi teks cerita terlebih dahulu."},
        Check{"NoCover",
              {},
              false,
              "COVER BELUM DIPILIH",
              "Silakan pilih gambar cover karya terlebih dahulu."},
        Check{"SeveralOnlyTheFirst",
              {5, 2, 4},
              false,
              "DATA BELUM LENGKAP",
              "Silakan isi nama kelompok terlebih dahulu."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Compose, TextsWithBlanksAroundThemPassAndStayAsTyped) {
    Worksheet w;
    w.fill({"  Budi ", "\tSD 1", "Mangrove\n", " a ", "b", "\n\nc\n"});
    w.pickCover(w.files.png("c.png", 40, 30));
    EXPECT_TRUE(w.compose().validasiForm());
    EXPECT_EQ(w.clip().popupKirim, nullptr);
    EXPECT_EQ(w.field("txtUser")->textUtf8(), "  Budi ");
    EXPECT_EQ(w.field("txtIsi")->textUtf8(), "\n\nc\n");
}

struct Mode {
    const char* mode;
    bool okShown;
    int frameAfterOk;
};

class PopupModes : public ::testing::TestWithParam<Mode> {};

TEST_P(PopupModes, TheOkButtonFollowsTheMode) {
    const Mode& m = GetParam();
    Worksheet w;
    w.clip().tampilPopupKirim("JUDUL", "Pesan\n\nbaris dua", m.mode);
    auto popup = w.clip().popupKirim;
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(w.mode(), m.mode);
    EXPECT_EQ(w.title(), "JUDUL");
    EXPECT_EQ(w.message(), "Pesan\n\nbaris dua");
    // On top of the clip's children, centred on the stage in the clip's coordinates.
    EXPECT_EQ(w.clip().children().back(), popup);
    rt::Rect b = popup->getBounds(&w.clip());
    EXPECT_NEAR(b.x + b.w / 2, 640, 0.01);
    EXPECT_NEAR(b.y + b.h / 2, 360, 0.01);
    auto* ok = popup->childByName("okBtn");
    EXPECT_EQ(ok->visible, m.okShown);
    EXPECT_EQ(ok->isBound("tap", "tutupPopupKirim"), m.okShown);
    if (!m.okShown) return;
    w.ok();
    EXPECT_EQ(w.clip().popupKirim, nullptr);
    EXPECT_EQ(w.mode(), "");
    EXPECT_EQ(popup->parent(), nullptr);
    EXPECT_EQ(w.clip().currentFrame(), m.frameAfterOk);
}

INSTANTIATE_TEST_SUITE_P(Compose, PopupModes,
                         ::testing::Values(Mode{"info", true, 1}, Mode{"error", true, 1},
                                           Mode{"loading", false, 1}, Mode{"success", true, 2}),
                         [](const auto& info) { return std::string(info.param.mode); });

TEST(Compose, ThePopupsDefaultModeIsInfo) {
    Worksheet w;
    w.clip().tampilPopupKirim("A", "a");
    EXPECT_EQ(w.mode(), "info");
}

TEST(Compose, ANewPopupReplacesTheOneOnShowWhoseOkNoLongerActs) {
    Worksheet w;
    w.clip().tampilPopupKirim("PERTAMA", "satu", "success");
    auto first = w.clip().popupKirim;
    w.clip().tampilPopupKirim("KEDUA", "dua", "error");
    EXPECT_EQ(first->parent(), nullptr);
    EXPECT_FALSE(first->childByName("okBtn")->isBound("tap", "tutupPopupKirim"));
    int popups = 0;
    for (auto& c : w.clip().children()) popups += c->name == "popupKirim";
    EXPECT_EQ(popups, 1);
    w.ok();
    EXPECT_EQ(w.clip().currentFrame(), 1);  // the error's OK, not the success's
    w.clip().hapusPopupKirim();             // none on show: nothing happens
    EXPECT_EQ(w.clip().popupKirim, nullptr);
}

TEST(Compose, SuccessOkCleansUpFrameOneBeforeTheGallery) {
    Worksheet w;
    w.clip().tampilPopupKirim("KARYA BERHASIL DIKIRIM", "x", "success");
    w.s->clearEvents();
    w.ok();
    std::vector<std::string> unbound;
    for (auto& e : w.s->eventsOf("unbind"))
        if (e["input"] == "tap") unbound.push_back(e["handler"]);
    EXPECT_EQ(unbound, (std::vector<std::string>{"tutupPopupKirim", "pilihCover", "kirimCerita",
                                                 "bukaGaleri", "bukaWebsite"}));
    EXPECT_EQ(w.clip().currentFrame(), 2);
}

// The website button takes its tap whatever popup shows: the popup leaves it free.
TEST(Compose, TheWebsiteButtonOpensTheGalleryPageOverEveryPopupAndDuringASend) {
    Worksheet w;
    w.cmd("tap qr_button");
    std::string tall;
    for (int i = 0; i < 12; ++i) tall += "Baris pesan yang panjang sekali untuk popup ini.\n";
    for (const char* mode : {"info", "error", "loading", "success"}) {
        w.clip().sedangKirim = std::string(mode) == "loading";
        w.clip().tampilPopupKirim("JUDUL", tall, mode);
        w.cmd("tap qr_button");
        EXPECT_EQ(w.mode(), mode);  // the popup stays
    }
    auto urls = w.s->eventsOf("open_url");
    ASSERT_EQ(urls.size(), 5u);
    for (auto& u : urls) EXPECT_EQ(u["url"], lesson::Settings{}.serverBase + "/#galeri");
    EXPECT_EQ(w.s->host().urls.size(), 5u);
}

// The root's menu button lies below the popup: where the popup covers it, the popup takes
// the tap; below the popup's edge the button still leaves "lkpd3".
TEST(Compose, ThePopupCoversTheMenuButtonOfTheScreen) {
    Worksheet w;
    w.clip().tampilPopupKirim("MENGIRIM KARYA", "Mohon tunggu...", "loading");
    rt::Rect popup = w.clip().popupKirim->getBounds(&w.s->runtime().stage());
    rt::Rect menu = w.s->root().childByName("btn_lkpd_lkpd3")->getBounds(&w.s->runtime().stage());
    ASSERT_LT(menu.y, popup.y + popup.h);  // they overlap
    double x = menu.x + menu.w / 2;
    w.cmd("tapxy " + std::to_string(x) + " " + std::to_string(popup.y + popup.h - 2));
    EXPECT_EQ(w.s->root().currentLabel(), "lkpd3");
    w.cmd("tapxy " + std::to_string(x) + " " + std::to_string(menu.y + menu.h - 4));
    EXPECT_EQ(w.s->root().currentLabel(), "inti");
}

TEST(Compose, TheGalleryButtonWaitsForASendAndOtherwiseLeavesWithoutSending) {
    Worksheet w;
    w.clip().sedangKirim = true;
    w.cmd("tap nextBtn");
    EXPECT_EQ(w.clip().currentFrame(), 1);
    w.clip().sedangKirim = false;
    w.cmd("tap nextBtn");
    EXPECT_EQ(w.clip().currentFrame(), 2);
    EXPECT_EQ(w.clip().obj("kirimBtn"), nullptr);  // frame 1's controls are gone with it
    for (auto& e : w.s->eventsOf("http")) EXPECT_NE(e["method"], "POST") << e.dump();
}

TEST(Compose, BackFromTheGalleryTheTextsStayAndTheCoverAndItsPreviewAreForgotten) {
    Worksheet w;
    w.fill();
    w.pickCover(w.files.png("c.png", 80, 60));
    ASSERT_NE(w.preview(), nullptr);
    w.compose().coverFileName = "lama.png";
    w.clip().dataDetail = nlohmann::json{{"judul_cerita", "x"}};
    w.cmd("tap nextBtn");
    w.clip().changeFrame(1);  // the gallery's back button
    EXPECT_EQ(w.clip().currentFrame(), 1);
    EXPECT_EQ(w.field("txtJudul")->textUtf8(), "Sungai Kembali Jernih");
    EXPECT_EQ(w.compose().fileRef->name(), "");
    EXPECT_EQ(w.compose().coverFileName, "");
    EXPECT_FALSE(w.clip().dataDetail.has_value());
    EXPECT_EQ(w.preview(), nullptr);
    EXPECT_TRUE(w.clip().obj("coverHint")->visible);
    EXPECT_EQ(w.compose().uploadURL,
              lesson::Settings{}.serverBase + "/server_api/cerita/upload_cover.php");
    EXPECT_EQ(w.compose().saveURL,
              lesson::Settings{}.serverBase + "/server_api/cerita/save_cerita.php");
    w.cmd("tap kirimBtn");
    EXPECT_EQ(w.title(), "COVER BELUM DIPILIH");
}

TEST(Compose, TheStorysTextTakesManyLinesAndScrollsUnderTheWheel) {
    Worksheet w;
    std::string longText;
    for (int i = 1; i <= 200; ++i)
        longText += "Kalimat ke-" + std::to_string(i) + " tentang hutan bakau.\n";
    w.field("txtIsi")->setText(longText);
    auto* isi = w.field("txtIsi");
    EXPECT_EQ(isi->textUtf8(), longText);
    EXPECT_GT(isi->maxScrollV(), 100);
    isi->setScrollV(1);
    w.cmd("wheel mcLKPD.txtIsi -3");
    EXPECT_EQ(isi->scrollV(), 4);
    w.cmd("wheel mcLKPD.txtIsi 5");
    EXPECT_EQ(isi->scrollV(), 1);
    // Turns at the ends of an int, from the window's input, and beyond it through the
    // driver, stop at the first and the last line.
    rt::Rect b = isi->getBounds(nullptr);
    w.s->runtime().wheel(b.x + b.w / 2, b.y + b.h / 2, -2147483647);
    EXPECT_EQ(isi->scrollV(), isi->maxScrollV());
    w.cmd("wheel mcLKPD.txtIsi 1e300");
    EXPECT_EQ(isi->scrollV(), 1);
}

// The caret steps over an emoji as over one character, through the driver's keys: what
// would be sent is the title as the pupil sees it.
TEST(Compose, TheCaretStepsOverAnEmojiAsOneCharacter) {
    Worksheet w;
    w.cmd("type txtJudul A😀B");
    w.cmd("key left");
    w.cmd("key left");
    w.cmd("type txtJudul x");
    EXPECT_EQ(w.field("txtJudul")->textUtf8(), "Ax😀B");
    w.cmd("key right");
    w.cmd("key backspace");
    EXPECT_EQ(w.field("txtJudul")->textUtf8(), "AxB");
}

// A keystroke into a story of 100,000 letters without a space lays the story out once,
// drawn included, and each of its lines stays inside the field.
TEST(Compose, AKeystrokeIntoALongStoryLaysItOutOnce) {
    Worksheet w;
    auto* isi = w.field("txtIsi");
    isi->setText(std::string(100000, 'a'));
    w.cmd("type txtIsi b");
    const rt::Renderer r;
    r.renderImage(w.s->runtime().stage());
    const rt::TextField::LayoutWork before = isi->layoutWork();
    w.cmd("type txtIsi c");
    r.renderImage(w.s->runtime().stage());
    EXPECT_EQ(isi->layoutWork().layouts - before.layouts, 1);
    EXPECT_EQ(isi->layoutWork().lines - before.lines, isi->numLines());
    EXPECT_GT(isi->numLines(), 2000);
    const QTextLayout& layout = isi->layout();
    for (int i = 0; i < layout.lineCount(); ++i)
        ASSERT_LE(layout.lineAt(i).naturalTextWidth(),
                  isi->boxWidth() - 2 * rt::TextField::kPadding);
    EXPECT_EQ(isi->text().size(), 100002);
}

}  // namespace
