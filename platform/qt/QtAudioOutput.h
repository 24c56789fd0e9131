#pragma once

#include <QAudioFormat>
#include <QObject>
#include <memory>

class QAudioSink;
class QIODevice;

namespace rt {

class Mixer;

// Writes `frames` interleaved stereo float frames as `format` wants them: its sample
// format (UInt8, Int16, Int32, Float; clipped to full scale) and channel count (one
// channel gets the average, more than two get silence beyond left and right).
void convertStereo(const float* stereo, int frames, const QAudioFormat& format, char* out);

// Plays the mixer through the default audio output. The sink pulls from a device whose
// reads mix the next frames; with no audio device this does nothing at all.
class QtAudioOutput : public QObject {
    Q_OBJECT
public:
    explicit QtAudioOutput(Mixer& mixer, QObject* parent = nullptr);
    ~QtAudioOutput() override;

    bool active() const { return m_sink != nullptr; }
    const QAudioFormat& format() const { return m_format; }

    static constexpr int kBufferMs = 80;  // ms of sound queued ahead of the speaker

private:
    QAudioFormat m_format;
    std::unique_ptr<QIODevice> m_source;
    std::unique_ptr<QAudioSink> m_sink;
};

}  // namespace rt
