// The upload of a picked file's bytes, reported on the file reference itself.
#include <stdexcept>

#include "platform/picker/Picker.h"

namespace rt {

void FileReference::upload(HttpClient& client, const std::string& url, const std::string& field,
                           const Form& variables) {
    if (m_path.empty()) throw std::runtime_error("no file has been picked");
    Context* ctx = context();
    if (!ctx) throw std::runtime_error("no event loop to upload on");
    // Uses the bytes already loaded or reads them now. It throws if the file's size has changed
    // since the pick, before any request exists.
    QByteArray bytes = bytesNow();
    auto request = HttpRequest::upload(
        url, {field, m_name, std::string(bytes.constData(), static_cast<size_t>(bytes.size()))},
        variables);
    // The handlers' bindings are stored in this object, so a strong pointer in them would keep it
    // alive through itself.
    std::weak_ptr<FileReference> self = weak_from_this();
    std::vector<Binding> reports;
    reports.push_back(request->bind(*ctx, ev::complete, "fileUploadReply", [self](Event& e) {
        if (auto ref = self.lock()) ref->uploadEnded(fileev::uploadData, e.text);
    }));
    for (const char* failure : {ev::ioError, ev::securityError})
        reports.push_back(request->bind(*ctx, failure, "fileUploadFailure", [self](Event& e) {
            if (auto ref = self.lock()) ref->uploadEnded(fileev::uploadError, e.text);
        }));
    // Replaces the request and handlers of an earlier upload, if there was one.
    m_upload = request;
    m_uploadReports = std::move(reports);
    try {
        client.start(request);
    } catch (...) {
        // The request goes first, and its handlers with it.
        m_upload = nullptr;
        request.reset();
        m_uploadReports.clear();
        throw;
    }
}

void FileReference::uploadEnded(const char* type, const std::string& text) {
    // A handler may drop the last outside reference, and this object must outlast the dispatch.
    // m_upload is emptied first, so a handler can start the next upload without losing it here.
    auto keep = shared_from_this();
    m_upload = nullptr;
    Event e;
    e.type = type;
    e.target = this;
    e.text = text;
    dispatch(e);
}

}  // namespace rt
