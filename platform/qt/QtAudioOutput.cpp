/*
 * Feeds the mixer's sound to the audio device on demand. The constructor settles on a format,
 * starts a thread and builds the source, the decoding timer and the sink there. From then on the
 * sink pulls through the source, which renders stereo floats and converts them, while the timer
 * has the mixer decode ahead. The destructor takes all this apart on the same thread before ending
 * it. The mixer is held by reference, so it must outlive the output.
 */
#include "platform/qt/QtAudioOutput.h"

#include <QAudioDevice>
#include <QAudioSink>
#include <QIODevice>
#include <QMediaDevices>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/sound/Sound.h"

namespace rt {

// `out` needs room for frames * channels * bytes per sample; it moves on by one sample at a time.
void convertStereo(const float* stereo, int frames, const QAudioFormat& format, char* out) {
    const int channels = format.channelCount();
    const int bytes = format.bytesPerSample();
    for (int i = 0; i < frames; ++i) {
        const float l = stereo[2 * i], r = stereo[2 * i + 1];
        for (int c = 0; c < channels; ++c) {
            float v = channels == 1 ? (l + r) * 0.5f : c == 0 ? l : c == 1 ? r : 0.0f;
            // Clipping follows the averaging: for one channel, 1.4 and 0.2 give 0.8, where
            // clipping first would give 0.6.
            v = std::clamp(v, -1.0f, 1.0f);
            switch (format.sampleFormat()) {
                case QAudioFormat::UInt8: {
                    // Unsigned samples are centred on 128: -1 becomes 1, 0 becomes 128 and 1
                    // becomes 255.
                    auto s = static_cast<uint8_t>(std::lrint(v * 127.0f) + 128);
                    std::memcpy(out, &s, 1);
                    break;
                }
                case QAudioFormat::Int16: {
                    auto s = static_cast<int16_t>(std::lrint(v * 32767.0f));
                    std::memcpy(out, &s, 2);
                    break;
                }
                case QAudioFormat::Int32: {
                    // Computed in double because a float rounds 2147483647 up to 2147483648, which
                    // would overflow at full scale.
                    auto s = static_cast<int32_t>(std::llrint(double(v) * 2147483647.0));
                    std::memcpy(out, &s, 4);
                    break;
                }
                case QAudioFormat::Float:
                    std::memcpy(out, &v, 4);
                    break;
                default:
                    std::memset(out, 0, bytes);
                    break;
            }
            out += bytes;
        }
    }
}

namespace {

// What the sink reads from: every read mixes as many frames as asked for, so the
// sink never runs dry (a quiet mixer gives silence, not the end of the stream).
class MixerDevice : public QIODevice {
public:
    MixerDevice(Mixer& mixer, const QAudioFormat& format) : m_mixer(mixer), m_format(format) {}

    bool isSequential() const override { return true; }
    // Nothing is stored here, yet a full buffer is reported as waiting. The duration is in
    // microseconds: 80 ms of 44100 Hz stereo float is 3528 frames, or 28224 bytes.
    qint64 bytesAvailable() const override {
        return m_format.bytesForDuration(QtAudioOutput::kBufferMs * 1000) +
               QIODevice::bytesAvailable();
    }

protected:
    qint64 readData(char* data, qint64 maxlen) override {
        const int perFrame = m_format.bytesPerFrame();
        if (perFrame <= 0) return 0;
        // Only whole frames are delivered: 1003 bytes at 8 per frame give 125 frames, so 1000
        // bytes. The cap bounds the scratch buffer and keeps the count within an int.
        const int frames = static_cast<int>(std::min<qint64>(maxlen / perFrame, 1 << 16));
        if (frames <= 0) return 0;
        m_stereo.resize(static_cast<size_t>(frames) * 2);
        m_mixer.render(m_stereo.data(), frames, m_format.sampleRate());
        convertStereo(m_stereo.data(), frames, m_format, data);
        return static_cast<qint64>(frames) * perFrame;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    Mixer& m_mixer;
    QAudioFormat m_format;
    std::vector<float> m_stereo;
};

}  // namespace

QtAudioOutput::QtAudioOutput(Mixer& mixer, QObject* parent) : QObject(parent) {
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    // Returning early leaves m_thread null, which the destructor takes to mean that nothing was
    // started.
    if (device.isNull()) return;

    QAudioFormat f;
    f.setSampleRate(44100);
    f.setChannelCount(2);
    f.setSampleFormat(QAudioFormat::Float);
    if (!device.isFormatSupported(f)) {
        f.setSampleFormat(QAudioFormat::Int16);
        // The preferred format may differ in rate and channel count as well; rendering and
        // conversion both take these from the format.
        if (!device.isFormatSupported(f)) f = device.preferredFormat();
    }
    if (f.sampleRate() <= 0 || f.channelCount() <= 0 || f.sampleFormat() == QAudioFormat::Unknown)
        return;
    m_format = f;

    m_thread = std::make_unique<QThread>();
    m_thread->setObjectName("audio");
    m_thread->start(QThread::TimeCriticalPriority);
    m_context = std::make_unique<QObject>();
    m_context->moveToThread(m_thread.get());
    // The sink pulls on the thread it was made on: the mixer's reads and its decoding
    // ahead run there, one after the other.
    QMetaObject::invokeMethod(
        m_context.get(),
        [this, m = &mixer, device] {
            m_source = std::make_unique<MixerDevice>(*m, m_format);
            m_source->open(QIODevice::ReadOnly);
            m_decode = std::make_unique<QTimer>();
            QObject::connect(m_decode.get(), &QTimer::timeout, [m] { m->decodeAhead(); });
            m_decode->start(kDecodeEveryMs);
            m_sink = std::make_unique<QAudioSink>(device, m_format);
            m_sink->setBufferSize(m_format.bytesForDuration(kBufferMs * 1000));
            m_sink->start(m_source.get());
        },
        Qt::BlockingQueuedConnection);
}

QtAudioOutput::~QtAudioOutput() {
    if (!m_thread) return;
    QMetaObject::invokeMethod(
        m_context.get(),
        [this] {
            // The sink goes before the source it reads from.
            m_sink->stop();
            m_sink.reset();
            m_decode.reset();
            m_source.reset();
        },
        Qt::BlockingQueuedConnection);
    m_thread->quit();
    m_thread->wait();
    // Deleted only once its thread has ended, since no event can be running on it by then.
    m_context.reset();
}

}  // namespace rt
