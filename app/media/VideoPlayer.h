#pragma once

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Events.h"
#include "platform/display/DisplayObject.h"
#include "platform/display/Widgets.h"
#include "platform/video/VideoStream.h"
#include "platform/video/VideoSurface.h"

namespace lesson {

class MainMC;

// One timed line of the video's subtitles; both ends belong to the cue.
struct SubtitleCue {
    double start;  // s
    double end;    // s
    std::string text;
};

// The video screen's player: the example video over the whole stage, with the overlay of
// controls and subtitles drawn above it, double-tap skips, seeking and the volume drag.
// Its fields keep the lesson's names; its handlers are bound under the names of its
// operations. Made once by the root (`root.part<VideoPlayer>()`) and kept for the run.
class VideoPlayer {
public:
    explicit VideoPlayer(MainMC& root);
    ~VideoPlayer();
    VideoPlayer(const VideoPlayer&) = delete;
    VideoPlayer& operator=(const VideoPlayer&) = delete;
    VideoPlayer(VideoPlayer&&) = delete;
    VideoPlayer& operator=(VideoPlayer&&) = delete;

    // The video file, relative to the app's own folder.
    static constexpr const char* kVideoPath = "./DivoDidivoZadAR4.mp4";
    // Shown in the subtitle line when the file is missing or cannot be played.
    static constexpr const char* kFailedMessage =
        "Video tidak dapat diputar. Kita lanjut ke halaman berikutnya.";
    // How long that message stands before the screen moves on as at the end of play.
    static constexpr int kFailedHoldMs = 3000;
    static constexpr int kEndDelayMs = 200;           // from the end of play to "contoh6"
    static constexpr int kDoubleTapMs = 300;          // two taps closer than this skip
    static constexpr double kTickSeconds = 1.0 / 30;  // idle time added by each tick
    static constexpr double kFadeAfter = 3;           // s of idle time before the fade
    static constexpr double kFadeStep = 0.05;         // opacity taken off per tick
    static constexpr int kBarH = 100;                 // px, the overlay's bar

    std::string videoPath;
    double skipTime = 10;  // s
    std::shared_ptr<rt::VideoSurface> vid;
    std::shared_ptr<rt::VideoStream> ns;
    double duration = 0;  // s; 0 until the stream's metadata arrive
    std::shared_ptr<rt::Sprite> controls;
    std::shared_ptr<rt::Sprite> progressBar;
    std::shared_ptr<rt::Shape> progressFill;
    std::shared_ptr<rt::Sprite> volumeBar;
    std::shared_ptr<rt::Shape> volumeFill;
    std::shared_ptr<rt::TextField> subtitleTF;
    std::shared_ptr<rt::Sprite> btnPlay;
    std::shared_ptr<rt::Sprite> btnPause;
    int32_t lastTapTime = 0;  // ms on the app's clock
    double idleTime = 0;      // s, counted by ticks
    // The stage's settings from before the player switched it; unset until first saved.
    std::optional<std::string> originalScaleMode;
    std::optional<std::string> originalAlign;
    std::vector<SubtitleCue> subtitles;

    // The video screen's frame script after it has stopped the playhead.
    void enterScreen();
    void init();
    void onVideoStatus(rt::Event& e);
    void cleanupVideo();
    void createUI();
    std::shared_ptr<rt::Sprite> createIconButton(uint32_t colour, const std::string& glyph);
    void animateClick(const std::shared_ptr<rt::DisplayObject>& button);
    void update(rt::Event& e);
    void showControls(rt::Event& e);
    void layoutUI();
    void seekVideo(rt::Event& e);
    void startDragSeek(rt::Event& e);
    void stopDragSeek(rt::Event& e);
    void startVolumeDrag(rt::Event& e);
    void dragVolume(rt::Event& e);
    void stopVolumeDrag(rt::Event& e);
    void handleDoubleTap(rt::Event& e);
    void updateSubtitle();

    // A stream that plays: made, not closed, not failed.
    bool live() const { return ns && !ns->closed() && !m_failed; }
    bool failed() const { return m_failed; }
    nlohmann::json state() const;

private:
    rt::Stage& stage();
    void saveAndSwitchStage();
    void setStage(const std::string& scaleMode, const std::string& align);
    void endOfPlay();
    void seekTo(double seconds);
    std::string resolvedPath() const;
    void trace(const char* op, nlohmann::json value);

    MainMC& m_root;
    bool m_failed = false;

    // The player's handlers, by the object they are bound on; they go with the player.
    rt::Binding m_init;          // the root: "init"
    rt::Binding m_update;        // the root's tick: "update"
    rt::Binding m_videoStatus;   // the stream: "onVideoStatus"
    rt::Binding m_doubleTap;     // the stage: "handleDoubleTap"
    rt::Binding m_moveShows;     // the stage, moves: "showControls"
    rt::Binding m_tapShows;      // the stage, taps: "showControls"
    rt::Binding m_dragSeek;      // the stage, moves: "seekVideo"
    rt::Binding m_stopDragSeek;  // the stage: "stopDragSeek"
    rt::Binding m_dragVolume;    // the stage, moves: "dragVolume"
    rt::Binding m_stopVolume;    // the stage: "stopVolumeDrag"
    rt::Binding m_resume;        // btnPlay: "resumeVideo"
    rt::Binding m_pause;         // btnPause: "pauseVideo"
    rt::Binding m_seekTap;       // progressBar: "seekVideo"
    rt::Binding m_startSeek;     // progressBar: "startDragSeek"
    rt::Binding m_startVolume;   // volumeBar: "startVolumeDrag"
};

}  // namespace lesson
