// Search everywhere at scale: 300,000 items (channels, films and series) searched at once
// through SearchController, the way the search screen does it. Each keystroke (typing, then
// erasing, a Latin text with accents and an Arabic one written with other letter forms) is
// timed on its own, against the plain lower-casing pass over the same items. Goal: 16 ms.

#include "app_bench.h"
#include "bench.h"
#include "catalog_reference.h"

#include "browse/search_controller.h"
#include "catalog_source.h"

#include <QElapsedTimer>

#include <algorithm>

#include <cstdio>

namespace {

using namespace std::chrono_literals;

constexpr double frameMs = 16.0;

QStringList typedAndErased(const QString &text)
{
    QStringList script;
    for (int i = 1; i <= text.size(); ++i)
        script.append(text.left(i));
    for (int i = text.size() - 1; i >= 0; --i)
        script.append(text.left(i));
    return script;
}

void run(const QStringList &arguments)
{
    const int total = intArgument(arguments, QStringLiteral("--items"), 300000);
    const int rounds = intArgument(arguments, QStringLiteral("--repeats"), 3);
    auto content = std::make_shared<CatalogContent>();
    content->delay = 0ms;
    const int counts[] = {total / 2, total * 3 / 10, total - total / 2 - total * 3 / 10};
    const ContentType types[] = {ContentType::live, ContentType::movie, ContentType::series};
    QList<MediaItem> all;
    int made = 0;
    for (int kind = 0; kind < 3; ++kind) {
        Catalog catalogue;
        catalogue.items = generateItems(types[kind], counts[kind], 400, made);
        for (int c = 0; c * 400 < counts[kind]; ++c)
            catalogue.categories.append({QString::number(c), c == 5 ? QStringLiteral("Adult") : generatedName(c)});
        all.append(catalogue.items);
        content->catalogs.insert(types[kind], catalogue);
        made += counts[kind];
    }
    BenchState app([content](const PlaylistConfig &config) { return std::make_shared<CatalogSource>(config, content); });
    await(app.state->connect({.name = QStringLiteral("Big"), .m3uUrl = QStringLiteral("http://127.0.0.1:9/big.m3u")}));
    await(app.state->storage().setParentalPin(QStringLiteral("1234")));

    SearchController controller;
    QElapsedTimer loading;
    loading.start();
    controller.load();
    if (!runUntil([&] { return controller.loaded() || controller.failed(); }, 120s) || !controller.loaded()) {
        std::printf("  the catalogues did not load\n");
        return;
    }
    const double loadMs = double(loading.nsecsElapsed()) / 1e6;

    // "CINEMA SPO" finds "Cinéma Sport"; the Arabic text is typed with teh marbuta and alef
    // with hamza where the names have heh and bare alef.
    QStringList script = typedAndErased(QStringLiteral("CINEMA SPO"));
    script.append(typedAndErased(QString::fromUtf8("قناة")));
    QList<double> keystrokes, plain;
    QString slowest;
    for (int round = 0; round < rounds; ++round) {
        for (const QString &typed : script) {
            keystrokes.append(timeMs([&] { controller.setQuery(typed); }));
            if (keystrokes.last() >= *std::max_element(keystrokes.cbegin(), keystrokes.cend()))
                slowest = typed;
            plain.append(timeMs([&] { plainPass(all, {}, typed); }));
        }
    }
    const Spread spread = spreadOf(keystrokes);
    const Spread baseline = spreadOf(plain);
    std::printf("  %d items (%d channels, %d films, %d series), catalogues loaded and indexed in %.0f ms.\n"
                "  %d rounds of %lld keystrokes. Goal: every keystroke under %.0f ms (one frame)\n",
                made, counts[0], counts[1], counts[2], loadMs, rounds, static_cast<long long>(script.size()), frameMs);
    std::printf("    per keystroke      median %6.2f ms  worst %6.2f ms   plain pass: median %6.2f ms  worst %6.2f ms   %s\n",
                spread.median, spread.worst, baseline.median, baseline.worst,
                spread.worst < frameMs ? "goal met" : "GOAL MISSED");
    std::printf("    slowest keystroke: \"%s\"\n", qPrintable(slowest));
}

const bool registered = registerBenchSection(
    {"search", "300,000 items: search everywhere keystrokes, accent- and Arabic-form-insensitive", &run});

} // namespace
