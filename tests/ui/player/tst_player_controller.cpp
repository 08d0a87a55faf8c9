/*
 * Drives the player controller through its keys, timers and stored state, with an engine whose
 * reports each test makes itself. show() builds a controller, hands it the engine, shortened
 * timings and a playlist, and makes the first open. The test then plays the engine's part with
 * start(), play(), fail() or finish() and reads the result from the controller, from the commands
 * the engine recorded, or from the storage in the temporary folder. Engine reports act at once,
 * while timers and storage writes need the event loop, which is why some checks compare directly
 * and others poll.
 */
#include "player/player_controller.h"
#include "player_state.h"
#include "scripted_engine.h"
#include "playback/playback.h"

#include <QSettings>
#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;
using Kind = player::Track::Kind;

namespace {
// Short enough for quick tests, yet far enough apart to tell which timer fired: a wait of 400 ms
// outlasts the 300 ms start limit and the 150 ms before the controls hide. A zapSettle of zero
// lets tests compare the opened links right after a key press. Timings not named here keep their
// defaults.
const PlayerController::Timings quick{.start = 300ms, .hide = 150ms, .resumeNotice = 200ms, .save = 100ms, .zapSettle = 0ms};

// Without a link the channel gets a .ts one made from its number, so channel(2) opens ".../2.ts".
// The same number serves as id, which is what the stored keys end in: "live:2".
MediaItem channel(int n, const QString &url = {})
{
    return {.id = QString::number(n), .name = QStringLiteral("Channel %1").arg(n), .type = ContentType::live,
            .url = url.isEmpty() ? QStringLiteral("http://h/live/u/p/%1.ts").arg(n) : url};
}

MediaItem film()
{
    return {.id = "m1", .name = "Heat", .type = ContentType::movie, .url = "http://h/movie/u/p/1.mkv"};
}

// Has no link of its own: what is opened comes from the episodes, while watched marks and titles
// come from the series.
const MediaItem series{.id = "s1", .name = "Dark", .type = ContentType::series};

// Two is the smallest list that has both an episode with a next one and a last episode.
QList<Episode> twoEpisodes()
{
    return {{.id = "e1", .season = 1, .number = 1, .url = "http://h/series/u/p/e1.mkv"},
            {.id = "e2", .season = 1, .number = 2, .url = "http://h/series/u/p/e2.mkv"}};
}
} // namespace

class TestPlayerController : public QObject {
    Q_OBJECT

    std::unique_ptr<PlayerState> app;
    std::unique_ptr<PlayerController> player;
    // Borrowed: the controller owns the engine, so this pointer is valid only until `player` is
    // reset or replaced. After tearDown() it can still be read.
    ScriptedEngine *engine = nullptr;

    // A shown player screen over `playlist` whose first open has been made.
    void show(const PlayerPlaylist &playlist, PlayerController::Timings timings = quick)
    {
        // A second show() in one test destroys the earlier controller here, together with its
        // engine, while the app state and the settings stay. The tests of volume and languages use
        // this to act out a later start.
        player = std::make_unique<PlayerController>();
        auto scripted = std::make_unique<ScriptedEngine>();
        // Taken before the move below, which leaves `scripted` empty.
        engine = scripted.get();
        player->setEngine(std::move(scripted));
        player->setTimings(timings);
        player->setPlaylist(playlist);
        // Engine, timings and playlist are in place before this point, because open() starts the
        // first link at once and runs against the start limit.
        player->setUp();
        player->open();
    }

    void storeResume(const QString &key, milliseconds position, milliseconds duration)
    {
        // Waits for the write to finish, so the position is there before show() opens the film.
        await(app->storage().resume().save(key, position, duration));
    }

private slots:
    void init()
    {
        // These settings live outside the temporary folder and outlast the app state, so one
        // test's mute or language choice would otherwise leak into the next.
        QSettings().remove(QStringLiteral("player")); // a fresh install: full volume, no remembered tracks
        app = std::make_unique<PlayerState>();
    }
    void cleanup()
    {
        // The controller goes first because it works with the state that `app` owns and made
        // current.
        player.reset();
        app.reset();
    }

    // ---- zapping

    void arrowsZapThroughLiveChannelsBothWays()
    {
        // Index 1 is channel number 2. Up moves forward through 3 and wraps round to 1; the
        // channel-down key then wraps backwards from 1 to 3.
        show(PlayerPlaylist::live({channel(1), channel(2), channel(3)}, 1));
        QCOMPARE(engine->opened, QStringList{"http://h/live/u/p/2.ts"});
        QCOMPARE(player->channelNumber(), 2);

        QVERIFY(player->handleKey(Qt::Key_Up));
        QVERIFY(player->handleKey(Qt::Key_Up));
        QCOMPARE(engine->opened, (QStringList{"http://h/live/u/p/2.ts", "http://h/live/u/p/3.ts", "http://h/live/u/p/1.ts"}));
        QCOMPARE(player->title(), QStringLiteral("Channel 1"));
        QCOMPARE(player->channelNumber(), 1);

        QVERIFY(player->handleKey(Qt::Key_ChannelDown));
        QCOMPARE(engine->opened.last(), QStringLiteral("http://h/live/u/p/3.ts"));
        QVERIFY(player->controlsVisible());
    }

