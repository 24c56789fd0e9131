#pragma once

// The project's HTTPS test server, started for a test and stopped at its end: its own CA
// and certificate (tools/testserver/make-certs.sh), its own data folder, a free port on
// 127.0.0.1. The server dies with the test process, whatever happens to the test.
#include <httplib.h>
#include <signal.h>
#include <sys/prctl.h>

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "app/MainMC.h"

struct TestServerOptions {
    std::string certDir;  // empty: make a CA and certificate of its own
    std::string dataDir;  // empty: a new, empty folder of its own
    std::string moderation = "approved";
};

class TestServer {
public:
    using Options = TestServerOptions;

    explicit TestServer(Options o = {}) : m_options(std::move(o)) {
        if (!m_tmp.isValid()) throw std::runtime_error("no temporary folder");
        std::string tmp = m_tmp.path().toStdString();
        if (m_options.certDir.empty()) {
            m_options.certDir = tmp + "/certs";
            makeCerts(m_options.certDir);
        }
        if (m_options.dataDir.empty()) m_options.dataDir = tmp + "/data";
        start();
    }
    ~TestServer() { stop(); }
    TestServer(const TestServer&) = delete;
    TestServer& operator=(const TestServer&) = delete;

    static void makeCerts(const std::string& dir) {
        int rc = QProcess::execute("bash", {LESSON_MAKE_CERTS, QString::fromStdString(dir)});
        if (rc != 0) throw std::runtime_error("make-certs.sh failed for " + dir);
    }

    void start() {
        if (m_process) return;
        m_process = std::make_unique<QProcess>();
        m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
        m_process->start(
            LESSON_TESTSERVER_EXE,
            {"--cert", q(certDir() + "/server.pem"), "--key", q(certDir() + "/server.key"),
             "--data", q(m_options.dataDir), "--moderation", q(m_options.moderation)});
        if (!m_process->waitForStarted(10000)) throw std::runtime_error("the server did not start");
        while (!m_process->canReadLine())
            if (!m_process->waitForReadyRead(10000))
                throw std::runtime_error("the server did not tell its port");
        m_port = std::stoi(m_process->readLine().trimmed().toStdString());
    }

    void stop() {
        if (!m_process) return;
        m_process->terminate();
        if (!m_process->waitForFinished(5000)) {
            m_process->kill();
            m_process->waitForFinished(5000);
        }
        m_process.reset();
        m_port = 0;
    }

    void restart() {
        stop();
        start();
    }
    // Starts again with a new, empty data folder of its own, on the same certificate.
    void restartEmpty() {
        stop();
        m_options.dataDir = m_tmp.path().toStdString() + "/data" + std::to_string(++m_emptied);
        start();
    }

    int port() const { return m_port; }
    std::string base() const { return "https://127.0.0.1:" + std::to_string(m_port); }
    std::string url(const std::string& path) const { return base() + path; }
    const std::string& certDir() const { return m_options.certDir; }
    std::string caFile() const { return m_options.certDir + "/ca.pem"; }
    const std::string& dataDir() const { return m_options.dataDir; }
    // The lesson's settings for a session that talks to this server and trusts its CA.
    lesson::Settings lessonSettings() const {
        lesson::Settings s;
        s.serverBase = base();
        s.caFile = caFile();
        return s;
    }

    // The control endpoint: how to answer the next request(s) to a path.
    void next(const nlohmann::json& order) { post("/__test/next", order.dump()); }
    void reset() { post("/__test/reset", "{}"); }
    void releaseStalls() { post("/__test/release", "{}"); }
    nlohmann::json store() { return nlohmann::json::parse(get("/__test/store")); }
    nlohmann::json requests() { return nlohmann::json::parse(get("/__test/requests")); }
    // How many requests each path received, counted as soon as their head came in.
    nlohmann::json counts() { return nlohmann::json::parse(get("/__test/counts")); }
    int count(const std::string& path) { return counts().value(path, 0); }

    // A client of the tests' own that trusts this server's CA (not the app's client).
    std::unique_ptr<httplib::SSLClient> client() const {
        auto c = std::make_unique<httplib::SSLClient>("127.0.0.1", m_port);
        c->set_ca_cert_path(caFile().c_str());
        c->enable_server_certificate_verification(true);
        c->set_read_timeout(10, 0);
        return c;
    }

private:
    static QString q(const std::string& s) { return QString::fromStdString(s); }

    std::string get(const std::string& path) {
        auto r = client()->Get(path.c_str());
        if (!r || r->status != 200) throw std::runtime_error("GET " + path + " failed");
        return r->body;
    }
    void post(const std::string& path, const std::string& body) {
        auto r = client()->Post(path.c_str(), body, "application/json");
        if (!r || r->status != 200)
            throw std::runtime_error("POST " + path + " failed: " + (r ? r->body : "no reply"));
    }

    Options m_options{};
    QTemporaryDir m_tmp{};
    std::unique_ptr<QProcess> m_process{};
    int m_port = 0;
    int m_emptied = 0;
};
