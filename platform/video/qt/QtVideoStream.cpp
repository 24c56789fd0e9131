/*
 * Drives a QMediaPlayer and turns its signals into the stream's notices. play probes the file and
 * then starts the player; pictures go from the sink through frameArrived to the surface, while
 * length, end and errors come in through the lambdas connected in the constructor. The end of the
 * media and a seek onto the end both lead to finish, where m_ended keeps the second arrival from
 * reporting again. Callbacks that are still queued when the stream closes check m_closed and do
 * nothing.
 */
#include "platform/video/qt/QtVideoStream.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QTimer>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>
#include <QtGlobal>
#include <algorithm>

#include "platform/video/MediaProbe.h"
#include "platform/video/VideoSurface.h"

namespace rt {

void QtVideoStream::chooseBackend() {
    // A back end already named in the environment wins over this one.
    if (!qEnvironmentVariableIsSet("QT_MEDIA_BACKEND")) qputenv("QT_MEDIA_BACKEND", "ffmpeg");
}

namespace {
// Lets the constructor's initialiser list choose the back end before the player is created.
std::unique_ptr<QMediaPlayer> makePlayer() {
    QtVideoStream::chooseBackend();
    return std::make_unique<QMediaPlayer>();
}
}  // namespace

QtVideoStream::QtVideoStream() : m_player(makePlayer()), m_sink(std::make_unique<QVideoSink>()) {
    m_player->setVideoSink(m_sink.get());
    if (!QMediaDevices::audioOutputs().isEmpty()) {
        m_audio = std::make_unique<QAudioOutput>();
        m_audio->setVolume(static_cast<float>(m_volume));
        m_player->setAudioOutput(m_audio.get());
    }
    // The sink may hand over frames from a decoding thread: queue them to this one.
    QObject::connect(
        m_sink.get(), &QVideoSink::videoFrameChanged, &m_context,
        [this](const QVideoFrame& f) { frameArrived(f); }, Qt::QueuedConnection);
    // A length of 0 or less is not a known one, so m_length keeps its value; 12500 ms becomes 12.5
    // s.
    QObject::connect(m_player.get(), &QMediaPlayer::durationChanged, &m_context, [this](qint64 ms) {
        if (ms <= 0 || m_closed) return;
        m_length = static_cast<double>(ms) / 1000.0;
        if (onMetaData) onMetaData(m_length);
    });
    QObject::connect(m_player.get(), &QMediaPlayer::mediaStatusChanged, &m_context,
                     [this](QMediaPlayer::MediaStatus s) {
                         if (s == QMediaPlayer::EndOfMedia)
                             finish();
                         else if (s == QMediaPlayer::InvalidMedia && !m_closed)
                             report(Failed, "the file cannot be played");
                     });
    QObject::connect(m_player.get(), &QMediaPlayer::errorOccurred, &m_context,
                     [this](QMediaPlayer::Error, const QString& text) {
                         if (!m_closed) report(Failed, text.toStdString());
                     });
}

QtVideoStream::~QtVideoStream() {
    close();
    // The player holds plain pointers to the sink and the audio output, which are declared after
    // it and so destroyed before it. Detach them while they still exist.
    m_player->setVideoSink(nullptr);
    m_player->setAudioOutput(nullptr);
}

// Held weakly: the stream does not keep the surface alive, and once it is gone the pictures are
// dropped.
void QtVideoStream::attach(std::shared_ptr<VideoSurface> surface) {
    m_surface = surface;
}

void QtVideoStream::frameArrived(const QVideoFrame& frame) {
    if (m_closed || !frame.isValid()) return;
    auto surface = m_surface.lock();
    if (!surface) return;
    QImage img = frame.toImage();
    if (img.isNull()) return;
    // Counts only pictures that reach a surface.
    ++m_frames;
    surface->showFrame(std::make_shared<const QImage>(std::move(img)));
}

void QtVideoStream::play(const std::string& file) {
    if (m_closed) return;
    m_ended = false;
    // The player says nothing at all of some broken files: look at the file first.
    MediaInfo info = probeMedia(file);
    if (!info.playable) {
        // Reported from the event loop, as the player reports its own failures.
        QTimer::singleShot(0, &m_context, [this, text = file + ": " + info.error] {
            if (!m_closed) report(Failed, text);
        });
        return;
    }
    m_player->setSource(QUrl::fromLocalFile(QString::fromStdString(file)));
    m_player->play();
    // Runs from the event loop, after play has returned; an error the player has raised by then
    // suppresses the notice.
    QTimer::singleShot(0, &m_context, [this] {
        if (!m_closed && m_player->error() == QMediaPlayer::NoError) report(Started);
    });
}

void QtVideoStream::pause() {
    if (m_closed || m_ended) return;
    if (m_player->playbackState() == QMediaPlayer::PlayingState) m_player->pause();
}

void QtVideoStream::resume() {
    if (m_closed || m_ended) return;
    if (m_player->playbackState() == QMediaPlayer::PausedState) m_player->play();
}

void QtVideoStream::seek(double seconds) {
    if (m_closed || m_ended) return;
    seconds = std::max(0.0, seconds);
    // A seek onto the very end finishes play at once, which the player does not promise
    // to report by itself.
    if (m_length > 0 && seconds >= m_length) {
        m_player->setPosition(static_cast<qint64>(m_length * 1000));
        // With a length of 10, seek(12) lands at 10000 ms. A paused stream rests there with no
        // notice from here.
        if (m_player->playbackState() == QMediaPlayer::PlayingState)
            QTimer::singleShot(0, &m_context, [this] { finish(); });
        return;
    }
    m_player->setPosition(static_cast<qint64>(seconds * 1000));
}

void QtVideoStream::finish() {
    if (m_closed || m_ended) return;
    // Set before the report, so a handler that calls pause, resume or seek changes nothing; only a
    // new play clears it.
    m_ended = true;
    // At the end of the media the player has stopped by itself; a seek onto the end
    // leaves it playing there.
    if (m_player->playbackState() == QMediaPlayer::PlayingState) m_player->pause();
    report(EndOfPlay);
}

void QtVideoStream::setVolume(double volume) {
    if (m_closed) return;
    m_volume = std::clamp(volume, 0.0, 1.0);
    // With no audio device only the remembered value changes.
    if (m_audio) m_audio->setVolume(static_cast<float>(m_volume));
}

double QtVideoStream::time() const {
    if (m_ended) return m_length;
    double t = static_cast<double>(m_player->position()) / 1000.0;
    // Held to the length once that is known: position 10040 with a length of 10 reads as 10.
    return m_length > 0 ? std::min(t, m_length) : t;
}

bool QtVideoStream::paused() const {
    // A player that is stopped or has not started counts as paused too.
    return m_player->playbackState() != QMediaPlayer::PlayingState;
}

void QtVideoStream::close() {
    if (m_closed) return;
    m_closed = true;
    // Disconnected before the stop, so that the changes it causes reach none of the lambdas.
    QObject::disconnect(m_sink.get(), nullptr, &m_context, nullptr);
    QObject::disconnect(m_player.get(), nullptr, &m_context, nullptr);
    m_player->stop();
}

}  // namespace rt
