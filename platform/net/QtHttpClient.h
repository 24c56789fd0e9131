#pragma once

#include <QList>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "platform/net/Http.h"

class QNetworkAccessManager;
class QNetworkReply;

namespace rt {

// The HTTP client over Qt Network: one QNetworkAccessManager, HTTPS only, certificate
// checks always on. Completions arrive through Qt's event loop on the main thread.
class QtHttpClient : public HttpClient {
public:
    struct Config {
        // A PEM file of CA certificates trusted besides the system's (trial builds, the
        // driver's --ca, the tests). Empty: the system's alone.
        std::string caFile;
        // ms without any byte moving either way before a transfer counts as an I/O failure.
        int transferTimeoutMs = 60000;
    };

    // Throws std::runtime_error when `caFile` is given and holds no certificate.
    explicit QtHttpClient(Config config);
    ~QtHttpClient() override;
    QtHttpClient(const QtHttpClient&) = delete;
    QtHttpClient& operator=(const QtHttpClient&) = delete;

    void start(const std::shared_ptr<HttpRequest>& request) override;
    int underWay() const override { return static_cast<int>(m_pending.size()); }

    int transferTimeoutMs() const override { return m_config.transferTimeoutMs; }
    void setTransferTimeoutMs(int ms) override { m_config.transferTimeoutMs = ms; }
    const Config& config() const { return m_config; }
    // Where the "http", "http_done" and "http_fail" events go.
    void setTrace(std::function<void(nlohmann::json)> trace) { m_trace = std::move(trace); }

private:
    struct Pending {
        std::weak_ptr<HttpRequest> request;
        int id = 0;
        int timeoutMs = 0;
        bool sslFailed = false;
        std::string sslErrors;
    };

    QNetworkAccessManager& manager();
    const QSslConfiguration& ssl();
    void finished(QNetworkReply* reply);
    void trace(nlohmann::json e) const {
        if (m_trace) m_trace(std::move(e));
    }

    Config m_config{};
    QList<QSslCertificate> m_extraCa{};
    std::optional<QSslConfiguration> m_ssl{};            // made on the first request
    std::unique_ptr<QNetworkAccessManager> m_manager{};  // made on the first request
    std::map<QNetworkReply*, Pending> m_pending;
    int m_nextId = 1;
    std::function<void(nlohmann::json)> m_trace;
};

}  // namespace rt
