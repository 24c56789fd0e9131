/*
 * Sends HttpRequest objects through Qt Network and reports back on the requests themselves.
 * start() checks the address, builds a GET, a form post or a multipart upload, and files the Qt
 * reply in m_pending. finished() takes the entry out again, sorts the result into complete,
 * ioError or securityError, traces it, and dispatches to the request if it still exists. The id
 * given in start() ties the trace events of one transfer together. The helpers at the top keep
 * text fit for the JSON trace and for part headers.
 */
#include "platform/net/QtHttpClient.h"

#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslError>
#include <QUrl>
#include <stdexcept>

namespace rt {

namespace {

// Whether `s` is UTF-8 as the JSON writer accepts it (no overlong forms, no surrogates).
bool validUtf8(const std::string& s) {
    const size_t n = s.size();
    for (size_t i = 0; i < n;) {
        auto c = static_cast<unsigned char>(s[i]);
        size_t more = 0;
        unsigned char lo = 0x80, hi = 0xBF;  // the range of the byte after the first
        // C0 and C1 could only begin overlong forms, so two-byte sequences start at C2. Those two,
        // a stray continuation byte (80 to BF) and anything above F4 end in the return false
        // below.
        if (c >= 0xC2 && c <= 0xDF) {
            more = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            more = 2;
            // After E0 a second byte below A0 would encode a value that fits in two bytes; after
            // ED one above 9F would give a surrogate (D800 to DFFF).
            if (c == 0xE0) lo = 0xA0;
            if (c == 0xED) hi = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            more = 3;
            // After F0 a second byte below 90 would be overlong; after F4 one above 8F would pass
            // 10FFFF, the last code point.
            if (c == 0xF0) lo = 0x90;
            if (c == 0xF4) hi = 0x8F;
        } else if (c >= 0x80) {
            return false;
        }
        // The text ends inside a character: with only E2 82 left, n - i is 2 and more is 2. The
        // check also keeps s[i + k] within the text.
        if (n - i <= more) return false;
        for (size_t k = 1; k <= more; ++k) {
            auto b = static_cast<unsigned char>(s[i + k]);
            if (k == 1 ? (b < lo || b > hi) : (b & 0xC0) != 0x80) return false;
        }
        i += more + 1;
    }
    return true;
}

// A text for the trace, which must be UTF-8.
std::string traceText(const std::string& s) {
    return validUtf8(s) ? s : "(not UTF-8, " + std::to_string(s.size()) + " bytes)";
}

// Goes by what follows the last dot, in any case: "a.b.JPG" gives image/jpeg. A name without a
// dot, or with another ending, is sent as plain bytes.
std::string fileContentType(const std::string& name) {
    auto dot = name.rfind('.');
    std::string ext = dot == std::string::npos ? "" : name.substr(dot + 1);
    for (auto& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext == "png") return "image/png";
    if (ext == "jpg" || ext == "jpeg") return "image/jpeg";
    return "application/octet-stream";
}

// `safeFileName` is already header-safe; a part without it is a plain form variable.
QHttpPart formPart(const std::string& name, const std::string* safeFileName = nullptr) {
    QHttpPart part;
    std::string disposition = "form-data; name=\"" + headerSafeFileName(name) + "\"";
    // A pointer rather than a string tells "no file" from a file whose name is empty: the latter
    // still gets a filename and so still counts as a file part.
    if (safeFileName) disposition += "; filename=\"" + *safeFileName + "\"";
    part.setHeader(QNetworkRequest::ContentDispositionHeader,
                   QByteArray::fromStdString(disposition));
    return part;
}

// Whether the error only says what the server's status says (Qt maps 4xx and 5xx to errors
// of their own): the reply and its body are there. Errors of the connection itself
// (1 to 99, proxies 101 to 199) are failures even after a status line.
bool httpLevel(QNetworkReply::NetworkError e) {
    // ContentAccessDenied is 201 in Qt's numbering, so ContentNotFoundError (203) and
    // InternalServerError (401) pass, while RemoteHostClosedError (2) does not.
    return e >= QNetworkReply::ContentAccessDenied;
}

}  // namespace

QtHttpClient::QtHttpClient(Config config) : m_config(std::move(config)) {
    if (!m_config.caFile.empty()) {
        // FixedString takes the path literally, so wildcard characters in it match nothing else.
        // Reading the file here makes a bad one fail at construction rather than at the first
        // request.
        m_extraCa = QSslCertificate::fromPath(QString::fromStdString(m_config.caFile), QSsl::Pem,
                                              QSslCertificate::PatternSyntax::FixedString);
        if (m_extraCa.isEmpty())
            throw std::runtime_error("no CA certificate can be read from " + m_config.caFile);
    }
}

QtHttpClient::~QtHttpClient() {
    // Replies still under way end here without a report.
    for (auto& [reply, p] : m_pending) {
        // abort() emits finished at once. Still connected, that would run finished(), which erases
        // from m_pending while this loop walks it and dispatches to handlers during destruction.
        QObject::disconnect(reply, nullptr, nullptr, nullptr);
        reply->abort();
    }
    m_pending.clear();
    m_manager.reset();
}

const QSslConfiguration& QtHttpClient::ssl() {
    // Built once and kept: the extra certificates are settled in the constructor, so later
    // requests can share the result. They are added to the default ones, not put in their place.
    if (!m_ssl) {
        QSslConfiguration c = QSslConfiguration::defaultConfiguration();
        if (!m_extraCa.isEmpty()) c.addCaCertificates(m_extraCa);
        // Never lower the checks: the peer proves who it is with a certificate that leads
        // to a trusted CA and names the host. No TLS error is ever ignored.
        c.setPeerVerifyMode(QSslSocket::VerifyPeer);
        m_ssl = c;
    }
    return *m_ssl;
}

QNetworkAccessManager& QtHttpClient::manager() {
    if (!m_manager) m_manager = std::make_unique<QNetworkAccessManager>();
    return *m_manager;
}

void QtHttpClient::start(const std::shared_ptr<HttpRequest>& request) {
    if (!request) throw std::runtime_error("no request");
    // Every check that refuses a request comes before an id is taken, a reply is created or
    // markStarted() is called, so a refused request leaves no entry in m_pending and no trace.
    if (request->state() != HttpRequest::State::New)
        throw std::runtime_error("the request was started before");
    QUrl url(QString::fromStdString(request->url()), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        throw std::runtime_error("not a valid address: " + request->url());
    if (url.scheme() != "https")
        throw std::runtime_error("only https addresses are allowed: " + request->url());

    QNetworkRequest qreq(url);
    qreq.setSslConfiguration(ssl());
    qreq.setTransferTimeout(m_config.transferTimeoutMs);

    int id = m_nextId++;
    nlohmann::json e = {{"ev", "http"},
                        {"id", id},
                        {"method", request->methodName()},
                        {"url", traceText(request->url())}};
    QNetworkReply* reply = nullptr;
    if (request->method() == HttpRequest::Method::Get) {
        reply = manager().get(qreq);
    } else if (request->isForm()) {
        std::string body = request->body();
        qreq.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
        e["type"] = request->contentType();
        e["body"] = body;
        reply = manager().post(qreq, QByteArray::fromStdString(body));
    } else {
        // What remains is an upload, which must carry a file, as it is dereferenced below. The
        // variables go in first and the file part last.
        auto* multi = new QHttpMultiPart(QHttpMultiPart::FormDataType);
        nlohmann::json fields = nlohmann::json::object();
        for (auto& [name, value] : request->fields()) {
            QHttpPart part = formPart(name);
            part.setBody(QByteArray::fromStdString(value));
            multi->append(part);
            fields[traceText(name)] = traceText(value);
        }
        const auto& file = *request->file();
        std::string safeName = headerSafeFileName(file.fileName);
        QHttpPart part = formPart(file.field, &safeName);
        part.setHeader(QNetworkRequest::ContentTypeHeader,
                       QByteArray::fromStdString(fileContentType(safeName)));
        part.setBody(QByteArray::fromStdString(file.bytes));
        multi->append(part);
        e["type"] = request->contentType();
        e["fields"] = fields;
        e["field"] = traceText(file.field);
        e["file"] = traceText(safeName);
        e["size"] = file.bytes.size();
        reply = manager().post(qreq, multi);
        // Qt reads the multipart body while it sends, so the body must live as long as the reply;
        // as its child it is deleted together with it.
        multi->setParent(reply);
    }
    request->markStarted(id);
    // Only a weak reference to the request is kept, so the client does not prolong its life. The
    // time-out is copied because setTransferTimeoutMs() may change the setting before this
    // transfer reports its own.
    m_pending[reply] = Pending{request, id, m_config.transferTimeoutMs, false, {}};
    trace(std::move(e));

    // Only collects the reasons, joined by "; ", for finished() to report. Since ignoreSslErrors()
    // is not called, Qt then fails the handshake by itself.
    QObject::connect(reply, &QNetworkReply::sslErrors, reply,
                     [this, reply](const QList<QSslError>& errors) {
                         auto it = m_pending.find(reply);
                         if (it == m_pending.end()) return;
                         it->second.sslFailed = true;
                         for (auto& err : errors) {
                             if (!it->second.sslErrors.empty()) it->second.sslErrors += "; ";
                             it->second.sslErrors += err.errorString().toStdString();
                         }
                     });
    QObject::connect(reply, &QNetworkReply::finished, reply, [this, reply] { finished(reply); });
}

void QtHttpClient::finished(QNetworkReply* reply) {
    // The reply is still emitting its signal here, so it must not be deleted directly.
    reply->deleteLater();
    auto it = m_pending.find(reply);
    if (it == m_pending.end()) return;
    // Copied and erased before any handler runs: underWay() no longer counts this transfer, and a
    // handler may start another one, which changes the map.
    Pending p = it->second;
    m_pending.erase(it);

    QVariant statusAttr = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    int status = statusAttr.isValid() ? statusAttr.toInt() : 0;
    std::string body = reply->isOpen() ? reply->readAll().toStdString() : std::string();
    QNetworkReply::NetworkError err = reply->error();

    const char* outcome = ev::complete;
    std::string text;
    // TLS trouble is looked at first, so that it is reported as a security error whatever else the
    // reply says. A redirect to a less secure address counts as such too.
    if (p.sslFailed || err == QNetworkReply::SslHandshakeFailedError ||
        err == QNetworkReply::InsecureRedirectError) {
        outcome = ev::securityError;
        text = p.sslErrors.empty() ? reply->errorString().toStdString()
                                   : "SSL handshake failed: " + p.sslErrors;
    } else if (err == QNetworkReply::NoError || (status != 0 && httpLevel(err))) {
        outcome = ev::complete;
    } else if (err == QNetworkReply::OperationCanceledError) {
        // Nothing here aborts a reply but the transfer time-out.
        outcome = ev::ioError;
        text = "transfer timed out: nothing received for " + std::to_string(p.timeoutMs) + " ms";
    } else {
        outcome = ev::ioError;
        text = reply->errorString().toStdString();
    }

    // This compares pointers, not text, which holds because outcome is only ever set from the ev
    // constants.
    if (outcome == ev::complete) {
        nlohmann::json done = {{"ev", "http_done"}, {"id", p.id}, {"status", status}};
        // The JSON writer throws on text that is not UTF-8, so the trace gets just the size of a
        // binary body such as a picture.
        if (validUtf8(body))
            done["body"] = body;
        else
            done["bytes"] = body.size();
        trace(std::move(done));
    } else {
        nlohmann::json fail = {{"ev", "http_fail"},
                               {"id", p.id},
                               {"kind", outcome == ev::ioError ? "io" : "security"},
                               {"text", text}};
        if (status) fail["status"] = status;
        trace(std::move(fail));
    }

    // Held while its handlers run, so that a handler may drop the last reference.
    std::shared_ptr<HttpRequest> request = p.request.lock();
    if (!request) return;
    request->markEnded(status);
    // The status goes out ahead of the outcome, and only if the server sent one: a refused
    // connection has status 0 and reports the failure alone.
    if (status) {
        Event e;
        e.type = ev::httpStatus;
        e.code = status;
        request->dispatch(e);
        // A status handler that let go of the request wants nothing more from it.
        if (request.use_count() == 1) return;
    }
    Event e;
    e.type = outcome;
    e.code = status;
    e.text = outcome == ev::complete ? body : text;
    request->dispatch(e);
}

}  // namespace rt
