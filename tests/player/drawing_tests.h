#pragma once
// Runs tests that draw video. libmpv renders through OpenGL, which the offscreen platform
// lacks, so they use the X server of the test run, and are skipped without one.

#include <QGuiApplication>
#include <QQuickWindow>
#include <QTest>

#include <clocale>

template <typename Test> int runDrawingTests(int argc, char *argv[])
{
    if (qEnvironmentVariableIsSet("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C"); // libmpv refuses any other
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        qWarning("No X server to draw video on: skipped");
        return 0;
    }
    Test test;
    return QTest::qExec(&test, argc, argv);
}