    void swipesZapOnlyWhenFast()
    {
        show(PlayerPlaylist::live({channel(1), channel(2), channel(3)}, 0));
        // A swipe of 200 is ignored in both directions and one of 400 acts, so the limit lies
        // between them. A negative value goes to the next channel, a positive one back.
        player->swipe(-200);
        player->swipe(200);
        QCOMPARE(engine->opened.size(), 1);
        player->swipe(-400);
        QCOMPARE(player->currentIndex(), 1);
        player->swipe(400);
        QCOMPARE(player->currentIndex(), 0);
    }

    // A playlist entry that names a local file or another protocol never reaches the engine; the
    // next channel plays as usual.
    void refusesLinksThatAreNotNetworkStreams()
    {
        show(PlayerPlaylist::live({channel(1, "file:///etc/passwd"), channel(2, "edl://%20%/etc/passwd,0,1"),
                                   channel(3)}, 0));
        QVERIFY(player->failed());
        QVERIFY(engine->opened.isEmpty());
        // Each key press moves by exactly one entry, so the second refused link shows its own
        // error and is not skipped over.
        QVERIFY(player->handleKey(Qt::Key_Up));
        QVERIFY(player->failed());
        QVERIFY(engine->opened.isEmpty());
        QVERIFY(player->handleKey(Qt::Key_Up));
        QVERIFY(!player->failed());
        QCOMPARE(engine->opened, QStringList{"http://h/live/u/p/3.ts"});
    }

    void singleEntryDoesNotZap()
    {
        show(PlayerPlaylist::live({channel(1)}, 0));
        // With one entry, wrapping round would land on the same channel and open it again; the
        // link count stays at 1 to show that this does not happen.
        QVERIFY(!player->canSkip());
        QVERIFY(player->handleKey(Qt::Key_Up)); // still shows the controls
        QCOMPARE(engine->opened.size(), 1);
    }

    // ---- keys of films

    void filmKeysSeekButNeverZap()
    {
        show(PlayerPlaylist::single(film(), "Heat", *film().url));
        // The keys are taken, so they do not travel on to another handler, but no new link is
        // opened.
        QVERIFY(player->handleKey(Qt::Key_Up));
        QVERIFY(player->handleKey(Qt::Key_Down));
        QCOMPARE(engine->opened.size(), 1);

        QVERIFY(player->handleKey(Qt::Key_Left)); // not started: nothing to seek yet
        QVERIFY(engine->seeks.isEmpty());

        engine->start();
        // The step is 10 s: from 5 s, going back would give -5 s and is held at 0. The engine
        // reports that 0 at once, so the forward key lands on 0 + 10 = 10 s.
        engine->play(5s, 6000s);
        QVERIFY(player->handleKey(Qt::Key_Left));
        QCOMPARE(engine->seeks, QList<milliseconds>{0ms}); // never before the start
        QVERIFY(player->handleKey(Qt::Key_AudioForward));
        QCOMPARE(engine->seeks.last(), 10s);

        // An untaken key returns false, which leaves it to the caller; Escape is not the
        // controller's business here.
        QVERIFY(!player->handleKey(Qt::Key_Guide)); // no guide for films
        QVERIFY(!player->handleKey(Qt::Key_Escape));
    }

    void playAndPauseKeys()
    {
        show(PlayerPlaylist::single(film(), "Heat", *film().url));
        engine->start();
        QVERIFY(player->playing());
        QVERIFY(player->handleKey(Qt::Key_Space));
        QVERIFY(!player->playing());
        QVERIFY(player->handleKey(Qt::Key_MediaTogglePlayPause));
        QVERIFY(player->playing());
        QVERIFY(player->handleKey(Qt::Key_MediaPause));
        // The second press must change nothing: the pause key only pauses, while the space bar and
        // the play/pause key switch back and forth.
        QVERIFY(player->handleKey(Qt::Key_MediaPause));
        QVERIFY(!player->playing());
        QVERIFY(player->handleKey(Qt::Key_MediaPlay));
        QVERIFY(player->playing());
    }

    void infoKeyOpensTracksOnlyOnceStarted()
    {
        show(PlayerPlaylist::single(film(), "Heat", *film().url));
        QSignalSpy tracks(player.get(), &PlayerController::tracksRequested);
        // Before the first frame the key still counts as handled, but all it does is bring up the
        // controls.
        QVERIFY(player->handleKey(Qt::Key_Info));
        QVERIFY(tracks.isEmpty());
        QVERIFY(player->controlsVisible());

        engine->start();
        QVERIFY(player->handleKey(Qt::Key_Menu));
        QCOMPARE(tracks.size(), 1);
        // The overlay stays while the sheet is open, and hides again once it closes.
        QTest::qWait(300);
        // The wait was twice the 150 ms hide delay, so only the open sheet can be holding the
        // controls.
        QVERIFY(player->controlsVisible());
        player->trackSheetClosed();
        QTRY_VERIFY(!player->controlsVisible());
    }

    // ---- start, failure and the live HLS retry

