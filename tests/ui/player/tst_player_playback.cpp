/*
 * Plays real media through PlayerController and a libmpv engine that has no window, and checks
 * what the controller reports. Each test gets a fresh PlayerState and MediaServer, opens a
 * playlist with show(), then polls the controller while the event loop runs. What it reports is
 * compared with the requests the server or a FakeProvider saw, and with the recent items and
 * resume positions in storage. The player is a local of the test, so it is gone before cleanup()
 * takes the server and the state away.
 */
#include "player/mpv_engine.h"
#include "player/player_controller.h"
#include "player_media.h"
#include "player_state.h"
#include "playback/playback.h"
#include "fake_provider.h"

#include <QFile>
#include <QTest>

#include <clocale>

using namespace std::chrono_literals;

// The player screen's controller on libmpv playing real media from a loopback server.
class TestPlayerPlayback : public QObject {
    Q_OBJECT

    std::unique_ptr<PlayerState> app;
    std::unique_ptr<MediaServer> server;

    std::unique_ptr<PlayerController> show(const PlayerPlaylist &playlist, PlayerController::Timings timings = {})
    {
        // Engine, timings and playlist are all in place before setUp() and open(). The caller owns
        // the result, and letting go of it closes the player.
        auto player = std::make_unique<PlayerController>();
        // No window: decode without drawing, and no sound card.
        player->setEngine(std::make_unique<MpvEngine>(MpvEngine::Options{{"ao", "null"}, {"vo", "null"}, {"vid", "auto"}}));
        player->setTimings(timings);
        player->setPlaylist(playlist);
        player->setUp();
        player->open();
        return player;
    }

private slots:
    // When this check fails, QTest runs none of the tests.
    void initTestCase() { QVERIFY2(!PlayerMedia::dir().isEmpty(), qPrintable(PlayerMedia::problem())); }
    void init()
    {
        app = std::make_unique<PlayerState>();
        // A new server for each test, because tests compare its request list from the first entry
        // on.
        server = std::make_unique<MediaServer>(PlayerMedia::dir());
    }
    void cleanup()
    {
        server.reset();
        app.reset();
    }

    void refusedLiveHlsPlaysAsTransportStream()
    {
        // The provider has no HLS for this channel, only MPEG-TS under the same name.
        const MediaItem channel = server->item(ContentType::live, "7", "7", "channel.m3u8");
        auto player = show(PlayerPlaylist::live({channel}, 0));
        QTRY_VERIFY_WITH_TIMEOUT(player->started(), 15000);
        QVERIFY(!player->failed());
        // Only the first two requests are compared, in order, so later ones for the stream do not
        // matter.
        QCOMPARE(server->requests().mid(0, 2), (QStringList{"channel.m3u8", "channel.ts"}));
        QTRY_COMPARE(app->storage().recent(), QStringList{"live:7"});
    }

    void liveHlsPlays()
    {
        auto player = show(PlayerPlaylist::live({server->item(ContentType::live, "8", "8", PlayerMedia::channelHls)}, 0));
        QTRY_VERIFY_WITH_TIMEOUT(player->started(), 15000);
        QVERIFY(!server->requests().contains("hls/channel.ts"));
    }

    void soundOnlyStreamTimesOut()
    {
        // Sound without a picture does not count as started, so the 1.5 s start limit runs out,
        // well inside the 10 s wait, and the channel stays out of the recent items.
        auto player = show(PlayerPlaylist::live({server->item(ContentType::live, "9", "9", PlayerMedia::radio)}, 0), {.start = 1500ms});
        QTRY_VERIFY_WITH_TIMEOUT(player->failed(), 10000);
        QVERIFY(!player->started());
        QVERIFY(app->storage().recent().isEmpty());
    }

    void missingFilmFails()
    {
        const MediaItem film = server->item(ContentType::movie, "gone", "gone", "gone.mkv");
        auto player = show(PlayerPlaylist::single(film, film.name, *film.url));
        QTRY_VERIFY_WITH_TIMEOUT(player->failed(), 15000);
        for (const QString &asked : server->requests())
            QCOMPARE(asked, QStringLiteral("gone.mkv")); // no other link is tried for a film
    }

