#include "browse_fixture.h"
#include "browse/search_controller.h"
#include "playback/search_index.h"

// Search everywhere: what compares equal, the order of the answers, and the three groups.
class TestSearch : public QObject {
    Q_OBJECT

    BrowseFixture fixture;

private slots:
    void init() { fixture.start(); }
    void cleanupTestCase() { clearTestStorage(fixture.dir); }

    void foldsToOneForm_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("case and accents") << QStringLiteral("cafe creme") << QStringLiteral("Café CRÈME");
        QTest::newRow("ligature and width") << QStringLiteral("fi") << QStringLiteral("\uFB01");
        QTest::newRow("alef with hamza above") << QStringLiteral("احمد") << QStringLiteral("أحمد");
        QTest::newRow("alef with hamza below") << QStringLiteral("اسلام") << QStringLiteral("إسلام");
        QTest::newRow("alef with madda, teh marbuta") << QStringLiteral("امنه") << QStringLiteral("آمنة");
        QTest::newRow("alef wasla") << QStringLiteral("الله") << QStringLiteral("ٱلله");
        QTest::newRow("alef maksura") << QStringLiteral("مصطفي") << QStringLiteral("مصطفى");
        QTest::newRow("tatweel") << QStringLiteral("مصر") << QStringLiteral("مـــصر");
        QTest::newRow("diacritics") << QStringLiteral("مصر") << QStringLiteral("مِصْرُ");
        QTest::newRow("presentation forms") << QStringLiteral("مصر") << QStringLiteral("\uFEE3\uFEBC\uFEAE");
        QTest::newRow("white space") << QStringLiteral("bbc one") << QStringLiteral("  BBC\t one ");
    }
    void foldsToOneForm()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QCOMPARE(search::fold(stored), search::fold(typed));
    }

    void findsNameStartsFirstAndFollowsTyping()
    {
        auto item = [](ContentType type, const QString &id, const QString &name, const QString &category = "1") {
            return mediaItem(type, id, name, category);
        };
        search::SearchIndex index({item(ContentType::live, "1", "Canal Sport"), item(ContentType::movie, "2", "Sportif"),
                                   item(ContentType::series, "3", "Les Spörts"), item(ContentType::movie, "4", "Drama", "9"),
                                   item(ContentType::movie, "5", "Sport Night", "9")});
        auto names = [&](const QList<int> &rows) {
            QStringList list;
            for (int row : rows)
                list.append(index.items()[row].name);
            return list;
        };
        QCOMPARE(names(index.find("SPORT")), (QStringList{"Sportif", "Sport Night", "Canal Sport", "Les Spörts"}));
        // Typing on narrows; erasing goes back to the wider answer.
        QCOMPARE(names(index.find("sport n")), QStringList{"Sport Night"});
        QCOMPARE(names(index.find("sports")), QStringList{"Les Spörts"});
        QCOMPARE(names(index.find("spo")).size(), 4);
        // Locked categories, by kind: a movie category "9" hides no channel of a live category "9".
        QCOMPARE(names(index.find("sport", {"movie:9"})), (QStringList{"Sportif", "Canal Sport", "Les Spörts"}));
        QCOMPARE(index.find("   "), QList<int>());
        QCOMPARE(index.find("zzz"), QList<int>());
    }

    void answersInThreeGroupsWithoutLockedOnes()
    {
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
        controller.setQuery("star");
        controller.load();
        QTRY_VERIFY(controller.loaded());
        QCOMPARE(rowNames(*controller.channels()), QStringList{"Star News"}); // "Adult" is locked behind the PIN
        QCOMPARE(rowNames(*controller.films()), QStringList{"A Star Is Born"});
        QCOMPARE(rowNames(*controller.series()), QStringList{"Starstruck"});
        QCOMPARE(controller.channelMatches(), 1);
        controller.setQuery("etoile");
        QCOMPARE(rowNames(*controller.series()), QStringList{"Étoile"});
        QCOMPARE(controller.channels()->count(), 0);
        controller.setQuery("");
        QCOMPARE(controller.films()->count() + controller.series()->count(), 0);
    }
};

QTEST_GUILESS_MAIN(TestSearch)
#include "tst_search.moc"
