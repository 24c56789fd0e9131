// The window: input mapped from widget pixels to the stage, the pointer's shape, typing
// and the input method, closing; and the audio output's sample conversion.
#include <gtest/gtest.h>

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "platform/qt/QtAudioOutput.h"
#include "platform/qt/StageWindow.h"
#include "tests/platform/MiniPlayer.h"

namespace {

// A 1280 x 720 stage shown in a 640 x 360 window (scale 0.5) with a 100 x 50 button at
// (400, 200) and an editable 300 x 40 field at (100, 500), both in stage px.
struct WindowTest : ::testing::Test {
    // Declared before `w` so that it is destroyed after it: the window is built on this player's
    // runtime. `button` and `field` are plain pointers into the player's tree.
    MiniPlayer p{{}};
    std::unique_ptr<rt::StageWindow> w;
    rt::DisplayObject* button = nullptr;
    rt::TextField* field = nullptr;
    int taps = 0;

    // A skip or a failed ASSERT in here also keeps the test body from running, so no test uses `w`
    // while it is null.
    void SetUp() override {
        // The cast gives null both without an application object and with a plain
        // QCoreApplication, under which widgets can't be created.
        if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
            GTEST_SKIP() << "needs a QApplication";
        p.makeRoot(1, {},
                   {MiniPlayer::placement("btn", 1, 1, MiniPlayer::buttonAt(400, 200)),
                    MiniPlayer::placement("field", 1, 1, [] {
                        auto f = std::make_shared<rt::TextField>();
                        f->setBoxSize(300, 40);
                        f->setEditable(true);
                        f->x = 100;
                        f->y = 500;
                        return f;
                    })});
        p.start();
        button = p.root->childByName("btn");
        // The cast is unchecked and relies on the placement named "field" building a TextField.
        field = static_cast<rt::TextField*>(p.root->childByName("field"));
        p.bind(*button, rt::ev::tap, "count", [this](rt::Event&) { ++taps; });
        w = std::make_unique<rt::StageWindow>(*p.runtime);
        w->resize(640, 360);
        w->show();
        // The widget positions written in the tests hold only at scale 0.5, so a window given
        // another size stops here.
        ASSERT_EQ(p.runtime->stage().windowWidth(), 640);
        ASSERT_EQ(p.runtime->stage().windowHeight(), 360);
    }

