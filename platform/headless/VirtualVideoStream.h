#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/time/Scheduler.h"
#include "platform/video/VideoStream.h"

namespace rt {

// A stream whose time follows the player's clock, so that the driver and the tests run
// exactly: it decodes no picture and makes no sound, but reads the file's length from the
// file's own metadata and reports the end of play when its time reaches that length.
// Its notices (the metadata, start, end, failure) come from calls scheduled on the
// player, never from inside the call that caused them.
class VirtualVideoStream : public VideoStream {
public:
    // `metadataDelayMs`: how long after `play` the length arrives (ms).
    explicit VirtualVideoStream(Context& ctx, double metadataDelayMs = 0);
    ~VirtualVideoStream() override;

    void attach(std::shared_ptr<VideoSurface> surface) override { m_surface = std::move(surface); }
    void play(const std::string& file) override;
    void pause() override;
    void resume() override;
    void seek(double seconds) override;
    void setVolume(double volume) override;
    double volume() const override { return m_volume; }
    double time() const override;
    bool paused() const override { return !m_running; }
    void close() override;
    bool closed() const override { return m_closed; }

    const std::string& file() const { return m_file; }

private:
    void scheduleEnd();
    void cancelEnd();

    Context& m_ctx;
    double m_metadataDelayMs;
    std::shared_ptr<VideoSurface> m_surface;
    std::string m_file;
    double m_length = 0;  // s, the file's length once its metadata have been read
    bool m_knowsLength = false;
    double m_base = 0;     // s, the stream time at m_baseUs
    int64_t m_baseUs = 0;  // us on the player's clock
    bool m_running = false;
    bool m_ended = false;
    bool m_closed = false;
    double m_volume = 1;
    Scheduler::Id m_end = 0;
    Scheduler::Id m_notice = 0;
};

}  // namespace rt
