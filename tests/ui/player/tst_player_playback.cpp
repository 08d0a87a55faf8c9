#include "player/mpv_engine.h"
#include "player/player_controller.h"
#include "player_media.h"
#include "player_state.h"
#include "playback/playback.h"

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
    void initTestCase() { QVERIFY2(!PlayerMedia::dir().isEmpty(), qPrintable(PlayerMedia::problem())); }
    void init()
    {
        app = std::make_unique<PlayerState>();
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

        auto player = show(PlayerPlaylist::single(film, film.name, *film.url));
        QTRY_VERIFY_WITH_TIMEOUT(player->resumeNoticeVisible(), 15000);
        QCOMPARE(player->resumedAtText(), QStringLiteral("01:00"));
        QTRY_VERIFY(player->position() >= 60'000);
        player->startOver();
        QTRY_VERIFY(player->position() < 10'000);
    }
};

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    TestPlayerPlayback test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_player_playback.moc"
