#include "platform/picker/ImageDecoder.h"

#include <QBuffer>
#include <QImageReader>
#include <stdexcept>

#include "platform/runtime/Runtime.h"

namespace rt {

namespace {
// The most pixels one picture may decode to: 4096 x 4096 (64 MiB at 4 bytes a pixel).
constexpr int64_t kMaxPixels = 4096LL * 4096LL;
constexpr int kMaxMegabytes = 64;  // QImageReader's own allocation limit, MB

struct Decoded {
    std::shared_ptr<const QImage> image;
    std::string error;
};

Decoded decodeLimited(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAllocationLimit(kMaxMegabytes);
    QSize size = reader.size();
    if (!reader.canRead() || !size.isValid())
        return {nullptr,
                "not a picture that can be read (" + reader.errorString().toStdString() + ")"};
    if (static_cast<int64_t>(size.width()) * size.height() > kMaxPixels)
        return {nullptr, "the picture is too large: " + std::to_string(size.width()) + " x " +
                             std::to_string(size.height()) + " pixels"};
    QImage img = reader.read();
    if (img.isNull()) return {nullptr, reader.errorString().toStdString()};
    return {std::make_shared<const QImage>(std::move(img)), {}};
}
}  // namespace

void ImageDecoder::decode(QByteArray bytes) {
    auto* r = Runtime::current();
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
    if (generation != m_generation) return;
    Decoded d = decodeLimited(m_bytes);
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
    auto keep = shared_from_this();
    dispatch(e);
}

}  // namespace rt
