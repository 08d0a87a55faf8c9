// Adding and restarting with a big playlist, as a user meets it minus the drawing: an M3U link
// of 300,000 generated entries served over loopback HTTP, added through the application state
// (download, parse, login: what the Connect button waits for), then the three catalogues the
// home screen's rows and screens ask for; then a restart over the same stored settings. Each
// session runs in a fresh state; the figures are medians. All along, a 1 ms timer on the UI
// thread measures its longest busy stretch: the goal is that it never exceeds one frame.

#include "app_bench.h"
#include "bench.h"
#include "generators.h"

#include "provider_thread.h"
#include "load_progress.h"
#include "sources/playlist_source.h"
#include "test_support.h"

#include <QCoroTask>

#include <cstdio>

namespace {

struct Session {
    double connectMs = 0, cataloguesMs = 0, restartMs = 0;
    double homeMiB = 0, browsedMiB = 0; // resident memory the session added
    WallAndCpu worstStall;
};

double msSince(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

// Asks for the categories and items of the three kinds, as home and its screens do; the
// screens hold the lists.
QList<ItemList> loadCatalogues(PlaylistSource &source)
{
    QList<ItemList> lists;
    for (ContentType type : {ContentType::live, ContentType::movie, ContentType::series}) {
        await(source.categories(type));
        lists.append(await(source.itemList(type)));
    }
    return lists;
}

Session runSession(const QUrl &link)
{
    Session session;
    UiThreadWatch watch;
    auto secrets = std::make_shared<MemorySecureStore::State>();
    QTemporaryDir dir;
    const auto openState = [&] {
        return std::make_unique<AppState>(
            await(AppStorage::open(temporarySettings(dir), std::make_unique<MemorySecureStore>(secrets))),
            &PlaylistSource::from, InboxSetup::none());
    };

    // Watched while the user waits; dropping a state at the end of a session is left out.
    {
        std::unique_ptr<AppState> state = openState();
        const double before = residentMiB();
        watch.start();
        QElapsedTimer timer;
        timer.start();
        await(state->connect({.name = QStringLiteral("Big"), .m3uUrl = link.toString()}));
        session.connectMs = msSince(timer);
        const WallAndCpu connectStall = watch.stop();
        session.homeMiB = residentMiB() - before;
        watch.start();
        timer.restart();
        const QList<ItemList> lists = loadCatalogues(*state->source());
        session.cataloguesMs = msSince(timer);
        const WallAndCpu browseStall = watch.stop();
        session.browsedMiB = residentMiB() - before;
        session.worstStall = {std::max(connectStall.wallMs, browseStall.wallMs),
                              std::max(connectStall.cpuMs, browseStall.cpuMs)};
    }
    {
        std::unique_ptr<AppState> state = openState();
        watch.start();
        QElapsedTimer timer;
        timer.start();
        if (!await(state->restore()))
            std::printf("  the restart did not restore the playlist\n");
        session.restartMs = msSince(timer);
        const WallAndCpu stall = watch.stop();
        session.worstStall = {std::max(session.worstStall.wallMs, stall.wallMs),
                              std::max(session.worstStall.cpuMs, stall.cpuMs)};
    }
    return session;
}

double median(QList<double> values)
{
    return spreadOf(std::move(values)).median;
}

void run(const QStringList &arguments)
{
    const int entries = intArgument(arguments, QStringLiteral("--entries"), 300000);
    const int sessions = intArgument(arguments, QStringLiteral("--sessions"), 5);
    const QByteArray body = generatePlaylist(entries, 7);
    const ProviderThread server([&body](FakeProvider &provider) {
        provider.serve(QStringLiteral("/big.m3u"), FakeResponse::m3u(body));
    });
    if (!server.provider()) {
        std::printf("  the loopback provider did not start\n");
        return;
    }

    QList<double> connect, catalogues, restart, stallsWall, stallsCpu, home, browsed;
    for (int i = 0; i < sessions; ++i) {
        const Session session = runSession(server.provider()->url(QStringLiteral("/big.m3u")));
        connect.append(session.connectMs);
        catalogues.append(session.cataloguesMs);
        restart.append(session.restartMs);
        stallsWall.append(session.worstStall.wallMs);
        stallsCpu.append(session.worstStall.cpuMs);
        if (i == 0) { // later sessions start while earlier ones' guide requests still hold their playlists
            home.append(session.homeMiB);
            browsed.append(session.browsedMiB);
        }
    }
    std::printf("  %d entries, %.0f MB over loopback HTTP; %d sessions, medians.\n", entries,
                double(body.size()) / 1e6, sessions);
    std::printf("    Connect to home (download, parse, login)   %7.0f ms   (goal 2000 ms)\n", median(connect));
    std::printf("    then the three catalogues                   %7.0f ms   (goal 1000 ms)\n", median(catalogues));
    std::printf("    restart to home                             %7.0f ms   (goal 2000 ms)\n", median(restart));
    std::printf("    UI thread busy at a stretch, worst of all sessions: %.1f ms of its own CPU   %s\n",
                spreadOf(stallsCpu).worst, spreadOf(stallsCpu).worst < 16 ? "goal met" : "GOAL MISSED");
    std::printf("    (longest wall-time gap between its ticks: %.1f ms, other processes' turns included)\n",
                spreadOf(stallsWall).worst);
    std::printf("    resident memory the playlist adds: %.0f MiB at home, %.0f MiB with the three lists held\n"
                "      (first session; the program's state only, no screens drawn; Linux)\n",
                median(home), median(browsed));
    std::printf("    entries counted for the progress: %lld\n", qlonglong(loadprogress::entriesRead()));
}

const bool registered = registerBenchSection(
    {"add-playlist", "300,000-entry M3U link over loopback: Connect, catalogues and restart, UI-thread stalls", &run});

} // namespace
