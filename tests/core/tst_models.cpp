/*
 * Checks the plain data types of the program and the text forms they are turned into: favourite
 * keys, enum names, programme progress and playlist settings as JSON. Each test builds its own
 * values and shares nothing with the others, so they can run in any order. Playlist settings are
 * checked in three ways: the exact bytes written, the rules for reading them, and a round trip
 * through both. The data functions supply the rows for the test of the same name.
 */
#include "json_util.h"
#include "models.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

class TestModels : public QObject {
    Q_OBJECT
private slots:
    void favoriteKeyKeepsTheWholeId()
    {
        // The id contains colons of its own, so only the first colon of a key separates the type
        // from the id.
        MediaItem channel{.id = "http://host:8080/live/u/p/1.ts", .name = "One", .type = ContentType::live};
        QCOMPARE(channel.favoriteKey(), "live:http://host:8080/live/u/p/1.ts");
        MediaItem series{.id = "m3u-series:my show", .name = "My Show", .type = ContentType::series};
        QCOMPARE(series.favoriteKey(), "series:m3u-series:my show");
    }

    void enumsByName()
    {
        QCOMPARE(enumFromName<AppLanguage>(u"ar"), AppLanguage::ar);
        // Names match by exact case, and an unknown or empty name gives no value instead of a
        // default.
        QCOMPARE(enumFromName<AppLanguage>(u"EN"), std::nullopt);
        QCOMPARE(enumFromName<AppLanguage>(u""), std::nullopt);
        QCOMPARE(enumFromName<SubtitleSize>(u"large"), SubtitleSize::large);
        QCOMPARE(enumName(ContentType::movie), "movie");
        QCOMPARE(enumName(RefusalSource::providerServer), "providerServer");
        QCOMPARE(subtitleFontSize(SubtitleSize::small), 22);
        QCOMPARE(subtitleFontSize(SubtitleSize::medium), 30);
        QCOMPARE(subtitleFontSize(SubtitleSize::large), 42);
        QCOMPARE(languageLabel(AppLanguage::fr), QStringLiteral("Français"));
    }

    void episodeNameText()
    {
        // Season and episode are written without leading zeros.
        QCOMPARE((EpisodeName{"My Show", 1, 5}).toString(), "My Show S1 E5");
    }

    void progressAt_data()
    {
        QTest::addColumn<qint64>("lengthMs");
        QTest::addColumn<qint64>("atMs");
        QTest::addColumn<double>("progress");
        // A programme without length has nothing to divide by, so its progress stays 0 at any
        // time.
        QTest::newRow("zero length") << qint64(0) << qint64(0) << 0.0;
        QTest::newRow("zero length later") << qint64(0) << qint64(5000) << 0.0;
        QTest::newRow("before start") << qint64(60000) << qint64(-1000) << 0.0;
        QTest::newRow("after stop") << qint64(60000) << qint64(120000) << 1.0;
        QTest::newRow("half") << qint64(60000) << qint64(30000) << 0.5;
        // 59.9 s counts as 59 s; 29.5 s elapsed counts as 29 s.
        QTest::newRow("truncated") << qint64(59900) << qint64(29500) << 29.0 / 59.0;
        // Whole seconds are counted, so 900 ms is a length of 0 and takes the same path as the
        // zero length rows, although more than half has passed.
        QTest::newRow("under a second") << qint64(900) << qint64(500) << 0.0;
    }
    void progressAt()
    {
        QFETCH(qint64, lengthMs);
        QFETCH(qint64, atMs);
        QFETCH(double, progress);
        const QDateTime start(QDate(2026, 3, 9), QTime(20, 0));
        EpgProgram program{.title = "News", .start = start, .stop = start.addMSecs(lengthMs)};
        // QCOMPARE allows a tiny rounding difference between doubles, which the 29/59 row may
        // need, but an expected 0 is matched only by 0.
        QCOMPARE(program.progressAt(start.addMSecs(atMs)), progress);
    }

