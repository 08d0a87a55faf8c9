/*
 * Covers the decisions a player takes apart from any real playback: which entries a playlist
 * holds, how long to wait, where to resume or seek, what a key or swipe does and which tracks can
 * be chosen. The playlist tests build a PlayerPlaylist from catalog items and read back its
 * entries, start index and live flag. The other tests call functions of the player namespace with
 * plain values, so no state passes from one test to another. Most of the tables place their rows
 * on both sides of a limit, and those rows define exactly where behaviour changes.
 */
#include "playback/playback.h"
#include "playback/player_logic.h"

#include <QTest>

#include <cmath>

using namespace std::chrono_literals;
using player::KeyAction;
using player::KeyOutcome;
using player::Track;

namespace {
MediaItem channel(const QString &id, const QString &name)
{
    return {.id = id, .name = name, .type = ContentType::live, .url = QStringLiteral("http://h/live/%1.m3u8").arg(id)};
}

// Tracks are unselected unless a test says otherwise, so a list made with the default has no
// current audio or subtitle.
Track track(const QString &id, Track::Kind kind, bool selected = false)
{
    return {.id = id, .kind = kind, .selected = selected};
}
} // namespace

class TestPlayerLogic : public QObject {
    Q_OBJECT

private slots:
    void filmEntry()
    {
        const MediaItem film{.id = "m7", .name = "Heat", .type = ContentType::movie, .url = "http://h/movie/7.mkv"};
        const auto playlist = PlayerPlaylist::single(film, film.name, *film.url);
        QCOMPARE(playlist.size(), 1);
        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments. Comparing whole entries also covers the resume key, which comes from the
        // film's id "m7".
        QCOMPARE(playlist.at(0), (PlayerEntry{"Heat", "http://h/movie/7.mkv", film, movieResumeKey("m7")}));
        QCOMPARE(playlist.startIndex, 0);
        QVERIFY(!playlist.isLive);
    }

    void liveEntries()
    {
        const QList<MediaItem> channels = {channel("1", "One"), channel("2", "Two"), channel("3", "Three")};
        const auto playlist = PlayerPlaylist::live(channels, 1);
        QVERIFY(playlist.isLive);
        QCOMPARE(playlist.startIndex, 1);
        QCOMPARE(playlist.size(), 3);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(playlist.at(i).title, channels[i].name);
            QCOMPARE(playlist.at(i).url, *channels[i].url);
            QCOMPARE(playlist.at(i).item, channels[i]);
            QCOMPARE(playlist.at(i).resumeKey, std::nullopt); // live is never resumed
        }
        // An index from a list that changed meanwhile stays inside the list.
        QCOMPARE(PlayerPlaylist::live(channels, 7).startIndex, 2);
        // An index below the list goes to the first channel, as one above it goes to the last.
        QCOMPARE(PlayerPlaylist::live(channels, -1).startIndex, 0);

