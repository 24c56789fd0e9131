#pragma once

#include <QByteArray>
#include <QImage>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/net/Http.h"

namespace rt {

// The most pixels one picture may decode to: 16,777,216 (64 MiB at 4 bytes a pixel),
// e.g. 4096 x 4096, or a 16-megapixel photo of 4608 x 3456. A picture whose header
// claims more is refused before any pixel is decoded, so that a small file cannot
// make the app take all its memory.
inline constexpr int64_t kMaxImagePixels = 4096LL * 4096LL;
inline constexpr int kMaxImageMegabytes = 64;  // QImageReader's own allocation limit, MB

struct DecodedImage {
    std::shared_ptr<const QImage> image;  // null when the bytes were refused
    std::string error;
};

// Decodes PNG, JPEG (and the other formats Qt reads) from bytes.
DecodedImage decodeImage(const QByteArray& bytes);

// Loads a picture from a web address: "complete" (Event::data holds a
// std::shared_ptr<const QImage>) or "ioError" (Event::text: why; also for an HTTP
// error status, a refused connection or bytes that are not a picture).
class ImageLoader : public EventDispatcher {
public:
    explicit ImageLoader(HttpClient& client) : m_client(client) {}

    // Starts a load; one under way is forgotten. Throws as HttpClient::start does.
    void load(const std::string& url);
    const std::string& url() const { return m_url; }
    const std::shared_ptr<const QImage>& image() const { return m_image; }
    std::string traceName() const override { return "(image loader)"; }

private:
    void failed(const std::string& text);

    HttpClient& m_client;
    std::shared_ptr<HttpRequest> m_request{};
    std::shared_ptr<const QImage> m_image{};
    std::string m_url{};
};

}  // namespace rt
