#pragma once

#include <string>

namespace rt {

// What a video file's own metadata say, read without decoding a picture.
struct MediaInfo {
    bool playable = false;  // it opened and holds a video stream
    double duration = 0;    // seconds
    std::string error;      // why it is not playable
};

MediaInfo probeMedia(const std::string& file);

}  // namespace rt
