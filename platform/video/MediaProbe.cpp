/*
 * Opens a media file with libavformat and tells whether it holds a video stream and how long it
 * lasts, or why it cannot be played.
 */
#include "platform/video/MediaProbe.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
#include <libavutil/log.h>
}

namespace rt {

MediaInfo probeMedia(const std::string& file) {
    MediaInfo info;
    // A file that is not media makes libavformat talk on stderr; the caller reports it.
    av_log_set_level(AV_LOG_QUIET);
    AVFormatContext* ctx = nullptr;
    // A failed open leaves no context behind, so this return has nothing to close.
    if (int rc = avformat_open_input(&ctx, file.c_str(), nullptr, nullptr); rc < 0) {
        char buf[AV_ERROR_MAX_STRING_SIZE] = {};
        av_strerror(rc, buf, sizeof buf);
        info.error = buf;
        return info;
    }
    if (avformat_find_stream_info(ctx, nullptr) < 0) {
        info.error = "no stream information";
    } else if (av_find_best_stream(ctx, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0) < 0) {
        info.error = "no video stream";
    } else {
        info.playable = true;
        // The length comes in units of AV_TIME_BASE, a million to the second: 2500000 gives 2.5.
        // An unknown length stays 0 and the file is still playable.
        if (ctx->duration != AV_NOPTS_VALUE && ctx->duration > 0)
            info.duration = static_cast<double>(ctx->duration) / AV_TIME_BASE;
    }
    avformat_close_input(&ctx);
    return info;
}

}  // namespace rt
