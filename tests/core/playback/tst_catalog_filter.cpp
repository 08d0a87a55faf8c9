/*
 * Checks the filter's rating badges and row lists against fixed values, a newly made filter and a
 * plain loop over the items. A test hands its items to an ItemFilter through setItems, then calls
 * apply with a Selection that carries category, query, hidden categories, favorites and recent
 * keys. The answers are row numbers in that item list, not ids. The same filter object is asked
 * again and again on purpose, since an answer it kept from an earlier Selection must not change a
 * later one. Two tests draw from the global generator, so their data differ from run to run.
 */
#include "playback/catalog_filter.h"

#include <QRandomGenerator>
#include <QTest>

namespace {
// The category follows from the number: channel 7 gets id "7" and category "2", so the categories
// run from "0" to "4".
MediaItem channel(int i, const QString &name)
{
    return {.id = QString::number(i), .name = name, .type = ContentType::live, .categoryId = QString::number(i % 5)};
}
} // namespace

class TestCatalogFilter : public QObject {
    Q_OBJECT

private slots:
    void ratingBadges_data()
    {
        QTest::addColumn<OptString>("rating");
        QTest::addColumn<OptString>("badge");
        QTest::newRow("rounded") << OptString("7.456") << OptString("7.5");
        QTest::newRow("whole") << OptString("8") << OptString("8.0");
        QTest::newRow("text 6.0") << OptString("6.0") << OptString("6.0");
        // Surrounding spaces are dropped, and 5.25, which a double holds exactly, must round up to
        // 5.3; rounding halves to even would give 5.2.
        QTest::newRow("spaces") << OptString(" 5.25 ") << OptString("5.3");
        QTest::newRow("not a number") << OptString("N/A") << OptString();
        // Zero and negative numbers parse well but still give no badge, the same absent value as
        // unreadable text.
        QTest::newRow("zero") << OptString("0") << OptString();
        QTest::newRow("negative") << OptString("-2") << OptString();
        QTest::newRow("empty") << OptString("") << OptString();
        QTest::newRow("infinite") << OptString("inf") << OptString();
        QTest::newRow("absent") << OptString() << OptString();
    }

    void ratingBadges()
    {
        QFETCH(OptString, rating);
        QFETCH(OptString, badge);
        QCOMPARE(catalog::ratingBadge(rating), badge);
    }

    // Narrowing from an earlier answer, or going back to one, gives what a fresh pass gives,
    // whatever was typed or erased.
    void narrowingMatchesAFreshPass()
    {
        // Pairs differ just in case ("Ciné", "ciné") and short words such as "a" and "é" also
        // occur inside longer ones, so a query can match at several places.
        static const QStringList words = {"News", "NEWS", "sport", "Ciné", "ciné", "Télé", "اخبار", "HD", "24", "a", "é"};
        QList<MediaItem> items;
        auto *random = QRandomGenerator::global();
        for (int i = 0; i < 3000; ++i)
            items.append(channel(i, words[random->bounded(words.size())] + QLatin1Char(' ') + words[random->bounded(words.size())]));

        // Lives through all 300 rounds, so it meets changes of category and hidden set as well as
        // of text.
        catalog::ItemFilter typing;
        typing.setItems(items);
        for (int round = 0; round < 300; ++round) {
            catalog::Selection selection;
            // Rounds 0, 7, 14 and so on pick one category, and rounds 0, 11, 22 hide category "2";
            // both happen together in rounds 0, 77, 154 and 231.
            selection.categoryId = round % 7 == 0 ? QString::number(random->bounded(5)) : catalog::allId;
            if (round % 11 == 0)
                selection.hidden = {QStringLiteral("2")};
            // Mostly a word typed one letter at a time, sometimes a jump to another text; now
            // and then erased again, partly or to the end.
            const QString target = words[random->bounded(words.size())] + QLatin1Char(' ') + words[random->bounded(words.size())];
            QList<qsizetype> lengths;
            // Starts with the empty text and grows by one or two letters, so the last length is
            // the whole target or one letter short of it.
            for (qsizetype length = 0; length <= target.size(); length += 1 + random->bounded(2))
                lengths.append(length);
            if (round % 3 == 0) {
                // The bound is drawn anew at each step from the length just appended, so erasing
                // stops at a random point. After length 0 the draw can only be 0, and -1 fails the
                // test, so no negative length is appended.
                for (qsizetype length = lengths.last() - 1; length >= random->bounded(lengths.last() + 1); --length)
                    lengths.append(length);
            }
            for (qsizetype length : lengths) {
                selection.query = QStringLiteral("  ") + target.left(length);
                // Made anew for each query, it has no earlier answer to start from and serves as
                // the reference.
                catalog::ItemFilter fresh;
                fresh.setItems(items);
                QCOMPARE(typing.apply(selection), fresh.apply(selection));
            }
        }
    }