    void liveHlsIsRetriedOnceAsTransportStream()
    {
        show(PlayerPlaylist::live({channel(1, "http://h/live/u/p/1.m3u8")}, 0));
        // The report is handled inside this call: the ending .m3u8 is swapped for .ts and opened
        // before fail() returns, so the next line can compare without waiting.
        engine->fail();
        QCOMPARE(engine->opened, (QStringList{"http://h/live/u/p/1.m3u8", "http://h/live/u/p/1.ts"}));
        QVERIFY(!player->failed());
        QVERIFY(player->loading());

        // The retry has its own start timeout; when it runs out too, the error shows.
        QTRY_VERIFY(player->failed());
        // Still the same two links: the transport stream is the last resort and gets no retry of
        // its own.
        QCOMPARE(engine->opened.size(), 2);
        QVERIFY(!player->loading());
        QVERIFY(!player->showPlayButton());

        // Retry opens the channel's own link again, with a fresh chance of the retry.
        player->open();
        QVERIFY(!player->failed());
        engine->fail();
        // mid(2) leaves out the first two opens, so only the links of the new attempt are
        // compared.
        QCOMPARE(engine->opened.mid(2), (QStringList{"http://h/live/u/p/1.m3u8", "http://h/live/u/p/1.ts"}));
    }

    void startTimeoutCountsAsFailure()
    {
        show(PlayerPlaylist::live({channel(1, "http://h/live/u/p/1.m3u8")}, 0));
        // The engine says it is playing but no frame comes. The first 300 ms end in the retry, the
        // second 300 ms in the error.
        QTRY_COMPARE(engine->opened.size(), 2); // timed out, retried as .ts
        QTRY_VERIFY(player->failed());
    }

    void linksWithoutRetryFailAtOnce_data()
    {
        QTest::addColumn<PlayerPlaylist>("playlist");
        // Each row breaks one condition of the retry: the link is already .ts, it does not end in
        // .m3u8 because of the query, or the item is a film and not a live channel.
        QTest::newRow("live .ts") << PlayerPlaylist::live({channel(1)}, 0);
        QTest::newRow("live .m3u8 with query") << PlayerPlaylist::live({channel(1, "http://h/1.m3u8?token=x")}, 0);
        const MediaItem hlsFilm{.id = "m2", .name = "HLS film", .type = ContentType::movie, .url = "http://h/m/2.m3u8"};
        QTest::newRow("film .m3u8") << PlayerPlaylist::single(hlsFilm, hlsFilm.name, *hlsFilm.url);
    }
    void linksWithoutRetryFailAtOnce()
    {
        QFETCH(PlayerPlaylist, playlist);
        show(playlist);
        engine->fail();
        QVERIFY(player->failed());
        // A count of 1 shows that the error came without a second attempt behind it.
        QCOMPARE(engine->opened.size(), 1);
    }

    void nothingToPlayShowsTheError()
    {
        // Index 0 points at nothing in an empty list. The controller must fail at once without
        // touching the engine, and a later jump must not change that.
        show(PlayerPlaylist::live({}, 0));
        QVERIFY(player->failed());
        QVERIFY(engine->opened.isEmpty());
        QVERIFY(!player->handleKey(Qt::Key_A));
        player->jump(+1); // nowhere to go
        QVERIFY(player->failed());
    }

    void errorsAfterTheFirstFrameAreIgnored()
    {
        show(PlayerPlaylist::live({channel(1, "http://h/live/u/p/1.m3u8")}, 0));
        engine->start();
        QVERIFY(player->started());
        engine->fail();
        // Longer than the 300 ms start limit, which the first frame must have stopped.
        QTest::qWait(400); // nor does the start timeout fire any more
        QVERIFY(!player->failed());
        QCOMPARE(engine->opened.size(), 1);
    }

    void zappingStartsEachChannelAfresh()
    {
        show(PlayerPlaylist::live({channel(1, "http://h/1.m3u8"), channel(2, "http://h/2.m3u8")}, 0));
        // Uses up the first channel's retry. The allowance has to be renewed by the jump, or the
        // second channel would show its error straight away.
        engine->fail(); // channel 1 → 1.ts
        player->jump(+1);
        engine->fail(); // channel 2 gets its own retry
        QCOMPARE(engine->opened, (QStringList{"http://h/1.m3u8", "http://h/1.ts", "http://h/2.m3u8", "http://h/2.ts"}));
        engine->start();
        QVERIFY(player->started());
        player->jump(-1);
        // The first frame belonged to the channel just left, so going back has to wait for a new
        // one.
        QVERIFY(!player->started());
        QVERIFY(player->loading());
    }

    // ---- watched and resumed