    // A live channel of the fake provider, held open while it plays.
    static QByteArray channelStream()
    {
        // A file that cannot be opened gives an empty array.
        QFile file(PlayerMedia::path(PlayerMedia::channelTs));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // QTest runs only private slots that return nothing and take no arguments, so this helper and
    // the one above are not taken for tests.
    static MediaItem providerChannel(const FakeProvider &provider, const QString &id, const QString &path)
    {
        return {.id = id, .name = id, .type = ContentType::live, .url = provider.url(path).toString()};
    }

    void liveStreamCutByTheProviderComesBack()
    {
        // Declared before the player, so it is destroyed after it and outlives the connection.
        FakeProvider provider;
        QVERIFY(provider.listen());
        const QByteArray stream = channelStream();
        QVERIFY(!stream.isEmpty());
        // About twice as fast as it plays (30 s of picture); the first connection is cut after
        // about four seconds of it.
        provider.serveLive("/live/cut.ts", stream, stream.size() / 15, stream.size() / 8);
        // An eighth of the stream is 30 / 8 = 3.75 s of picture, sent in about 1.9 s at a
        // fifteenth per second. The shortened pauses keep the reconnection inside the waits below.
        auto player = show(PlayerPlaylist::live({providerChannel(provider, "cut", "/live/cut.ts")}, 0),
                           {.reconnectPauses = {500ms, 1000ms, 2000ms}});
        QTRY_VERIFY_WITH_TIMEOUT(player->started(), 15000);
        QTRY_VERIFY2_WITH_TIMEOUT(player->reconnecting(), qPrintable(QStringLiteral("asked %1 times, at %2 ms, started %3, playing %4").arg(provider.requestCount("/live/cut.ts")).arg(player->position()).arg(player->started()).arg(player->playing())), 20000);
        QVERIFY(!player->failed());
        // Both conditions together, so that a started() left from before the cut cannot end the
        // wait.
        QTRY_VERIFY_WITH_TIMEOUT(player->started() && !player->reconnecting(), 20000);
        // The first connection and one reconnection; a second attempt would make it three.
        QCOMPARE(provider.requestCount("/live/cut.ts"), 2);
        QVERIFY(!player->failed());
        QTRY_VERIFY(player->position() > 0);
    }

    void replayFromTheGuideClosesTheLiveConnectionFirst()
    {
        FakeProvider provider;
        QVERIFY(provider.listen());
        const QByteArray stream = channelStream();
        // A thirtieth of 30 s of picture per second is the speed it plays at.
        provider.serveLive("/live/news.ts", stream, stream.size() / 30);
        provider.serveLive("/timeshift/news.ts", stream, stream.size() / 30);
        auto live = show(PlayerPlaylist::live({providerChannel(provider, "news", "/live/news.ts")}, 0));
        // There is no QML here to set this property, so the test does it before opening the guide.
        live->setProperty("guideAvailable", true);
        QTRY_VERIFY_WITH_TIMEOUT(live->started(), 15000);
        QCOMPARE(provider.openConnections(), 1);

        // The guide opens over the live channel, and a replay from it.
        live->openGuide();
        QTRY_COMPARE(provider.openConnections(), 0);
        // The peak is reset only once the live connection has closed. From here on, a peak of 2
        // would mean that two streams overlapped.
        provider.resetMostOpenConnections();
        const MediaItem channel = providerChannel(provider, "news", "/live/news.ts");
        auto replay = show(PlayerPlaylist::replay(channel, {.title = "Morning"}, provider.url("/timeshift/news.ts").toString()));
        QTRY_VERIFY_WITH_TIMEOUT(replay->started(), 15000);
        QCOMPARE(provider.mostOpenConnections(), 1);

        // Back from the replay and the guide: live again, on one connection.
        replay.reset();
        QTRY_COMPARE(provider.openConnections(), 0);
        live->returnFromGuide();
        QTRY_VERIFY_WITH_TIMEOUT(live->started(), 15000);
        QCOMPARE(provider.mostOpenConnections(), 1);
        // One request from the first opening and one from the return.
        QCOMPARE(provider.requestCount("/live/news.ts"), 2);
    }

    void episodeEndPlaysTheNextAfterTheCountdown()
    {
        const MediaItem series{.id = "s", .name = "Colours", .type = ContentType::series};
        // Both episodes use the same file, so only the index and the position tell them apart.
        const QString url = server->url(PlayerMedia::film).toString();
        const QList<Episode> episodes{{.id = "e1", .season = 1, .number = 1, .url = url},
                                      {.id = "e2", .season = 1, .number = 2, .url = url}};
        auto player = show(PlayerPlaylist::episodes(episodes, 0, series), {.nextEpisode = 1500ms});
        QTRY_VERIFY_WITH_TIMEOUT(player->started(), 15000);
        // Until the duration is known it is 0, and the seek below would aim at -1000 ms.
        QTRY_VERIFY(player->duration() > 0);
        player->seekTo(player->duration() - 1000); // the last second
        QTRY_VERIFY_WITH_TIMEOUT(player->nextEpisodeIn() > 0, 15000);
        // The countdown is running, but the first episode stays current until it ends.
        QCOMPARE(player->currentIndex(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(player->currentIndex(), 1, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(player->started(), 15000);
        QVERIFY(player->position() < 60'000); // from the start, not from where the first one ended
        // Watched to the end: nothing to resume.
        QTRY_VERIFY(!app->storage().resume().positionFor(episodeResumeKey("s", "e1")).has_value());
    }

    void filmResumesWhereItWasLeft()
    {
        const MediaItem film = server->item(ContentType::movie, "film", "film", PlayerMedia::film);
        {
            auto player = show(PlayerPlaylist::single(film, film.name, *film.url));
            QTRY_VERIFY_WITH_TIMEOUT(player->started(), 15000);
            QTRY_VERIFY(player->duration() > 0);
            QVERIFY(!player->resumeNoticeVisible());
            player->togglePlay(); // paused, so that the position stays where it was put
            QTRY_VERIFY(!player->playing());
            player->seekTo(60'000);
            QTRY_COMPARE(player->position(), 60'000);
        } // closing saves the position
        QTRY_VERIFY(app->storage().resume().positionFor(movieResumeKey("film")).has_value());

        // A new controller on the same storage, so the position can only come from what the first
        // one saved: 60,000 ms, shown as 01:00.
        auto player = show(PlayerPlaylist::single(film, film.name, *film.url));
        QTRY_VERIFY_WITH_TIMEOUT(player->resumeNoticeVisible(), 15000);
        QCOMPARE(player->resumedAtText(), QStringLiteral("01:00"));
        QTRY_VERIFY(player->position() >= 60'000);
        player->startOver();
        // Not compared with 0, because the film plays on between polls.
        QTRY_VERIFY(player->position() < 10'000);
    }
};

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    // libmpv refuses to create a player unless LC_NUMERIC is "C". On Unix the application object
    // sets the locale from the environment, so this has to come after it.
    std::setlocale(LC_NUMERIC, "C");
    TestPlayerPlayback test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_player_playback.moc"
