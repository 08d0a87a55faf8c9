/*
 * Runs the real libmpv engine on small sample media, from local paths and from a local HTTP
 * server, and checks what it reports while links open, play, change and fail. The usual course is
 * to call open() and wait for a video width of 160, the sign that the picture is known, before
 * looking at tracks, seeks or a second link. Reports arrive through the event loop, so the checks
 * on them poll or wait with a time limit. The last test needs no media: it feeds log lines to the
 * function that decides which of them mean a failed stream.
 */
#include "player/mpv_engine.h"
#include "player_media.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <clocale>

using namespace std::chrono_literals;

namespace {
// No window here: decode the video without drawing it, and no sound card.
const MpvEngine::Options headless = {{"ao", "null"}, {"vo", "null"}, {"vid", "auto"}};

QString fileUrl(const char *name)
{
    return PlayerMedia::path(name);
}
} // namespace

class TestMpvEngine : public QObject {
    Q_OBJECT

private slots:
    // A failure here makes Qt Test skip the test functions, so missing media shows up once with
    // its reason and not as a row of timeouts.
    void initTestCase() { QVERIFY2(!PlayerMedia::dir().isEmpty(), qPrintable(PlayerMedia::problem())); }

    void everyOptionIsAccepted()
    {
        // The handle is checked first, because an engine without a core could also have an empty
        // list of rejected options.
        MpvEngine engine(MpvEngine::Options{{"ao", "null"}});
        QVERIFY(engine.handle());
        QCOMPARE(engine.rejectedOptions(), QStringList());
    }

    void reportsWhatAFilmHolds()
    {
        MpvEngine engine(headless);
        QSignalSpy widths(&engine, &PlayerEngine::videoWidthChanged);
        QSignalSpy errors(&engine, &PlayerEngine::errorReported);
        QVERIFY(!engine.playing());

        engine.open(fileUrl(PlayerMedia::film));
        // The first wait gets 10 seconds because it covers loading the file; the plain QTRY checks
        // after it use Qt's default of 5 seconds.
        QTRY_COMPARE_WITH_TIMEOUT(engine.videoWidth(), 160, 10000);
        QVERIFY(engine.playing());
        // The film lasts about 200 s. A window of one second on each side allows for a container
        // length that is not exact.
        QTRY_VERIFY(engine.duration() > 199s && engine.duration() < 201s);
        QTRY_VERIFY(engine.position() > 0ms);
        QVERIFY(errors.isEmpty());

        // Splits the engine's flat track list by kind. With no choice made yet, the first audio
        // track has to be the selected one.
        const auto choice = player::TrackChoice::from(engine.tracks());
        QCOMPARE(choice.audio.size(), 2);
        QCOMPARE(choice.audio[0].language, OptString("eng"));
        QCOMPARE(choice.audio[1].language, OptString("ara"));
        QCOMPARE(choice.subtitles.size(), 1);
        QCOMPARE(choice.selectedAudio(), choice.audio[0].id);
        // Subtitles are hidden in the engine yet their text is reported for our own view.
        QTRY_COMPARE(engine.subtitleText(), QStringLiteral("Hello from the subtitles"));
    }

    // Without a sound device (as on this machine) the video still plays, silently.
    void playsWithoutSoundDevice()
    {
        MpvEngine engine(MpvEngine::Options{{"vo", "null"}, {"vid", "auto"}});
        QSignalSpy errors(&engine, &PlayerEngine::errorReported);
        engine.open(fileUrl(PlayerMedia::film));
        QTRY_COMPARE_WITH_TIMEOUT(engine.videoWidth(), 160, 10000);
        // A position past half a second shows that the clock runs on after the first picture, so
        // playback does not hang on the missing sound.
        QTRY_VERIFY(engine.position() > 500ms);
        // The message may be built even when the check passes, so the condition keeps errors[0]
        // from being read on an empty spy.
        QVERIFY2(errors.isEmpty(), qPrintable(errors.isEmpty() ? QString() : errors[0][0].toString()));
    }