        // The rows a screen shows of its list, in its order; read when reached.
        const auto shown = PlayerPlaylist::live(ItemList(channels), {2, 0}, 1);
        // The rows {2, 0} pick channels Three and One out of three, so the playlist has two
        // entries and channel Two cannot be reached.
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown.at(0).item, channels[2]);
        QCOMPARE(shown.at(1).title, QStringLiteral("One"));
        // The start index counts in the rows shown, not in the source list: here 1 means channel
        // One, which is row 0 of the source.
        QCOMPARE(shown.startIndex, 1);
        QCOMPARE(shown.at(2), PlayerEntry()); // past the end: nothing
    }

    void replayEntry()
    {
        const MediaItem sport = channel("9", "Canal Sport");
        const EpgProgram programme{.title = "Football night"};
        const auto playlist = PlayerPlaylist::replay(sport, programme, "http://h/timeshift/u/p/60/2024-01-01:20-00/9.ts");
        QCOMPARE(playlist.size(), 1);
        QCOMPARE(playlist.at(0).title, QStringLiteral("Canal Sport · Football night"));
        QCOMPARE(playlist.at(0).url, QStringLiteral("http://h/timeshift/u/p/60/2024-01-01:20-00/9.ts"));
        // The entry keeps the channel as its item though the address is that of the recording; the
        // live flag below is a property of the playlist, not of the item's type.
        QCOMPARE(playlist.at(0).item, sport);
        QCOMPARE(playlist.at(0).resumeKey, std::nullopt);
        QVERIFY(!playlist.isLive); // a replay can be sought through
    }

    void episodeEntries()
    {
        const MediaItem dark{.id = "s5", .name = "Dark", .type = ContentType::series};
        // Season 1 with episode 3 and season 12 with episode 10 show that titles use plain
        // numbers, without leading zeros.
        const QList<Episode> episodes = {{.id = "e1", .season = 1, .number = 3, .url = "http://h/series/e1.mp4"},
                                         {.id = "e2", .season = 12, .number = 10, .url = "http://h/series/e2.mp4"}};
        const auto playlist = PlayerPlaylist::episodes(episodes, 1, dark);
        QVERIFY(!playlist.isLive);
        QCOMPARE(playlist.startIndex, 1);
        QCOMPARE(playlist.at(0).title, QStringLiteral("Dark · S1 E3"));
        QCOMPARE(playlist.at(1).title, QStringLiteral("Dark · S12 E10"));
        QCOMPARE(playlist.at(1).url, QStringLiteral("http://h/series/e2.mp4"));
        QCOMPARE(playlist.at(1).item, dark); // the series is what gets marked watched
        // An episode's key needs the series id and the episode id, so each episode has its own
        // resume position.
        QCOMPARE(playlist.at(0).resumeKey, OptString(episodeResumeKey("s5", "e1")));
        QCOMPARE(playlist.at(1).resumeKey, OptString(episodeResumeKey("s5", "e2")));
        // Both entries hold the same series item, but just the one made by episodes has a series
        // key. The item's type alone does not decide it.
        QCOMPARE(player::seriesKeyOf(playlist.at(1)), OptString(seriesResumeKey("s5")));
        QCOMPARE(player::seriesKeyOf(PlayerPlaylist::single(dark, "Dark", "http://h/d.mp4").at(0)), std::nullopt);
    }

    void startTimeouts()
    {
        QCOMPARE(player::startTimeout(true), 25s);
        QCOMPARE(player::startTimeout(false), 60s);
    }

    void tsFallback_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("fallback"); // empty: no retry
        QTest::newRow("hls") << "http://h:8080/live/u/p/12.m3u8" << "http://h:8080/live/u/p/12.ts";
        // Just the ending is replaced; an equal piece of text earlier in the address stays as it
        // is.
        QTest::newRow("only the end") << "http://h/x.m3u8/live.m3u8" << "http://h/x.m3u8/live.ts";
        // The ending is looked for at the end of the whole address, so a query after ".m3u8" means
        // no retry.
        QTest::newRow("query after") << "http://h/live/12.m3u8?token=1" << "";
        QTest::newRow("already ts") << "http://h/live/12.ts" << "";
        QTest::newRow("no extension") << "http://h/live/12" << "";
        // The ending is matched with its case, unlike the scheme in the network stream test.
        QTest::newRow("upper case") << "http://h/live/12.M3U8" << "";
    }
    void tsFallback()
    {
        QFETCH(QString, url);
        QFETCH(QString, fallback);
        // No retry is expressed as an absent value, not as an empty or unchanged address, so the
        // table's empty text is converted first.
        QCOMPARE(player::tsFallbackUrl(url), fallback.isEmpty() ? OptString() : OptString(fallback));
    }

    void wrapIndex_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("delta");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("result");
        QTest::newRow("next") << 1 << 1 << 3 << 2;
        QTest::newRow("last to first") << 2 << 1 << 3 << 0;
        // In C++ (0 - 1) % 3 is -1, so a bare remainder would give an index outside the list. The
        // count has to be added, as in (-1 + 3) % 3 = 2.
        QTest::newRow("first to last") << 0 << -1 << 3 << 2;
        QTest::newRow("previous") << 2 << -1 << 3 << 1;
        // With one entry, next leads back to the same entry.
        QTest::newRow("single") << 0 << 1 << 1 << 0;
    }
    void wrapIndex()
    {
        QFETCH(int, index);
        QFETCH(int, delta);
        QFETCH(int, count);
        QFETCH(int, result);
        QCOMPARE(player::wrapIndex(index, delta, count), result);
    }

    void swipe_data()
    {
        QTest::addColumn<double>("velocity");
        QTest::addColumn<int>("delta");
        // Upward movement has a negative velocity and goes to the next entry, so the sign of the
        // result is the opposite of the input's.
        QTest::newRow("fast up") << -400.0 << 1;
        QTest::newRow("fast down") << 400.0 << -1;
        QTest::newRow("slow up") << -200.0 << 0;
        QTest::newRow("slow down") << 200.0 << 0;
        // The limit itself is still too slow; the speed must exceed 300 to count as a swipe.
        QTest::newRow("exactly the limit") << 300.0 << 0;
        // Every ordered comparison with NaN is false, so code that takes "not slow" to mean "fast"
        // would change channel here. The answer must be 0.
        QTest::newRow("no number") << double(NAN) << 0;
    }
    void swipe()
    {
        QFETCH(double, velocity);
        QFETCH(int, delta);
        QCOMPARE(player::swipeDelta(velocity), delta);
    }

    void resumeTarget()
    {
        using player::resumeTarget;
        QCOMPARE(resumeTarget(2400s, 6000s), std::optional<milliseconds>(2400s));
        // Without a stored position there is nothing to resume, which differs from a position of
        // zero.
        QCOMPARE(resumeTarget(std::nullopt, 6000s), std::nullopt);
        // Within the last 90 seconds the film starts over.
        QCOMPARE(resumeTarget(5940s, 6000s), std::nullopt);
        // Exactly 90 seconds remain (6000 - 5910), which still counts as the end; at 5909 there
        // are 91 left and the film resumes.
        QCOMPARE(resumeTarget(5910s, 6000s), std::nullopt);
        QCOMPARE(resumeTarget(5909s, 6000s), std::optional<milliseconds>(5909s));
        // A stored position past the end of a shorter copy of the film is no place to resume.
        QCOMPARE(resumeTarget(7000s, 6000s), std::nullopt);
    }

    void seekTarget()
    {
        // 5 - 10 would be -5 seconds, so the result is held at the start. The function is given no
        // duration and therefore cannot hold a seek at the end.
        QCOMPARE(player::seekTarget(5s, -10s), 0ms);
        QCOMPARE(player::seekTarget(65s, -10s), 55s);
        QCOMPARE(player::seekTarget(65s, 10s), 75s);
    }

    void formatTime_data()
    {
        // A row's values must have exactly the column's type, which is why the numbers are wrapped
        // in qint64; a plain int would be rejected when the row is added.
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << qint64(0) << "00:00";
        QTest::newRow("65 s") << qint64(65'000) << "01:05";
        // Milliseconds are cut off, not rounded: 65,999 shows as 01:05 until the next full second.
        QTest::newRow("partial second") << qint64(65'999) << "01:05";
        QTest::newRow("last minute of the hour") << qint64(3'599'000) << "59:59";
        // The hour appears from 3600 seconds on and has no leading zero, while minutes then keep
        // two digits: 3725 is 1 hour, 2 minutes and 5 seconds, so 1:02:05.
        QTest::newRow("one hour") << qint64(3'600'000) << "1:00:00";
        QTest::newRow("3725 s") << qint64(3'725'000) << "1:02:05";
        QTest::newRow("ten hours") << qint64(36'000'000) << "10:00:00";
        // A position below zero is shown as zero, without a minus sign.
        QTest::newRow("negative") << qint64(-5'000) << "00:00";
    }
    void formatTime()
    {
        QFETCH(qint64, ms);
        QFETCH(QString, text);
        QCOMPARE(player::formatTime(milliseconds(ms)), text);
    }

    void trackChoice()
    {
        using Kind = Track::Kind;
        // The list mixes the special ids "auto" and "no" with real tracks, and id "1" occurs in
        // three kinds. An id therefore identifies a track only together with its kind.
        const QList<Track> tracks = {track("auto", Kind::audio), track("no", Kind::subtitle), track("1", Kind::video, true),
                                     track("1", Kind::audio), track("2", Kind::audio, true), track("1", Kind::subtitle)};
        const auto choice = player::TrackChoice::from(tracks);
        // The "auto" entry and the video track are left out, and the rest keeps the order of the
        // list.
        QCOMPARE(choice.audio, (QList<Track>{tracks[3], tracks[4]}));
        QCOMPARE(choice.subtitles, (QList<Track>{tracks[5]}));
        QCOMPARE(choice.selectedAudio(), QStringLiteral("2"));
        // No subtitle in the list is selected, so the answer is the id "no" and not an empty text.
        QCOMPARE(choice.selectedSubtitle(), QStringLiteral("no"));
        QVERIFY(choice.hasChoice());

        // A single audio track without subtitles leaves nothing to choose.
        QVERIFY(!player::TrackChoice::from({track("1", Kind::video), track("1", Kind::audio)}).hasChoice());
        // One subtitle is already a choice, since it can be on or off, whereas audio needs two
        // tracks.
        QVERIFY(player::TrackChoice::from({track("1", Kind::audio), track("1", Kind::subtitle)}).hasChoice());
        QVERIFY(player::TrackChoice::from({track("1", Kind::audio), track("2", Kind::audio)}).hasChoice());
        QVERIFY(!player::TrackChoice::from({}).hasChoice());
    }

    void keys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("live");
        QTest::addColumn<bool>("started");
        QTest::addColumn<KeyOutcome>("outcome");
        // Nothing to do and the flag false: this differs from shown(KeyAction::nothing), where the
        // key has no action but the flag is still true.
        const KeyOutcome ignored{};
        const auto shown = [](KeyAction action) { return KeyOutcome{action, true}; };

        QTest::newRow("up live") << int(Qt::Key_Up) << true << true << shown(KeyAction::next);
        // Changing channel does not wait for playback to start, so a channel that fails to open
        // can still be left.
        QTest::newRow("channel up live") << int(Qt::Key_ChannelUp) << true << false << shown(KeyAction::next);
        QTest::newRow("down live") << int(Qt::Key_Down) << true << true << shown(KeyAction::previous);
        QTest::newRow("channel down live") << int(Qt::Key_ChannelDown) << true << true << shown(KeyAction::previous);
        // Up and down change entries on live channels only; in a film they have no action but
        // still set the flag.
        QTest::newRow("up film") << int(Qt::Key_Up) << false << true << shown(KeyAction::nothing);
        QTest::newRow("down film") << int(Qt::Key_Down) << false << true << shown(KeyAction::nothing);
        QTest::newRow("left film") << int(Qt::Key_Left) << false << true << shown(KeyAction::seekBack);
        QTest::newRow("rewind film") << int(Qt::Key_AudioRewind) << false << true << shown(KeyAction::seekBack);
        QTest::newRow("right film") << int(Qt::Key_Right) << false << true << shown(KeyAction::seekForward);
        QTest::newRow("forward film") << int(Qt::Key_AudioForward) << false << true << shown(KeyAction::seekForward);
        // Seeking is for films: the same key on a live channel does nothing beyond setting the
        // flag.
        QTest::newRow("left live") << int(Qt::Key_Left) << true << true << shown(KeyAction::nothing);
        // The skip keys work in films too, unlike up and down, so episodes can be changed with
        // them.
        QTest::newRow("skip next film") << int(Qt::Key_MediaNext) << false << true << shown(KeyAction::next);
        QTest::newRow("skip previous film") << int(Qt::Key_MediaPrevious) << false << true << shown(KeyAction::previous);
        QTest::newRow("skip next live") << int(Qt::Key_MediaNext) << true << false << shown(KeyAction::next);
        // The guide belongs to live channels; in a film the key is ignored altogether.
        QTest::newRow("guide live") << int(Qt::Key_Guide) << true << true << KeyOutcome{KeyAction::guide, false};
        QTest::newRow("guide film") << int(Qt::Key_Guide) << false << true << ignored;
        QTest::newRow("info started") << int(Qt::Key_Info) << false << true << KeyOutcome{KeyAction::tracks, false};
        QTest::newRow("menu started") << int(Qt::Key_Menu) << true << true << KeyOutcome{KeyAction::tracks, false};
        // Before playback has started the key that opens the tracks has no action, but it sets the
        // flag, which it does not do once started.
        QTest::newRow("info opening") << int(Qt::Key_Info) << false << false << shown(KeyAction::nothing);
        // Five keys share one outcome. The hexadecimal key code in the row name tells them apart
        // when one fails.
        for (int key : {Qt::Key_Select, Qt::Key_Return, Qt::Key_Enter, Qt::Key_MediaTogglePlayPause, Qt::Key_Space})
            QTest::addRow("ok key %x", key) << key << false << true << shown(KeyAction::togglePlay);
        QTest::newRow("play") << int(Qt::Key_MediaPlay) << true << true << shown(KeyAction::play);
        QTest::newRow("pause") << int(Qt::Key_MediaPause) << false << true << shown(KeyAction::pause);
        QTest::newRow("escape") << int(Qt::Key_Escape) << false << true << ignored;
        QTest::newRow("letter") << int(Qt::Key_A) << true << true << ignored;
    }
    void keys()
    {
        QFETCH(int, key);
        QFETCH(bool, live);
        QFETCH(bool, started);
        QFETCH(KeyOutcome, outcome);
        QCOMPARE(player::keyOutcome(key, live, started), outcome);
    }
};

QTEST_GUILESS_MAIN(TestPlayerLogic)
#include "tst_player_logic.moc"
