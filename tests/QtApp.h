#pragma once

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <cstdlib>

// One Qt application object for the whole test binary (fonts and text layout need it).
inline void ensureQtApp() {
    if (QCoreApplication::instance()) return;
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    if (!std::getenv("XDG_RUNTIME_DIR")) {
        QString dir = QDir::tempPath() + "/lesson-tests-runtime";
        QDir().mkpath(dir);
        QFile::setPermissions(
            dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        setenv("XDG_RUNTIME_DIR", dir.toLocal8Bit().constData(), 1);
    }
    static int argc = 1;
    static char name[] = "lesson_tests";
    static char* argv[] = {name, nullptr};
    // Never deleted: a static application would be destroyed at exit after Qt's own
    // registries (the input devices' one), and crash there.
    static auto* app = new QApplication(argc, argv);
    (void)app;
}
