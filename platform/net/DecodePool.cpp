#include "platform/net/DecodePool.h"

#include <QCoreApplication>
#include <QPointer>

namespace rt {

namespace {
// Two workers: enough to keep up with four covers arriving at once, and the machine's
// other cores stay free for the window and the sound.
constexpr int kWorkers = 2;
}  // namespace

DecodePool::DecodePool() {
    m_workers.setMaxThreadCount(kWorkers);
}

DecodePool::~DecodePool() {
    // The results still queued to m_home are dropped with it.
    m_workers.waitForDone();
}

void DecodePool::decode(QByteArray bytes, DecodeFit fit, Done done) {
    if (!QCoreApplication::instance()) {
        done(decodeImage(bytes, fit));
        return;
    }
    ++m_pending;
    QObject* home = &m_home;
    int* pending = &m_pending;
    m_workers.start(
        [home, pending, bytes = std::move(bytes), fit, done = std::move(done)]() mutable {
            DecodedImage d = decodeImage(bytes, fit);
            bytes.clear();
            QMetaObject::invokeMethod(
                home,
                [pending, done = std::move(done), d = std::move(d)]() mutable {
                    --*pending;
                    done(std::move(d));
                },
                Qt::QueuedConnection);
        });
}

}  // namespace rt
