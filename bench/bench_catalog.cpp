// Catalogue section: what a catalogue screen does at each keystroke of its search field over a
// large channel list, against the plain reading (lower-case every name at every keystroke and
// compare it with the text typed).

#include "bench.h"

#include "catalog_reference.h"
#include "playback/catalog_filter.h"

#include <cstdio>

namespace {

void run(const QStringList &arguments)
{
    const int count = intArgument(arguments, QStringLiteral("--items"), 200000);
    const int repeats = intArgument(arguments, QStringLiteral("--repeats"), 5);
    const QList<MediaItem> items = generateItems(ContentType::live, count, 400);
    // Typing "sport 12" one letter at a time, then clearing the field.
    const QStringList keystrokes = {"s", "sp", "spo", "spor", "sport", "sport ", "sport 1", "sport 12", ""};

    qsizetype plainKept = 0, filterKept = 0;
    const double plain = bestSeconds(
        [&] {
            plainKept = 0;
            for (const QString &typed : keystrokes)
                plainKept += plainPass(items, {}, typed);
        },
        repeats);
    // A screen's filter lives as long as the screen: the first keystroke pays for the lower-cased names.
    const double screen = bestSeconds(
        [&] {
            catalog::ItemFilter filter;
            filter.setItems(items);
            catalog::Selection selection;
            filterKept = filter.apply(selection).size();
            filterKept = 0;
            for (const QString &typed : keystrokes) {
                selection.query = typed;
                filterKept += filter.apply(selection).size();
            }
        },
        repeats);

    std::printf("  %d channels, %lld keystrokes; both readings keep the same items: %s\n", count,
                static_cast<long long>(keystrokes.size()), plainKept == filterKept ? "yes" : "NO");
    std::printf("  %-44s %8.1f ms  (%.2f ms per keystroke)\n", "plain pass at every keystroke", plain * 1e3,
                plain * 1e3 / keystrokes.size());
    std::printf("  %-44s %8.1f ms  (%.2f ms per keystroke)\n", "screen filter (first load included)", screen * 1e3,
                screen * 1e3 / keystrokes.size());
    std::printf("  => the screen filter takes 1/%.1f of the plain reading's time\n", plain / screen);
}

const bool registered = registerBenchSection(
    {"catalog", "search over a large channel list, keystroke by keystroke, against the plain pass", &run});

} // namespace
