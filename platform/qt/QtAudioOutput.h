#pragma once

#include <QAudioFormat>
#include <QObject>
#include <memory>

class QAudioSink;
class QIODevice;
class QThread;
class QTimer;

namespace rt {

class Mixer;

// Writes `frames` interleaved stereo float frames as `format` wants them: its sample
// format (UInt8, Int16, Int32, Float; clipped to full scale) and channel count (one
// channel gets the average, more than two get silence beyond left and right).
void convertStereo(const float* stereo, int frames, const QAudioFormat& format, char* out);

// Plays the mixer through the default audio output. The sink pulls from a device whose
// reads mix the next frames; with no audio device this does nothing at all. The sink,
// its device and the decoding ahead run on a thread of their own, so that a slow frame
// of the lesson's thread does not keep the sink from its next pull.
class QtAudioOutput : public QObject {
    Q_OBJECT
public:
    explicit QtAudioOutput(Mixer& mixer, QObject* parent = nullptr);
    ~QtAudioOutput() override;

    const QAudioFormat& format() const { return m_format; }

    static constexpr int kBufferMs = 80;       // ms of sound queued ahead of the speaker
    static constexpr int kDecodeEveryMs = 20;  // the mixer's decoding ahead

private:
    QAudioFormat m_format;
    std::unique_ptr<QThread> m_thread;
    std::unique_ptr<QObject> m_context;  // lives on m_thread; what runs there runs on it
    // Made, used and let go on m_thread.
    std::unique_ptr<QIODevice> m_source;
    std::unique_ptr<QAudioSink> m_sink;
    std::unique_ptr<QTimer> m_decode;
};

}  // namespace rt
