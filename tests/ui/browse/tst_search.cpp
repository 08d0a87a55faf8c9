/*
 * Each test fills the fixture's catalogues, loads them into a SearchController and compares the
 * names in its result lists with the query. Catalogues and PIN are set before load(), and loaded()
 * is awaited once. After that setQuery() has to update lists and counts before it returns, because
 * the later checks do not wait.
 */
#include "browse_fixture.h"
#include "browse/search_controller.h"

// Search everywhere: the three groups, locked categories, and the lists cut at maxShown while
// every match is counted. (What compares equal and the order: tst_search_index.)
class TestSearch : public QObject {
    Q_OBJECT

    BrowseFixture fixture;

private slots:
    void init() { fixture.start(); }
    void cleanupTestCase() { clearTestStorage(fixture.dir); }

    void answersInThreeGroupsWithoutLockedOnes()
    {
        // The last argument of mediaItem() matches a category id, so "Star XXX" belongs to
        // "Adult". Its name fits the query, so only the lock can keep it out.
        fixture.content->catalogs[ContentType::live] = {
            {{"1", "News"}, {"2", "Adult"}},
            {mediaItem(ContentType::live, "c1", "Star News", "1"), mediaItem(ContentType::live, "c2", "Star XXX", "2")}};
        fixture.content->catalogs[ContentType::movie] = {{{"1", "Films"}},
                                                         {mediaItem(ContentType::movie, "m1", "A Star Is Born", "1")}};
        fixture.content->catalogs[ContentType::series] = {{{"1", "Shows"}},
                                                          {mediaItem(ContentType::series, "s1", "Étoile", "1"),
                                                           mediaItem(ContentType::series, "s2", "Starstruck", "1")}};
        fixture.setPin("1234");
        SearchController controller;
        // Set before loading, so the matches must appear when the load ends, without a second
        // setQuery().
        controller.setQuery("star");
        controller.load();
        QTRY_VERIFY(controller.loaded());
        QCOMPARE(rowNames(*controller.channels()), QStringList{"Star News"}); // "Adult" is locked behind the PIN
        QCOMPARE(rowNames(*controller.films()), QStringList{"A Star Is Born"});
        QCOMPARE(rowNames(*controller.series()), QStringList{"Starstruck"});
        QCOMPARE(controller.channelMatches(), 1);
        // Typed without the accent, it must still find "Étoile".
        controller.setQuery("etoile");
        QCOMPARE(rowNames(*controller.series()), QStringList{"Étoile"});
        QCOMPARE(controller.channels()->count(), 0);
        // An empty query shows nothing, not the whole catalogue.
        controller.setQuery("");
        QCOMPARE(controller.films()->count() + controller.series()->count(), 0);
    }

    // Typing on, erasing and another text each show their own matches.
    void listsAreCutButEveryMatchIsCounted()
    {
        QList<MediaItem> channels;
        for (int i = 0; i < 150; ++i)
            channels.append(mediaItem(ContentType::live, QString::number(i), QStringLiteral("Star %1").arg(i), "1"));
        // Makes 151 matches for "star". It is last in the catalogue and does not start with the
        // word.
        channels.append(mediaItem(ContentType::live, "n", "News Star", "1"));
        fixture.content->catalogs[ContentType::live] = {{{"1", "News"}}, channels};
        fixture.content->catalogs[ContentType::movie] = {{{"1", "Films"}}, {mediaItem(ContentType::movie, "m", "Lone Star", "1")}};
        SearchController controller;
        controller.load();
        QTRY_VERIFY(controller.loaded());
        // The expected rows follow maxShown, which must not exceed 150: there is no "Star 150" to
        // list.
        const QStringList firstStars = [] {
            QStringList names;
            for (int i = 0; i < SearchController::maxShown; ++i)
                names.append(QStringLiteral("Star %1").arg(i));
            return names;
        }();

        controller.setQuery("STAR");
        QCOMPARE(controller.channelMatches(), 151);
        QCOMPARE(rowNames(*controller.channels()), firstStars); // names that start with it come first
        QCOMPARE(controller.filmMatches(), 1);
        // "Star 21" must not match, because the 1 has to follow the space: 1 + 10 + 50 = 61.
        controller.setQuery("star 1");
        QCOMPARE(controller.channelMatches(), 61); // 1, 10-19, 100-149
        QCOMPARE(rowNames(*controller.channels()).first(3), (QStringList{"Star 1", "Star 10", "Star 11"}));
        QCOMPARE(controller.filmMatches(), 0);
        // Erasing has to bring back the matches that "star 1" dropped, so narrowing the previous
        // result is not enough here.
        controller.setQuery("star");
        QCOMPARE(controller.channelMatches(), 151);
        QCOMPARE(rowNames(*controller.channels()), firstStars);
        // "News Star" was outside the rows shown for "star", so the search must cover every
        // channel and not just the visible ones. All 151 channels are in the category "News", yet
        // only the one with the word in its name is found.
        controller.setQuery("news");
        QCOMPARE(rowNames(*controller.channels()), QStringList{"News Star"});
        QCOMPARE(controller.filmMatches(), 0);
    }
};

QTEST_GUILESS_MAIN(TestSearch)
#include "tst_search.moc"
