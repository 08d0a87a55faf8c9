// An Xtream Codes account with 300,000 items (45,000 channels, 150,000 films, 105,000 series;
// about 80 MB of JSON) served over loopback HTTP from a thread of its own: the time from asking
// for each catalogue to its items, downloaded and read on the worker, and the UI thread's
// longest busy stretch meanwhile. Goals: the three catalogues within 1.5 s, no stretch over
// one frame (16 ms).

#include "app_bench.h"
#include "bench.h"
#include "provider_thread.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

namespace {

// Builds the provider's JSON answers in memory once, serves them from a provider on another
// thread, then times a client asking for them round by round. A Kind ties a content type to the
// action name its answer is stored under and to its item count; run() walks the same list first to
// fill the answers and later to request the catalogues. The answers must be complete before the
// server is made, because its setup lambda assigns them to the provider. Logging in comes before
// the clock and the UI thread watch start, so neither figure includes it.
struct Kind {
    ContentType type;
    const char *action;
    int count;
};

// The ids 1 to 40 must match the range items() draws from; changing one loop without the other
// would leave items pointing at categories that are not listed.
QByteArray categories(const char *prefix)
{
    QJsonArray list;
    for (int c = 1; c <= 40; ++c)
        list.append(QJsonObject{{"category_id", QString::number(c)}, {"category_name", QStringLiteral("%1 %2").arg(QLatin1String(prefix)).arg(c)}});
    return QJsonDocument(list).toJson(QJsonDocument::Compact);
}

// Items as providers send them: numbers often as text, artwork links, ratings, dates.
QByteArray items(ContentType type, int count)
{
    QJsonArray list;
    for (int i = 1; i <= count; ++i) {
        // Spreads the items evenly and stays within 1 to 40: item 1 goes to category 2, item 39 to
        // category 40 and item 40 back to category 1.
        const QString category = QString::number(i % 40 + 1);
        switch (type) {
        case ContentType::live:
            // A third of the channels offer an archive: channel 3 gets tv_archive 1 with a
            // duration of "7", channels 1 and 2 get 0 and "0". The flag is a number and the
            // duration is text, so the reader has to accept both forms.
            list.append(QJsonObject{{"num", i}, {"name", QStringLiteral("Channel %1 HD").arg(i)}, {"stream_type", "live"},
                                    {"stream_id", i}, {"stream_icon", QStringLiteral("http://logos.example.org/%1.png").arg(i)},
                                    {"epg_channel_id", QStringLiteral("channel%1.example").arg(i)}, {"added", "1700000000"},
                                    {"category_id", category}, {"tv_archive", i % 3 == 0 ? 1 : 0},
                                    {"tv_archive_duration", i % 3 == 0 ? "7" : "0"}});
            break;
        case ContentType::movie:
            list.append(QJsonObject{{"num", i}, {"name", QStringLiteral("Film %1 (2021)").arg(i)}, {"stream_type", "movie"},
                                    {"stream_id", i}, {"stream_icon", QStringLiteral("http://img.example.org/w600/%1.jpg").arg(i)},
                                    {"rating", "7.2"}, {"rating_5based", 3.6}, {"added", "1700000000"}, {"category_id", category},
                                    {"container_extension", "mkv"}});
            break;
        case ContentType::series:
            // Series carry their id in series_id and their picture in cover, where the other two
            // kinds use stream_id and stream_icon.
            list.append(QJsonObject{{"num", i}, {"name", QStringLiteral("Show %1").arg(i)}, {"series_id", i},
                                    {"cover", QStringLiteral("http://img.example.org/s/%1.jpg").arg(i)},
                                    {"plot", "A family of six moves to the coast."}, {"genre", "Drama"},
                                    {"releaseDate", "2021-05-01"}, {"rating", "8.1"}, {"category_id", category},
                                    {"last_modified", "1700000000"}});
            break;
        }
    }
    return QJsonDocument(list).toJson(QJsonDocument::Compact);
}

void run(const QStringList &arguments)
{
    const int total = intArgument(arguments, QStringLiteral("--items"), 300000);
    // The last count is what the first two leave over, so integer rounding never loses an item:
    // 300000 gives 45000, 150000 and 105000, and 7 gives 1, 3 and 3.
    const QList<Kind> kinds{{ContentType::live, "get_live_streams", total * 15 / 100},
                            {ContentType::movie, "get_vod_streams", total / 2},
                            {ContentType::series, "get_series", total - total * 15 / 100 - total / 2}};
    QMap<QString, QByteArray> answers;
    for (const char *action : {"get_live_categories", "get_vod_categories", "get_series_categories"})
        answers.insert(QLatin1String(action), categories(action));
    qint64 bytes = 0;
    for (const Kind &kind : kinds) {
        answers.insert(QLatin1String(kind.action), items(kind.type, kind.count));
        // Counts the item lists alone; the small category answers are left out of the size printed
        // below.
        bytes += answers.value(QLatin1String(kind.action)).size();
    }
    // The lambda holds a reference to answers, which is declared before the server and therefore
    // outlives it.
    const ProviderThread server([&answers](FakeProvider &provider) {
        provider.xtream.accounts.insert(QStringLiteral("bench"), QStringLiteral("bench"));
        provider.xtream.rawAnswers = answers;
    });
    if (!server.provider()) {
        std::printf("  the loopback provider did not start\n");
        return;
    }
    const QString baseUrl = server.provider()->baseUrl();
    std::printf("  %d items, %.0f MB of JSON over loopback HTTP\n", total, double(bytes) / 1e6);

    const int repeats = intArgument(arguments, QStringLiteral("--repeats"), 3);
    QList<double> totals, stalls;
    UiThreadWatch watch;
    for (int round = 0; round < repeats; ++round) {
        BenchState app; // each round downloads afresh
        await(app.state->connect({.name = QStringLiteral("Bench"), .server = baseUrl,
                                  .username = QStringLiteral("bench"), .password = QStringLiteral("bench")}));
        // Without a source there is nothing to request, so the whole section ends here, with no
        // summary from a partial set of rounds.
        if (!app.state->source()) {
            std::printf("  could not log in to the fake provider\n");
            return;
        }
        double sum = 0;
        watch.start();
        for (const Kind &kind : kinds) {
            qsizetype count = 0;
            // The two requests run one after the other, so the figure is their sum. The category
            // list is thrown away, but its time still counts towards the catalogue.
            const double ms = timeMs([&] {
                await(app.state->source()->categories(kind.type));
                count = await(app.state->source()->items(kind.type)).size();
            });
            std::printf("    round %d: %-22s %7lld items in %6.0f ms\n", round + 1, kind.action, qlonglong(count), ms);
            sum += ms;
        }
        totals.append(sum);
        stalls.append(watch.stop().cpuMs);
    }
    const Spread spread = spreadOf(totals);
    // The goal is judged on the median round; the worst one is shown for information.
    std::printf("    the three catalogues, downloaded and read: median %.0f ms, worst %.0f ms (goal 1500 ms)   %s\n",
                spread.median, spread.worst, spread.median < 1500 ? "goal met" : "GOAL MISSED");
    // Unlike the download time, the stall goal is judged on the worst round, so a single long
    // stretch is enough to miss it.
    const double worstStall = spreadOf(stalls).worst;
    std::printf("    UI thread busy at a stretch meanwhile, worst of all rounds: %.1f ms of its own CPU   %s\n",
                worstStall, worstStall < 16 ? "goal met" : "GOAL MISSED");
}

const bool registered = registerBenchSection(
    {"xtream", "300,000-item Xtream Codes account over loopback: the three catalogues downloaded and read", &run});

} // namespace