    void firstFrameMarksTheItemWatched_data()
    {
        QTest::addColumn<PlayerPlaylist>("playlist");
        QTest::addColumn<QString>("key");
        // The key is made of the item's type and id. An episode is filed under its series and a
        // replay under its channel, so neither gets an entry of its own.
        QTest::newRow("channel") << PlayerPlaylist::live({channel(1), channel(2)}, 1) << "live:2";
        QTest::newRow("film") << PlayerPlaylist::single(film(), "Heat", *film().url) << "movie:m1";
        QTest::newRow("episode marks the series") << PlayerPlaylist::episodes(twoEpisodes(), 1, series) << "series:s1";
        const EpgProgram programme{.title = "News"};
        QTest::newRow("replay marks the channel") << PlayerPlaylist::replay(channel(3), programme, "http://h/t/3.ts")
                                                  << "live:3";
    }
    void firstFrameMarksTheItemWatched()
    {
        QFETCH(PlayerPlaylist, playlist);
        QFETCH(QString, key);
        show(playlist);
        QVERIFY(app->storage().recent().isEmpty()); // opening is not watching
        engine->start();
        // Polled because the write to storage finishes later than the report of the frame.
        QTRY_COMPARE(app->storage().recent(), QStringList{key});
        QVERIFY(player->started());
        QVERIFY(!player->loading());
        QVERIFY(player->showPlayButton());
        // Running dry in mid-stream brings the loading state back, and the play button gives way
        // to it although the item has started.
        engine->setBuffering(true);
        QVERIFY(player->loading());
        QVERIFY(!player->showPlayButton());
    }

    void filmResumesWithNoticeAndStartsOver()
    {
        // 40 of 100 minutes is far enough from both ends to be worth resuming.
        storeResume(movieResumeKey("m1"), 40min, 100min);
        show(PlayerPlaylist::single(film(), "Heat", *film().url));
        engine->start();
        // The reported length sets off the resume: the stored 40 minutes become a seek before
        // play() returns.
        engine->play(0ms, 100min);
        QCOMPARE(engine->seeks, QList<milliseconds>{40min});
        QVERIFY(player->resumeNoticeVisible());
        QCOMPARE(player->resumedAtText(), QStringLiteral("40:00"));
        // A changed length, as a growing or corrected file may report, must not throw the viewer
        // back to the stored position.
        engine->play(40min, 101min); // the check runs once per open
        QCOMPARE(engine->seeks.size(), 1);
        QTRY_VERIFY(!player->resumeNoticeVisible());

        player->open();
        // There is no start() after this second open, so the resume depends on the length alone
        // and not on the first frame.
        engine->play(0ms, 100min);
        QVERIFY(player->resumeNoticeVisible());
        player->startOver();
        QCOMPARE(engine->seeks.last(), 0ms);
        QVERIFY(!player->resumeNoticeVisible());
    }

    void nearlyFinishedFilmStartsFromTheBeginning()
    {
        storeResume(movieResumeKey("m1"), 99min, 100min); // the store keeps nothing this late
        show(PlayerPlaylist::single(film(), "Heat", *film().url));
        engine->start();
        engine->play(0ms, 100min);
        // No stored position means no seek at all, not a seek to zero.
        QVERIFY(engine->seeks.isEmpty());
        QVERIFY(!player->resumeNoticeVisible());
    }

    void positionIsSavedWhilePlayingAndOnClose()
    {
        show(PlayerPlaylist::single(film(), "Heat", *film().url));
        engine->play(0ms, 100min); // before the first frame nothing is saved
        engine->play(20min, 100min);
        // Covers at least two of the 100 ms save periods, so a save made too early would be seen.
        QTest::qWait(250);
        QCOMPARE(app->storage().resume().positionFor(movieResumeKey("m1")), std::nullopt);

        engine->start();
        // Nothing new was reported after 20 minutes: the periodic save picks up the last known
        // position once the film has started.
        QTRY_COMPARE(app->storage().resume().positionFor(movieResumeKey("m1")), std::optional<seconds>(20min));
        engine->play(30min, 100min);
        // No event runs between the report of 30 minutes and this call, so the save timer cannot
        // have written it. The value can come only from closing.
        player->tearDown();
        QTRY_COMPARE(app->storage().resume().positionFor(movieResumeKey("m1")), std::optional<seconds>(30min));
        QVERIFY(engine->disposed);
    }

    void zappingAwayFromAnEpisodeSavesItFirst()
    {
        // With an hour between periodic saves, a stored position can only come from leaving the
        // episode.
        show(PlayerPlaylist::episodes(twoEpisodes(), 0, series), {.hide = 150ms, .save = 1h});
        engine->start();
        engine->play(12min, 50min);
        player->handleKey(Qt::Key_Up); // not live: no zapping by key
        QCOMPARE(engine->opened.size(), 1);
        player->jump(+1);
        QCOMPARE(player->title(), QStringLiteral("Dark · S1 E2"));
        // The position must be filed under the episode being left. Were the index moved before the
        // save, the 12 minutes would end up under e2, which the next check rules out.
        QTRY_COMPARE(app->storage().resume().positionFor(episodeResumeKey("s1", "e1")), std::optional<seconds>(12min));
        QCOMPARE(app->storage().resume().positionFor(episodeResumeKey("s1", "e2")), std::nullopt);
    }

    // ---- the controls

