#include "worksheet/Compose.h"

#include "platform/core/WhiteSpace.h"
#include "platform/display/Widgets.h"
#include "worksheet/McLkpd.h"

namespace worksheet {

namespace {
struct FieldCheck {
    const char* field;
    const char* message;
};
// The six texts in the order in which they are checked.
constexpr FieldCheck kChecks[] = {
    {"txtUser", "Silakan isi nama terlebih dahulu."},
    {"txtNamaSekolah", "Silakan isi nama sekolah terlebih dahulu."},
    {"txtNamaKelompok", "Silakan isi nama kelompok terlebih dahulu."},
    {"txtAnggota", "Silakan isi nama anggota kelompok terlebih dahulu."},
    {"txtJudul", "Silakan isi judul cerita terlebih dahulu."},
    {"txtIsi", "Silakan isi teks cerita terlebih dahulu."},
};

// Nothing but blanks, tabs and line breaks; form feed and vertical tab count as breaks here.
bool blank(const QString& s) {
    for (QChar c : s)
        if (!rt::isWhiteSpace(c) && c != u'\f' && c != u'\v') return false;
    return true;
}
}  // namespace

const rt::FileFilter Compose::kCoverFilter{"Images (*.jpg, *.jpeg, *.png)", "*.jpg;*.jpeg;*.png"};

Compose::Compose(McLkpd& clip) : m_clip(clip) {
    m_clip.setCleanup(1, [this] { cleanupFrame1(); });
}

Compose::~Compose() = default;

rt::Handler Compose::handler(Member fn) {
    std::weak_ptr<rt::DisplayObject> clip = m_clip.weak_from_this();
    return [this, clip, fn](rt::Event& e) {
        auto alive = clip.lock();
        if (!alive || m_clip.currentFrame() != 1) return;
        (this->*fn)(e);
    };
}

void Compose::bindOnce(rt::Binding& slot, rt::EventDispatcher& target, const char* type,
                       const char* name, Member fn) {
    slot.release();
    slot = target.bind(m_clip.player(), type, name, handler(fn));
}

void Compose::frameScript() {
    m_clip.API_BASE = m_clip.settings().serverBase + "/server_api/cerita/";
    uploadURL = m_clip.API_BASE + "upload_cover.php";
    saveURL = m_clip.API_BASE + "save_cerita.php";
    m_clip.dataDetail.reset();
    fileRef = std::make_shared<rt::FileReference>(m_clip.player());
    cameraRoll = std::make_shared<rt::GalleryPicker>(m_clip.player());
    coverFileName.clear();
    m_clip.popupKirimMode.clear();
    m_clip.sedangKirim = false;
    m_clip.popupKirim = nullptr;
    const std::tuple<const char*, const char*, Member> buttons[] = {
        {"coverBtn", "pilihCover", &Compose::pilihCover},
        {"kirimBtn", "kirimCerita", &Compose::kirimCerita},
        {"nextBtn", "bukaGaleri", &Compose::bukaGaleri},
        {"qr_button", "bukaWebsite", &Compose::bukaWebsite}};
    static_assert(std::size(buttons) == std::tuple_size_v<decltype(m_buttons)>);
    for (size_t i = 0; i < std::size(buttons); ++i) {
        auto [button, name, fn] = buttons[i];
        auto* b = m_clip.obj(button);
        if (!b) continue;
        // Bound already: the first binding stays.
        if (rt::Binding made = b->bind(m_clip.player(), rt::ev::tap, name, handler(fn)))
            m_buttons[i] = std::move(made);
    }
    if (m_textsKept)
        for (size_t i = 0; i < std::size(kChecks); ++i)
            if (auto* tf = m_clip.objAs<rt::TextField>(kChecks[i].field)) tf->setText(m_texts[i]);
    // The cover is forgotten, so its picture goes too: what is shown is what will be sent.
    if (auto* box = m_clip.obj("imgHolder"))
        while (box->numChildren() > 0) box->removeChild(box->children().back().get());
    showCoverHint();
    // The story's text scrolls under the wheel, a line a notch.
    if (auto* isi = m_clip.objAs<rt::TextField>("txtIsi"))
        if (rt::Binding made =
                isi->bind(m_clip.player(), rt::ev::wheel, "gulirIsi",
                          [isi](rt::Event& e) { isi->setScrollV(isi->scrollV() - e.delta); }))
            m_gulirIsi = std::move(made);
}

bool Compose::validasiForm() {
    for (const auto& c : kChecks) {
        auto* tf = m_clip.objAs<rt::TextField>(c.field);
        if (!tf || blank(tf->text())) {
            m_clip.tampilPopupKirim("DATA BELUM LENGKAP", c.message, "error");
            return false;
        }
    }
    if (!fileRef || fileRef->name().empty()) {
        m_clip.tampilPopupKirim("COVER BELUM DIPILIH",
                                "Silakan pilih gambar cover karya terlebih dahulu.", "error");
        return false;
    }
    return true;
}

void Compose::bukaGaleri(rt::Event&) {
    if (m_clip.sedangKirim) return;
    m_clip.changeFrame(2);
}

void Compose::bukaWebsite(rt::Event&) {
    if (auto* r = m_clip.context()) r->openUrl(m_clip.settings().serverBase + "/#galeri");
}

void Compose::cleanupFrame1() {
    for (size_t i = 0; i < std::size(kChecks); ++i)
        if (auto* tf = m_clip.objAs<rt::TextField>(kChecks[i].field)) m_texts[i] = tf->text();
    m_textsKept = true;
    for (rt::Binding& b : m_buttons) b.release();
    m_fileSelected.release();
    unbindReading();
    unbindUpload();
    m_uploading = nullptr;
    m_galleryPicked.release();
    m_galleryError.release();
    dropDecoder();
    // Nothing leaves the frame while a send is under way (a return to "lkpd3" keeps it);
    // should the frame be left all the same, that send is given up, its replies change
    // nothing, and the send button works again.
    dropSaveRequest();
    if (m_clip.sedangKirim) resetKirim();
    m_clip.hapusPopupKirim();
}

void Compose::shownAgain() {
    setKirimEnabled(!m_clip.sedangKirim);
}

void Compose::setKirimEnabled(bool on) {
    if (auto* b = m_clip.obj("kirimBtn")) {
        b->mouseEnabled = on;
        b->alpha = on ? 1.0 : 0.5;
    }
}

void Compose::resetKirim() {
    m_clip.sedangKirim = false;
    setKirimEnabled(true);
}

}  // namespace worksheet
