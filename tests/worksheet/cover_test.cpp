// Picking the worksheet's cover: the pickers, the size checks, reading, decoding and the
// preview.
#include <gtest/gtest.h>

#include "tests/worksheet/WorksheetSession.h"

namespace {

using wstest::Worksheet;

// Computes CRC-32 one bit at a time with no table: the register starts as all ones and is inverted
// at the end. PNG chunks carry this checksum, so a wrong result here would make a test picture
// fail for a reason the test does not mean.
uint32_t crc32(const QByteArray& data) {
    uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : data) {
        c ^= b;
        // The mask 0u - (c & 1u) is all ones when the low bit is set and zero otherwise, so the
        // constant is mixed in exactly when a one is shifted out, without a branch.
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return c ^ 0xFFFFFFFFu;
}

// PNG stores its numbers with the most significant byte first, whatever the machine's own order.
// 100000 is 0x000186A0 and comes out as the bytes 00 01 86 A0.
QByteArray be32(uint32_t v) {
    QByteArray b(4, 0);
    for (int i = 0; i < 4; ++i) b[i] = static_cast<char>((v >> (24 - 8 * i)) & 0xFF);
    return b;
}

// The length counts the data alone, while the checksum covers the type and the data; that is why
// the two are joined before the checksum is taken. With empty data, as for IEND, the chunk is 12
// bytes long.
QByteArray chunk(const char* type, const QByteArray& data) {
    QByteArray body = QByteArray(type) + data;
    return be32(static_cast<uint32_t>(data.size())) + body + be32(crc32(body));
}

// A PNG whose header claims w x h pixels, with a few bytes of pixel data.
QByteArray claimedPng(uint32_t w, uint32_t h) {
    // The literals contain zero bytes, so their lengths are given explicitly; without them
    // QByteArray would stop at the first zero and the header would be cut short.
    QByteArray ihdr = be32(w) + be32(h) + QByteArray("\x08\x02\x00\x00\x00", 5);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", ihdr) +
           chunk("IDAT", QByteArray("\x78\x9c\x63\x00\x00\x00\x01\x00\x01", 9)) + chunk("IEND", {});
}

// A real PNG padded after its end to exactly `size` bytes.
QByteArray pngOfSize(qsizetype size) {
    // `size` must be at least the picture's own length. For a smaller one nothing is appended, and
    // the result is longer than was asked for.
    QByteArray b = wstest::imageBytes(64, 48);
    b.append(QByteArray(size - b.size(), '\0'));
    return b;
}

TEST(Cover, TheFilePickerOpensWithTheImagesFilter) {
    Worksheet w;
    // Earlier events are dropped so that the single picker event expected below can only come from
    // this tap.
    w.s->clearEvents();
    w.cmd("tap coverBtn");
    auto pickers = w.s->eventsOf("picker");
    ASSERT_EQ(pickers.size(), 1u);
    EXPECT_EQ(pickers[0]["kind"], "file");
    EXPECT_EQ(pickers[0]["filter"], "Images (*.jpg, *.jpeg, *.png)");
    EXPECT_EQ(w.s->picker().lastFilter().patterns, "*.jpg;*.jpeg;*.png");
    EXPECT_TRUE(w.logged("Membuka system picker untuk cover..."));
}

// One rejected file and what it must cause. `bytes` is a plain function pointer, so the cases use
// lambdas without captures, and the content is built when the test runs, not when the cases are
// listed.
struct Bad {
    const char* name;
    QByteArray (*bytes)();
    const char* title;
    const char* message;
    const char* logStart;  // a debug line that begins so
};

class RejectedFiles : public ::testing::TestWithParam<Bad> {};

// A rejected file: its popup, the earlier preview stays, and the clip holds no cover.
TEST_P(RejectedFiles, LeaveThePreviewAndNoCover) {
    const Bad& b = GetParam();
    Worksheet w;
    w.fill();
    // A good cover is picked first, so that there is both a preview and a chosen file which the
    // bad pick could disturb.
    w.pickCover(w.files.png("pertama.png", 120, 90));
    auto* shown = w.preview();
    ASSERT_NE(shown, nullptr);
    w.s->clearEvents();
    w.pickCover(w.files.write(std::string(b.name) + ".png", b.bytes()));
    EXPECT_EQ(w.title(), b.title);
    EXPECT_EQ(w.message(), b.message);
    EXPECT_EQ(w.mode(), "error");
    // The pointers are compared: the same display object must still be in place, not an equal
    // picture put there again.
    EXPECT_EQ(w.preview(), shown);
    // The preview and the chosen file part ways here: pertama.png is still shown, but it no longer
    // counts as the cover, and the send below is stopped for want of one.
    EXPECT_EQ(w.compose().fileRef->name(), "");
    bool found = false;
    // rfind with position 0 matches at the start of the line only, which leaves the rest of a
    // decoder's message open.
    for (auto& l : w.logs()) found = found || l.rfind(b.logStart, 0) == 0;
    EXPECT_TRUE(found) << b.logStart;
    EXPECT_FALSE(w.logged("Cover siap: " + std::string(b.name) + ".png"));
    w.ok();
    w.cmd("tap kirimBtn");
    EXPECT_EQ(w.title(), "COVER BELUM DIPILIH");
}

const char* kPreviewFailed = "Gambar cover tidak dapat ditampilkan.\n\nSilakan pilih gambar lain.";

// The cases reach different checks. The empty file and the one of 5242881 bytes (5 * 1024 * 1024 +
// 1) have popups of their own; the other three are small enough but fail at the preview. The last
// is a tiny file whose header alone claims 100000 x 100000 pixels, so the limit on bytes cannot
// catch it.
INSTANTIATE_TEST_SUITE_P(
    Cover, RejectedFiles,
    ::testing::Values(Bad{"kosong", [] { return QByteArray(); }, "FILE TIDAK VALID",
                          "File cover tidak dapat digunakan.\n\nSilakan pilih gambar lain.",
                          "Membuka system picker"},
                      Bad{"besar", [] { return pngOfSize(5242881); }, "FILE TERLALU BESAR",
                          "Ukuran cover maksimal 5 MB.\n\nSilakan pilih gambar yang lebih kecil.",
                          "Membuka system picker"},
                      Bad{"bukan_gambar", [] { return QByteArray("Ini catatan, bukan gambar.\n"); },
                          "PREVIEW GAGAL", kPreviewFailed, "ERROR preview cover: "},
                      Bad{"terpotong",
                          [] {
                              QByteArray b = wstest::imageBytes(400, 300);
                              // Keeps the first 60 percent, so the file begins as a proper PNG and
                              // breaks off later. Multiplying before dividing avoids 6 / 10
                              // becoming zero in whole numbers.
                              return b.left(b.size() * 6 / 10);
                          },
                          "PREVIEW GAGAL", kPreviewFailed, "ERROR preview cover: "},
                      Bad{"bom", [] { return claimedPng(100000, 100000); }, "PREVIEW GAGAL",
                          kPreviewFailed,
                          "ERROR preview cover: picture too large: 100000 x 100000"}),
    [](const auto& info) { return std::string(info.param.name); });

// The limit is inclusive: 5 * 1024 * 1024 = 5242880 bytes pass, and the case "besar" above shows
// that one byte more is refused.
TEST(Cover, AFileOfExactlyFiveMegabytesIsAccepted) {
    Worksheet w;
    w.pickCover(w.files.write("pas.png", pngOfSize(5242880)));
    EXPECT_EQ(w.clip().popupKirim, nullptr);
    EXPECT_EQ(w.compose().fileRef->name(), "pas.png");
    EXPECT_EQ(w.compose().fileRef->size(), 5242880);
    ASSERT_NE(w.preview(), nullptr);
    EXPECT_TRUE(w.logged("Cover siap: pas.png"));
    EXPECT_TRUE(w.logged("Ukuran: 5242880 bytes"));
}

// A picture's size and its expected place in the 270 x 200 box. The scale is the smaller of 270 /
// w and 200 / h, and half of the space left over goes before the picture. For 540 x 200 that is
// min(0.5, 1) = 0.5, shown as 270 x 100, so y = (200 - 100) / 2 = 50.
struct Fit {
    const char* name;
    int w, h;
    double scale, x, y;
};

class PreviewFit : public ::testing::TestWithParam<Fit> {};

TEST_P(PreviewFit, ThePictureFillsTheBoxWholeAndStandsInItsMiddle) {
    const Fit& f = GetParam();
    Worksheet w;
    w.pickCover(w.files.png("p.png", f.w, f.h));
    auto* pic = w.preview();
    ASSERT_NE(pic, nullptr);
    EXPECT_EQ(w.clip().obj("imgHolder")->numChildren(), 1);
    EXPECT_DOUBLE_EQ(pic->scaleX, f.scale);
    EXPECT_DOUBLE_EQ(pic->scaleY, f.scale);
    EXPECT_DOUBLE_EQ(pic->x, f.x);
    EXPECT_DOUBLE_EQ(pic->y, f.y);
    EXPECT_FALSE(w.clip().obj("coverHint")->visible);
}

// For OnePixelWide the scale follows from the decoded height, not the file's 4000: 200 / 2048 =
// 0.09765625, and x = (270 - 0.09765625) / 2 = 134.951171875.
INSTANTIATE_TEST_SUITE_P(
    Cover, PreviewFit,
    ::testing::Values(Fit{"Wide", 540, 200, 0.5, 0, 50}, Fit{"SmallSquare", 100, 100, 2, 35, 0},
                      Fit{"SameSizeAsTheBox", 270, 200, 1, 0, 0},
                      // decoded as 1 x 2048
                      Fit{"OnePixelWide", 1, 4000, 0.09765625, 134.951171875, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Cover, AJpegIsShownToo) {
    Worksheet w;
    w.pickCover(w.files.jpeg("foto.jpg", 1080, 800));
    ASSERT_NE(w.preview(), nullptr);
    // Both sides give the same ratio, 270 / 1080 = 200 / 800 = 0.25, so the picture fills the box
    // exactly.
    EXPECT_DOUBLE_EQ(w.preview()->scaleX, 0.25);
    EXPECT_EQ(w.compose().fileRef->name(), "foto.jpg");
}

TEST(Cover, ACancelledPickerLeavesTheCoverAndThePreview) {
    Worksheet w;
    w.pickCover(w.files.png("a.png", 60, 60));
    auto* shown = w.preview();
    w.cmd("tap coverBtn");
    w.cmd("pick-cancel");
    w.cmd("wait 0");
    EXPECT_EQ(w.compose().fileRef->name(), "a.png");
    EXPECT_EQ(w.preview(), shown);
    EXPECT_EQ(w.clip().popupKirim, nullptr);
    EXPECT_EQ(w.errors(), 0);
}

TEST(Cover, ANewPickReplacesAPictureStillBeingDecoded) {
    Worksheet w;
    // The false leaves the first picture's decoding unfinished, so the second pick overtakes it.
    w.pickCover(w.files.png("a.png", 300, 100), false);
    w.cmd("tap coverBtn");
    w.cmd("pick " + w.files.png("b.png", 100, 100));
    w.cmd("wait 0");
    EXPECT_EQ(w.compose().fileRef->name(), "b.png");
    ASSERT_NE(w.preview(), nullptr);
    // The scale tells which picture is shown: b.png at 100 x 100 gives 2, while a.png at 300 x 100
    // would give 0.9.
    EXPECT_DOUBLE_EQ(w.preview()->scaleX, 2);
    EXPECT_FALSE(w.logged("Cover siap: a.png"));
}

TEST(Cover, TheOpeningOfEitherPickerMayFail) {
    Worksheet w;
    // The failure is set up before the tap, because the tap is what opens the picker.
    w.cmd("picker-fail-open 2041 Hanya satu dialog");
    w.cmd("tap coverBtn");
    EXPECT_EQ(w.title(), "GAGAL MEMBUKA FILE");
    EXPECT_EQ(w.message(), "File gambar tidak dapat dibuka.\n\nSilakan coba kembali.");
    EXPECT_TRUE(w.logged("ERROR membuka file: 2041 - Hanya satu dialog"));
    w.ok();
    w.cmd("picker-gallery on");
    w.cmd("picker-fail-open 3002 Izin ditolak");
    // Clears the events of the first half, so that the empty list at the end speaks for the
    // gallery tap alone.
    w.s->clearEvents();
    w.cmd("tap coverBtn");
    EXPECT_EQ(w.title(), "GAGAL MEMBUKA GALERI");
    EXPECT_EQ(w.message(),
              "Galeri gambar tidak dapat dibuka.\n\nIzinkan TAVILON mengakses foto/media "
              "pada pengaturan Android.");
    EXPECT_TRUE(w.logged("Membuka galeri gambar Android..."));
    EXPECT_TRUE(w.logged("ERROR membuka galeri: 3002 - Izin ditolak"));
    EXPECT_TRUE(w.s->eventsOf("picker").empty());  // the file picker is not offered instead
}

TEST(Cover, TheGalleryAnswersThroughTheSameChecks) {
    Worksheet w;
    w.cmd("picker-gallery on");
    std::string path = w.files.png("galeri.png", 540, 200);
    w.cmd("tap coverBtn");
    auto pickers = w.s->eventsOf("picker");
    ASSERT_EQ(pickers.size(), 1u);
    EXPECT_EQ(pickers[0]["kind"], "gallery");
    w.cmd("pick-gallery " + path);
    w.cmd("wait 0");
    EXPECT_EQ(w.compose().fileRef->name(), "galeri.png");
    ASSERT_NE(w.preview(), nullptr);
    EXPECT_DOUBLE_EQ(w.preview()->y, 50);
    auto logs = w.logs();
    auto at = std::find(logs.begin(), logs.end(), "COVER DIPILIH:");
    ASSERT_NE(at, logs.end());
    // Makes sure three more lines follow the heading before they are read by index.
    ASSERT_GE(logs.end() - at, 4);
    EXPECT_EQ(at[1], "name = galeri.png");
    EXPECT_EQ(at[2].rfind("url  = file://", 0), 0u);
    EXPECT_EQ(at[3], "path = " + path);
    // The select handler is gone once the gallery has answered, unlike the error handler, which a
    // later test finds still bound.
    EXPECT_FALSE(w.compose().cameraRoll->isBound("select", "coverDipilihDariGaleri"));

    // A big file from the gallery is refused like one from the file picker.
    w.cmd("tap coverBtn");
    w.cmd("pick-gallery " + w.files.write("besar.png", pngOfSize(5242881)));
    EXPECT_EQ(w.title(), "FILE TERLALU BESAR");
    // The refused file also takes away the earlier choice: galeri.png was the cover until this
    // pick.
    EXPECT_EQ(w.compose().fileRef->name(), "");
}

// Unlike a file that is too large, an answer that brings no usable file, or an error, keeps both
// the chosen cover and its preview.
TEST(Cover, GalleryAnswersWithoutAFileAtOnceAndGalleryErrorsLeaveTheCover) {
    Worksheet w;
    w.cmd("picker-gallery on");
    w.cmd("tap coverBtn");
    w.cmd("pick-gallery " + w.files.png("a.png", 50, 50));
    w.cmd("wait 0");
    auto* shown = w.preview();
    ASSERT_NE(shown, nullptr);
    for (const char* answer : {"pick-gallery-later", "pick-gallery-none"}) {
        w.cmd("tap coverBtn");
        w.cmd(std::string(answer) + " " + w.files.png("b.png", 50, 50));
        w.cmd("wait 0");
        EXPECT_EQ(w.title(), "GAMBAR TIDAK DAPAT DIPROSES") << answer;
        EXPECT_EQ(w.message(), "Silakan pilih gambar lain dari galeri perangkat Anda.");
        EXPECT_EQ(w.compose().fileRef->name(), "a.png");
        EXPECT_EQ(w.preview(), shown);
        // Closes the popup, so that the next round's title comes from a new one.
        w.ok();
    }
    w.cmd("tap coverBtn");
    w.cmd("pick-gallery-error 3001 Permission denied");
    EXPECT_EQ(w.title(), "IZIN AKSES GALERI DIPERLUKAN");
    EXPECT_EQ(w.message(),
              "TAVILON memerlukan izin untuk membuka foto/media.\n\nBuka Pengaturan "
              "Android → Aplikasi → TAVILON → Izin, kemudian izinkan akses Foto/Media.");
    EXPECT_TRUE(w.logged("ERROR galeri: 3001 - Permission denied"));
    EXPECT_EQ(w.compose().fileRef->name(), "a.png");
    // Its two handlers stay bound; the next pick binds each once again.
    EXPECT_TRUE(w.compose().cameraRoll->isBound("error", "coverGaleriError"));
    w.cmd("tap coverBtn");
    EXPECT_EQ(w.compose().cameraRoll->handlers("error").size(), 1u);
}

TEST(Cover, TheCoverButtonDoesNothingWhileASendIsUnderWay) {
    Worksheet w;
    // Sets the flag directly, so the button is tested without a real send.
    w.clip().sedangKirim = true;
    w.s->clearEvents();
    w.cmd("tap coverBtn");
    EXPECT_TRUE(w.s->eventsOf("picker").empty());
    EXPECT_FALSE(w.s->picker().fileOpen());
}

TEST(Cover, AnswersAndPicturesThatArriveAfterTheClipLeftFrameOneChangeNothing) {
    Worksheet w;
    // A picker still open when the clip goes to the gallery.
    w.cmd("tap coverBtn");
    w.cmd("tap nextBtn");
    w.cmd("pick " + w.files.png("late.png", 50, 50));
    w.cmd("wait 0");
    EXPECT_EQ(w.clip().popupKirim, nullptr);
    EXPECT_FALSE(w.logged("Cover siap: late.png"));
    // Goes back to frame one, where the cover is chosen, to see that the late answer left nothing
    // behind.
    w.clip().changeFrame(1);
    EXPECT_EQ(w.compose().fileRef->name(), "");

    // A picture still being decoded when the clip goes to the gallery.
    w.pickCover(w.files.png("slow.png", 50, 50), false);
    w.cmd("tap nextBtn");
    w.cmd("wait 0");
    EXPECT_FALSE(w.logged("Cover siap: slow.png"));
    w.clip().changeFrame(1);
    EXPECT_EQ(w.preview(), nullptr);
}

TEST(Cover, AClipThatIsGoneIsNotTouchedByItsPendingReadsOrAnswers) {
    Worksheet w;
    // A second clip, made apart from the session's own and owned by this pointer, so that the test
    // decides when it goes away.
    auto clip = w.s->runtime().library()->make("mcLkpd");
    auto& compose = dynamic_cast<worksheet::McLkpd&>(*clip).compose();
    rt::Event tap;
    compose.pilihCover(tap);
    ASSERT_TRUE(w.s->picker().fileOpen());
    w.cmd("pick " + w.files.png("x.png", 20, 20));  // reading is now pending
    // This copy keeps the file reference alive after the clip is gone. The read then has a live
    // object to finish on, and loaded() proves that it did finish and was not just dropped.
    auto ref = compose.fileRef;
    clip.reset();
    w.cmd("wait 10");  // the read completes on a reference whose clip is gone
    EXPECT_TRUE(ref->loaded());
    EXPECT_EQ(w.errors(), 0);
}

}  // namespace