    void controlsHideOnlyWhilePlaying()
    {
        show(PlayerPlaylist::single(film(), "Heat", *film().url));
        engine->start();
        QVERIFY(player->controlsVisible());
        player->togglePlay(); // paused: the overlay stays
        // Much longer than the 150 ms hide delay, so a hide timer left running through the pause
        // would be noticed.
        QTest::qWait(400);
        QVERIFY(player->controlsVisible());
        player->togglePlay();
        QTRY_VERIFY(!player->controlsVisible());

        player->toggleControls();
        QVERIFY(player->controlsVisible());
        player->toggleControls(); // a second tap hides at once
        QVERIFY(!player->controlsVisible());
        // A key shows the hidden controls and starts the hide delay anew.
        QVERIFY(player->handleKey(Qt::Key_Right));
        QVERIFY(player->controlsVisible());
        QTRY_VERIFY(!player->controlsVisible());
    }

    void fillAndFavorite()
    {
        show(PlayerPlaylist::live({channel(1), channel(2)}, 0));
        QVERIFY(!player->fill());
        player->toggleFill();
        QVERIFY(player->fill());

        QSignalSpy favorite(player.get(), &PlayerController::favoriteChanged);
        QVERIFY(!player->isFavorite());
        player->toggleFavorite();
        // Polled because the change is first written to storage.
        QTRY_VERIFY(player->isFavorite());
        QVERIFY(!favorite.isEmpty());
        QCOMPARE(app->storage().favorites(), QStringList{"live:1"});
        player->jump(+1);
        // The mark belongs to the channel, not to the player: after the jump the answer is that of
        // channel 2.
        QVERIFY(!player->isFavorite());
    }

    void subtitleSizeFollowsTheSetting()
    {
        show(PlayerPlaylist::single(film(), "Heat", *film().url));
        QCOMPARE(player->subtitleFontSize(), 30);
        await(app->storage().setSubtitleSize(SubtitleSize::large));
        // The open player takes the new size from 30 to 42 when it is asked to read the settings
        // again.
        player->refreshSettings();
        QCOMPARE(player->subtitleFontSize(), 42);
        engine->setSubtitle("Hello");
        QCOMPARE(player->subtitleText(), QStringLiteral("Hello"));
    }

    // ---- the guide

    void guideReopensTheLiveStream()
    {
        show(PlayerPlaylist::live({channel(1)}, 0));
        engine->start();
        QSignalSpy guide(player.get(), &PlayerController::guideRequested);
        // Returns false, so the key stays free for others while there is no guide to show.
        QVERIFY(!player->handleKey(Qt::Key_Guide)); // no guide screen to open
        QVERIFY(guide.isEmpty());

        player->setProperty("guideAvailable", true);
        QVERIFY(player->handleKey(Qt::Key_Guide));
        QCOMPARE(guide.size(), 1);
        QVERIFY(!player->playing());
        player->returnFromGuide();
        // A live stream held on pause would lag behind the broadcast, so the link is opened again
        // and waits for a new first frame.
        QCOMPARE(engine->opened.size(), 2); // opened afresh, not resumed
        QVERIFY(!player->started());
        // The visit was used up by the first return. A repeated call must not cut off the stream
        // that is now opening.
        player->returnFromGuide(); // only once per visit
        QCOMPARE(engine->opened.size(), 2);
    }

    // ---- tracks

    void trackSheetLabelsAndSelection()
    {
        show(PlayerPlaylist::single(film(), "Heat", *film().url));
        engine->start();
        QVERIFY(!player->hasTracks());
        // The id "1" stands for a video, an audio and a subtitle track at once: ids are unique
        // only within a kind, so a lookup needs both.
        engine->setTracks({{.id = "1", .kind = Kind::video, .selected = true},
                           {.id = "1", .kind = Kind::audio, .language = "eng", .selected = true},
                           {.id = "2", .kind = Kind::audio, .language = "ara"},
                           {.id = "3", .kind = Kind::audio, .language = "und"},
                           {.id = "1", .kind = Kind::subtitle, .language = "fr", .title = "Commentary"}});
        QVERIFY(player->hasTracks());

        // The caller passes the wording for tracks that have no usable name; "{n}" is replaced by
        // a number, as in "Track 3".
        QVariantMap sheet = player->trackSheet("Track {n}");
        const QVariantList audio = sheet["audio"].toList();
        QCOMPARE(audio.size(), 3);
        QCOMPARE(audio[0].toMap()["label"].toString(), QStringLiteral("English"));
        QCOMPARE(audio[1].toMap()["label"].toString(), QStringLiteral("العربية"));
        // "und" is the standard code for an undetermined language, so there is no name to show and
        // the numbered wording is used.
        QCOMPARE(audio[2].toMap()["label"].toString(), QStringLiteral("Track 3"));
        QVERIFY(audio[0].toMap()["selected"].toBool());
        const QVariantList subtitles = sheet["subtitles"].toList();
        // A title comes first and the language follows it, which keeps a commentary apart from
        // plain subtitles in the same language.
        QCOMPARE(subtitles[0].toMap()["label"].toString(), QStringLiteral("Commentary · Français"));
        // No subtitle track is marked as selected, so the entry for none is the one ticked.
        QVERIFY(sheet["subtitlesOff"].toBool());

        // What the engine says is in use wins over the track list.
        player->chooseAudioTrack("2");
        // The scripted engine only stores these ids and leaves its track list as it was, with
        // audio 1 still marked. The sheet must follow the ids.
        player->chooseSubtitleTrack("1");
        sheet = player->trackSheet("Track {n}");
        QVERIFY(sheet["audio"].toList()[1].toMap()["selected"].toBool());
        QVERIFY(sheet["subtitles"].toList()[0].toMap()["selected"].toBool());
        QVERIFY(!sheet["subtitlesOff"].toBool());
        player->chooseSubtitleTrack("no");
        QVERIFY(player->trackSheet("Track {n}")["subtitlesOff"].toBool());
    }

