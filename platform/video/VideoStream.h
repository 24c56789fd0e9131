#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/core/Events.h"

namespace rt {

class VideoSurface;

namespace ev {
// A stream's status notice: `code` is a VideoStream::Status, `text` says more.
inline constexpr const char* videoStatus = "videoStatus";
}  // namespace ev

// Plays one local video file, progressively, with no media server. Time is in seconds
// from the file's start. Status notices are dispatched as ev::videoStatus; the length of
// the file arrives through `onMetaData` once the stream has read it, and is unknown (0)
// until then. After `close` the stream does nothing and reports nothing.
class VideoStream : public EventDispatcher {
public:
    enum Status {
        Started = 1,    // play has begun
        EndOfPlay = 2,  // play reached the end of the file
        Failed = 3,     // the file is missing or cannot be played; `text` says why
    };

    ~VideoStream() override = default;

    // Called with the file's length in seconds, from the stream's own metadata.
    std::function<void(double seconds)> onMetaData;

    // Where the pictures go; the stream draws nothing when none is attached.
    virtual void attach(std::shared_ptr<VideoSurface> surface) = 0;
    // Starts playing `file` (an absolute path) from its beginning.
    virtual void play(const std::string& file) = 0;
    // Pausing a paused stream and resuming a playing one change nothing.
    virtual void pause() = 0;
    virtual void resume() = 0;
    virtual void seek(double seconds) = 0;
    // 0..1; a new stream plays at full volume.
    virtual void setVolume(double volume) = 0;
    virtual double volume() const = 0;
    virtual double time() const = 0;
    virtual bool paused() const = 0;
    virtual void close() = 0;
    virtual bool closed() const = 0;

    std::string traceName() const override { return "(video stream)"; }

protected:
    void report(Status status, const std::string& text = {}) {
        Event e;
        e.type = ev::videoStatus;
        e.code = status;
        e.text = text;
        dispatch(e);
    }
};

// Makes the streams of a run: the window plays through Qt Multimedia, the driver and the
// tests on the virtual clock.
using VideoStreamFactory = std::function<std::shared_ptr<VideoStream>()>;

}  // namespace rt
