// The cover of frame 1: picking it from the gallery or a file picker, the checks, reading,
// decoding and the preview.
#include <algorithm>

#include "platform/display/Widgets.h"
#include "worksheet/Compose.h"
#include "worksheet/McLkpd.h"

namespace worksheet {

namespace {
constexpr double kBoxW = 270;  // px, the preview box
constexpr double kBoxH = 200;
}  // namespace

// Two pickers lead to the same checks. Where the gallery is supported, its answer goes to
// coverDipilihDariGaleri, which calls fileSelected itself; elsewhere the file picker's select
// event on fileRef calls it. Nothing happens while a send is under way, so the cover cannot be
// swapped in the middle of one.
void Compose::pilihCover(rt::Event&) {
    if (m_clip.sedangKirim) return;
    if (rt::GalleryPicker::supported(m_clip.player())) {
        bindOnce(m_galleryPicked, *cameraRoll, rt::galleryev::select, "coverDipilihDariGaleri",
                 &Compose::coverDipilihDariGaleri);
        bindOnce(m_galleryError, *cameraRoll, rt::galleryev::error, "coverGaleriError",
                 &Compose::coverGaleriError);
        m_clip.log("Membuka galeri gambar Android...");
        try {
            cameraRoll->browseForImage();
        } catch (const rt::PickerError& e) {
            m_clip.log("ERROR membuka galeri: " + std::to_string(e.code()) + " - " + e.what());
            m_clip.tampilPopupKirim(
                "GAGAL MEMBUKA GALERI",
                "Galeri gambar tidak dapat dibuka.\n\nIzinkan TAVILON mengakses "
                "foto/media pada pengaturan Android.",
                "error");
        }
        // A gallery that fails to open ends here too: the file picker is not tried in its place.
        return;
    }
    bindOnce(m_fileSelected, *fileRef, rt::fileev::select, "fileSelected", &Compose::fileSelected);
    m_clip.log("Membuka system picker untuk cover...");
    try {
        fileRef->browse(kCoverFilter);
    } catch (const rt::PickerError& e) {
        m_clip.log("ERROR membuka file: " + std::to_string(e.code()) + " - " + e.what());
        m_clip.tampilPopupKirim("GAGAL MEMBUKA FILE",
                                "File gambar tidak dapat dibuka.\n\nSilakan coba kembali.",
                                "error");
    }
}

void Compose::coverDipilihDariGaleri(rt::Event& e) {
    m_galleryPicked.release();
    m_galleryError.release();
    // The cast gives null when the event carries another type, so a wrong answer is refused like
    // an empty one. fileRef is untouched until the answer has passed, so a cover picked earlier
    // stays chosen.
    const auto* answer = std::any_cast<rt::MediaAnswer>(&e.data);
    if (!answer || !answer->hasItem || !answer->availableAtOnce || !answer->file) {
        m_clip.tampilPopupKirim("GAMBAR TIDAK DAPAT DIPROSES",
                                "Silakan pilih gambar lain dari galeri perangkat Anda.", "error");
        return;
    }
    // The old file's handlers go before fileRef is replaced: a read of it still under way would
    // otherwise end in tampilPreview, which takes its bytes from the new fileRef.
    m_fileSelected.release();
    unbindReading();
    fileRef = answer->file;
    m_clip.log("COVER DIPILIH:");
    m_clip.log("name = " + fileRef->name());
    m_clip.log("url  = " + answer->url);
    m_clip.log("path = " + answer->path);
    // A select event made by hand sends the gallery's file through the same size checks and read
    // as one from the file picker.
    rt::Event picked;
    picked.type = rt::fileev::select;
    picked.target = fileRef.get();
    fileSelected(picked);
}

void Compose::coverGaleriError(rt::Event& e) {
    m_clip.log("ERROR galeri: " + std::to_string(e.code) + " - " + e.text);
    m_clip.tampilPopupKirim(
        "IZIN AKSES GALERI DIPERLUKAN",
        "TAVILON memerlukan izin untuk membuka foto/media.\n\nBuka Pengaturan Android → "
        "Aplikasi → TAVILON → Izin, kemudian izinkan akses Foto/Media.",
        "error");
}

void Compose::fileSelected(rt::Event&) {
    m_fileSelected.release();
    // A picture of the file picked before must not turn up as this one's preview.
    dropDecoder();
    // Both size tests come before load(), so a refused file is not read into memory. A size of
    // exactly kMaxCoverBytes passes. forgetCover keeps a refused file from staying on as the
    // chosen cover.
    if (fileRef->size() <= 0) {
        forgetCover();
        coverFailure("FILE TIDAK VALID",
                     "File cover tidak dapat digunakan.\n\nSilakan pilih gambar lain.");
        return;
    }
    if (fileRef->size() > kMaxCoverBytes) {
        forgetCover();
        coverFailure("FILE TERLALU BESAR",
                     "Ukuran cover maksimal 5 MB.\n\nSilakan pilih gambar yang lebih kecil.");
        return;
    }
    // The read ends in one of these two handlers, and both release the pair through unbindReading.
    // A load() that throws instead is caught below, where forgetCover releases them.
    bindOnce(m_tampilPreview, *fileRef, rt::fileev::complete, "tampilPreview",
             &Compose::tampilPreview);
    bindOnce(m_bacaFileError, *fileRef, rt::fileev::readError, "bacaFileError",
             &Compose::bacaFileError);
    try {
        fileRef->load();
    } catch (const std::exception& ex) {
        m_clip.log(std::string("ERROR membaca file: ") + ex.what());
        forgetCover();
        coverFailure("FILE GAGAL DIBACA",
                     "Cover tidak dapat dibaca.\n\nSilakan pilih gambar lain.");
    }
}

void Compose::tampilPreview(rt::Event&) {
    unbindReading();
    dropDecoder();
    m_decoder = std::make_shared<rt::ImageDecoder>(m_clip.player());
    bindOnce(m_previewReady, *m_decoder, rt::decoderev::complete, "previewReady",
             &Compose::previewReady);
    bindOnce(m_previewError, *m_decoder, rt::decoderev::ioError, "previewError",
             &Compose::previewError);
    try {
        // The result comes as an event, to previewReady or previewError. If decoding cannot start,
        // the file is given up as well: it is not kept for sending.
        m_decoder->decode(fileRef->data());
    } catch (const std::exception& ex) {
        m_clip.log(std::string("ERROR load preview: ") + ex.what());
        dropDecoder();
        forgetCover();
        coverFailure("PREVIEW GAGAL",
                     "Preview cover tidak dapat ditampilkan.\n\nSilakan pilih gambar lain.");
    }
}

void Compose::bacaFileError(rt::Event& e) {
    // Reading failed after it had started: the file is treated like one that cannot be
    // read at all.
    unbindReading();
    m_clip.log("ERROR membaca file: " + e.text);
    forgetCover();
    coverFailure("FILE GAGAL DIBACA", "Cover tidak dapat dibaca.\n\nSilakan pilih gambar lain.");
}

void Compose::previewReady(rt::Event& e) {
    auto decoder = m_decoder;  // kept while this runs
    dropDecoder();
    const auto* image = std::any_cast<std::shared_ptr<const QImage>>(&e.data);
    if (!image || !*image || (*image)->isNull()) return;
    auto* box = m_clip.obj("imgHolder");
    if (!box) return;
    while (box->numChildren() > 0) box->removeChild(box->children().back().get());
    auto picture = std::make_shared<rt::Bitmap>(*image);
    picture->name = "gambarCover";
    double w = (*image)->width(), h = (*image)->height();
    // The smaller ratio makes the whole picture fit with its proportions kept. A 1080 x 720
    // picture gives min(0.25, 0.278) = 0.25, so it is drawn 270 x 180 at x = 0, y = 10. A picture
    // smaller than the box is enlarged.
    double s = std::min(kBoxW / w, kBoxH / h);
    picture->scaleX = picture->scaleY = s;
    picture->x = (kBoxW - w * s) / 2;
    picture->y = (kBoxH - h * s) / 2;
    box->addChild(picture);
    showCoverHint();
    m_clip.log("Cover siap: " + fileRef->name());
    m_clip.log("Ukuran: " + std::to_string(fileRef->size()) + " bytes");
}

void Compose::previewError(rt::Event& e) {
    dropDecoder();
    m_clip.log("ERROR preview cover: " + e.text);
    forgetCover();
    coverFailure("PREVIEW GAGAL",
                 "Gambar cover tidak dapat ditampilkan.\n\nSilakan pilih gambar lain.");
}

void Compose::unbindReading() {
    m_tampilPreview.release();
    m_bacaFileError.release();
}

// fileRef gets a new, empty file rather than null, since pilihCover and others use it without a
// test.
void Compose::forgetCover() {
    unbindReading();
    fileRef = std::make_shared<rt::FileReference>(m_clip.player());
}

// Reading and decoding end later, so a failure may come after a send has started. It is then
// logged without a popup, which would take the place of the "loading" one.
void Compose::coverFailure(const std::string& title, const std::string& message) {
    if (m_clip.sedangKirim) {
        m_clip.log(title + " (saat pengiriman): " + message);
        return;
    }
    m_clip.tampilPopupKirim(title, message, "error");
}

void Compose::dropDecoder() {
    if (!m_decoder) return;
    m_previewReady.release();
    m_previewError.release();
    m_decoder = nullptr;
}

void Compose::showCoverHint() {
    auto* box = m_clip.obj("imgHolder");
    // Without a box there can be no picture, so the hint shows then too.
    if (auto* hint = m_clip.obj("coverHint")) hint->visible = !box || box->numChildren() == 0;
}

}  // namespace worksheet
