/*
 * Stream time is computed on demand from a base position and the player clock. Starting a file
 * schedules a notice that reports the start, takes in the length and then schedules the end of
 * play; pausing, resuming and seeking move the base and cancel or reschedule that end. The
 * scheduled calls capture the stream itself, so its destructor has to cancel them.
 */
#include "platform/headless/VirtualVideoStream.h"

#include <algorithm>

#include "platform/video/MediaProbe.h"

namespace rt {

VirtualVideoStream::VirtualVideoStream(Context& ctx, double metadataDelayMs)
    : m_ctx(ctx), m_metadataDelayMs(metadataDelayMs) {}

VirtualVideoStream::~VirtualVideoStream() {
    cancelEnd();
    if (m_notice) m_ctx.scheduler().cancel(m_notice);
}

double VirtualVideoStream::time() const {
    // With a base of 2 s and a clock 1,500,000 us past m_baseUs, a running stream gives 3.5 s and
    // a paused one stays at 2 s.
    double t = m_base;
    if (m_running) t += static_cast<double>(m_ctx.nowUs() - m_baseUs) / 1e6;
    return m_knowsLength ? std::min(t, m_length) : t;
}

void VirtualVideoStream::play(const std::string& file) {
    if (m_closed) return;
    cancelEnd();
    m_file = file;
    m_base = 0;
    m_baseUs = m_ctx.nowUs();
    m_ended = false;
    m_knowsLength = false;
    MediaInfo info = probeMedia(file);
    // An unplayable file leaves the stream paused at once, but the failure is reported only when
    // the notice fires.
    m_running = info.playable;
    if (m_notice) m_ctx.scheduler().cancel(m_notice);
    m_notice = m_ctx.scheduler().at(m_ctx.nowUs() + static_cast<int64_t>(m_metadataDelayMs * 1000),
                                    [this, info] {
                                        m_notice = 0;
                                        if (m_closed) return;
                                        if (!info.playable) {
                                            report(Failed, m_file + ": " + info.error);
                                            return;
                                        }
                                        report(Started);
                                        // The Started handler may have closed the stream, and a
                                        // closed one must get no length and no end.
                                        if (m_closed) return;
                                        // From here on the stream's time is bounded by the length.
                                        double now = time();
                                        m_length = info.duration;
                                        m_knowsLength = true;
                                        // Time already runs while the metadata are awaited: 3 s
                                        // into a 2 s file, the base becomes 2 and the end falls
                                        // due at the current clock time.
                                        m_base = std::min(now, m_length);
                                        m_baseUs = m_ctx.nowUs();
                                        if (onMetaData) onMetaData(m_length);
                                        if (!m_closed) scheduleEnd();
                                    });
}

void VirtualVideoStream::pause() {
    if (m_closed || !m_running) return;
    // Read while m_running is still set, since time() leaves out the elapsed part once it is
    // false.
    m_base = time();
    m_running = false;
    cancelEnd();
}

void VirtualVideoStream::resume() {
    if (m_closed || m_running || m_file.empty() || m_ended) return;
    m_baseUs = m_ctx.nowUs();
    m_running = true;
    scheduleEnd();
}

void VirtualVideoStream::seek(double seconds) {
    // Once the end of play is reached, seek and resume do nothing until play is called again.
    if (m_closed || m_file.empty() || m_ended) return;
    m_base = std::max(0.0, seconds);
    if (m_knowsLength) m_base = std::min(m_base, m_length);
    m_baseUs = m_ctx.nowUs();
    // In a paused stream this only drops any old end; resume schedules the new one.
    scheduleEnd();
}

void VirtualVideoStream::setVolume(double volume) {
    if (m_closed) return;
    m_volume = std::clamp(volume, 0.0, 1.0);
}

void VirtualVideoStream::close() {
    if (m_closed) return;
    m_base = time();
    m_running = false;
    m_closed = true;
    cancelEnd();
    if (m_notice) m_ctx.scheduler().cancel(m_notice);
    m_notice = 0;
}

void VirtualVideoStream::scheduleEnd() {
    cancelEnd();
    if (!m_running || !m_knowsLength) return;
    double left = std::max(0.0, m_length - m_base);
    // Adding 0.5 makes the cast round to the nearest microsecond. From a base of 1 s in a 2.5 s
    // file, the end comes 1,500,000 us after m_baseUs.
    m_end = m_ctx.scheduler().at(m_baseUs + static_cast<int64_t>(left * 1e6 + 0.5), [this] {
        m_end = 0;
        if (m_closed) return;
        m_base = m_length;
        m_running = false;
        m_ended = true;
        report(EndOfPlay);
    });
}

void VirtualVideoStream::cancelEnd() {
    if (m_end) m_ctx.scheduler().cancel(m_end);
    m_end = 0;
}

}  // namespace rt
