// Serves the demo catalogue on 127.0.0.1 until it is stopped, and prints what to type in the
// program to add its playlists. The clips are made in the background on the first run.
//   kavrin_demo_provider [--port 8787] [--cache <folder>] [--ffmpeg <program>] [--ready-file <file>]

#include "demo/demo_media.h"
#include "demo/demo_server.h"
#include "fake_provider.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTimer>

#include <cstdio>

namespace {
constexpr quint16 defaultPort = 8787;

void say(const QString &text)
{
    std::fputs(qPrintable(text + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}
} // namespace

int main(int argc, char *argv[])
{
#ifndef Q_OS_WIN
    // Logos and posters are drawn with fonts, which need a GUI application but no screen.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    QGuiApplication app(argc, argv);
    QCommandLineParser options;
    options.setApplicationDescription(QStringLiteral("The KAVRIN 4K demo provider (127.0.0.1 only)."));
    options.addHelpOption();
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("Port to listen on; a free one when taken."),
                                  QStringLiteral("port"), QString::number(defaultPort));
    const QCommandLineOption cache(
        QStringLiteral("cache"), QStringLiteral("Folder that keeps the clips between runs."), QStringLiteral("folder"),
        QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/kavrin4k-demo"));
    const QCommandLineOption ffmpeg(QStringLiteral("ffmpeg"), QStringLiteral("The ffmpeg program that makes the clips."),
                                    QStringLiteral("program"), QStringLiteral("ffmpeg"));
    const QCommandLineOption ready(QStringLiteral("ready-file"),
                                   QStringLiteral("Written once the provider serves: its website address and its inbox "
                                                  "service address, one a line (what to start the program with)."),
                                   QStringLiteral("file"));
    options.addOptions({port, cache, ffmpeg, ready});
    options.process(app);

    bool portOk = false;
    const quint16 wanted = quint16(options.value(port).toUInt(&portOk));
    if (!portOk) {
        say(QStringLiteral("demo provider: --port needs a number"));
        return 2;
    }
    FakeProvider provider;
    if (!provider.listen(wanted)) {
        if (!provider.listen(0)) {
            say(QStringLiteral("demo provider: cannot listen on 127.0.0.1"));
            return 1;
        }
        say(QStringLiteral("demo provider: port %1 is taken, using %2 instead").arg(wanted).arg(provider.port()));
    }

    DemoMedia media(options.value(cache));
    DemoServer demo(provider, media);
    say(demo.instructions());
    if (options.isSet(ready)) {
        // Whole or not at all: the reader starts the program as soon as the file is there.
        QSaveFile file(options.value(ready));
        const QByteArray addresses = (demo.server() + QLatin1Char('\n') + demo.inboxAddress().toString() + QLatin1Char('\n')).toUtf8();
        if (!file.open(QIODevice::WriteOnly) || file.write(addresses) != addresses.size() || !file.commit()) {
            say(QStringLiteral("demo provider: cannot write ") + options.value(ready));
            return 1;
        }
    }

    QObject::connect(&media, &DemoMedia::failed, &app, [](const QString &message) { say(QStringLiteral("demo provider: ") + message); });
    QObject::connect(&media, &DemoMedia::done, &app, [&media] {
        if (media.missing().isEmpty())
            say(QStringLiteral("demo provider: the clips are ready"));
    });
    if (const qsizetype missing = media.missing().size(); missing > 0) {
        say(QStringLiteral("demo provider: making %1 short clips with ffmpeg in %2; channels and films play "
                           "as soon as they are ready (a few seconds).")
                .arg(missing).arg(media.folder()));
        media.make(media.missing(), options.value(ffmpeg));
    } else {
        say(QStringLiteral("demo provider: the clips are ready"));
    }

    // The provider keeps every request for the tests; a long demo session needs none of them.
    QTimer forget;
    QObject::connect(&forget, &QTimer::timeout, &provider, [&provider] { provider.requests.clear(); });
    forget.start(std::chrono::minutes(1));
    return app.exec();
}