    void choosesTracksAndSeeks()
    {
        MpvEngine engine(headless);
        engine.open(fileUrl(PlayerMedia::film));
        QTRY_COMPARE_WITH_TIMEOUT(engine.videoWidth(), 160, 10000);
        const auto choice = player::TrackChoice::from(engine.tracks());

        // libmpv applies a track change in its own time, so both answers are polled: the engine's
        // current track id and the selected flag in its track list must come to agree.
        engine.setAudioTrack(choice.audio[1].id);
        QTRY_COMPARE(engine.audioTrackId(), OptString(choice.audio[1].id));
        QTRY_COMPARE(player::TrackChoice::from(engine.tracks()).selectedAudio(), choice.audio[1].id);

        // "no" is mpv's value for no track. The text already on show has to be cleared as well, or
        // the last line would stay on the screen.
        engine.setSubtitleTrack("no");
        QTRY_COMPARE(engine.subtitleTrackId(), OptString("no"));
        QTRY_COMPARE(engine.subtitleText(), QString());

        engine.seek(120'000ms);
        // The film plays on while this polls, so the position is compared with a range and not
        // with exactly 120 s.
        QTRY_VERIFY(engine.position() >= 120s && engine.position() < 130s);

        engine.setPaused(true);
        QTRY_VERIFY(!engine.playing());
        QVERIFY(!engine.buffering()); // paused is not waiting for data
    }

    // The player resumes a film as soon as its length is known, which can be before libmpv
    // accepts a seek: the seek waits for the file rather than being lost.
    void seekAskedWhileOpeningLands()
    {
        MpvEngine engine(headless);
        engine.open(fileUrl(PlayerMedia::film));
        // No event has been handled since open(), so the file cannot have been reported as loaded
        // yet.
        engine.seek(120'000ms);
        QTRY_COMPARE_WITH_TIMEOUT(engine.videoWidth(), 160, 10000);
        QTRY_VERIFY(engine.position() >= 120s && engine.position() < 130s);

        engine.open(fileUrl(PlayerMedia::film)); // a seek waiting for one open is not carried over
        // The old seek would put the position at 120 s or later. A value above zero and below 30 s
        // shows that the film began again from its start.
        QTRY_VERIFY(engine.position() > 0ms && engine.position() < 30s);
    }

    // Each way a link can fail must reach the player as an error.
    void failedLinksReportErrors_data()
    {
        QTest::addColumn<QString>("link");
        QTest::newRow("missing file") << PlayerMedia::path("nothing-here.ts");
        QTest::newRow("refused connection") << QStringLiteral("http://127.0.0.1:1/live/1.ts");
        // Port 0 is only a marker: the server's real port is known once the test function has
        // started it.
        QTest::newRow("not found") << QStringLiteral("http://127.0.0.1:%1/missing.m3u8").arg(0); // replaced below
        QTest::newRow("not media") << PlayerMedia::path(PlayerMedia::notMedia);
    }
    void failedLinksReportErrors()
    {
        QFETCH(QString, link);
        MediaServer server(PlayerMedia::dir());
        // Only the "not found" row holds ":0/"; the refused connection uses port 1 and keeps its
        // link.
        if (link.contains(QLatin1String(":0/")))
            link = server.url("missing.m3u8").toString();
        MpvEngine engine(headless);
        QSignalSpy errors(&engine, &PlayerEngine::errorReported);
        engine.open(link);
        // wait() counts only signals that arrive after it begins, so the failure has to come
        // through the event loop and not from inside open(). It returns at the first error, or
        // fails after 15 seconds and prints the link.
        QVERIFY2(errors.wait(15000), qPrintable(link));
        QCOMPARE(engine.videoWidth(), 0);
    }

    void servesHlsAndTransportStreamsOverHttp()
    {
        MediaServer server(PlayerMedia::dir());
        for (const char *name : {PlayerMedia::channelHls, PlayerMedia::channelTs}) {
            // A new engine for each link, so the second one cannot pass on the width left by the
            // first.
            MpvEngine engine(headless);
            QSignalSpy errors(&engine, &PlayerEngine::errorReported);
            engine.open(server.url(name).toString());
            QTRY_COMPARE_WITH_TIMEOUT(engine.videoWidth(), 160, 15000);
            QVERIFY2(errors.isEmpty(), qPrintable(errors.isEmpty() ? QString() : errors[0][0].toString()));
        }
    }

    // A playlist from the network names its segments; only network ones are opened, so that a
    // provider cannot make the player read this computer's files.
    void hlsSegmentsStayOnTheNetwork_data()
    {
        QTest::addColumn<QString>("segment"); // "%1": the segment's file path
        QTest::addColumn<bool>("plays");
        // A relative name resolves against the playlist's own address, so this segment is fetched
        // from the same HTTP server.
        QTest::newRow("over http") << "segment.ts" << true;
        QTest::newRow("local file") << "file://%1" << false;
        QTest::newRow("data link") << "data:video/mp2t;base64,%2" << false;
    }
    void hlsSegmentsStayOnTheNetwork()
    {
        QFETCH(QString, segment);
        QFETCH(bool, plays);
        QTemporaryDir dir;
        const QString segmentPath = dir.filePath(QStringLiteral("segment.ts"));
        // Swapping the ending turns a playlist name into that of its first segment: "a.m3u8"
        // becomes "a0.ts". The copy puts it in the folder that is served.
        QVERIFY(QFile::copy(PlayerMedia::path(PlayerMedia::channelHls).replace(".m3u8", "0.ts"), segmentPath));
        QFile segmentFile(segmentPath);
        QVERIFY(segmentFile.open(QIODevice::ReadOnly));
        QFile playlist(dir.filePath(QStringLiteral("channel.m3u8")));
        QVERIFY(playlist.open(QIODevice::WriteOnly));
        playlist.write("#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:3\n#EXT-X-MEDIA-SEQUENCE:0\n#EXTINF:2.0,\n"
                       + segment.arg(segmentPath, QString::fromLatin1(segmentFile.readAll().toBase64())).toUtf8()
                       + "\n#EXT-X-ENDLIST\n");
        // Closing flushes the buffered text to disk; without it the server could hand out an empty
        // playlist.
        playlist.close();

        MediaServer server(dir.path());
        MpvEngine engine(headless);
        QSignalSpy errors(&engine, &PlayerEngine::errorReported);
        engine.open(server.url(QStringLiteral("channel.m3u8")).toString());
        if (plays) {
            QTRY_COMPARE_WITH_TIMEOUT(engine.videoWidth(), 160, 15000);
        } else {
            // A refused segment must end in a reported error, not in a player that waits for ever,
            // and no picture may have been seen.
            QVERIFY(errors.wait(15000));
            QCOMPARE(engine.videoWidth(), 0);
        }
    }

    // Reports of the link being left must not be taken for the next one: neither its
    // failure nor its size and duration.
    void reportsOfTheLeftLinkAreDropped()
    {
        MpvEngine engine(headless);
        // This spy covers the whole test, so a late failure of the refused link would still be
        // counted while the film or the radio plays.
        QSignalSpy errors(&engine, &PlayerEngine::errorReported);
        engine.open(QStringLiteral("http://127.0.0.1:1/live/1.ts"));
        engine.open(fileUrl(PlayerMedia::film));
        QTRY_COMPARE_WITH_TIMEOUT(engine.videoWidth(), 160, 10000);

        // These spies start only once the film is known, so they hold just the reports that follow
        // the switch to the radio.
        QSignalSpy widths(&engine, &PlayerEngine::videoWidthChanged);
        QSignalSpy durations(&engine, &PlayerEngine::durationChanged);
        engine.open(fileUrl(PlayerMedia::radio));
        QTRY_VERIFY(engine.duration() > 29s && engine.duration() < 31s);
        // The new length is already in; the extra 300 ms lets a straggling report of the film
        // arrive and be caught.
        QTest::qWait(300);
        // The radio has no picture, so only the reset to 0 is allowed. A 160 would be the film's.
        for (const auto &width : widths)
            QCOMPARE(width[0].toInt(), 0);
        // The film's 200 s and the radio's 30 s lie on either side of this limit, so a length from
        // the wrong link stands out.
        for (const auto &duration : durations)
            QVERIFY(duration[0].value<milliseconds>() < 100s);
        QVERIFY(errors.isEmpty());
    }

    // Zapping between streams of the same size: each open must report its own first frame.
    void everyOpenReportsItsOwnStart()
    {
        MediaServer server(PlayerMedia::dir());
        MpvEngine engine(headless);
        // The order covers a change from file to network and back, and then the very same link
        // twice in a row.
        const QStringList links = {fileUrl(PlayerMedia::film), server.url(PlayerMedia::channelTs).toString(),
                                   fileUrl(PlayerMedia::film), fileUrl(PlayerMedia::film)};
        for (const QString &link : links) {
            engine.open(link);
            // No event runs between open() and these two checks, so the old values must be reset
            // inside open() itself. Otherwise the wait for 160 would pass at once on the width of
            // the previous link.
            QCOMPARE(engine.videoWidth(), 0);
            QCOMPARE(engine.duration(), 0ms);
            QTRY_COMPARE_WITH_TIMEOUT(engine.videoWidth(), 160, 10000);
            QTRY_VERIFY(engine.duration() > 0ms);
        }
    }

    void disposedEngineStaysQuiet()
    {
        MpvEngine engine(headless);
        engine.open(fileUrl(PlayerMedia::film));
        QTRY_COMPARE_WITH_TIMEOUT(engine.videoWidth(), 160, 10000);
        // After this the handle is null, and the calls below must cope with that: commands do
        // nothing and a question about tracks gets no value.
        engine.dispose();
        QVERIFY(!engine.handle());
        QSignalSpy positions(&engine, &PlayerEngine::positionChanged);
        engine.setPaused(false);
        engine.seek(10s);
        QCOMPARE(engine.audioTrackId(), std::nullopt);
        // A film still playing would report a new position well within this time.
        QTest::qWait(300);
        QVERIFY(positions.isEmpty());
    }

    // Each row is one log line, its module prefix and its text, with the expected verdict. Neither
    // part is enough alone: "Could not open codec." counts for "ad" but not for "vd", and "ffmpeg"
    // counts for a tcp line but not for an http one. The prefix must match exactly, so "File" and
    // "ffmpeg/demuxer" are turned down.
    void streamErrors_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("error");
        QTest::newRow("file") << "file" << "Cannot open file 'x'" << true;
        QTest::newRow("cplayer") << "cplayer" << "Failed to recognize file format." << true;
        QTest::newRow("stream") << "stream" << "Failed to open x" << true;
        QTest::newRow("vd") << "vd" << "Failed to initialize a decoder for codec 'h264'." << true;
        QTest::newRow("hardware decoder") << "vd" << "Could not open codec." << false; // software follows
        QTest::newRow("no sound device") << "cplayer" << "Could not open/initialize audio device -> no sound." << false;
        QTest::newRow("ad") << "ad" << "Could not open codec." << true;
        QTest::newRow("network") << "ffmpeg" << "tcp: Connection to tcp://h:80 failed" << true;
        QTest::newRow("other ffmpeg") << "ffmpeg" << "http: HTTP error 404" << false;
        QTest::newRow("ffmpeg subsystem") << "ffmpeg/demuxer" << "tcp: x" << false;
        QTest::newRow("audio output") << "ao" << "Failed to initialize" << false;
        QTest::newRow("prefix case") << "File" << "x" << false;
    }
    void streamErrors()
    {
        QFETCH(QString, prefix);
        QFETCH(QString, text);
        QFETCH(bool, error);
        QCOMPARE(MpvEngine::isStreamError(prefix, text), error);
    }
};

// Written by hand because the locale has to be set between creating the application and running
// the tests; no window system is needed.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // On Unix the Qt application object takes the locale from the environment, and libmpv refuses
    // to start unless numbers use the "C" form. The call therefore has to come after the line
    // above.
    std::setlocale(LC_NUMERIC, "C");
    TestMpvEngine test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_mpv_engine.moc"
