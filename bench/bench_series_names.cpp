// Reading hostile episode names: the time grows with the name's length, not its square.
// A name ten times as long must take about ten times as long (ratio ~1 per character).

#include "bench.h"
#include "sources/series_grouping.h"

#include <cstdio>

namespace {

// One family of names. `make` takes the wanted length, so the same shape can be built short and
// long and the two timings compared.
struct Shape {
    const char *name;
    QString (*make)(int length);
};

QString dashes(int length)
{
    return QStringLiteral("Show") + QString(length, QLatin1Char('-')) + QStringLiteral("S01E02");
}

// Whole five-character words only: length 8,000 gives 1,600 words, then the six characters of the
// episode mark.
QString words(int length)
{
    return QStringLiteral("Word ").repeated(length / 5) + QStringLiteral("S01E02");
}

// Half the length goes into each run of spaces, before and after the season.
QString spacedSeasonWords(int length)
{
    const QString gap(length / 2, QLatin1Char(' '));
    return QStringLiteral("Show") + gap + QStringLiteral("Season 1") + gap + QStringLiteral("Episode 2");
}

QString noEpisode(int length)
{
    return QStringLiteral("ab-.").repeated(length / 4);
}

void run(const QStringList &arguments)
{
    const int length = intArgument(arguments, QStringLiteral("--length"), 80000);
    const Shape shapes[] = {{"80,000 dashes", &dashes},
                            {"64,000-character title", &words},
                            {"season words far apart", &spacedSeasonWords},
                            {"separators, no episode", &noEpisode}};
    std::printf("  parseEpisodeName on names of %d and %d characters (best of 3)\n", length / 10, length);
    for (const Shape &shape : shapes) {
        // Both names are built before the clock starts, so only the parse is timed.
        const QString shortName = shape.make(length / 10);
        const QString longName = shape.make(length);
        const double shortTime = bestSeconds([&] { (void)parseEpisodeName(shortName); }, 3);
        const double longTime = bestSeconds([&] { (void)parseEpisodeName(longName); }, 3);
        // Times of 2 ms and 20 ms print x10.0; quadratic work would print about x100. The floor of
        // 1e-9 keeps the division from zero.
        std::printf("  %-26s %8.2f ms  %8.2f ms  growth x%.1f for x10 length\n", shape.name, shortTime * 1e3,
                    longTime * 1e3, longTime / std::max(shortTime, 1e-9));
    }
}

// The initializer registers the section before main sorts and runs the list.
const bool registered = registerBenchSection({"series-names", "episode names of hostile length", &run});

} // namespace
