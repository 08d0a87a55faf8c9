// Now/next lines against an Xtream Codes provider: a Live TV list of 2,000 channels whose
// now/next lines are all made at once, each asking for its channel's short guide. Over real
// loopback HTTP to the fake provider, which answers each short guide after a delay (as a
// provider does) and counts the requests it holds unanswered. The goal: never more than four
// guide requests at once; baseline: the least time four at a time can take.

#include "app_bench.h"
#include "bench.h"

#include "browse/catalog_controller.h"
#include "fake_provider.h"
#include "browse/now_next_line.h"

#include <QElapsedTimer>
#include <QJsonArray>

#include <cmath>
#include <cstdio>

namespace {

using namespace std::chrono_literals;

constexpr int goalInFlight = 4;

void run(const QStringList &arguments)
{
    const int channels = intArgument(arguments, QStringLiteral("--channels"), 2000);
    const int delayMs = intArgument(arguments, QStringLiteral("--delay"), 20);

    FakeProvider provider;
    if (!provider.listen()) {
        std::printf("  cannot listen on 127.0.0.1\n");
        return;
    }
    provider.xtream.accounts.insert(QStringLiteral("bench"), QStringLiteral("bench"));
    provider.xtream.answers.insert(QStringLiteral("get_live_categories"),
                                   QJsonArray{QJsonObject{{"category_id", "1"}, {"category_name", "News"}}});
    QJsonArray streams;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (int i = 1; i <= channels; ++i) {
        const QString id = QString::number(i);
        streams.append(QJsonObject{{"stream_id", i}, {"name", QStringLiteral("Channel %1").arg(i)},
                                   {"category_id", "1"}, {"epg_channel_id", QStringLiteral("ch%1").arg(i)}});
        // Half-hour programmes from three quarters of an hour ago: one runs now.
        provider.guides.schedules.insert(id, programmeRun(id, now.addSecs(-45 * 60), 8));
    }
    provider.xtream.answers.insert(QStringLiteral("get_live_streams"), streams);
    provider.guides.shortGuideDelay = std::chrono::milliseconds(delayMs);

    BenchState app;
    AppState &state = *app.state;
    const ConnectResult connected = await(state.connect(
        {.name = QStringLiteral("Bench"), .server = provider.baseUrl(), .username = QStringLiteral("bench"),
         .password = QStringLiteral("bench")}));
    if (!state.source()) {
        std::printf("  could not log in to the fake provider\n");
        return;
    }
    Q_UNUSED(connected);
    const QList<MediaItem> items = await(loadCatalog(state, ContentType::live)).items.toList();
    const qsizetype requestsBefore = provider.requests.size();

    // The list's lines, made at once; each is filled once it shows a programme.
    QObject list;
    int filled = 0;
    QElapsedTimer timer;
    timer.start();
    for (const MediaItem &item : items) {
        auto *line = new NowNextLine(&list);
        QObject::connect(line, &NowNextLine::shown, line, [line, &filled] {
            if (!line->empty() && !line->property("filled").toBool()) {
                line->setProperty("filled", true);
                ++filled;
            }
        });
        line->setChannel(QVariant::fromValue(item));
    }
    const bool allFilled = runUntil([&] { return filled == items.size(); }, 5min);
    const double seconds = double(timer.nsecsElapsed()) / 1e9;

    qsizetype shortGuides = 0;
    for (qsizetype i = requestsBefore; i < provider.requests.size(); ++i) {
        if (provider.requests[i].queryValue(QStringLiteral("action")) == QLatin1String("get_short_epg"))
            ++shortGuides;
    }
    const double leastSeconds = std::ceil(double(items.size()) / goalInFlight) * delayMs / 1000.0;
    std::printf("  %lld channels, each line made at once; the provider answers a short guide after %d ms\n",
                static_cast<long long>(items.size()), delayMs);
    std::printf("  %-44s %8d          goal: at most %d  %s\n", "most guide requests in flight at the server",
                provider.mostUnanswered(), goalInFlight, provider.mostUnanswered() <= goalInFlight ? "goal met" : "GOAL MISSED");
    std::printf("  %-44s %8lld          (%lld short guides, one per channel)\n", "requests sent by the lines",
                static_cast<long long>(provider.requests.size() - requestsBefore), static_cast<long long>(shortGuides));
    std::printf("  %-44s %8.2f s        baseline: %.2f s, the least four at a time can take\n",
                "until every line shows its programme", seconds, leastSeconds);
    if (!allFilled)
        std::printf("  only %d of %lld lines were filled within 5 minutes\n", filled, static_cast<long long>(items.size()));
}

const bool registered = registerBenchSection(
    {"now-next", "2,000 now/next lines against an Xtream Codes provider: guide requests at once", &run});

} // namespace