    void recentlyWatchedKeepsItsOrderWhileNarrowing()
    {
        const QList<MediaItem> items = {channel(1, "News One"), channel(2, "News Two"), channel(3, "Sport")};
        catalog::ItemFilter filter;
        filter.setItems(items);
        catalog::Selection selection;
        selection.categoryId = catalog::recentId;
        selection.recent = {"live:3", "live:2", "movie:1", "live:1"};
        // The order is that of the recent keys: "live:3" is row 2, "live:2" row 1, "live:1" row 0.
        // "movie:1" shares an id with a channel but not its type, so it adds nothing.
        QCOMPARE(filter.apply(selection), QList<int>({2, 1, 0}));
        selection.query = "n";
        QCOMPARE(filter.apply(selection), QList<int>({1, 0}));
        selection.query = "news o";
        QCOMPARE(filter.apply(selection), QList<int>({0}));
        // The last query left just row 0, yet "live:2" is found: the question is put to all the
        // items, not to the latest answer.
        QVERIFY(filter.containsAny({"movie:9", "live:2"}));
        QVERIFY(!filter.containsAny({"movie:1"}));
    }

    // Favorites and Recently watched come from looking their keys up: the same items, in the same
    // order, as reading the whole list would give, with an item listed in two categories, hidden
    // categories, keys of nothing in the list and a key watched twice (its latest place counts).
    void favoritesAndRecentMatchAPlainReading()
    {
        QList<MediaItem> items;
        for (int i = 0; i < 400; ++i)
            items.append(channel(i % 150, QStringLiteral("Channel %1").arg(i))); // ids repeat in other categories
        catalog::ItemFilter filter;
        filter.setItems(items);
        auto *random = QRandomGenerator::global();
        for (int round = 0; round < 200; ++round) {
            catalog::Selection selection;
            for (int k = 0; k < 12; ++k) {
                // Ids in the list stop at 149, so numbers from 150 to 169 make keys that match no
                // row.
                const QString key = QStringLiteral("live:%1").arg(random->bounded(170));
                selection.favorites.insert(key);
                selection.recent.append(key);
            }
            if (round % 3 == 0)
                selection.hidden = {QString::number(random->bounded(5))};

            QList<int> favorites;
            QList<std::pair<int, int>> recent;
            for (int index = 0; index < items.size(); ++index) {
                const QString key = items[index].favoriteKey();
                if (selection.hidden.contains(items[index].categoryId))
                    continue;
                if (selection.favorites.contains(key))
                    favorites.append(index);
                if (const qsizetype at = selection.recent.lastIndexOf(key); at >= 0)
                    recent.append({int(at), index});
            }
            // Rows that share an id share a key and so the same place, such as rows 3, 153 and
            // 303. A stable sort keeps those in list order, which the comparison below depends on.
            std::stable_sort(recent.begin(), recent.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
            QList<int> recentRows;
            for (const auto &[_, index] : recent)
                recentRows.append(index);

            selection.categoryId = catalog::favoritesId;
            QCOMPARE(filter.apply(selection), favorites);
            selection.categoryId = catalog::recentId;
            QCOMPARE(filter.apply(selection), recentRows);
        }
    }
};

QTEST_GUILESS_MAIN(TestCatalogFilter)
#include "tst_catalog_filter.moc"
