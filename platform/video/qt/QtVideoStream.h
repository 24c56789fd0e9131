#pragma once

#include <QObject>
#include <memory>
#include <string>

#include "platform/video/VideoStream.h"

class QAudioOutput;
class QMediaPlayer;
class QVideoFrame;
class QVideoSink;

namespace rt {

// Plays a local file through Qt Multimedia: a QMediaPlayer decodes it (with the ffmpeg
// back end), its pictures reach the attached surface through a QVideoSink, and its sound
// goes to the machine's default audio device. A machine with no audio device plays the
// picture only: a player given an audio output without a device never reaches its end.
// Everything happens on the thread that made the stream (the app's one thread).
class QtVideoStream : public VideoStream {
public:
    QtVideoStream();
    ~QtVideoStream() override;

    // Picks Qt Multimedia's ffmpeg back end (Qt 6.4 on Linux would pick GStreamer, which
    // without its extra plugins decodes no H.264). It counts only before the process first
    // uses Qt Multimedia: call it at start; every stream calls it too.
    static void chooseBackend();

    void attach(std::shared_ptr<VideoSurface> surface) override;
    void play(const std::string& file) override;
    void pause() override;
    void resume() override;
    void seek(double seconds) override;
    void setVolume(double volume) override;
    double volume() const override { return m_volume; }
    double time() const override;
    bool paused() const override;
    void close() override;
    bool closed() const override { return m_closed; }

    int framesShown() const { return m_frames; }

private:
    void frameArrived(const QVideoFrame& frame);
    void finish();

    QObject m_context;  // the receiver of the player's signals; disconnected by close()
    std::unique_ptr<QMediaPlayer> m_player;
    std::unique_ptr<QVideoSink> m_sink;
    std::unique_ptr<QAudioOutput> m_audio;
    std::weak_ptr<VideoSurface> m_surface;
    double m_volume = 1;
    double m_length = 0;  // s, from the player's metadata
    bool m_ended = false;
    bool m_closed = false;
    int m_frames = 0;
};

}  // namespace rt