    void singleAudioTrackOffersNoChoice()
    {
        show(PlayerPlaylist::single(film(), "Heat", *film().url));
        // One audio track and no subtitles leave nothing to decide, so both lists stay empty, even
        // though a track exists.
        engine->setTracks({{.id = "1", .kind = Kind::audio, .selected = true}});
        QVERIFY(!player->hasTracks());
        const QVariantMap sheet = player->trackSheet("Track {n}");
        QVERIFY(sheet["audio"].toList().isEmpty());
        QVERIFY(sheet["subtitles"].toList().isEmpty());
    }

    // ---- zapping a provider accepts

    void heldZapKeyOpensOnlyTheChannelItSettlesOn()
    {
        PlayerController::Timings timings = quick;
        timings.zapSettle = 200ms;
        show(PlayerPlaylist::live({channel(1), channel(2), channel(3), channel(4)}, 0), timings);
        engine->start();
        // Ten steps over four channels are two full rounds and two more: 10 mod 4 = 2, so index 2,
        // Channel 3. The loop runs no events, so the settle timer cannot fire in between.
        for (int i = 0; i < 10; ++i)
            QVERIFY(player->handleKey(Qt::Key_Up)); // auto-repeat
        QCOMPARE(player->title(), QStringLiteral("Channel 3")); // shown at once
        QCOMPARE(player->channelNumber(), 3);
        QVERIFY(!player->started());
        QCOMPARE(engine->stops, 1); // the channel left is closed once, at the first step
        // Still only the first link: the title has moved on, but nothing is opened until the key
        // has been quiet for 200 ms.
        QCOMPARE(engine->opened.size(), 1);
        QTRY_COMPARE(engine->opened.size(), 2);
        QCOMPARE(engine->opened.last(), QStringLiteral("http://h/live/u/p/3.ts"));
        // Longer than the settle time, so an extra open from one of the earlier steps would show
        // up.
        QTest::qWait(300);
        QCOMPARE(engine->opened.size(), 2);
    }

    void digitsTypeAChannelNumber()
    {
        PlayerController::Timings timings = quick;
        // The pause after which typed digits are taken as they stand.
        timings.numberEntry = 200ms;
        QList<MediaItem> channels;
        for (int n = 1; n <= 12; ++n)
            channels.append(channel(n));
        show(PlayerPlaylist::live(channels, 0), timings);

        QVERIFY(player->handleKey(Qt::Key_1));
        QVERIFY(player->handleKey(Qt::Key_2));
        QCOMPARE(player->typedNumber(), QStringLiteral("12"));
        // The first digit alone is a valid channel, so the jump has to wait for a possible second
        // one.
        QCOMPARE(player->currentIndex(), 0);
        QVERIFY(player->handleKey(Qt::Key_Return)); // OK takes it at once
        // Numbers count from 1 and indexes from 0: channel 12 is index 11.
        QCOMPARE(player->currentIndex(), 11);
        QCOMPARE(engine->opened.last(), QStringLiteral("http://h/live/u/p/12.ts"));
        QVERIFY(player->typedNumber().isEmpty());

        QVERIFY(player->handleKey(Qt::Key_4)); // taken after the pause
        QTRY_COMPARE(player->currentIndex(), 3);

        // Kept before typing 99, so the last check can show that not even the current channel was
        // opened again.
        const int opened = int(engine->opened.size());
        QVERIFY(player->handleKey(Qt::Key_9));
        QVERIFY(player->handleKey(Qt::Key_9));
        QTRY_VERIFY(player->typedNumber().isEmpty()); // no channel 99: nothing happens
        QCOMPARE(player->currentIndex(), 3);
        QCOMPARE(engine->opened.size(), opened);
    }

    void digitsDoNothingInFilms()
    {
        show(PlayerPlaylist::single(film(), "Heat", *film().url));
        // A film has no channel numbers, so the key is not taken and nothing appears as typed.
        QVERIFY(!player->handleKey(Qt::Key_5));
        QVERIFY(player->typedNumber().isEmpty());
    }

    // ---- live streams that recover

