/*
 * Turns a web address into a decoded picture in two stages. load() holds an HTTP request in
 * m_request; its completion drops the request, puts a ticket in m_decoding and hands the bytes to
 * the decode pool, whose answer comes back through decoded(). A load ends in a complete event from
 * decoded() or an ioError event from failed(). A new load() empties both members first, which is
 * how late answers to the old one are dropped.
 */
#include "platform/net/ImageLoader.h"

#include <QBuffer>
#include <QImageReader>
#include <algorithm>
#include <stdexcept>

#include "platform/net/DecodePool.h"

namespace rt {

DecodedImage decodeImage(const QByteArray& bytes, DecodeFit fit) {
    DecodedImage out;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAllocationLimit(kMaxImageMegabytes);
    // Taken from the header, before pixels are decoded. When the size cannot be told this way,
    // both checks on it below are passed over and the reader's allocation limit is what still
    // holds.
    QSize claimed = reader.size();
    if (claimed.isValid() &&
        static_cast<int64_t>(claimed.width()) * claimed.height() > kMaxImagePixels) {
        out.error = "picture too large: " + std::to_string(claimed.width()) + " x " +
                    std::to_string(claimed.height()) + " pixels (at most " +
                    std::to_string(kMaxImagePixels) + ")";
        return out;
    }
    const QSize box =
        fit.box.isValid() && !fit.box.isEmpty() ? fit.box : QSize(kMaxDecodedSide, kMaxDecodedSide);
    const Qt::AspectRatioMode mode = fit.box.isEmpty() ? Qt::KeepAspectRatio : fit.mode;
    // Scaling only ever shrinks. With no box given, 8000 x 6000 becomes 2048 x 1536, while 10000 x
    // 1 would come out as 2048 x 0 without the lower bound of one pixel.
    if (claimed.isValid() && (claimed.width() > box.width() || claimed.height() > box.height())) {
        QSize to = mode == Qt::KeepAspectRatio ? claimed.scaled(box, Qt::KeepAspectRatio) : box;
        reader.setScaledSize(to.expandedTo(QSize(1, 1)));  // a thin picture keeps a pixel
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
    m_requestReports.clear();
    m_url = url;
    m_image.reset();
    m_decoding.reset();
    HttpClient* client = m_ctx.net();
    if (!client) throw std::runtime_error("no HTTP client to load the picture with");
    // Declared before the request: a request that cannot start goes before its handlers.
    std::vector<Binding> reports;
    auto request = HttpRequest::get(url);
    request->setRedirectScope(m_redirectScope);
    // The handlers reach the loader only while it holds the request: once the loader is
    // gone, so is the request, and its reply changes nothing.
    reports.push_back(request->bind(m_ctx, ev::complete, "imageLoaded", [this](Event& e) {
        if (e.code >= 400) return failed("HTTP status " + std::to_string(e.code));
        // m_decoding is the ticket's only lasting owner, as the callback has just a weak pointer.
        // Resetting or replacing the member, or destroying the loader, makes held expire.
        auto ticket = std::make_shared<int>(0);
        m_decoding = ticket;
        std::weak_ptr<int> held = ticket;
        // The request is done with; the loader waits for the picture.
        m_request.reset();
        m_ctx.decodePool().decode(QByteArray::fromStdString(e.text), m_fit,
                                  [this, held](DecodedImage d) {
                                      // A loader that is gone or loads anew meanwhile takes
                                      // nothing.
                                      if (held.expired()) return;
                                      decoded(std::move(d));
                                  });
    }));
    reports.push_back(
        request->bind(m_ctx, ev::ioError, "imageIoError", [this](Event& e) { failed(e.text); }));
    reports.push_back(request->bind(m_ctx, ev::securityError, "imageSecurityError",
                                    [this](Event& e) { failed(e.text); }));
    // The members are filled only after start() returns, so a start that throws leaves the loader
    // holding no request.
    client->start(request);
    m_request = std::move(request);
    m_requestReports = std::move(reports);
}

void ImageLoader::decoded(DecodedImage d) {
    m_decoding.reset();
    if (!d.image) return failed(d.error);
    m_image = d.image;
    Event done;
    done.type = ev::complete;
    done.data = m_image;
    dispatch(done);
}

void ImageLoader::failed(const std::string& text) {
    m_request.reset();
    Event e;
    e.type = ev::ioError;
    e.text = text;
    dispatch(e);
}

}  // namespace rt
