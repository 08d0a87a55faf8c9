// M3U source section: a big playlist sorted into catalogues. The worker's share (the parse, the
// sorting done once, the item lists made per request) against the parse alone, and what stays on
// the interface thread, at two playlist sizes to show how each grows.

#include "bench.h"

#include "sources/m3u_parser.h"
#include "sources/m3u_source.h"

#include <QCoroTask>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// 60% live channels in 300 groups, 20% films, 20% series episodes of shows with 20 episodes
// each (one in fifty named without season and episode).
QByteArray generatePlaylist(int entries)
{
    QByteArray text = "#EXTM3U url-tvg=\"http://guide.example.org/epg.xml.gz\"\n";
    // Reserves the space up front so that appending rarely has to move the text: a live entry with
    // a six-digit number takes 195 bytes. The cast comes before the multiplication to keep it out
    // of int range.
    text.reserve(qsizetype(entries) * 200);
    for (int i = 0; i < entries; ++i) {
        const QByteArray n = QByteArray::number(i);
        // The last digit picks the kind: 0 to 5 live, 6 and 7 films, 8 and 9 series.
        const int kind = i % 10;
        if (kind < 6) {
            text += "#EXTINF:-1 tvg-id=\"ch" + n + ".example\" tvg-logo=\"http://logo.example/" + n
                + ".png\" group-title=\"Live " + QByteArray::number(i % 300) + "\" catchup=\"shift\" catchup-days=\"3\",Channel "
                + n + " HD\nhttp://tv.example:8080/live/u/p/" + n + ".ts\n";
        } else if (kind < 8) {
            text += "#EXTINF:-1 group-title=\"Films " + QByteArray::number(i % 50) + "\",Film " + n
                + " (2021)\nhttp://tv.example:8080/movie/u/p/" + n + ".mkv\n";
        } else {
            // Entries ending in 8 and 9 share a number: 458 and 459 both give 45, hence "Show 2
            // S01E5" under two different URLs. Numbers 40 to 59 belong to show 2, except 50, which
            // falls on the one in fifty without a season and becomes "Documentary 508" and
            // "Documentary 509".
            const int episode = i / 10;
            const QByteArray name = episode % 50 == 0
                ? "Documentary " + n
                : "Show " + QByteArray::number(episode / 20) + " S0" + QByteArray::number(1 + episode % 3) + "E"
                    + QByteArray::number(episode % 20);
            text += "#EXTINF:-1 tvg-logo=\"http://logo.example/s" + n + ".jpg\" group-title=\"Series "
                + QByteArray::number(i % 40) + "\"," + name + "\nhttp://tv.example:8080/series/u/p/" + n + ".mkv\n";
        }
    }
    return text;
}

// Runs an event loop until the task is done and hands back its result, so a coroutine can be timed
// like an ordinary call.
template <typename T> T wait(QCoro::Task<T> &&task)
{
    return QCoro::waitFor(std::move(task));
}

// Best times in seconds for one playlist size. The table reads the fields through member pointers,
// so a new step needs a field here, a measurement in measure() and a row in run().
struct Timings {
    double parse = 0, catalogue = 0, liveItems = 0, seriesItems = 0, categories = 0, details = 0;
};

// Calls the worker's steps directly, each on the result the previous one left behind, then writes
// the same text to a file and asks a real source for the rest.
Timings measure(int entries, int repeats, const QTemporaryDir &dir)
{
    const QByteArray text = generatePlaylist(entries);
    Timings t;
    M3uParseResult parsed;
    t.parse = bestSeconds([&] { parsed = parseM3uBytes(text); }, repeats);
    M3uCatalogue catalogue;
    // Works on the parse result kept from the last timed run above, so parsing is not counted
    // again.
    t.catalogue = bestSeconds([&] { catalogue = catalogueOf(parsed.entries, parsed.guideUrls); }, repeats);
    t.liveItems = bestSeconds([&] { catalogueItems(catalogue, ContentType::live); }, repeats);
    QList<MediaItem> series;
    t.seriesItems = bestSeconds([&] { series = catalogueItems(catalogue, ContentType::series); }, repeats);

    // What stays on the interface thread, through the source itself.
    const QString path = dir.filePath(QStringLiteral("playlist_%1.m3u").arg(entries));
    // The entry count in the file name keeps the two sizes apart in the directory they share.
    QFile file(path);
    // A short write counts as a failure too, since a truncated playlist would make the figures
    // meaningless.
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        qFatal("cannot write %s", qPrintable(path));
    // Closing flushes what QFile still buffers, so the source reads the whole playlist.
    file.close();
    const auto source = std::make_shared<M3uSource>(PlaylistConfig{.name = "Bench", .localFile = path},
                                                    std::make_shared<HttpClient>());
    // Finished before the clock starts, so the login is not part of the two request times.
    wait(source->login());
    t.categories = bestSeconds([&] { wait(source->categories(ContentType::live)); }, repeats);
    // first() needs a non-empty list, so the playlist must be long enough to hold series; the
    // first series entry is number 8.
    t.details = bestSeconds([&] { wait(source->seriesDetails(series.first())); }, repeats);
    std::printf("  %7d entries: %lld series items (episodes grouped, plus films listed with them)\n", entries,
                static_cast<long long>(series.size()));
    return t;
}

void run(const QStringList &arguments)
{
    const int entries = intArgument(arguments, QStringLiteral("--entries"), 200000);
    const int repeats = intArgument(arguments, QStringLiteral("--repeats"), 3);
    QTemporaryDir dir;
    // A quarter of the entries, which is what the "4x" in the table heading rests on: by default
    // 50000 against 200000. Change both together.
    const Timings small = measure(entries / 4, repeats, dir);
    const Timings big = measure(entries, repeats, dir);

    std::printf("  %-46s %11s %9s %22s\n", "", "time", "vs parse", "growth for 4x entries");
    // A step that grows in line with the playlist shows about 4x in the last column, and one that
    // does not depend on its size about 1x. The middle column compares with the parse at the big
    // size.
    const auto row = [&](const char *label, double Timings::*field) {
        std::printf("  %-46s %8.3f ms %8.3fx %21.2fx\n", label, 1000 * big.*field, big.*field / big.parse,
                    (big.*field) / (small.*field));
    };
    row("worker, once: parseM3uBytes (baseline)", &Timings::parse);
    row("worker, once: kinds, categories, series", &Timings::catalogue);
    row("worker, per request: items(live)", &Timings::liveItems);
    row("worker, per request: items(series)", &Timings::seriesItems);
    row("UI: categories(live)", &Timings::categories);
    row("UI: seriesDetails(one show)", &Timings::details);
    std::printf("  => the worker's steps grow with the playlist like the parse does; what the interface thread\n"
                "     does per request does not grow with it\n");
}

const bool registered = registerBenchSection(
    {"m3u-source", "M3U playlist sorted into catalogues (--entries N, --repeats N)", &run});

} // namespace
