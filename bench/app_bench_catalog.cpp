// Catalogue screens at scale: a playlist of 300,000 items (half of them films, the rest live
// channels and series) and the controllers the Live TV, Movies and Series screens use. Every
// keystroke of a search and every category change recomputes the visible list through
// CatalogController (filter, lists of categories and items); each is timed on its own, against
// the plain pass over the same catalogue. The goal is one frame: 16 ms.

#include "app_bench.h"
#include "bench.h"
#include "catalog_reference.h"

#include "browse/catalog_controller.h"
#include "catalog_source.h"

#include <QElapsedTimer>

#include <cstdio>

namespace {

using namespace std::chrono_literals;

constexpr double frameMs = 16.0;

struct Screen {
    ContentType type;
    int count;
    int perCategory;
};

// What one screen goes through: typing and erasing a search, and changing category.
struct Timings {
    QList<double> keystrokes, categoryChanges;       // through the controller, ms
    QList<double> plainKeystrokes, plainCategories;  // the plain pass, ms
};

// A search typed letter by letter, then erased letter by letter (each erased letter widens it).
QStringList keystrokeScript()
{
    QStringList script;
    const QString typed = QStringLiteral("sport 12");
    for (int i = 1; i <= typed.size(); ++i)
        script.append(typed.left(i));
    for (int i = typed.size() - 1; i >= 0; --i)
        script.append(typed.left(i));
    return script;
}

// Favorites, Recently watched, 40 of the provider's categories, and back to All.
QStringList categoryScript(int categoryCount)
{
    QStringList ids = {catalog::favoritesId, catalog::recentId};
    for (int i = 0; i < 40; ++i)
        ids.append(QString::number(i * 7 % categoryCount));
    ids.append(catalog::allId);
    return ids;
}

void measure(CatalogController &controller, const Catalog &catalogue, int rounds, Timings &timings)
{
    const QList<MediaItem> &items = catalogue.items;
    const QStringList script = keystrokeScript();
    const QStringList categoryIds = categoryScript(int(catalogue.categories.size()));

    for (int round = 0; round < rounds; ++round) {
        for (const QString &typed : script) {
            timings.keystrokes.append(timeMs([&] { controller.setQuery(typed); }));
            timings.plainKeystrokes.append(timeMs([&] { plainPass(items, {}, typed); }));
        }
        for (const QString &id : categoryIds) {
            timings.categoryChanges.append(timeMs([&] { controller.selectCategory(id); }));
            timings.plainCategories.append(
                timeMs([&] { plainPass(items, id.startsWith(QLatin1String("__")) ? QString() : id, {}); }));
        }
        // A category change with a search typed: the narrowed list is worked out afresh.
        controller.setQuery(QStringLiteral("news"));
        for (const QString &id : {QStringLiteral("3"), catalog::allId})
            timings.categoryChanges.append(timeMs([&] { controller.selectCategory(id); }));
        controller.setQuery({});
    }
}

void print(const char *what, const Spread &spread, const Spread &plain)
{
    std::printf("    %-18s median %6.2f ms  worst %6.2f ms   plain pass: median %6.2f ms  worst %6.2f ms   %s\n", what,
                spread.median, spread.worst, plain.median, plain.worst, spread.worst < frameMs ? "goal met" : "GOAL MISSED");
}

void run(const QStringList &arguments)
{
    const int films = intArgument(arguments, QStringLiteral("--films"), 150000);
    const int rounds = intArgument(arguments, QStringLiteral("--repeats"), 3);
    // The rest of the 300,000: mostly live channels, a fifth of it series.
    const int others = intArgument(arguments, QStringLiteral("--items"), 300000) - films;
    const Screen screens[] = {{ContentType::live, others - others / 5, 300},
                              {ContentType::movie, films, 500},
                              {ContentType::series, others / 5, 300}};

    auto content = std::make_shared<CatalogContent>();
    content->delay = std::chrono::milliseconds(0);
    int total = 0;
    for (const Screen &screen : screens) {
        Catalog catalogue;
        catalogue.items = generateItems(screen.type, screen.count, screen.perCategory, total);
        for (int c = 0; c * screen.perCategory < screen.count; ++c)
            catalogue.categories.append({QString::number(c), c == 5 ? QStringLiteral("Adult") : generatedName(c)});
        content->catalogs.insert(screen.type, catalogue);
        total += screen.count;
    }
    BenchState app([content](const PlaylistConfig &config) { return std::make_shared<CatalogSource>(config, content); });
    AppState &state = *app.state;
    await(state.connect({.name = QStringLiteral("Big"), .m3uUrl = QStringLiteral("http://127.0.0.1:9/big.m3u")}));
    // A PIN, so that one category per screen is hidden; favorites and recently watched to look up.
    await(state.storage().setParentalPin(QStringLiteral("1234")));
    for (const Screen &screen : screens) {
        const QList<MediaItem> &items = content->catalogs[screen.type].items;
        for (int i = 0; i < 60; ++i) {
            await(state.storage().toggleFavorite(items[i * 997 % items.size()]));
            if (i < 15)
                await(state.storage().markWatched(items[i * 1999 % items.size()]));
        }
    }

    std::printf("  %d items: %d live channels, %d films, %d series. %d rounds of: type \"sport 12\" and erase it\n"
                "  (%lld keystrokes), %lld category changes, 2 more with a search typed.\n"
                "  Goal: every keystroke and category change under %.0f ms (one frame)\n",
                total, screens[0].count, screens[1].count, screens[2].count, rounds,
                static_cast<long long>(keystrokeScript().size()), static_cast<long long>(categoryScript(1).size()), frameMs);
    for (const Screen &screen : screens) {
        CatalogController controller;
        controller.setContentType(enumName(screen.type));
        controller.load();
        if (!runUntil([&] { return controller.loaded() || controller.failed(); }, 60s) || !controller.loaded()) {
            std::printf("  %s: the catalogue did not load\n", qPrintable(enumName(screen.type)));
            continue;
        }
        Timings timings;
        measure(controller, content->catalogs[screen.type], rounds, timings);
        std::printf("  %s screen, %d items (%d shown under All):\n", qPrintable(enumName(screen.type)), screen.count,
                    controller.items()->count());
        print("per keystroke", spreadOf(timings.keystrokes), spreadOf(timings.plainKeystrokes));
        print("per category", spreadOf(timings.categoryChanges), spreadOf(timings.plainCategories));
    }
    std::printf("  Scrolling builds only the rows on screen: tests/ui/qml/tst_live_screen.qml (100,000 channels)\n");
}

const bool registered = registerBenchSection(
    {"catalog-screen", "300,000 items: search keystrokes and category changes through the screens' controller", &run});

} // namespace
