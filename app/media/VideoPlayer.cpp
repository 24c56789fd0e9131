/*
 * Runs one video from entering its screen to the move to "contoh6", with an overlay that fades
 * when idle. enterScreen() resets the state and leads to init(), at once or when the root reaches
 * the stage; init() opens a stream, builds the overlay and binds the handlers. From then on each
 * tick redraws the overlay from the stream's time and volume, while seeking and volume handlers
 * change only the stream and leave the drawing to the next tick. End of play or a failure leads
 * through cleanupVideo(), which closes the stream, takes the display objects down and restores the
 * stage settings saved at entry.
 */
#include "app/media/VideoPlayer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <algorithm>

#include "app/MainMC.h"
#include "platform/video/VideoSurface.h"

namespace lesson {

using nlohmann::json;

namespace {
// Both tracks, their fills and the buttons lie on the bar, measured from its top (px).
constexpr double kTrackY = 40;
constexpr double kProgressH = 8;
// Starting 180 px from the right edge, a 150 px track leaves a 30 px margin.
constexpr double kVolumeW = 150;
constexpr double kVolumeH = 6;
constexpr double kVolumeRight = 180;  // the volume track starts this far from the right
constexpr double kButtonY = 50;
constexpr double kPlayX = 60;
constexpr double kPauseX = 120;
constexpr double kSubtitleW = 800;
// Starting 40 px above the bar, a 60 px box reaches 20 px into it and so ends above the tracks at
// 40.
constexpr double kSubtitleH = 60;
constexpr double kSubtitleAbove = 40;     // the subtitle line starts this far above the bar
constexpr double kIconSize = 50;          // px, square
constexpr double kIconCorner = 12;        // px, the corners' ellipse
constexpr double kGlyphSize = 22;         // px
constexpr double kSubtitleSize = 26;      // px
constexpr double kSubtitleSmallest = 16;  // px
constexpr double kPressScale = 0.9;
constexpr int kPressMs = 100;
}  // namespace

VideoPlayer::VideoPlayer(MainMC& root) : m_root(root) {
    // The reporter holds a bare `this`, so the player has to live for as long as the root asks for
    // its state.
    root.addStateReporter([this](json& j) { j["video"] = state(); });
}

VideoPlayer::~VideoPlayer() {
    // The stage outlives the root: leave no handler of ours on it, whether the root is on
    // the stage or was taken off it first.
    for (rt::Binding* b : {&m_doubleTap, &m_tapShows, &m_moveShows, &m_dragSeek, &m_stopDragSeek,
                           &m_dragVolume, &m_stopVolume})
        b->release();
    if (ns) {
        // The callback captures `this`, and the stream is shared and may outlive the player, so it
        // is cleared before the close.
        ns->onMetaData = nullptr;
        ns->close();
    }
}

rt::Stage& VideoPlayer::stage() {
    return m_root.runtime().stage();
}

void VideoPlayer::trace(const char* op, json value) {
    m_root.runtime().trace({{"ev", "video"}, {"op", op}, {"value", std::move(value)}});
}

void VideoPlayer::setStage(const std::string& scaleMode, const std::string& align) {
    rt::Stage& s = stage();
    // Settings already in place are neither set again nor traced, so the trace shows real changes
    // only.
    if (s.scaleMode() == scaleMode && s.align() == align) return;
    s.setScaleMode(scaleMode);
    s.setAlign(align);
    m_root.runtime().trace({{"ev", "stage"}, {"scaleMode", scaleMode}, {"align", align}});
}

void VideoPlayer::saveAndSwitchStage() {
    // Both values must be read before the switch, or cleanupVideo() would restore the player's own
    // settings. layoutUI() relies on the switch: it places everything in stage pixels from the top
    // left.
    originalScaleMode = stage().scaleMode();
    originalAlign = stage().align();
    setStage("noScale", "TL");
}

std::string VideoPlayer::resolvedPath() const {
    QString path = QString::fromStdString(videoPath);
    if (QFileInfo(path).isAbsolute()) return QDir::cleanPath(path).toStdString();
    // A relative path counts from the program's folder, not from the working directory, which
    // depends on how the app was started. With the program in /opt/lesson, "./a.mp4" becomes
    // "/opt/lesson/a.mp4".
    QDir appDir(QCoreApplication::applicationDirPath());
    return QDir::cleanPath(appDir.absoluteFilePath(path)).toStdString();
}

// ---- entering, start-up and teardown ---------------------------------------------------

void VideoPlayer::enterScreen() {
    // The player is kept between visits, so what the last visit left in these fields is reset
    // here, before init() can run.
    videoPath = kVideoPath;
    skipTime = 10;
    duration = 0;
    lastTapTime = 0;
    idleTime = 0;
    if (m_root.onStage()) saveAndSwitchStage();
    if (m_root.onStage())
        init();
    else
        m_root.bindInto(m_init, m_root, rt::ev::addedToStage, "init",
                        [this](rt::Event&) { init(); });
    subtitles = {
        {0, 5, "Ini contoh teks cerita"},
        {5, 10, "Perhatikan perjalanan hidup tokoh"},
        {10, 15, "Catat poin penting dari cerita"},
    };
}

void VideoPlayer::init() {
    // Ends the wait for the stage, so that being added again later does not start a second stream.
    m_init.release();
    // Covers the deferred start, where enterScreen() had no stage to save from.
    if (!originalScaleMode && m_root.onStage()) saveAndSwitchStage();

    // Whoever started the lesson says how streams are made (Lesson::Backends).
    ns = m_root.runtime().videoStreams()();
    m_failed = false;
    // Set before play(), so the length cannot arrive unheard. Until it does, duration stays 0,
    // which turns off seeking by the bar and skipping forward.
    ns->onMetaData = [this](double seconds) { duration = seconds; };
    m_root.bindInto(m_videoStatus, *ns, rt::ev::videoStatus, "onVideoStatus",
                    [this](rt::Event& e) { onVideoStatus(e); });

    vid = std::make_shared<rt::VideoSurface>();
    vid->name = "vid";
    vid->smoothing = true;
    // Index 0 puts the picture beneath everything else the root shows; the controls are raised to
    // the top further down.
    m_root.addChildAt(vid, 0);
    ns->attach(vid);

    trace("play", videoPath);
    ns->play(resolvedPath());

    createUI();
    m_root.raiseToTop(controls.get());

    m_root.bindInto(m_update, m_root, rt::ev::tick, "update", [this](rt::Event& e) { update(e); });
    m_root.bindInto(m_doubleTap, stage(), rt::ev::tap, "handleDoubleTap",
                    [this](rt::Event& e) { handleDoubleTap(e); });
    m_root.bindInto(m_moveShows, stage(), rt::ev::move, "showControls",
                    [this](rt::Event& e) { showControls(e); });
    m_root.bindInto(m_tapShows, stage(), rt::ev::tap, "showControls",
                    [this](rt::Event& e) { showControls(e); });
}

// Handles the two ways a video finishes. A failure is acted on once: m_failed blocks repeats and
// also makes live() false, so seeks, skips and volume drags are ignored while the message stands.
void VideoPlayer::onVideoStatus(rt::Event& e) {
    if (e.code == rt::VideoStream::EndOfPlay) {
        endOfPlay();
    } else if (e.code == rt::VideoStream::Failed && !m_failed) {
        // No end of play will come: say so on the overlay, then move on as if it had.
        m_failed = true;
        trace("error", e.text);
        // Restarting the idle count makes the overlay opaque again and puts off the fade, which
        // needs more than 3 s of idle time, while the message is held for 3000 ms.
        idleTime = 0;
        if (controls) controls->alpha = 1;
        updateSubtitle();
        // The delay cannot be assumed to end on the same visit. It acts only if the stream that
        // failed is still the current one and still open; after a cleanup or a new entry it does
        // nothing.
        m_root.runtime().delay(kFailedHoldMs, [this, stream = ns] {
            if (ns == stream && !ns->closed()) endOfPlay();
        });
    }
}

// The cleanup comes first, so the picture and overlay are already gone during the 200 ms before
// the move.
void VideoPlayer::endOfPlay() {
    cleanupVideo();
    m_root.runtime().delay(kEndDelayMs, [this] { m_root.moveTo("contoh6"); });
}

// Can be called again after it has run: a closed stream is not closed twice, and children are
// removed only while the root still holds them. `ns` is kept after closing, because other methods
// tell a finished video by closed().
void VideoPlayer::cleanupVideo() {
    m_update.release();
    if (ns) {
        // Released before the close, so that no status raised by closing can lead back into
        // endOfPlay().
        m_videoStatus.release();
        if (!ns->closed()) {
            trace("close", ns->time());
            ns->close();
        }
    }
    if (m_root.onStage()) {
        rt::Stage& s = stage();
        m_moveShows.release();
        m_tapShows.release();
        m_doubleTap.release();
        // A drag still under way has nothing left to act on.
        m_dragSeek.release();
        m_stopDragSeek.release();
        m_dragVolume.release();
        m_stopVolume.release();
        // With nothing saved, value_or() passes the current settings, and setStage() then changes
        // nothing.
        setStage(originalScaleMode.value_or(s.scaleMode()), originalAlign.value_or(s.align()));
    }
    if (vid && m_root.childIndex(vid.get()) >= 0) m_root.removeChild(vid.get());
    if (controls && m_root.childIndex(controls.get()) >= 0) m_root.removeChild(controls.get());
}

// ---- the overlay -----------------------------------------------------------------------

void VideoPlayer::createUI() {
    controls = std::make_shared<rt::Sprite>();
    controls->name = "controls";
    m_root.addChild(controls);
    controls->alpha = 1;
    controls->visible = true;

    progressBar = std::make_shared<rt::Sprite>();
    progressBar->name = "progressBar";
    progressFill = std::make_shared<rt::Shape>();
    progressFill->name = "progressFill";
    // The fill lies over the bar, so it must not take the mouse; otherwise presses on the played
    // part would miss the bar's seek handlers.
    progressFill->mouseEnabled = false;
    volumeBar = std::make_shared<rt::Sprite>();
    volumeBar->name = "volumeBar";
    volumeFill = std::make_shared<rt::Shape>();
    volumeFill->name = "volumeFill";
    volumeFill->mouseEnabled = false;
    subtitleTF = std::make_shared<rt::TextField>();
    subtitleTF->name = "subtitleTF";
    // The order is the stacking order: each fill is added after its bar and so is drawn over it.
    for (rt::ObjPtr o : {rt::ObjPtr(progressBar), rt::ObjPtr(progressFill), rt::ObjPtr(volumeBar),
                         rt::ObjPtr(volumeFill), rt::ObjPtr(subtitleTF)})
        controls->addChild(o);
    btnPlay = createIconButton(0x4CAF50, "▶");
    btnPlay->name = "btnPlay";
    btnPause = createIconButton(0xF44336, "❚❚");
    btnPause->name = "btnPause";
    controls->addChild(btnPlay);
    controls->addChild(btnPause);

    m_root.bindInto(m_resume, *btnPlay, rt::ev::tap, "resumeVideo", [this](rt::Event&) {
        // The press is shown even when the stream is gone; only what follows needs an open one.
        animateClick(btnPlay);
        if (!ns || ns->closed()) return;
        trace("resume", ns->time());
        ns->resume();
    });
    m_root.bindInto(m_pause, *btnPause, rt::ev::tap, "pauseVideo", [this](rt::Event&) {
        animateClick(btnPause);
        if (!ns || ns->closed()) return;
        trace("pause", ns->time());
        ns->pause();
    });

    subtitleTF->setBoxSize(kSubtitleW, kSubtitleH);
    rt::TextFormat f = subtitleTF->format();
    f.colour = 0xFFFFFF;
    f.size = kSubtitleSize;
    subtitleTF->setFormat(f);
    subtitleTF->setMultiline(true);
    subtitleTF->setWordWrap(true);
    subtitleTF->background = false;
    // A line too long for the box (the message of a video that cannot play) is set smaller.
    subtitleTF->setFitFloor(kSubtitleSmallest);

    m_root.bindInto(m_seekTap, *progressBar, rt::ev::tap, "seekVideo",
                    [this](rt::Event& e) { seekVideo(e); });
    m_root.bindInto(m_startSeek, *progressBar, rt::ev::down, "startDragSeek",
                    [this](rt::Event& e) { startDragSeek(e); });
    m_root.bindInto(m_startVolume, *volumeBar, rt::ev::down, "startVolumeDrag",
                    [this](rt::Event& e) { startVolumeDrag(e); });
}

std::shared_ptr<rt::Sprite> VideoPlayer::createIconButton(uint32_t colour,
                                                          const std::string& glyph) {
    auto b = std::make_shared<rt::Sprite>();
    b->handCursor = true;
    // Taps on the glyph count as taps on the button itself.
    b->mouseChildren = false;
    b->graphics().beginFill(colour);
    // Drawn around (0, 0), so the button's x and y are its centre and animateClick() shrinks it
    // towards the middle.
    b->graphics().drawRoundRect(-kIconSize / 2, -kIconSize / 2, kIconSize, kIconSize, kIconCorner,
                                kIconCorner);
    b->graphics().endFill();
    auto t = std::make_shared<rt::TextField>();
    t->setBoxSize(kIconSize, kIconSize);
    rt::TextFormat f = t->format();
    f.colour = 0xFFFFFF;
    f.size = kGlyphSize;
    t->setFormat(f);
    t->selectable = false;
    t->setText(glyph);
    // The glyph's ink, not its line box, sits in the middle of the square.
    rt::Rect ink = t->inkBounds();
    // Ink starting at x 4 and 18 wide has its middle at 13, so the field goes to -13. The fixed
    // offsets serve a glyph that yields no ink box.
    t->x = ink.valid ? -(ink.x + ink.w / 2) : -12;
    t->y = ink.valid ? -(ink.y + ink.h / 2) : -15;
    b->addChild(t);
    return b;
}

void VideoPlayer::animateClick(const std::shared_ptr<rt::DisplayObject>& button) {
    button->scaleX = button->scaleY = kPressScale;
    // The lambda holds the button by shared pointer, so it still exists when its size is restored,
    // even if the overlay was replaced meanwhile.
    m_root.runtime().delay(kPressMs, [button] { button->scaleX = button->scaleY = 1; });
}

void VideoPlayer::update(rt::Event&) {
    layoutUI();
    updateSubtitle();
    // Idle time is counted in ticks, not read from a clock: about 90 ticks pass before the fade,
    // which then takes about 20 ticks from 1 to 0.
    idleTime += kTickSeconds;
    if (idleTime > kFadeAfter && controls) {
        controls->alpha -= kFadeStep;
        if (controls->alpha <= 0) controls->alpha = 0;
    }
}

void VideoPlayer::showControls(rt::Event&) {
    idleTime = 0;
    if (controls) controls->alpha = 1;
}

// Redraws everything from the current stage size, so a resized window is followed on the next
// tick. On a 1280 x 720 stage the bar starts at y 620, the tracks lie at y 660, and the progress
// track runs from x 320 to 960.
void VideoPlayer::layoutUI() {
    if (!vid || !ns || !controls) return;
    const double W = stage().stageWidth();
    const double H = stage().stageHeight();
    const double y0 = H - kBarH;
    vid->x = 0;
    vid->y = 0;
    vid->setSize(W, H);

    auto& bar = controls->graphics();
    bar.clear();
    bar.beginFill(0x000000, 0.3);
    bar.drawRect(0, y0, W, kBarH);
    bar.endFill();

    auto rect = [](rt::Graphics& g, uint32_t colour, double x, double y, double w, double h) {
        g.clear();
        g.beginFill(colour);
        g.drawRect(x, y, w, h);
        g.endFill();
    };
    // The test keeps an unknown length from dividing by zero. At 15 s of 60, p is 0.25 and the
    // fill is 160 of 640 px wide.
    double p = duration > 0 ? std::clamp(ns->time() / duration, 0.0, 1.0) : 0.0;
    rect(progressBar->graphics(), 0x555555, W / 4, y0 + kTrackY, W / 2, kProgressH);
    rect(progressFill->graphics(), 0x4CAF50, W / 4, y0 + kTrackY, W / 2 * p, kProgressH);
    double v = std::clamp(ns->volume(), 0.0, 1.0);
    rect(volumeBar->graphics(), 0x999999, W - kVolumeRight, y0 + kTrackY, kVolumeW, kVolumeH);
    rect(volumeFill->graphics(), 0x00FF00, W - kVolumeRight, y0 + kTrackY, kVolumeW * v, kVolumeH);

    btnPlay->x = kPlayX;
    btnPlay->y = y0 + kButtonY;
    btnPause->x = kPauseX;
    btnPause->y = y0 + kButtonY;
    subtitleTF->x = (W - kSubtitleW) / 2;
    subtitleTF->y = y0 - kSubtitleAbove;
}

void VideoPlayer::updateSubtitle() {
    if (!ns || !subtitleTF) return;
    std::string text;
    if (m_failed) {
        text = kFailedMessage;
    } else {
        double t = ns->time();
        // The first matching cue wins. At exactly 5 s both the first and the second cue match, and
        // the first is shown; past 15 s none does, and the line is emptied.
        for (const auto& cue : subtitles)
            if (cue.start <= t && t <= cue.end) {
                text = cue.text;
                break;
            }
    }
    // Called on each tick, so unchanged text returns early and the trace gets one entry per
    // change.
    if (subtitleTF->textUtf8() == text) return;
    subtitleTF->setText(text);
    m_root.runtime().trace({{"ev", "subtitle"}, {"text", text}});
}

// ---- seeking, volume and the double tap -----------------------------------------------

void VideoPlayer::seekTo(double seconds) {
    trace("seek", seconds);
    ns->seek(seconds);
}

void VideoPlayer::seekVideo(rt::Event& e) {
    if (!live() || duration <= 0) return;
    const double W = stage().stageWidth();
    // Must match the track drawn by layoutUI(). On a 1280 px stage, x 800 gives (800 - 320) / 640
    // = 0.75, which is 45 s of a 60 s video. Positions beyond either end clamp to the start or the
    // end.
    double f = std::clamp((e.stageX - W / 4) / (W / 2), 0.0, 1.0);
    seekTo(duration * f);
}

void VideoPlayer::startDragSeek(rt::Event&) {
    // Bound on the stage, not the bar, so the drag goes on when the pointer leaves the 8 px track.
    m_root.bindInto(m_dragSeek, stage(), rt::ev::move, "seekVideo",
                    [this](rt::Event& e) { seekVideo(e); });
    m_root.bindInto(m_stopDragSeek, stage(), rt::ev::up, "stopDragSeek",
                    [this](rt::Event& e) { stopDragSeek(e); });
}

void VideoPlayer::stopDragSeek(rt::Event&) {
    // Only the move handler goes. The one for `up` stays bound until cleanup or the next drag, and
    // a further `up` merely releases again.
    m_dragSeek.release();
}

// A press alone leaves the volume as it is; the first move sets it.
void VideoPlayer::startVolumeDrag(rt::Event&) {
    m_root.bindInto(m_dragVolume, stage(), rt::ev::move, "dragVolume",
                    [this](rt::Event& e) { dragVolume(e); });
    m_root.bindInto(m_stopVolume, stage(), rt::ev::up, "stopVolumeDrag",
                    [this](rt::Event& e) { stopVolumeDrag(e); });
}

void VideoPlayer::dragVolume(rt::Event& e) {
    if (!live()) return;
    const double W = stage().stageWidth();
    // On a 1280 px stage the track starts at x 1100, so x 1175 gives 75 / 150 = 0.5.
    double v = std::clamp((e.stageX - (W - kVolumeRight)) / kVolumeW, 0.0, 1.0);
    trace("volume", v);
    ns->setVolume(v);
}

void VideoPlayer::stopVolumeDrag(rt::Event&) {
    m_dragVolume.release();
}

void VideoPlayer::handleDoubleTap(rt::Event& e) {
    int32_t now = m_root.runtime().nowMs();
    // The difference is taken in 64 bits so that it cannot overflow. Taps at 1000 and 1200 ms are
    // 200 apart and skip; at exactly 300 they do not.
    if (live() && int64_t(now) - int64_t(lastTapTime) < kDoubleTapMs) {
        const double W = stage().stageWidth();
        double t = ns->time();
        if (e.stageX < W / 2)
            seekTo(std::max(0.0, t - skipTime));
        else if (duration > 0)  // with no length yet, a forward skip would go to 0
            seekTo(std::min(duration, t + skipTime));
    }
    // Stored after a skip too, so a third quick tap skips again.
    lastTapTime = now;
}

// Stream and overlay values appear only once those objects exist, and unsaved stage settings are
// reported as null.
json VideoPlayer::state() const {
    auto opt = [](const std::optional<std::string>& v) { return v ? json(*v) : json(nullptr); };
    json j = {{"videoPath", videoPath},
              {"skipTime", skipTime},
              {"duration", duration},
              {"lastTapTime", lastTapTime},
              {"idleTime", idleTime},
              {"originalScaleMode", opt(originalScaleMode)},
              {"originalAlign", opt(originalAlign)},
              {"live", live()},
              {"failed", m_failed}};
    if (ns) {
        j["time"] = ns->time();
        j["volume"] = ns->volume();
        j["paused"] = ns->paused();
    }
    if (controls) j["controlsAlpha"] = controls->alpha;
    if (subtitleTF) j["subtitle"] = subtitleTF->textUtf8();
    return j;
}

}  // namespace lesson