    void lostLiveStreamReconnects()
    {
        PlayerController::Timings timings = quick;
        // The length of the list is the number of tries, and each entry is the wait before its
        // try: here 50 ms, then 100 ms.
        timings.reconnectPauses = {50ms, 100ms};
        show(PlayerPlaylist::live({channel(1, "http://h/1.m3u8")}, 0), timings);
        engine->start();
        engine->finish(); // the provider stopped sending
        QVERIFY(player->reconnecting());
        QVERIFY(!player->loading()); // "Reconnecting…", not the plain spinner
        QTRY_COMPARE(engine->opened.size(), 2);
        QCOMPARE(engine->opened.last(), QStringLiteral("http://h/1.m3u8"));
        // A frame ends the reconnect and restores the full number of tries, which is why the next
        // loss again gets two of them.
        engine->start();
        QVERIFY(!player->reconnecting());
        QVERIFY(player->started());
        // Coming back to the same channel leaves a single entry in the list of watched items.
        QCOMPARE(app->storage().recent(), QStringList{"live:1"});

        // Lost again, and every try fails: the error with Retry.
        engine->finish();
        QTRY_COMPARE(engine->opened.size(), 3);
        engine->fail();
        QTRY_COMPARE(engine->opened.size(), 4);
        QVERIFY(player->reconnecting());
        engine->finish(); // a try that ends before its first frame failed too
        // Opens 3 and 4 were the two tries of this loss. With both pauses used up there is nothing
        // left to wait for.
        QTRY_VERIFY(player->failed());
        QVERIFY(!player->reconnecting());
        QCOMPARE(engine->opened.size(), 4);
    }

    void reconnectTriesTimeOut()
    {
        PlayerController::Timings timings = quick;
        timings.reconnectPauses = {20ms};
        // Tries have a start limit of their own, apart from the 300 ms of a normal open.
        timings.reconnectStart = 100ms;
        show(PlayerPlaylist::live({channel(1)}, 0), timings);
        engine->start();
        engine->finish();
        QTRY_COMPARE(engine->opened.size(), 2);
        QTRY_VERIFY(player->failed()); // the one try never showed a frame
    }

    void zappingEndsAReconnect()
    {
        PlayerController::Timings timings = quick;
        timings.reconnectPauses = {300ms};
        show(PlayerPlaylist::live({channel(1), channel(2)}, 0), timings);
        engine->start();
        engine->finish();
        // Pressed during the 300 ms pause, before the try was made. The new channel must cancel
        // the waiting try.
        QVERIFY(player->handleKey(Qt::Key_Up));
        QVERIFY(!player->reconnecting());
        // Outlasts the pause; a try left behind would add a third link to the list.
        QTest::qWait(400);
        QCOMPARE(engine->opened, (QStringList{"http://h/live/u/p/1.ts", "http://h/live/u/p/2.ts"}));
    }

    // ---- the end of films and episodes

    void episodeEndCountsDownToTheNext()
    {
        PlayerController::Timings timings = quick;
        timings.nextEpisode = 300ms;
        show(PlayerPlaylist::episodes(twoEpisodes(), 0, series), timings);
        engine->start();
        engine->play(2500s, 2520s);
        engine->finish();
        // The countdown shows whole seconds and rounds up: 300 ms is shown as 1, not 0, because 0
        // means that no countdown is running.
        QCOMPARE(player->nextEpisodeIn(), 1);
        QVERIFY(player->controlsVisible());
        // Watched to its end: the series remembers it, for Continue watching to offer the next one.
        QTRY_COMPARE(app->storage().resume().finishedSeries().size(), 1);
        const FinishedSeries finished = app->storage().resume().finishedSeries().first();
        // Storage keeps its keys in its own form, so the expected ones go through the same
        // itemKeys() conversion before they are compared.
        QCOMPARE(finished.key, app->storage().itemKeys()->resume(seriesResumeKey("s1")));
        QCOMPARE(finished.episode, app->storage().itemKeys()->resume(episodeResumeKey("s1", "e1")));
        // Nobody pressed a key: the countdown ran out and moved on by itself.
        QTRY_COMPARE(player->currentIndex(), 1);
        QCOMPARE(engine->opened.last(), QStringLiteral("http://h/series/u/p/e2.mkv"));
        QCOMPARE(player->nextEpisodeIn(), 0);

        // The last episode has no next one: its end state.
        engine->start();
        engine->finish();
        // Without a next episode there is no countdown, and the end state shows at once.
        QCOMPARE(player->nextEpisodeIn(), 0);
        QVERIFY(player->ended());
    }

    void nextEpisodeNowOrCancelled()
    {
        show(PlayerPlaylist::episodes(twoEpisodes(), 0, series)); // the ten seconds of the real countdown
        engine->start();
        engine->finish();
        QCOMPARE(player->nextEpisodeIn(), 10);
        player->cancelNextEpisode(); // Back
        QCOMPARE(player->nextEpisodeIn(), 0);
        // Cancelling leaves the viewer at the end of the episode, with the first link still the
        // only one opened.
        QVERIFY(player->ended());
        QCOMPARE(engine->opened.size(), 1);

        player->watchAgain();
        QVERIFY(!player->ended());
        // Watching again goes back to 0 in the link that is already open. The count of 2 further
        // down confirms that no extra open was made.
        QCOMPARE(engine->seeks.last(), 0ms);
        QVERIFY(player->playing());
        engine->finish();
        // The same key that takes a typed channel number acts on the countdown while one is
        // running.
        QVERIFY(player->handleKey(Qt::Key_Return)); // OK plays the next one now
        QCOMPARE(player->currentIndex(), 1);
        QCOMPARE(engine->opened.size(), 2);
    }

