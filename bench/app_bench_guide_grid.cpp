// The TV guide grid at scale: 2,000 channels with seven days of half-hour and hour-long
// programmes each, the guides already held by the source. Measured on the UI thread, through
// GuideGridController and its row model, the way the grid screen drives them: the first screen
// (channels given, guides of the rows in view asked for and their cells made), then a held Down
// through 500 channels and a held Right through a day, each key press followed by the cells of
// every row on screen. Goals: each key press under 16 ms (one frame), the first screen under
// 300 ms. Drawing the cells is Qt Quick's and is not counted here.

#include "app_bench.h"
#include "bench.h"

#include "browse/guide_grid_controller.h"
#include "browse/media_list_model.h"
#include "catalog_source.h"

#include <QElapsedTimer>

#include <cstdio>

namespace {

using namespace std::chrono_literals;

constexpr double frameMs = 16.0;
constexpr int rowsOnScreen = 12;

QList<EpgProgram> weekOf(int channel, const QDateTime &from)
{
    QList<EpgProgram> list;
    QDateTime start = from;
    for (int i = 0; start < from.addDays(7); ++i) {
        const int minutes = (i + channel) % 3 == 0 ? 60 : 30;
        list.append({.title = QStringLiteral("Programme %1 of channel %2").arg(i).arg(channel),
                     .start = start,
                     .stop = start.addSecs(minutes * 60)});
        start = start.addSecs(minutes * 60);
    }
    return list;
}

// What the view does after a key: asks the cells of each row on screen.
void drawRows(GuideGridController &grid, int first)
{
    GuideGridModel &rows = *grid.rows();
    for (int row = first; row < std::min(first + rowsOnScreen, rows.count()); ++row)
        rows.index(row).data(GuideGridModel::CellsRole);
}

void run(const QStringList &arguments)
{
    const int channelCount = intArgument(arguments, QStringLiteral("--channels"), 2000);
    auto content = std::make_shared<CatalogContent>();
    content->delay = 0ms;
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime weekStart = QDateTime(now.date().addDays(-3), QTime(0, 0));
    Catalog live;
    live.categories.append({QStringLiteral("1"), QStringLiteral("All channels")});
    for (int i = 0; i < channelCount; ++i) {
        MediaItem channel;
        channel.id = QString::number(i);
        channel.name = QStringLiteral("Channel %1").arg(i);
        channel.categoryId = QStringLiteral("1");
        channel.archiveDays = 3;
        live.items.append(channel);
        content->guides.insert(channel.id, weekOf(i, weekStart));
    }
    content->catalogs.insert(ContentType::live, live);
    content->replay = [](const MediaItem &, const EpgProgram &p) -> OptString {
        return QStringLiteral("http://127.0.0.1:9/replay/") + p.start.toString(Qt::ISODate);
    };
    BenchState app([content](const PlaylistConfig &config) { return std::make_shared<CatalogSource>(config, content); });
    await(app.state->connect({.name = QStringLiteral("Grid"), .m3uUrl = QStringLiteral("http://127.0.0.1:9/grid.m3u")}));

    MediaListModel channels;
    channels.show(live.items);
    GuideGridController grid;
    grid.setWindowMinutes(150);
    grid.setPageRows(rowsOnScreen);

    // The first screen: from the channel list to the cells of every row on screen.
    QElapsedTimer opening;
    opening.start();
    grid.setChannels(&channels);
    grid.showRows(0, rowsOnScreen - 1);
    const bool loaded = runUntil([&] {
        for (int row = 0; row < rowsOnScreen; ++row) {
            if (!grid.programmesOf(row))
                return false;
        }
        return true;
    }, 10s);
    drawRows(grid, 0);
    const double firstScreenMs = double(opening.nsecsElapsed()) / 1e6;
    if (!loaded) {
        std::printf("  the first screen's guides did not load\n");
        return;
    }

    // Held Down: the view follows the focus; guides of new rows are asked for as they come.
    QList<double> down, downCpu;
    int first = 0;
    for (int press = 0; press < 500; ++press) {
        const WallAndCpu took = timeWallAndCpu([&] {
            grid.moveRow(1);
            if (grid.focusRow() >= first + rowsOnScreen)
                first = grid.focusRow() - rowsOnScreen + 1;
            grid.showRows(first, first + rowsOnScreen - 1);
            drawRows(grid, first);
        });
        down.append(took.wallMs);
        downCpu.append(took.cpuMs);
        QCoreApplication::processEvents(); // answers arrive between frames
    }
    // Held Right through a day of the focused channel.
    QList<double> right, rightCpu;
    runUntil([&] { return grid.programmesOf(grid.focusRow()) != nullptr; }, 5s);
    for (int press = 0; press < 40; ++press) {
        const WallAndCpu took = timeWallAndCpu([&] {
            grid.moveTime(1);
            drawRows(grid, first);
        });
        right.append(took.wallMs);
        rightCpu.append(took.cpuMs);
        QCoreApplication::processEvents();
    }

    std::printf("  %d channels, 7 days of guide each; %d rows on screen, 150 minutes across.\n", channelCount,
                rowsOnScreen);
    std::printf("    first screen       %6.2f ms   %s (goal 300 ms)\n", firstScreenMs,
                firstScreenMs < 300 ? "goal met" : "GOAL MISSED");
    // The goal is the UI thread's own work per key; the wall time also holds what other
    // processes took of the core meanwhile.
    const auto report = [](const char *what, const QList<double> &wall, const QList<double> &cpu) {
        const Spread w = spreadOf(wall);
        const Spread c = spreadOf(cpu);
        std::printf("    %-18s median %6.2f ms  worst %6.2f ms (wall); UI-thread CPU median %5.2f ms  worst %6.2f ms   %s\n",
                    what, w.median, w.worst, c.median, c.worst, c.worst < frameMs ? "goal met" : "GOAL MISSED");
    };
    report("held Down (500)", down, downCpu);
    report("held Right (40)", right, rightCpu);
}

const bool registered = registerBenchSection(
    {"guide-grid", "2,000 channels, 7 days of guide: the TV guide grid's first screen and key moves", &run});

} // namespace
