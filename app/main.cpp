// The lesson's window: the app as pupils start it.
#include <QApplication>
#include <QtGlobal>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <memory>
#include <random>

#include "app/Lesson.h"
#include "platform/net/CurlHttpClient.h"
#include "platform/picker/qt/DesktopPicker.h"
#include "platform/qt/QtAudioOutput.h"
#include "platform/qt/QtHost.h"
#include "platform/qt/StageWindow.h"
#include "platform/qt/WallClock.h"
#include "platform/video/qt/QtVideoStream.h"

namespace {

// Qt aborts when it cannot reach a display, so look before making the application.
// Only desktop Linux needs the look: a phone always has its screen.
bool displayAvailable() {
#if defined(Q_OS_LINUX) && !defined(Q_OS_ANDROID)
    return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") ||
           !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
#else
    return true;
#endif
}

uint64_t freshSeed() {
    std::random_device rd;
    return (static_cast<uint64_t>(rd()) << 32) ^ rd();
}

}  // namespace

int main(int argc, char** argv) {
    if (!displayAvailable()) {
        std::fputs(
            "Tidak ada layar (display) untuk membuka jendela pelajaran. / "
            "No display available to open the lesson window.\n",
            stderr);
        return 1;
    }

    rt::QtVideoStream::chooseBackend();
    QApplication app(argc, argv);

    rt::WallClock clock;
    rt::QtHost host;
    rt::QtClipboard clipboard;
    rt::SeededRandom random(freshSeed());
    rt::DesktopPicker picker;
    lesson::Settings settings;

    std::unique_ptr<lesson::Lesson> lesson;
    try {
        lesson::Backends backends{clock, host, random};
        backends.net = [ca = settings.caFile](rt::Context& ctx) {
            return rt::tracedClient(ctx, rt::CurlHttpClient::Config{ca});
        };
        backends.picker = &picker;
        backends.videoStreams = [](rt::Context&) { return std::make_shared<rt::QtVideoStream>(); };
        backends.clipboard = &clipboard;
        lesson = std::make_unique<lesson::Lesson>(std::move(backends),
                                                  lesson::Lesson::defaultAssetsDir(), settings);
        lesson->start();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Pelajaran tidak dapat dimulai / The lesson could not start: %s\n",
                     e.what());
        return 2;
    }
    rt::Runtime& runtime = lesson->runtime();
    // Frame 1 may already have closed the app; there is no event loop yet to leave.
    if (runtime.closing()) return 0;

    // Declared after the lesson, so both go before it: the sink stops pulling from the
    // mixer and the window lets go of the runtime first.
    rt::QtAudioOutput audio(runtime.mixer());
    rt::StageWindow window(runtime);
    QObject::connect(&window, &rt::StageWindow::runtimeClosed, &app,
                     [] { QCoreApplication::exit(0); });
    QObject::connect(&window, &rt::StageWindow::runtimeFailed, &app, [](const QString& what) {
        std::fprintf(stderr,
                     "Pelajaran berhenti karena kesalahan / The lesson stopped on a fault: %s\n",
                     what.toUtf8().constData());
        QCoreApplication::exit(3);
    });
    window.show();
    return app.exec();
}
