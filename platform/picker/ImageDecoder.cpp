/*
 * decode() stores the bytes and queues finish() on the event loop, which decodes them there and
 * dispatches complete or ioError.
 */
#include "platform/picker/ImageDecoder.h"

#include <stdexcept>

#include "platform/net/ImageLoader.h"

namespace rt {

void ImageDecoder::decode(QByteArray bytes) {
    Context* r = Context::of(m_ctx);
    if (!r) throw std::runtime_error("no event loop to decode on");
    if (bytes.isEmpty()) throw std::runtime_error("there are no bytes to decode");
    m_bytes = std::move(bytes);
    m_image.reset();
    uint64_t generation = ++m_generation;
    std::weak_ptr<ImageDecoder> self = weak_from_this();
    r->delay(0, [self, generation] {
        if (auto d = self.lock()) d->finish(generation);
    });
}

void ImageDecoder::finish(uint64_t generation) {
    // Two quick decode() calls queue two turns with generations 1 and 2; the first no longer
    // matches and leaves the newer bytes alone.
    if (generation != m_generation) return;
    DecodedImage d = decodeImage(m_bytes);
    m_bytes.clear();
    Event e;
    e.target = this;
    if (d.image) {
        m_image = d.image;
        e.type = decoderev::complete;
        e.data = d.image;
    } else {
        e.type = decoderev::ioError;
        e.text = d.error;
    }
    // Keeps the decoder alive should a handler release it.
    auto keep = shared_from_this();
    dispatch(e);
}

}  // namespace rt
