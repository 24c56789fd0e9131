#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Events.h"
#include "platform/picker/ImageDecoder.h"
#include "platform/picker/Picker.h"

namespace worksheet {

class McLkpd;

// Frame 1: the compose form (six texts, validation, the gallery and website buttons), the
// cover (picking, checks, reading, decoding, preview) and the send (the cover's upload,
// then the story's save).
class Compose {
public:
    explicit Compose(McLkpd& clip);
    ~Compose();
    // Its handlers reach into it: it stays where it is made.
    Compose(const Compose&) = delete;
    Compose& operator=(const Compose&) = delete;
    Compose(Compose&&) = delete;
    Compose& operator=(Compose&&) = delete;
    // The frame's script, after the clip has stopped on the frame.
    void frameScript();

    // The largest cover accepted: 5 MiB, bytes.
    static constexpr int64_t kMaxCoverBytes = 5LL * 1024 * 1024;
    static const rt::FileFilter kCoverFilter;

    // The cover file reference (no file held: no cover chosen) and the gallery picker,
    // both made anew by the frame's script.
    std::shared_ptr<rt::FileReference> fileRef;
    std::shared_ptr<rt::GalleryPicker> cameraRoll;
    // The cover and story endpoints, and the name under which the server stored the cover.
    std::string uploadURL;
    std::string saveURL;
    std::string coverFileName;

    // The form.
    bool validasiForm();
    void bukaGaleri(rt::Event& tap);
    void bukaWebsite(rt::Event& tap);
    void cleanupFrame1();
    // "lkpd3" shown again with frame 1 kept as it was: the send button works unless a send
    // is under way.
    void shownAgain();

    // The cover.
    void pilihCover(rt::Event& tap);
    void coverDipilihDariGaleri(rt::Event& answer);
    void coverGaleriError(rt::Event& error);
    void fileSelected(rt::Event& event);
    void tampilPreview(rt::Event& event);
    void bacaFileError(rt::Event& event);
    void previewReady(rt::Event& event);
    void previewError(rt::Event& error);

    // The send.
    void kirimCerita(rt::Event& tap);
    void uploadSelesai(rt::Event& reply);
    void uploadError(rt::Event& failure);
    void simpanData();
    void kirimSelesai(rt::Event& event);
    void simpanError(rt::Event& failure);
    void resetKirim();

private:
    using Member = void (Compose::*)(rt::Event&);
    // A handler that runs `fn` only while the clip lives and shows frame 1.
    rt::Handler handler(Member fn);
    // Binds `fn` under `name` into `slot`, letting go of what the slot held first.
    void bindOnce(rt::Binding& slot, rt::EventDispatcher& target, const char* type,
                  const char* name, Member fn);
    void setKirimEnabled(bool on);
    // A picked file that a check rejected: the clip holds no cover until the next pick.
    void forgetCover();
    // An error popup, unless a send is under way: its "loading" popup has no OK and must
    // stay, so the failure is only logged.
    void coverFailure(const std::string& title, const std::string& message);
    void dropDecoder();
    // The end of a send that failed: the error popup, and the send button back on.
    void sendFailed(const std::string& title, const std::string& message);
    void unbindUpload();
    // Lets go of the handlers of the cover's reading.
    void unbindReading();
    // The two requests: the cover's upload (of `m_uploading`) and the story's save.
    void startUpload();
    void startSave(const rt::Form& fields);
    rt::HttpClient& client() const;
    void dropSaveRequest();
    void showCoverHint();

    McLkpd& m_clip;
    // The six texts as the frame was left: its controls are made anew when it is shown
    // again, and the group finds what it typed.
    std::array<QString, 6> m_texts;
    bool m_textsKept = false;
    std::shared_ptr<rt::ImageDecoder> m_decoder;
    // The reference whose upload is under way (the cover may be forgotten meanwhile).
    std::shared_ptr<rt::FileReference> m_uploading;
    std::shared_ptr<rt::HttpRequest> m_saveRequest;

    // The frame's buttons (cover, send, gallery, website) and the story's wheel.
    std::array<rt::Binding, 4> m_buttons;
    rt::Binding m_gulirIsi;
    // The cover's pick and reading (of `fileRef`), the gallery's answer (of
    // `cameraRoll`), the preview's decoding.
    rt::Binding m_fileSelected, m_tampilPreview, m_bacaFileError;
    rt::Binding m_galleryPicked, m_galleryError;
    rt::Binding m_previewReady, m_previewError;
    // The send: the cover's upload (of `m_uploading`) and the story's save (complete,
    // ioError, securityError).
    rt::Binding m_uploadSelesai, m_uploadError;
    std::array<rt::Binding, 3> m_saveBindings;
};

}  // namespace worksheet
