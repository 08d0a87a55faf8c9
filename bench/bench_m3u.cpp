// M3U section: a generated playlist of provider shape parsed by the byte scanner, against a
// plain memchr line count (the floor) and the regular-expression reading (the naive way).

#include "bench.h"
#include "generators.h"
#include "m3u_reference.h"

#include "net/gzip.h"
#include "sources/m3u_parser.h"
#include "sources/series_grouping.h"


#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Measures five pieces of work over one generated playlist, plain or gzipped, and prints their
// times relative to the byte scanner's. run() takes the memory peaks first, then checks that the
// scanner and the regular expressions agree, then takes the times, and finally times episode-name
// reading on the entries the scanner found. The measurements live in a vector of Figure whose
// order matters, because the summary picks the scanner and the regex reading by index.
qint64 memchrLines(const QByteArray &bytes)
{
    qint64 lines = 0;
    const char *p = bytes.constData();
    const char *const end = p + bytes.size();
    while (p < end) {
        const auto *hit = static_cast<const char *>(std::memchr(p, '\n', size_t(end - p)));
        // Counting before the test for a missing newline includes a last line that has none:
        // "a\nb" gives 2, "a\n" gives 1 and empty text gives 0.
        ++lines;
        if (!hit)
            break;
        p = hit + 1;
    }
    return lines;
}

// One row of the table. The label, work and repeats are given at the start; the other two fields
// are filled by separate passes, and -1 stands for a peak not measured.
struct Figure {
    const char *label;
    std::function<void()> work;
    // Applies to the timing pass; the memory pass runs the work once whatever this says.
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
    // Keep the scanner at index 0 and the regex reading at index 2, since the ratios below depend
    // on it. The lambdas refer to text and packed, which must outlive the vector.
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
    const m3u_reference::ParseResult slow = m3u_reference::parseM3uBytes(text);
    // Entries, guide addresses and the reported problem must all be equal. A difference prints NO
    // but does not stop the timings.
    const bool same = fast.entries.toList() == slow.entries && fast.guideUrls == slow.guideUrls && fast.problem == slow.problem;
    std::printf("  scanner and regular expressions agree: %s (%lld entries)\n", same ? "yes" : "NO",
                static_cast<long long>(fast.entries.size()));

    for (Figure &figure : figures)
        figure.seconds = bestSeconds(figure.work, figure.repeats);
    const Figure &scanner = figures[0];
    std::printf("  %-30s %9s %11s %12s %10s\n", "", "time", "speed", "peak memory", "vs scanner");
    for (const Figure &figure : figures) {
        // Speed is always relative to the unpacked text, also in the gzip rows, so those rows
        // compare directly with the plain ones.
        std::printf("  %-30s %7.3f s %6.0f MB/s %8.1f MiB %9.2fx\n", figure.label, figure.seconds,
                    megabytes / figure.seconds, figure.peakMiB, figure.seconds / scanner.seconds);
    }
    // The text size is divided by 1 << 20 here, not by 1e6 as in megabytes, because the peak is in
    // MiB.
    std::printf("  => the scanner takes 1/%.1f of the regex reading's time and %.0f%% of its peak memory;"
                " peak memory is %.1fx the text size\n",
                figures[2].seconds / scanner.seconds, 100 * scanner.peakMiB / figures[2].peakMiB,
                scanner.peakMiB / (double(text.size()) / (1 << 20)));

    // The names are gathered before the clock starts, so the timing covers parseEpisodeName
    // without the filtering.
    QStringList names;
    for (const M3uEntry &entry : fast.entries) {
        if (entry.url.contains(QLatin1String("/series/")))
            names << entry.name;
    }
    qint64 found = 0;
    const double seconds = bestSeconds(
        [&] {
            // Reset in each run; otherwise the count would add up over the repeats.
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
