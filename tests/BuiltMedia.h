#pragma once

#include <QCoreApplication>
#include <QDir>
#include <string>

#include "platform/sound/Sound.h"
#include "platform/video/MediaProbe.h"

// The media the build made beside the executables. Their lengths follow what they hold
// (a narration its words, the video its story), so tests read them from the files.

inline std::string builtFile(const char* name) {
    return QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(name).toStdString();
}

// Seconds of a library sound, by its symbol.
inline double builtSoundSeconds(const std::string& symbol) {
    rt::SoundLibrary sounds(builtFile("assets/sounds"));
    return static_cast<double>(sounds.durationUs(symbol)) / 1e6;
}

inline std::string builtVideoFile() {
    return builtFile("DivoDidivoZadAR4.mp4");
}

// Seconds of the example video, by its own metadata.
inline double builtVideoSeconds() {
    static const double seconds = rt::probeMedia(builtVideoFile()).duration;  // read once
    return seconds;
}

// The tests' clip: the video's last second, encoded as the video is.
inline std::string builtTestClipFile() {
    return builtFile("test-clip.mp4");
}
