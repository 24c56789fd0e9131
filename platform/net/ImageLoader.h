#pragma once

#include <QByteArray>
#include <QImage>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/net/Http.h"

namespace rt {

// The most pixels a picture's header may claim: 67,108,864, e.g. 8192 x 8192 or a
// 48-megapixel photo of 8000 x 6000. A picture that claims more is refused before any
// pixel is decoded, so that a small file cannot make the app take all its memory.
inline constexpr int64_t kMaxImagePixels = 8192LL * 8192LL;
// The longer side of a decoded picture: a larger one is decoded scaled down to it (a
// JPEG already while it is decoded), since nothing shows a picture larger on the screen.
inline constexpr int kMaxDecodedSide = 2048;
// QImageReader's own allocation limit, MB: a PNG is decoded at its full size before it is
// scaled, 4 bytes a pixel (8 for 16-bit colour), so at most 64 megapixels (32 at 16 bits).
inline constexpr int kMaxImageMegabytes = 256;

// What a picture is decoded to: a picture larger than `box` either way is decoded scaled
// down to it, keeping its aspect (fitted inside the box) or not (to the box's size); a
// smaller one keeps its size. An empty box: at most kMaxDecodedSide on the longer side.
class DecodePool;

struct DecodeFit {
    QSize box{};
    Qt::AspectRatioMode mode = Qt::KeepAspectRatio;
};

struct DecodedImage {
    std::shared_ptr<const QImage> image;  // null when the bytes were refused
    std::string error;
};

// Decodes PNG, JPEG (and the other formats Qt reads) from bytes, scaled down to `fit`
// (a JPEG already while it is decoded). Safe on any thread.
DecodedImage decodeImage(const QByteArray& bytes, DecodeFit fit = {});

// Loads a picture from a web address: "complete" (Event::data holds a
// std::shared_ptr<const QImage>) or "ioError" (Event::text: why; also for an HTTP
// error status, a refused connection or bytes that are not a picture). The bytes are
// fetched through the HTTP client of the player `ctx` (Context::net) and decoded on a
// worker thread of its decode pool (platform/net/DecodePool.h), which the loaders of a
// player share; the report comes on the main thread once the picture is ready.
class ImageLoader : public EventDispatcher {
public:
    explicit ImageLoader(Context& ctx) : m_ctx(ctx) {}

    // Starts a load; one under way is forgotten. Throws as HttpClient::start does, and
    // std::runtime_error when the player has no HTTP client.
    void load(const std::string& url);
    // The size the next loads decode to.
    void setFit(DecodeFit fit) { m_fit = fit; }
    // Where the next loads may be redirected to (HttpRequest::setRedirectScope): a picture
    // redirected anywhere else is not fetched and the load fails.
    void setRedirectScope(std::string folder) { m_redirectScope = std::move(folder); }
    const std::string& url() const { return m_url; }
    const std::shared_ptr<const QImage>& image() const { return m_image; }
    std::string traceName() const override { return "(image loader)"; }

private:
    void decoded(DecodedImage d);
    void failed(const std::string& text);

    Context& m_ctx;
    // The handlers on m_request; declared first, so that the request goes before them.
    std::vector<Binding> m_requestReports{};
    std::shared_ptr<HttpRequest> m_request{};
    std::shared_ptr<const QImage> m_image{};
    std::string m_url{};
    DecodeFit m_fit{};
    std::string m_redirectScope{};
    // The decode under way: its result is taken only while this is the one held.
    std::shared_ptr<int> m_decoding{};
};

}  // namespace rt
