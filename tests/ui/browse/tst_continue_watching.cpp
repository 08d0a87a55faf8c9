#include "browse_fixture.h"
#include "browse/continue_watching_controller.h"
#include "playback/playback.h"
#include "playback/player_logic.h"
#include "json_util.h"

using namespace std::chrono_literals;

class TestContinueWatching : public QObject {
    Q_OBJECT

    BrowseFixture fixture;

    const MediaItem &film(const QString &id)
    {
        for (const MediaItem &item : fixture.content->catalogs[ContentType::movie].items) {
            if (item.id == id)
                return item;
        }
        qFatal("no film %s", qPrintable(id));
    }
    void watch(const QString &id, std::chrono::seconds position, std::chrono::seconds duration)
    {
        await(fixture.state->storage().resume().save(movieResumeKey(id), position, duration));
    }
    void fillFilms()
    {
        fixture.content->catalogs[ContentType::movie] = {
            .categories = {{"5", "Drama"}, {"6", "Adult"}},
            .items = {mediaItem(ContentType::movie, "1", "Heat", "5"), mediaItem(ContentType::movie, "2", "Alien", "5"),
                      mediaItem(ContentType::movie, "3", "Brazil", "5"), mediaItem(ContentType::movie, "4", "Dune", "5"),
                      mediaItem(ContentType::movie, "7", "Night", "6")}};
    }
    static QList<double> progresses(const ContinueWatchingModel &model)
    {
        QList<double> list;
        for (int row = 0; row < model.count(); ++row)
            list.append(model.data(model.index(row), ContinueWatchingModel::ProgressRole).toDouble());
        return list;
    }

private slots:
    void init()
    {
        fixture.start();
        fillFilms();
    }
    void cleanupTestCase() { clearTestStorage(fixture.dir); }

    void newestFirstWithProgress()
    {
        watch("1", 100s, 600s);
        watch("2", 300s, 600s);
        watch("3", 60s, 1200s);
        ContinueWatchingController controller;
        controller.load();
        QTRY_VERIFY(controller.loaded());
        QCOMPARE(rowNames(*controller.items()), QStringList({"Brazil", "Alien", "Heat"}));
        QCOMPARE(progresses(*controller.items()), QList<double>({0.05, 0.5, 100.0 / 600.0}));

        // Watched again: first; watched to the end: gone.
        watch("1", 200s, 600s);
        watch("2", 590s, 600s);
        controller.refresh();
        QCOMPARE(rowNames(*controller.items()), QStringList({"Heat", "Brazil"}));

        // Play gives the film's own playlist, which the player resumes by its key.
        const auto playlist = controller.playlist(0).value<PlayerPlaylist>();
        QCOMPARE(playlist.entries.size(), 1);
        QCOMPARE(playlist.entries.first().item, film("1"));
        QCOMPARE(playlist.entries.first().resumeKey, std::optional(movieResumeKey("1")));
        QVERIFY(!controller.playlist(2).isValid());
    }

    void removeForgetsThePosition()
    {
        watch("1", 100s, 600s);
        watch("3", 100s, 600s);
        ContinueWatchingController controller;
        controller.load();
        QTRY_COMPARE(controller.items()->count(), 2);
        QVERIFY(controller.remove(0));
        QCOMPARE(rowNames(*controller.items()), QStringList({"Heat"}));
        QCOMPARE(fixture.state->storage().resume().positionFor(movieResumeKey("3")), std::nullopt);
        QCOMPARE(fixture.state->storage().resume().positionFor(movieResumeKey("1")), std::optional(100s));
        QVERIFY(!controller.remove(5));
    }

    // Positions saved under another playlist, of films no longer listed, or in a category locked
    // by the PIN stay out.
    void onlyThisPlaylistsListedFilms()
    {
        watch("1", 100s, 600s);
        watch("7", 100s, 600s);
        watch("99", 100s, 600s);
        await(fixture.state->connect({.name = QStringLiteral("Other"), .m3uUrl = QStringLiteral("http://127.0.0.1:9/o.m3u")}));
        watch("2", 100s, 600s);
        await(fixture.state->connect({.name = QStringLiteral("Test"), .m3uUrl = QStringLiteral("http://127.0.0.1:9/test.m3u")}));
        fixture.setPin("1234");
        ContinueWatchingController controller;
        controller.load();
        QTRY_VERIFY(controller.loaded());
        QCOMPARE(rowNames(*controller.items()), QStringList({"Heat"}));
    }

    // Entries of the previous version have no duration: listed, without a progress bar.
    void entriesWithoutDuration()
    {
        watch("1", 100s, 600s);
        watch("2", 100s, 600s);
        auto settings = temporarySettings(fixture.dir);
        OrderedJsonObject entries = *readOrderedJson(settings->value("resume_positions").toString().toUtf8());
        QJsonObject old = entries.first().second.toObject();
        QVERIFY(old.contains("d"));
        old.remove("d");
        entries.first().second = old;
        settings->setValue("resume_positions", QString::fromUtf8(writeOrderedJson(entries)));
        settings->sync();

        ContinueWatchingController controller;
        controller.load();
        QTRY_VERIFY(controller.loaded());
        QCOMPARE(rowNames(*controller.items()), QStringList({"Alien", "Heat"}));
        QCOMPARE(progresses(*controller.items()), QList<double>({100.0 / 600.0, -1.0}));
    }
};

QTEST_MAIN(TestContinueWatching)
#include "tst_continue_watching.moc"
