/*
 * Opening a picker only stores a weak reference to whoever asked, and a later scripted call
 * answers it. The answers check that the wait is still alive, clear it, and only then call back,
 * so a picker opened again from inside the callback keeps its new wait. An answer that cannot be
 * given comes back as text, while a refused open throws PickerError.
 */
#include "platform/headless/ScriptedPicker.h"

#include <QFileInfo>
#include <QUrl>

namespace rt {

namespace {
std::string missing(const std::string& path) {
    QFileInfo info(QString::fromStdString(path));
    if (!info.exists() || !info.isFile()) return "no file \"" + path + "\"";
    return {};
}
}  // namespace

void ScriptedPicker::reset() {
    m_gallery = false;
    m_failNext.reset();
    m_file.reset();
    m_galleryPicker.reset();
    m_filter = {};
}

void ScriptedPicker::maybeFail() {
    if (!m_failNext) return;
    // Copied and cleared before the throw, so one armed failure hits a single open and the next
    // one goes through.
    Failure f = *m_failNext;
    m_failNext.reset();
    throw PickerError(f.code, f.message);
}

void ScriptedPicker::browseFile(const std::shared_ptr<FileReference>& ref,
                                const FileFilter& filter) {
    maybeFail();
    m_file = ref;
    m_filter = filter;
}

void ScriptedPicker::browseGallery(const std::shared_ptr<GalleryPicker>& gallery) {
    // Tested before maybeFail, so an open refused for want of a gallery leaves an armed failure
    // waiting for the next open.
    if (!m_gallery) throw PickerError(2001, "This device has no image gallery.");
    maybeFail();
    m_galleryPicker = gallery;
}

std::string ScriptedPicker::pickFile(const std::string& path) {
    auto ref = m_file.lock();
    if (!ref) return "no file picker is open";
    // A bad path leaves the wait in place, so the picker can still be answered with another file.
    if (auto why = missing(path); !why.empty()) return why;
    m_file.reset();
    ref->picked(QFileInfo(QString::fromStdString(path)).absoluteFilePath().toStdString());
    return {};
}

std::string ScriptedPicker::cancel() {
    // With both pickers open, this call ends only the file wait and leaves the gallery's for a
    // later call.
    if (auto ref = m_file.lock()) {
        m_file.reset();
        ref->cancelled();
        return {};
    }
    if (auto g = m_galleryPicker.lock()) {
        m_galleryPicker.reset();
        g->cancelled();
        return {};
    }
    return "no picker is open";
}

std::string ScriptedPicker::pickFromGallery(const std::string& path, bool atOnce) {
    auto g = m_galleryPicker.lock();
    if (!g) return "no gallery picker is open";
    if (auto why = missing(path); !why.empty()) return why;
    m_galleryPicker.reset();
    std::string full = QFileInfo(QString::fromStdString(path)).absoluteFilePath().toStdString();
    MediaAnswer a;
    a.hasItem = true;
    a.availableAtOnce = atOnce;
    a.path = full;
    a.url = QUrl::fromLocalFile(QString::fromStdString(full)).toString().toStdString();
    // The answer carries a FileReference only when the item is available at once and the gallery
    // picker has a context; otherwise it has just the path and the URL.
    if (Context* ctx = g->context(); atOnce && ctx) {
        a.file = std::make_shared<FileReference>(*ctx);
        a.file->hold(full);
    }
    g->answered(a);
    return {};
}

std::string ScriptedPicker::pickNothingFromGallery() {
    auto g = m_galleryPicker.lock();
    if (!g) return "no gallery picker is open";
    m_galleryPicker.reset();
    g->answered(MediaAnswer{});
    return {};
}

std::string ScriptedPicker::galleryError(int code, const std::string& text) {
    auto g = m_galleryPicker.lock();
    if (!g) return "no gallery picker is open";
    m_galleryPicker.reset();
    g->failed(code, text);
    return {};
}

}  // namespace rt
