#pragma once

#include <QByteArray>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/Events.h"
#include "platform/net/Http.h"

namespace rt {

// What a file reference reports, bound by name like any other input. The two upload
// reports come from an upload of the file's bytes (see FileUpload.h).
namespace fileev {
inline constexpr const char* select = "select";        // a file was picked
inline constexpr const char* cancel = "cancel";        // the picker was closed without one
inline constexpr const char* complete = "complete";    // the bytes have been read
inline constexpr const char* readError = "readError";  // reading failed once it had started
inline constexpr const char* uploadData = "uploadCompleteData";  // Event::text: the reply
inline constexpr const char* uploadError = "uploadIoError";      // Event::text: why
}  // namespace fileev

// What a gallery picker reports.
namespace galleryev {
inline constexpr const char* select = "select";  // Event::data: a MediaAnswer
inline constexpr const char* cancel = "cancel";
inline constexpr const char* error = "error";  // Event::code, Event::text
}  // namespace galleryev

// One entry of a file picker's filter: the text the user reads and the patterns
// ("*.jpg;*.png").
struct FileFilter {
    std::string description;
    std::string patterns;
};

// A picker that cannot be opened: an error number and a message.
class PickerError : public std::runtime_error {
public:
    PickerError(int code, const std::string& message) : std::runtime_error(message), m_code(code) {}
    int code() const { return m_code; }

private:
    int m_code;
};

// A file the user picks: its name, its size in bytes and, once read, its bytes. A new
// reference holds no file (empty name, size 0). It opens the picker of the player `ctx`
// and reads on that player's event loop.
class FileReference : public EventDispatcher, public std::enable_shared_from_this<FileReference> {
public:
    explicit FileReference(Context& ctx) : m_ctx(ctx.handle()) {}
    Context* context() const { return Context::of(m_ctx); }
    const std::string& name() const { return m_name; }
    int64_t size() const { return m_size; }
    // Where the file lies on the device; empty for a reference that holds no file.
    const std::string& path() const { return m_path; }
    bool loaded() const { return m_loaded; }
    const QByteArray& data() const { return m_data; }

    // Opens the file picker of the platform on this reference; it answers later with
    // "select" (the reference then holds the file) or "cancel". Throws PickerError when
    // the picker cannot be opened.
    void browse(const FileFilter& filter);
    // Starts reading the file's bytes; "complete" follows on a later turn of the event
    // loop, or "readError". Throws std::runtime_error when reading cannot start (no file,
    // a file that cannot be opened).
    void load();
    // The file's bytes now: those read, or the file read at once. Throws
    // std::runtime_error when it cannot be read.
    QByteArray bytesNow() const;

    // Uploads the file's bytes (see bytesNow) to `url` as a multipart form: `variables`, then
    // the file under `field` with the file's name. The reply's body, whatever its status,
    // comes as "uploadCompleteData", a failure of the connection (I/O or security) as
    // "uploadIoError". Throws std::runtime_error, and reports nothing, when it cannot
    // start. A new upload forgets the one under way.
    void upload(HttpClient& client, const std::string& url, const std::string& field,
                const Form& variables);

    // For the pickers: the reference now holds the file at `path` (its name and size are
    // read from the file system), and "select" is dispatched. A read under way for the
    // file held before is forgotten.
    void picked(const std::string& path);
    void cancelled();
    // Fills the reference without telling anyone (a gallery answer's file).
    void hold(const std::string& path);

    std::string traceName() const override { return "(file reference)"; }

private:
    void finishRead(uint64_t generation);
    void uploadEnded(const char* type, const std::string& text);

    std::weak_ptr<Context*> m_ctx;
    std::string m_name;
    int64_t m_size = 0;  // bytes
    std::string m_path;
    QByteArray m_data;
    bool m_loaded = false;
    uint64_t m_generation = 0;  // counts the files held; a read of an older one is dropped
    // The handlers on the upload last started: a new upload releases them, so that the one
    // before, if still under way, reports nothing. Declared before m_upload, so that the
    // request goes first and takes its handlers with it.
    std::vector<Binding> m_uploadReports;
    std::shared_ptr<HttpRequest> m_upload;
};

// What a gallery picker answers: a media item, which may be available at once or only
// delivered later, and the file it carries.
struct MediaAnswer {
    bool hasItem = false;
    bool availableAtOnce = false;
    std::shared_ptr<FileReference> file;  // null when the item carries no file
    std::string url;
    std::string path;
};

// The device's image gallery picker, where the platform has one: the one of the player
// `ctx`.
class GalleryPicker : public EventDispatcher, public std::enable_shared_from_this<GalleryPicker> {
public:
    explicit GalleryPicker(Context& ctx) : m_ctx(ctx.handle()) {}
    Context* context() const { return Context::of(m_ctx); }

    // Whether the player's platform offers an image gallery picker.
    static bool supported(const Context& ctx);
    // Opens it for one image; it answers later with "select" or "error" (or "cancel").
    // Throws PickerError when it cannot be opened.
    void browseForImage();

    void answered(const MediaAnswer& answer);
    void failed(int code, const std::string& text);
    void cancelled();

    std::string traceName() const override { return "(gallery picker)"; }

private:
    std::weak_ptr<Context*> m_ctx;
};

// The platform's pickers, handed to the player by whoever starts it (Context::picker):
// the window the desktop one, the driver and the tests one that they answer themselves.
class Picker {
public:
    virtual ~Picker() = default;

    virtual bool galleryAvailable() const = 0;
    // Both throw PickerError when the picker cannot be opened; otherwise they answer
    // later through the reference or the gallery picker (which they do not keep alive).
    virtual void browseFile(const std::shared_ptr<FileReference>& ref,
                            const FileFilter& filter) = 0;
    virtual void browseGallery(const std::shared_ptr<GalleryPicker>& gallery) = 0;
};

}  // namespace rt
