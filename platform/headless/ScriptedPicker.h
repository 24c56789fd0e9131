#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/picker/Picker.h"

namespace rt {

// Pickers that someone else answers: the driver's commands, the tests. Each open picker
// waits for its answer; opening one again replaces the wait (the earlier one is never
// answered). It keeps nothing alive: an answer for a reference or gallery picker that
// is gone is dropped.
class ScriptedPicker : public Picker {
public:
    bool galleryAvailable() const override { return m_gallery; }
    void setGalleryAvailable(bool on) { m_gallery = on; }
    // The next open (of either picker) throws PickerError with this number and message.
    void failNextOpen(int code, std::string message) { m_failNext = {code, std::move(message)}; }
    // Forgets every wait and every setting.
    void reset();

    void browseFile(const std::shared_ptr<FileReference>& ref, const FileFilter& filter) override;
    void browseGallery(const std::shared_ptr<GalleryPicker>& gallery) override;

    bool fileOpen() const { return !m_file.expired(); }
    const FileFilter& lastFilter() const { return m_filter; }

    // The answers. Each returns an empty text, or why it could not answer.
    std::string pickFile(const std::string& path);
    // Cancels whichever picker is open.
    std::string cancel();
    // An item available at once (`atOnce`) or delivered later, carrying the file.
    std::string pickFromGallery(const std::string& path, bool atOnce);
    // An answer that carries no media item.
    std::string pickNothingFromGallery();
    std::string galleryError(int code, const std::string& text);

private:
    struct Failure {
        int code;
        std::string message;
    };
    void maybeFail();

    bool m_gallery = false;
    std::optional<Failure> m_failNext;
    std::weak_ptr<FileReference> m_file;
    std::weak_ptr<GalleryPicker> m_galleryPicker;
    FileFilter m_filter;
};

}  // namespace rt
