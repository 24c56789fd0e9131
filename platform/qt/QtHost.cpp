/*
 * Carries out the host's requests through Qt and stderr, with the clipboard beside them.
 */
#include "platform/qt/QtHost.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QUrl>
#include <cstdio>

namespace rt {

void QtHost::quit() {
    // exit() has no effect while no event loop is running, but the flag still records the request.
    m_quitRequested = true;
    // exit() ends nested loops (a dialog's) as well as the main one.
    QCoreApplication::exit(0);
}

void QtHost::openUrl(const std::string& url) {
    // Strict parsing rejects a malformed address instead of repairing it.
    QUrl u(QString::fromStdString(url), QUrl::StrictMode);
    const QString scheme = u.scheme().toLower();
    if (!u.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        log("openUrl: not a web address, not opened: " + url);
        return;
    }
    if (!QDesktopServices::openUrl(u)) log("openUrl: no browser could open " + url);
}

void QtHost::log(const std::string& line) {
    // Text and line end go out in one write, flushed at once.
    std::string out = line;
    out += '\n';
    std::fwrite(out.data(), 1, out.size(), stderr);
    std::fflush(stderr);
}

QString QtClipboard::text() const {
    auto* cb = QGuiApplication::clipboard();
    return cb ? cb->text() : QString();
}

void QtClipboard::setText(const QString& t) {
    if (auto* cb = QGuiApplication::clipboard()) cb->setText(t);
}

}  // namespace rt