    // `buttons` is the state after the event, so a release names the left button as its cause but
    // reports none held. A move has no causing button. sendEvent is synchronous: the handlers have
    // run when this returns.
    void mouse(QEvent::Type type, QPointF pos) {
        const bool press = type == QEvent::MouseButtonPress;
        const Qt::MouseButton b = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent e(type, pos, w->mapToGlobal(pos), b, press ? Qt::LeftButton : Qt::NoButton,
                      Qt::NoModifier);
        QCoreApplication::sendEvent(w.get(), &e);
    }
    void click(QPointF pos) {
        mouse(QEvent::MouseButtonPress, pos);
        mouse(QEvent::MouseButtonRelease, pos);
    }
    void key(int k, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {}) {
        QKeyEvent e(QEvent::KeyPress, k, mods, text);
        QCoreApplication::sendEvent(w.get(), &e);
    }
    // One key press per UTF-16 unit, with an unknown key code, so only the event's text can say
    // what to insert.
    void type(const QString& s) {
        for (QChar c : s) key(Qt::Key_unknown, Qt::NoModifier, QString(c));
    }
    // The widget fills in the event while handling it. A property left unanswered comes back as an
    // invalid QVariant, which reads as false, 0 or an empty string.
    QVariant query(Qt::InputMethodQuery q) {
        QInputMethodQueryEvent e(q);
        QCoreApplication::sendEvent(w.get(), &e);
        return e.value(q);
    }
};

TEST_F(WindowTest, ClicksAreMappedThroughTheStageScale) {
    click({225, 112});  // stage (450, 224): on the button
    EXPECT_EQ(taps, 1);
    // Widget pixels taken for stage pixels would hit the button here and raise `taps` to 2.
    click({450, 224});  // stage (900, 448): the button's stage position, unscaled
    click({100, 50});   // stage (200, 100)
    EXPECT_EQ(taps, 1);
    // A press on the button and a release beside it is no tap.
    mouse(QEvent::MouseButtonPress, {225, 112});
    // Stage (600, 224), beyond the button's right edge at 500.
    mouse(QEvent::MouseButtonRelease, {300, 112});
    EXPECT_EQ(taps, 1);
}

TEST_F(WindowTest, PointerShapeFollowsWhatIsUnderIt) {
    struct Case {
        QPointF pos;
        Qt::CursorShape shape;
    };
    // In stage px: (450, 224) button, (100, 40) empty, (250, 520) field, (480, 240) button, (1260,
    // 700) empty. Coming back to the button and leaving it again shows that the shape is worked
    // out anew on each move.
    for (auto [pos, shape] : std::vector<Case>{{{225, 112}, Qt::PointingHandCursor},
                                               {{50, 20}, Qt::ArrowCursor},
                                               {{125, 260}, Qt::IBeamCursor},
                                               {{240, 120}, Qt::PointingHandCursor},
                                               {{630, 350}, Qt::ArrowCursor}}) {
        mouse(QEvent::MouseMove, pos);  // no button held: mouse tracking delivers it
        EXPECT_EQ(w->cursor().shape(), shape) << pos.x() << "," << pos.y();
    }
}

TEST_F(WindowTest, KeysAndTheInputMethodEditTheFocusedField) {
    EXPECT_FALSE(query(Qt::ImEnabled).toBool());
    type("ab");  // nothing has the focus yet
    EXPECT_EQ(field->text(), "");

    click({125, 260});
    ASSERT_EQ(p.runtime->focus(), field);
    EXPECT_TRUE(query(Qt::ImEnabled).toBool());

    type("abc");
    // The caret goes between b and c, which is why X lands before the c.
    key(Qt::Key_Left);
    type("X");
    EXPECT_EQ(field->text(), "abXc");
    key(Qt::Key_Home);
    key(Qt::Key_Delete);
    key(Qt::Key_Backspace);  // at the start: nothing to remove
    EXPECT_EQ(field->text(), "bXc");
    // The event carries control character 1 as its text. Without the selection the next line would
    // give "zbXc"; had the character been typed, it would stand before the z.
    key(Qt::Key_A, Qt::ControlModifier, QString(QChar(1)));  // Ctrl+A selects, types nothing
    type("z");
    EXPECT_EQ(field->text(), "z");

    QInputMethodEvent compose(QStringLiteral("e"), {});
    QCoreApplication::sendEvent(w.get(), &compose);
    EXPECT_EQ(field->preedit(), "e");
    // A default event has an empty preedit string, so the commit also ends the composition.
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("é"));
    QCoreApplication::sendEvent(w.get(), &commit);
    EXPECT_EQ(field->text(), "zé");
    EXPECT_EQ(field->preedit(), "");
    EXPECT_EQ(query(Qt::ImSurroundingText).toString(), "zé");
    // Counted in UTF-16 units: "zé" is 2 of them, though 3 bytes in UTF-8.
    EXPECT_EQ(query(Qt::ImCursorPosition).toInt(), 2);
    // The caret box in widget px lies inside the field's box (50, 250, 150 x 20).
    QRectF caret = query(Qt::ImCursorRectangle).toRectF();
    // The field's box grown by one pixel on each side, to allow for rounding.
    EXPECT_TRUE(QRectF(49, 249, 152, 22).contains(caret.center())) << caret.x() << "," << caret.y();

    click({50, 20});  // off the field: the focus and the input method go
    EXPECT_EQ(p.runtime->focus(), nullptr);
    EXPECT_FALSE(query(Qt::ImEnabled).toBool());
}