    void playlistJsonKeepsKeyOrderAndNulls()
    {
        PlaylistConfig m3u{.name = "Sport", .m3uUrl = "http://h/p.m3u"};
        // Unset fields are written as null instead of being left out, and the keys follow a fixed
        // order. QJsonObject would sort them by name, which is why the ordered writer is used.
        QCOMPARE(writeOrderedJson(m3u.toJson()),
                 QByteArray("{\"name\":\"Sport\",\"server\":null,\"username\":null,\"password\":null,"
                            "\"m3uUrl\":\"http://h/p.m3u\",\"localFile\":null,\"epgUrl\":null}"));
    }

    void playlistFromJson_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("xtream");
        QTest::newRow("xtream") << QByteArray("{\"name\":\"A\",\"server\":\"h\",\"username\":\"u\",\"password\":\"p\",\"m3uUrl\":null}")
                                << true << "A" << true;
        // A missing name becomes "Playlist", and the guide link is dropped because the server,
        // user name and password make this an Xtream account.
        QTest::newRow("xtream drops m3u-only fields")
            << QByteArray("{\"server\":\"h\",\"username\":\"u\",\"password\":\"p\",\"epgUrl\":\"http://g\"}") << true << "Playlist" << true;
        QTest::newRow("xtream without server") << QByteArray("{\"name\":\"A\",\"username\":\"u\",\"password\":\"p\"}") << false
                                               << "" << false;
        // A number is not accepted as a password, so the account is incomplete, and there is no
        // link or file to fall back on.
        QTest::newRow("xtream with numeric password") << QByteArray("{\"server\":\"h\",\"username\":\"u\",\"password\":5}")
                                                      << false << "" << false;
        // A server alone does not make an account. The local file decides the kind, and the server
        // is then dropped.
        QTest::newRow("m3u file") << QByteArray("{\"name\":null,\"server\":\"h\",\"localFile\":\"/x.m3u\"}") << true
                                  << "Playlist" << false;
    }
    void playlistFromJson()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, valid);
        QFETCH(QString, name);
        QFETCH(bool, xtream);
        const QJsonObject object = QJsonDocument::fromJson(json).object();
        // For refused input the name and xtream columns are not used. The return keeps fromJson
        // from being called again below, where its exception would leave the test.
        if (!valid) {
            QVERIFY_THROWS_EXCEPTION(std::invalid_argument, PlaylistConfig::fromJson(object));
            return;
        }
        const PlaylistConfig config = PlaylistConfig::fromJson(object);
        QCOMPARE(config.name, name);
        QCOMPARE(config.isXtream(), xtream);
        if (xtream)
            QVERIFY(!config.epgUrl && !config.m3uUrl && !config.localFile);
        else
            QVERIFY(!config.server && !config.username);
    }

    void playlistJsonRoundTrip()
    {
        // One config for each kind of source, with an ampersand and Arabic letters to show that
        // the text comes back unchanged.
        const PlaylistConfig configs[] = {
            {.name = "X", .server = "http://h:80", .username = "u", .password = "p&q"},
            {.name = QStringLiteral("قناة"), .m3uUrl = "http://h/get.php?a=1", .epgUrl = "http://h/e.xml"},
            {.name = "F", .localFile = "/data/playlists/playlist_1.m3u"},
        };
        for (const PlaylistConfig &config : configs) {
            // QJsonObject does not keep the written key order, so reading the settings back cannot
            // depend on it.
            const auto object = QJsonDocument::fromJson(writeOrderedJson(config.toJson())).object();
            QCOMPARE(PlaylistConfig::fromJson(object), config);
        }
    }

    void orderedJsonReadKeepsOrder()
    {
        // The brace, the comma and the escaped quote sit inside strings and must not end a value
        // or a key. The second "a" adds no new member: the key keeps its first place, after "b".
        const auto members = readOrderedJson("{\"b\":1,\"a\":{\"x\":[1,\"}\"]},\"c\\\"q\":\"s,t\",\"a\":2}");
        QVERIFY(members);
        QStringList keys;
        for (const auto &[key, value] : *members)
            keys << key;
        QCOMPARE(keys, QStringList({"b", "a", "c\"q"}));
        QVERIFY(!readOrderedJson("[1,2]"));
        QVERIFY(!readOrderedJson("{broken"));
        // An empty object is valid and gives an empty list, unlike the array and the broken text
        // above, which give no value.
        QVERIFY(readOrderedJson("{}")->isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestModels)
#include "tst_models.moc"
