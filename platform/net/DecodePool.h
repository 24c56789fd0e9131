#pragma once

#include <QByteArray>
#include <QObject>
#include <QSize>
#include <QThreadPool>
#include <functional>

#include "platform/net/ImageLoader.h"

namespace rt {

// Decodes pictures on worker threads, so that a flood of them does not hold up the main
// thread. A worker sees only the bytes and the QImage it makes; the result is handed back
// on the main thread's event loop, in a later turn of it. Without an event loop (no
// QCoreApplication) the picture is decoded and handed back at once. A player keeps one
// (Context::decodePool) for all its loaders; results not handed back when it goes are
// dropped.
class DecodePool {
public:
    using Done = std::function<void(DecodedImage)>;

    DecodePool();
    ~DecodePool();
    DecodePool(const DecodePool&) = delete;
    DecodePool& operator=(const DecodePool&) = delete;

    // Decodes `bytes` as decodeImage(bytes, fit) does and calls `done` with the result on
    // the main thread. Called on the main thread.
    void decode(QByteArray bytes, DecodeFit fit, Done done);

    // Decodes handed to the workers whose result has not been handed back yet.
    int pending() const { return m_pending; }

private:
    QObject m_home;  // lives on the main thread: the results are queued to it
    QThreadPool m_workers;
    int m_pending = 0;
};

}  // namespace rt