TEST_F(WindowTest, WheelFractionsAddUpToWholeLines) {
    std::vector<int> lines;
    p.bind(*button, rt::ev::wheel, "lines", [&](rt::Event& e) { lines.push_back(e.delta); });
    const QPointF pos{225, 112};
    // 120 units make a line: 60 gives none, the second 60 completes one, and 40 is left over. Were
    // that 40 kept, -120 would leave -80 and give no line, and 240 would then give only one.
    for (int dy : {60, 60, 40, -120, 240}) {
        QWheelEvent e(pos, w->mapToGlobal(pos), {}, {0, dy}, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(w.get(), &e);
    }
    // The rest of 40 is dropped when the wheel turns back.
    EXPECT_EQ(lines, (std::vector<int>{1, -1, 2}));
}

TEST_F(WindowTest, QuittingFromAHandlerClosesTheWindowOnce) {
    int closed = 0;
    QObject::connect(w.get(), &rt::StageWindow::runtimeClosed, [&] { ++closed; });
    p.bind(*button, rt::ev::tap, "quit", [this](rt::Event&) { p.runtime->quit(); });
    click({225, 112});
    EXPECT_TRUE(p.host.quitRequested);
    EXPECT_EQ(closed, 1);
    // sendEvent reaches the widget object even when it is closed, so the window itself has to
    // ignore this click.
    click({225, 112});
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(closed, 1);
}

TEST_F(WindowTest, AHandlerThatThrowsStopsTheLessonOnceWithItsFault) {
    QStringList faults;
    QObject::connect(w.get(), &rt::StageWindow::runtimeFailed,
                     [&](const QString& what) { faults << what; });
    // Bound after the counter from SetUp, which still runs for the first click and makes `taps` 1.
    // The window has to catch the exception, since Qt does not support throwing through its event
    // dispatch.
    p.bind(*button, rt::ev::tap, "broken",
           [](rt::Event&) { throw std::runtime_error("no \"x\""); });
    click({225, 112});
    EXPECT_EQ(faults, QStringList{"no \"x\""});
    // Nothing runs on: no input, no tick.
    click({225, 112});
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(faults.size(), 1);
}

// ---- audio --------------------------------------------------------------------------

struct ConvertCase {
    // Also becomes part of the test's name, so it must be unique and hold only letters and digits.
    const char* name;
    QAudioFormat::SampleFormat sampleFormat;
    int channels;
    std::vector<float> stereo;    // interleaved left, right
    std::vector<double> samples;  // what the device gets, in its own units
};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of ConvertCase;
// without it a failure shows the struct's raw bytes.
void PrintTo(const ConvertCase& c, std::ostream* os) {
    *os << c.name;
}

class Convert : public ::testing::TestWithParam<ConvertCase> {};

TEST_P(Convert, WritesTheDeviceFormat) {
    const auto& c = GetParam();
    QAudioFormat f;
    f.setSampleRate(44100);
    f.setChannelCount(c.channels);
    f.setSampleFormat(c.sampleFormat);
    // The input is stereo whatever the device's channel count, so two floats make a frame.
    const int frames = static_cast<int>(c.stereo.size() / 2);
    // The frame size depends on both channel count and sample format, which must be set by now.
    // Two Int16 stereo frames take 2 * 4 = 8 bytes.
    std::vector<char> out(size_t(frames) * f.bytesPerFrame());
    rt::convertStereo(c.stereo.data(), frames, f, out.data());
    // Catches a table row whose expected samples don't fit its frames and channels, before the
    // loop reads past the buffer.
    ASSERT_EQ(out.size(), c.samples.size() * f.bytesPerSample());
    for (size_t i = 0; i < c.samples.size(); ++i) {
        const char* at = out.data() + i * f.bytesPerSample();
        double got = 0;
        if (c.sampleFormat == QAudioFormat::Int16) {
            int16_t s;
            // Copied out because a char buffer can't portably be read through an int16_t pointer.
            std::memcpy(&s, at, 2);
            got = s;
        } else if (c.sampleFormat == QAudioFormat::UInt8) {
            // Plain char may be signed, and 192 would then read as -64.
            got = static_cast<uint8_t>(*at);
        } else {
            float s;
            std::memcpy(&s, at, 4);
            got = s;
        }
        // For the whole-number formats this demands the exact value, as the nearest wrong one is 1
        // away.
        EXPECT_NEAR(got, c.samples[i], 0.5) << "sample " << i;
    }
}

// Int16 scales by 32767: 0.5 gives 16383.5, rounded to 16384, and -2 is clipped to -1, hence
// -32767. UInt8 is centred on 128: the mono average of 1 and 0 is 0.5, so 128 + 63.5 rounds to
// 192, and -1 gives 128 - 127 = 1. With four float channels, left and right fill the first two and
// the others get 0.
INSTANTIATE_TEST_SUITE_P(
    Formats, Convert,
    ::testing::Values(
        // Too loud a mix is clipped at full scale, never wrapped round.
        ConvertCase{"Int16Clips",
                    QAudioFormat::Int16,
                    2,
                    {0.5f, -2.0f, 1.5f, 0.0f},
                    {16384, -32767, 32767, 0}},
        ConvertCase{
            "UInt8MonoAverages", QAudioFormat::UInt8, 1, {1.0f, 0.0f, -1.0f, -1.0f}, {192, 1}},
        ConvertCase{"FloatExtraChannelsSilent",
                    QAudioFormat::Float,
                    4,
                    {0.25f, -0.5f},
                    {0.25, -0.5, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
