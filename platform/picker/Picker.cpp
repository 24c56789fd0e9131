/*
 * Connects the player's picker with the objects that script code listens to. A browse call passes
 * the object itself to the picker, which answers later through picked(), answered(), cancelled()
 * or failed(), and these turn the answer into events. A picked file is at first only a path, a
 * name and a size; load() reads its bytes on a later turn of the event loop, and bytesNow() gets
 * them at once. m_generation ties a queued read to the pick it was meant for.
 */
#include "platform/picker/Picker.h"

#include <QFile>
#include <QFileInfo>
#include <nlohmann/json.hpp>

namespace rt {

namespace {
void traceOpen(Context* ctx, const char* kind, const std::string& filter) {
    if (ctx) ctx->trace({{"ev", "picker"}, {"kind", kind}, {"filter", filter}});
}

Picker& pickerOf(Context* ctx) {
    Picker* p = ctx ? ctx->picker() : nullptr;
    if (!p) throw PickerError(2001, "No picker is available on this device.");
    return *p;
}

// Reads at most `limit` bytes of the file; throws when it cannot be opened.
QByteArray readFile(const std::string& path, int64_t limit) {
    QFile f(QString::fromStdString(path));
    if (path.empty() || !f.open(QIODevice::ReadOnly))
        throw std::runtime_error("the file \"" + path + "\" cannot be opened");
    QByteArray bytes = f.read(limit);
    // A read that fails midway also returns fewer bytes, so the error has to be asked for
    // separately.
    if (f.error() != QFileDevice::NoError)
        throw std::runtime_error("reading \"" + path +
                                 "\" failed: " + f.errorString().toStdString());
    return bytes;
}
}  // namespace

void FileReference::browse(const FileFilter& filter) {
    Context* ctx = context();
    // Traced only after the picker has taken the call: with no picker, pickerOf() throws and
    // nothing is traced.
    pickerOf(ctx).browseFile(shared_from_this(), filter);
    traceOpen(ctx, "file", filter.description);
}

void FileReference::hold(const std::string& path) {
    QFileInfo info(QString::fromStdString(path));
    m_path = path;
    m_name = info.fileName().toStdString();
    // A missing file is held with size 0; the failure shows only when it is read.
    m_size = info.exists() ? info.size() : 0;
    // Without this, bytesNow() would go on returning the previous file's bytes under the new name.
    m_data.clear();
    m_loaded = false;
    ++m_generation;
}

void FileReference::picked(const std::string& path) {
    auto keep = shared_from_this();  // a handler may let go of the reference
    hold(path);
    dispatch(fileev::select);
}

void FileReference::cancelled() {
    auto keep = shared_from_this();
    // What was held before stays as it is, so an earlier pick can still be loaded.
    dispatch(fileev::cancel);
}

void FileReference::load() {
    Context* r = context();
    if (!r) throw std::runtime_error("no event loop to read the file on");
    if (m_path.empty()) throw std::runtime_error("no file has been picked");
    // Tells the caller at once by an exception. A file that becomes unreadable after this is
    // reported by finishRead() as a readError event.
    if (!QFileInfo(QString::fromStdString(m_path)).isReadable())
        throw std::runtime_error("the file \"" + m_path + "\" cannot be read");
    std::weak_ptr<FileReference> self = weak_from_this();
    uint64_t generation = m_generation;
    r->delay(0, [self, generation] {
        if (auto ref = self.lock()) ref->finishRead(generation);
    });
}

void FileReference::finishRead(uint64_t generation) {
    if (generation != m_generation) return;  // another file was picked meanwhile
    Event e;
    try {
        // One byte more than the size picked tells a file that has grown since.
        QByteArray bytes = readFile(m_path, m_size + 1);
        if (static_cast<int64_t>(bytes.size()) != m_size)
            throw std::runtime_error("the file \"" + m_name + "\" changed after it was picked");
        m_data = std::move(bytes);
        m_loaded = true;
        e.type = fileev::complete;
    } catch (const std::exception& ex) {
        e.type = fileev::readError;
        e.text = ex.what();
    }
    e.target = this;
    auto keep = shared_from_this();
    dispatch(e);
}

QByteArray FileReference::bytesNow() const {
    // Loaded bytes are returned without touching the disk, even if the file has changed or gone
    // since.
    if (m_loaded) return m_data;
    QByteArray bytes = readFile(m_path, m_size + 1);
    if (static_cast<int64_t>(bytes.size()) != m_size)
        throw std::runtime_error("the file \"" + m_name + "\" changed after it was picked");
    return bytes;
}

bool GalleryPicker::supported(const Context& ctx) {
    return ctx.picker() && ctx.picker()->galleryAvailable();
}

void GalleryPicker::browseForImage() {
    Context* ctx = context();
    pickerOf(ctx).browseGallery(shared_from_this());
    traceOpen(ctx, "gallery", "image");
}

void GalleryPicker::answered(const MediaAnswer& answer) {
    Event e;
    e.type = galleryev::select;
    e.target = this;
    e.data = answer;
    // Holds the picker object through the dispatch, as a handler may let go of it.
    auto keep = shared_from_this();
    dispatch(e);
}

void GalleryPicker::failed(int code, const std::string& text) {
    Event e;
    e.type = galleryev::error;
    e.target = this;
    e.code = code;
    e.text = text;
    auto keep = shared_from_this();
    dispatch(e);
}

void GalleryPicker::cancelled() {
    auto keep = shared_from_this();
    dispatch(galleryev::cancel);
}

}  // namespace rt