    void filmEndShowsWatchAgain()
    {
        show(PlayerPlaylist::single(film(), "Heat", *film().url));
        engine->start();
        engine->finish();
        QVERIFY(player->ended());
        QCOMPARE(player->nextEpisodeIn(), 0);
        // The end of a film is not a wait for data, so the spinner must not cover the offer to
        // watch it again.
        QVERIFY(!player->loading());
        player->watchAgain();
        QVERIFY(!player->ended());
        QCOMPARE(engine->seeks.last(), 0ms);
    }

    // ---- volume

    void volumeKeysAreKeptForTheNextPlayer()
    {
        show(PlayerPlaylist::single(film(), "Heat", *film().url));
        QCOMPARE(engine->volume, 100); // a fresh install starts at full volume
        QVERIFY(!engine->muted);
        QVERIFY(player->handleKey(Qt::Key_Minus));
        QVERIFY(player->handleKey(Qt::Key_VolumeDown));
        // Each key press is a step of 5: 100, 95, 90.
        QCOMPARE(engine->volume, 90);
        QVERIFY(player->volume()->noticeVisible());
        QVERIFY(player->handleKey(Qt::Key_M));
        QVERIFY(engine->muted);
        QVERIFY(player->handleKey(Qt::Key_Plus)); // turning it up is meant to be heard
        QVERIFY(!engine->muted);
        QCOMPARE(engine->volume, 95);
        // One press reaches 100 from 95; the other four must leave it there.
        for (int i = 0; i < 5; ++i)
            player->handleKey(Qt::Key_VolumeUp);
        QCOMPARE(engine->volume, 100); // never over 100 %
        QVERIFY(player->handleKey(Qt::Key_VolumeMute));

        show(PlayerPlaylist::live({channel(1)}, 0)); // a later player, as after a restart
        QCOMPARE(engine->volume, 100);
        // The mute is remembered apart from the level, so the sound comes back at 100 and not at 0
        // once it is lifted.
        QVERIFY(engine->muted);
        QCOMPARE(player->volume()->level(), 100);
    }

    // ---- remembered tracks

    void chosenLanguagesArePreferredInLaterFilms()
    {
        show(PlayerPlaylist::single(film(), "Heat", *film().url));
        // Nothing has been chosen yet, so both preferences are empty and the engine makes its own
        // choice.
        QCOMPARE(engine->languages, (std::pair<QString, QString>{}));
        engine->start();
        engine->setTracks({{.id = "1", .kind = Kind::audio, .language = "eng", .selected = true},
                           {.id = "2", .kind = Kind::audio, .language = "ara"},
                           {.id = "1", .kind = Kind::subtitle, .language = "fre"}});
        player->chooseAudioTrack("2");
        player->chooseSubtitleTrack("1");

        show(PlayerPlaylist::episodes(twoEpisodes(), 0, series));
        // What is remembered is the language and not the track id, since ids mean something else
        // in the next file. It reaches from a film to a series.
        QCOMPARE(engine->languages, (std::pair<QString, QString>{"ara", "fre"}));
        engine->start();
        engine->setTracks({{.id = "1", .kind = Kind::audio, .language = "ara", .selected = true},
                           {.id = "2", .kind = Kind::audio, .language = "und"},
                           {.id = "1", .kind = Kind::subtitle, .language = "fre"}});
        player->chooseAudioTrack("2"); // a track of no language changes nothing
        player->chooseSubtitleTrack("no");

        show(PlayerPlaylist::single(film(), "Heat", *film().url));
        // Arabic survived the choice of the "und" track, while turning subtitles off is a
        // preference in itself and is kept as "no".
        QCOMPARE(engine->languages, (std::pair<QString, QString>{"ara", "no"}));
        show(PlayerPlaylist::live({channel(1)}, 0)); // live channels keep the provider's choice
        QCOMPARE(engine->languages, (std::pair<QString, QString>{}));
    }

    // ---- one connection to the provider at a time

    void guideClosesTheLiveStream()
    {
        show(PlayerPlaylist::live({channel(1)}, 0));
        engine->start();
        player->setProperty("guideAvailable", true);
        QVERIFY(player->handleKey(Qt::Key_Guide));
        // The stream is closed and not merely paused, because a paused one would keep its
        // connection to the provider open.
        QCOMPARE(engine->stops, 1); // a replay chosen there is the only stream
        // Longer than the 300 ms start limit, which must not run while nothing is meant to be
        // playing.
        QTest::qWait(400);
        QVERIFY(!player->failed()); // no start timeout while away
    }

    // ---- closing

    void closedScreenIgnoresLateReports()
    {
        show(PlayerPlaylist::live({channel(1, "http://h/1.m3u8")}, 0));
        player->tearDown();
        QVERIFY(engine->disposed);
        // On an open screen this would retry the link as .ts, and the start() after it would mark
        // the channel as watched. Neither may happen once the screen is closed.
        engine->fail();
        engine->start();
        QTest::qWait(400); // no start timeout either
        QCOMPARE(engine->opened.size(), 1);
        QVERIFY(!player->failed());
        QVERIFY(!player->started());
        // The watched list is what a late first frame would have changed for good, beyond the life
        // of this screen.
        QVERIFY(app->storage().recent().isEmpty());
    }
};

QTEST_MAIN(TestPlayerController)
#include "tst_player_controller.moc"
