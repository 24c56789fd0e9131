#pragma once

#include <QByteArray>
#include <QImage>
#include <memory>
#include <string>

#include "platform/core/Events.h"

namespace rt {

// What an image decoder reports.
namespace decoderev {
inline constexpr const char* complete = "complete";  // Event::data: std::shared_ptr<const QImage>
inline constexpr const char* ioError = "ioError";    // Event::text: why
}  // namespace decoderev

// Turns a file's bytes into a picture on a later turn of the event loop, so that the code
// that hands them over goes on first. A picture whose header claims more pixels than the
// network's image loader allows (8192 x 8192) is refused before any pixel is decoded, and
// a large one is decoded scaled down (decodeImage, platform/net/ImageLoader.h).
// It runs on the event loop of the player `ctx`.
class ImageDecoder : public EventDispatcher, public std::enable_shared_from_this<ImageDecoder> {
public:
    explicit ImageDecoder(Context& ctx) : m_ctx(ctx.handle()) {}
    // Throws std::runtime_error when decoding cannot start (no bytes, no event loop).
    void decode(QByteArray bytes);
    const std::shared_ptr<const QImage>& image() const { return m_image; }
    std::string traceName() const override { return "(image decoder)"; }

private:
    void finish(uint64_t generation);

    std::weak_ptr<Context*> m_ctx;
    QByteArray m_bytes;
    std::shared_ptr<const QImage> m_image;
    uint64_t m_generation = 0;  // a second decode forgets the first
};

}  // namespace rt
