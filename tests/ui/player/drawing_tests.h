#pragma once
// Runs tests that draw video. libmpv renders through OpenGL, which the offscreen platform
// lacks, so they use the X server of the test run, and are skipped without one.

#include "player/mpv_engine.h"

#include <QGuiApplication>
#include <QTest>

template <typename Test> int runDrawingTests(int argc, char *argv[])
{
    if (qEnvironmentVariableIsSet("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication app(argc, argv);
    MpvEngine::prepareApplication();
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        qWarning("No X server to draw video on: skipped");
        return 0;
    }
    Test test;
    return QTest::qExec(&test, argc, argv);
}
