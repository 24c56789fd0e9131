#include "platform/net/DecodePool.h"

#include <QCoreApplication>
#include <QObject>
#include <QThreadPool>

namespace rt::decodepool {

namespace {
int s_pending = 0;

// Two workers: enough to keep up with four covers arriving at once, and the machine's
// other cores stay free for the window and the sound.
constexpr int kWorkers = 2;

struct Pool {
    QObject home;  // lives on the main thread: the results are queued to it
    QThreadPool workers;
    Pool() { workers.setMaxThreadCount(kWorkers); }
    ~Pool() { workers.waitForDone(); }
};

Pool& pool() {
    static Pool p;
    return p;
}
}  // namespace

void decode(QByteArray bytes, DecodeFit fit, Done done) {
    if (!QCoreApplication::instance()) {
        done(decodeImage(bytes, fit));
        return;
    }
    Pool& p = pool();
    ++s_pending;
    QObject* home = &p.home;
    p.workers.start([home, bytes = std::move(bytes), fit, done = std::move(done)]() mutable {
        DecodedImage d = decodeImage(bytes, fit);
        bytes.clear();
        QMetaObject::invokeMethod(
            home,
            [done = std::move(done), d = std::move(d)]() mutable {
                --s_pending;
                done(std::move(d));
            },
            Qt::QueuedConnection);
    });
}

int pending() {
    return s_pending;
}

}  // namespace rt::decodepool
