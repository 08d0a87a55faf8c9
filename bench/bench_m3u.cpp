// M3U section: a generated playlist of provider shape parsed by the byte scanner, against a
// plain memchr line count (the floor) and the regular-expression reading (the naive way).

#include "bench.h"
#include "m3u_reference.h"

#include "net/gzip.h"
#include "sources/m3u_parser.h"
#include "sources/series_grouping.h"


#include <cstdio>
#include <cstring>
#include <vector>

namespace {

QByteArray entryLines(int i)
{
    static const char *const groups[] = {"AR | News", "AR | Sports", "FR | Cinéma", "UK | Entertainment", "Kids",
                                         "ES | Deportes", "DE | Dokus", "Music"};
    // Providers list a group's entries together.
    const QByteArray group = groups[(i / 400) % 8] + QByteArray(" ") + QByteArray::number((i / 50) % 37);
    const QByteArray n = QByteArray::number(i);
    switch (i % 10) {
    case 6:
    case 7:
        return "#EXTINF:-1 tvg-id=\"\" tvg-name=\"Film " + n + " (2021)\" tvg-logo=\"http://img.example.org/t/p/w600/"
            + QByteArray::number(qHash(n), 16) + ".jpg\" group-title=\"VOD | " + group + "\",Film " + n
            + " (2021)\nhttp://provider.example.net:8080/movie/someuser/somepass/" + n + ".mkv\n";
    case 8:
    case 9: {
        const QByteArray show = i % 3 ? "Show " + QByteArray::number(i / 40) : "مسلسل " + QByteArray::number(i / 40);
        const QByteArray episode = "S0" + QByteArray::number(1 + i % 4) + " E" + QByteArray::number(10 + i % 20);
        return "#EXTINF:-1 tvg-id=\"\" tvg-name=\"" + show + " " + episode + "\" tvg-logo=\"http://img.example.org/s/"
            + n + ".jpg\" group-title=\"Series | " + group + "\"," + show + " " + episode
            + "\nhttp://provider.example.net:8080/series/someuser/somepass/" + n + ".mkv\n";
    }
    default:
        return "#EXTINF:-1 tvg-id=\"channel" + n + ".example\" tvg-name=\"Channel " + n + " HD\" tvg-logo=\"http://logos.example.org/"
            + n + ".png\" group-title=\"" + group + "\" catchup=\"default\" catchup-days=\"7\" catchup-source=\"?utc={utc}&lutc={lutc}\","
            + (i % 7 ? "Channel " : "Télé ") + n + " HD\nhttp://provider.example.net:8080/live/someuser/somepass/" + n + ".ts\n";
    }
}

QByteArray generatePlaylist(int entries)
{
    QByteArray text = "#EXTM3U url-tvg=\"http://guide.example.org/xmltv.php?username=someuser&password=somepass\" "
                      "x-tvg-url=\"http://guide.example.org/epg.xml.gz\"\n";
    text.reserve(qsizetype(entries) * 330);
    for (int i = 0; i < entries; ++i)
        text += entryLines(i);
    return text;
}


qint64 memchrLines(const QByteArray &bytes)
{
    qint64 lines = 0;
    const char *p = bytes.constData();
    const char *const end = p + bytes.size();
    while (p < end) {
        const auto *hit = static_cast<const char *>(std::memchr(p, '\n', size_t(end - p)));
        ++lines;
        if (!hit)
            break;
        p = hit + 1;
    }
    return lines;
}

struct Figure {
    const char *label;
    std::function<void()> work;
    int repeats;
    double seconds = 0;
    double peakMiB = -1;
};

void run(const QStringList &arguments)
{
    const int entries = intArgument(arguments, QStringLiteral("--entries"), 200000);
    const int repeats = intArgument(arguments, QStringLiteral("--repeats"), 5);
    const QByteArray text = generatePlaylist(entries);
    const QByteArray packed = gzipCompress(text);
    const double megabytes = double(text.size()) / 1e6;
    std::printf("  %d entries, %.1f MB of text, %.1f MB gzip\n", entries, megabytes, double(packed.size()) / 1e6);

    volatile qint64 lineCount = 0; // kept, so that the count is not optimised away
    std::vector<Figure> figures{
        {"byte scanner (parseM3uBytes)", [&] { parseM3uBytes(text); }, repeats},
        {"baseline: memchr line count", [&] { lineCount = memchrLines(text); }, repeats},
        {"baseline: regex per line", [&] { m3u_reference::parseM3uBytes(text); }, 1},
        {"gzip body: gunzip + scanner", [&] { parseM3uBytes(packed); }, repeats},
        {"gzip body: gunzip alone", [&] { gunzip(packed); }, repeats},
    };
    // Memory first, while this process has freed nothing a child could quietly reuse.
    for (Figure &figure : figures)
        figure.peakMiB = peakExtraMiB(figure.work);

    // The two readings must agree before their speeds mean anything.
    const M3uParseResult fast = parseM3uBytes(text);
    const M3uParseResult slow = m3u_reference::parseM3uBytes(text);
    const bool same = fast.entries == slow.entries && fast.guideUrls == slow.guideUrls && fast.problem == slow.problem;
    std::printf("  scanner and regular expressions agree: %s (%lld entries)\n", same ? "yes" : "NO",
                static_cast<long long>(fast.entries.size()));

    for (Figure &figure : figures)
        figure.seconds = bestSeconds(figure.work, figure.repeats);
    const Figure &scanner = figures[0];
    std::printf("  %-30s %9s %11s %12s %10s\n", "", "time", "speed", "peak memory", "vs scanner");
    for (const Figure &figure : figures) {
        std::printf("  %-30s %7.3f s %6.0f MB/s %8.1f MiB %9.2fx\n", figure.label, figure.seconds,
                    megabytes / figure.seconds, figure.peakMiB, figure.seconds / scanner.seconds);
    }
    std::printf("  => the scanner takes 1/%.1f of the regex reading's time and %.0f%% of its peak memory;"
                " peak memory is %.1fx the text size\n",
                figures[2].seconds / scanner.seconds, 100 * scanner.peakMiB / figures[2].peakMiB,
                scanner.peakMiB / (double(text.size()) / (1 << 20)));

    QStringList names;
    for (const M3uEntry &entry : fast.entries) {
        if (entry.url.contains(QLatin1String("/series/")))
            names << entry.name;
    }
    qint64 found = 0;
    const double seconds = bestSeconds(
        [&] {
            found = 0;
            for (const QString &name : names)
                found += parseEpisodeName(name).has_value();
        },
        repeats);
    std::printf("  parseEpisodeName: %lld names in %.3f s (%.0f names/s), %lld read as episodes\n",
                static_cast<long long>(names.size()), seconds, double(names.size()) / seconds, static_cast<long long>(found));
}

const bool registered = registerBenchSection(
    {"m3u", "M3U parsing of a generated provider playlist (--entries N, --repeats N)", &run});

} // namespace
