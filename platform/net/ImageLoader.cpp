#include "platform/net/ImageLoader.h"

#include <QBuffer>
#include <QImageReader>
#include <algorithm>

namespace rt {

DecodedImage decodeImage(const QByteArray& bytes) {
    DecodedImage out;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAllocationLimit(kMaxImageMegabytes);
    QSize claimed = reader.size();
    if (claimed.isValid() &&
        static_cast<int64_t>(claimed.width()) * claimed.height() > kMaxImagePixels) {
        out.error = "picture too large: " + std::to_string(claimed.width()) + " x " +
                    std::to_string(claimed.height()) + " pixels (at most " +
                    std::to_string(kMaxImagePixels) + ")";
        return out;
    }
    if (claimed.isValid() && std::max(claimed.width(), claimed.height()) > kMaxDecodedSide) {
        QSize fit = claimed.scaled(kMaxDecodedSide, kMaxDecodedSide, Qt::KeepAspectRatio);
        reader.setScaledSize(fit.expandedTo(QSize(1, 1)));  // a thin picture keeps a pixel
    }
    QImage img;
    if (!reader.read(&img) || img.isNull()) {
        out.error = "not a picture that can be shown: " + reader.errorString().toStdString();
        return out;
    }
    out.image = std::make_shared<const QImage>(std::move(img));
    return out;
}

void ImageLoader::load(const std::string& url) {
    m_request.reset();
    m_url = url;
    m_image.reset();
    auto request = HttpRequest::get(url);
    // The handlers reach the loader only while it holds the request: once the loader is
    // gone, so is the request, and its reply changes nothing.
    request->bind(ev::complete, "imageLoaded", [this](Event& e) {
        if (e.code >= 400) return failed("HTTP status " + std::to_string(e.code));
        DecodedImage d = decodeImage(QByteArray::fromStdString(e.text));
        if (!d.image) return failed(d.error);
        m_image = d.image;
        m_request.reset();
        Event done;
        done.type = ev::complete;
        done.data = m_image;
        dispatch(done);
    });
    request->bind(ev::ioError, "imageIoError", [this](Event& e) { failed(e.text); });
    request->bind(ev::securityError, "imageSecurityError", [this](Event& e) { failed(e.text); });
    m_client.start(request);
    m_request = std::move(request);
}

void ImageLoader::failed(const std::string& text) {
    m_request.reset();
    Event e;
    e.type = ev::ioError;
    e.text = text;
    dispatch(e);
}

}  // namespace rt
