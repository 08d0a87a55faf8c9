// Player start: from the player screen's open (PlayerController::open, with its MpvEngine and
// the video item drawing in a window) to the first video frame, for a local HLS clip made with
// ffmpeg, against plain mpv on the same clip in the same run: the mpv program with
// --vo=null --ao=null when it is installed, and a bare libmpv handle with vo=null. Best of N
// runs each; our overhead should stay under 100 ms. Needs an X server for OpenGL (xvfb-run -a).

#include "app_bench.h"
#include "bench.h"

#include "player/mpv_engine.h"
#include "player/video_item.h"
#include "player/player_controller.h"
#include "player_media.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QQuickView>
#include <QRegularExpression>
#include <QStandardPaths>

#include <mpv/client.h>

#include <atomic>
#include <cstdio>
#include <optional>

namespace {

using namespace std::chrono_literals;

constexpr double goalOverheadMs = 100.0;

double elapsedMs(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

struct OurRun {
    double startedMs = -1; // the player's own mark of the first frame (the video's size is known)
    double drawnMs = -1;   // the next frame the window shows after that
};

// One player screen: a window with the video item, the controller with its own engine (no sound
// card: ao=null), opened once the window has drawn its first frame, as the screen does.
std::optional<OurRun> ourRun(const QString &clip)
{
    QQuickView view;
    view.resize(640, 360);
    auto *video = new VideoItem(view.contentItem());
    video->setSize(QSizeF(640, 360));
    PlayerController player;
    player.setEngine(std::make_unique<MpvEngine>(MpvEngine::Options{{"ao", "null"}}));
    video->setEngine(player.engine());
    MediaItem channel;
    channel.id = QStringLiteral("1");
    channel.name = QStringLiteral("Clip");
    channel.url = clip;
    player.setPlaylist(PlayerPlaylist::live({channel}, 0));
    player.setUp();

    // Swaps are told on the render thread: stamp them there, on the clock of the run.
    QElapsedTimer timer;
    timer.start();
    std::atomic<qint64> lastSwap{-1};
    QObject::connect(&view, &QQuickWindow::frameSwapped, &view, [&] { lastSwap = timer.nsecsElapsed(); },
                     Qt::DirectConnection);
    view.show();
    if (!runUntil([&] { return lastSwap >= 0; }, 10s))
        return std::nullopt;
    QCoreApplication::processEvents(); // the render context's news reaches the engine

    OurRun run;
    const qint64 opened = timer.nsecsElapsed();
    player.open();
    if (!runUntil([&] { return player.started() || player.failed(); }, 20s) || !player.started())
        return std::nullopt;
    const qint64 started = timer.nsecsElapsed();
    run.startedMs = double(started - opened) / 1e6;
    if (runUntil([&] { return lastSwap > started; }, 5s))
        run.drawnMs = double(lastSwap - opened) / 1e6;
    player.tearDown();
    return run;
}

// A bare libmpv handle, vo=null and ao=null, nothing else set: loadfile to the first video-params.
std::optional<double> bareLibmpvRun(const QString &clip)
{
    mpv_handle *mpv = mpv_create();
    if (!mpv)
        return std::nullopt;
    mpv_set_option_string(mpv, "vo", "null");
    mpv_set_option_string(mpv, "ao", "null");
    std::optional<double> result;
    if (mpv_initialize(mpv) >= 0) {
        mpv_observe_property(mpv, 1, "video-params", MPV_FORMAT_NODE);
        const QByteArray path = clip.toUtf8();
        const char *load[] = {"loadfile", path.constData(), nullptr};
        QElapsedTimer timer;
        timer.start();
        mpv_command(mpv, load);
        while (!result && timer.elapsed() < 20000) {
            const mpv_event *event = mpv_wait_event(mpv, 1);
            if (event->event_id == MPV_EVENT_END_FILE)
                break;
            if (event->event_id != MPV_EVENT_PROPERTY_CHANGE)
                continue;
            const auto *property = static_cast<const mpv_event_property *>(event->data);
            if (property->format != MPV_FORMAT_NODE)
                continue;
            const auto *params = static_cast<const mpv_node *>(property->data);
            for (int i = 0; params->format == MPV_FORMAT_NODE_MAP && i < params->u.list->num; ++i) {
                if (qstrcmp(params->u.list->keys[i], "dw") == 0 && params->u.list->values[i].u.int64 > 0)
                    result = elapsedMs(timer);
            }
        }
    }
    mpv_terminate_destroy(mpv);
    return result;
}

// The mpv program with its own timestamps: from the moment it opens the clip to the moment its
// video output is set up for the first decoded frame (the size video-params reports).
std::optional<double> mpvProgramRun(const QString &program, const QString &clip)
{
    QProcess mpv;
    mpv.setProcessChannelMode(QProcess::MergedChannels);
    mpv.start(program, {"--no-config", "--vo=null", "--ao=null", "--frames=1", "--msg-time", "-v", clip});
    if (!mpv.waitForFinished(30000))
        return std::nullopt;
    static const QRegularExpression stamped(QStringLiteral(R"(^\[\s*(\d+\.\d+)\]\s*(.*)$)"));
    std::optional<double> opening, videoOut;
    const QString name = clip.section(QLatin1Char('/'), -1);
    for (const QString &line : QString::fromLocal8Bit(mpv.readAll()).split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch match = stamped.match(line.trimmed());
        if (!match.hasMatch())
            continue;
        const double seconds = match.captured(1).toDouble();
        const QString text = match.captured(2);
        if (!opening && text.contains(QStringLiteral("Opening")) && text.contains(name))
            opening = seconds;
        else if (opening && !videoOut && text.contains(QStringLiteral("VO: [null]")))
            videoOut = seconds;
    }
    if (!opening || !videoOut)
        return std::nullopt;
    return (*videoOut - *opening) * 1000.0;
}

template <typename T> std::optional<T> best(const QList<T> &runs, double T::*field)
{
    std::optional<T> top;
    for (const T &run : runs) {
        if (run.*field >= 0 && (!top || run.*field < (*top).*field))
            top = run;
    }
    return top;
}

std::optional<double> best(const QList<double> &runs)
{
    return runs.isEmpty() ? std::nullopt : std::optional<double>(*std::min_element(runs.cbegin(), runs.cend()));
}

void run(const QStringList &arguments)
{
    const int repeats = intArgument(arguments, QStringLiteral("--repeats"), 7);
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        std::printf("  needs an X server to draw video with OpenGL: run it under xvfb-run -a\n");
        return;
    }
    if (PlayerMedia::dir().isEmpty()) {
        std::printf("  no clip: %s\n", qPrintable(PlayerMedia::problem()));
        return;
    }
    const QString clip = PlayerMedia::path(PlayerMedia::channelHls);
    const QString program = QStandardPaths::findExecutable(QStringLiteral("mpv"));
    BenchState app; // the player marks the channel as watched at its first frame

    QList<OurRun> ours;
    QList<double> bare, cli;
    for (int i = 0; i < repeats; ++i) {
        if (const auto run = ourRun(clip))
            ours.append(*run);
        if (const auto ms = bareLibmpvRun(clip))
            bare.append(*ms);
        if (!program.isEmpty()) {
            if (const auto ms = mpvProgramRun(program, clip))
                cli.append(*ms);
        }
    }

    std::printf("  local HLS clip (12 s, 160x120, 2 s segments), best of %d runs, under %s\n", repeats,
                qPrintable(QGuiApplication::platformName()));
    const auto ourBest = best(ours, &OurRun::startedMs);
    const auto drawnBest = best(ours, &OurRun::drawnMs);
    const auto bareBest = best(bare);
    const auto cliBest = best(cli);
    const auto line = [](const char *what, std::optional<double> ms) {
        if (ms)
            std::printf("  %-64s %7.1f ms\n", what, *ms);
        else
            std::printf("  %-64s   failed\n", what);
    };
    line("our player: open to its first frame (video size known)", ourBest ? std::optional(ourBest->startedMs) : std::nullopt);
    line("our player: open to the next frame the window shows", drawnBest ? std::optional(drawnBest->drawnMs) : std::nullopt);
    line("baseline: bare libmpv handle, vo=null, loadfile to video-params", bareBest);
    if (program.isEmpty())
        std::printf("  baseline: the mpv program is not installed (apt-get install mpv); bare libmpv only\n");
    else
        line("baseline: mpv --vo=null --ao=null, opening to video output", cliBest);
    if (!ourBest)
        return;
    for (const auto &[name, baseline] : {std::pair{"bare libmpv", bareBest}, std::pair{"mpv program", cliBest}}) {
        if (!baseline)
            continue;
        const double overhead = ourBest->startedMs - *baseline;
        std::printf("  overhead against %-47s %7.1f ms   goal: under %.0f ms  %s\n", name, overhead, goalOverheadMs,
                    overhead < goalOverheadMs ? "goal met" : "GOAL MISSED");
    }
}

const bool registered = registerBenchSection(
    {"player-start", "player open to first video frame for a local HLS clip, against plain mpv", &run});

} // namespace
