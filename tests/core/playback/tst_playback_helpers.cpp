/*
 * Pins down the small playback helpers with tables of inputs and expected results: the text hash,
 * the resume keys built on it, the test for network addresses and the labels of tracks. The hash
 * is checked first against fixed values, and the resume key test then uses it to build its own
 * expectations. The test methods carry the names of some helpers, so those helpers are called with
 * a leading "::"; without it the name would find the member instead.
 */
#include "playback/playback.h"

#include <QTest>

class TestPlaybackHelpers : public QObject {
    Q_OBJECT
private slots:
    void stableHash_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("hash");
        // Published FNV-1a 64 values.
        QTest::newRow("empty") << QString() << "cbf29ce484222325";
        QTest::newRow("a") << "a" << "af63dc4c8601ec8c";
        QTest::newRow("abc") << "abc" << "e71fa2190541574b";
        QTest::newRow("foobar") << "foobar" << "85944171f73967e8";
        // Hashed over UTF-8 bytes: "é" is c3 a9, not the UTF-16 unit 00e9.
        QTest::newRow("non-ascii") << QStringLiteral("é") << "0ac21707b7181e01";
    }
    void stableHash()
    {
        QFETCH(QString, text);
        QFETCH(QString, hash);
        QCOMPARE(::stableHash(text), hash);
    }

    void stableHashIsAlwaysSixteenDigits()
    {
        // Many inputs: some hashes start with zero nibbles and must stay padded.
        bool sawLeadingZero = false;
        // The inputs are fixed, so the outcome is the same on every run. A hash printed without
        // padding would come out shorter than 16 digits whenever its top nibble is zero.
        for (int i = 0; i < 5000; ++i) {
            const QString hash = ::stableHash(QString::number(i));
            QCOMPARE(hash.size(), 16);
            sawLeadingZero |= hash.startsWith(QLatin1Char('0'));
        }
        // Proves that the loop met a padded hash; without one the size check would say nothing
        // about padding.
        QVERIFY(sawLeadingZero);
    }

    void onlyNetworkStreams_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("played");
        QTest::newRow("http") << "http://provider.example:8080/live/u/p/1.ts" << true;
        // The scheme is compared without regard to case.
        QTest::newRow("https, upper case") << "HTTPS://provider.example/movie/1.mkv" << true;
        QTest::newRow("rtmp") << "rtmp://provider.example/live/stream" << true;
        QTest::newRow("rtmps") << "rtmps://provider.example/live/stream" << true;
        QTest::newRow("rtsp") << "rtsp://10.0.0.2:554/ch1" << true;
        QTest::newRow("rtp") << "rtp://239.0.0.1:5004" << true;
        // The "@" leaves an empty user name before the multicast address, and the host after it
        // still counts.
        QTest::newRow("udp multicast") << "udp://@239.0.0.1:1234" << true;
        QTest::newRow("srt") << "srt://provider.example:9000" << true;
        QTest::newRow("mms") << "mms://provider.example/stream" << true;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        // A host is not enough to pass: the scheme must be one of the network ones too.
        QTest::newRow("windows share") << "file://host/share/a.ts" << false;
        // This scheme and the next ones carry another source, often a local path, behind "://", so
        // having the shape of an address does not make it a network stream.
        QTest::newRow("edl") << "edl://%20%/etc/passwd,0,10" << false;
        QTest::newRow("lavf") << "lavf://concat:/etc/passwd" << false;
        QTest::newRow("av") << "av://lavfi:testsrc" << false;
        QTest::newRow("ffmpeg") << "ffmpeg://file:/etc/passwd" << false;
        QTest::newRow("data") << "data:video/mp2t;base64,AAAA" << false;
        QTest::newRow("bare path") << "/home/user/video.ts" << false;
        // A drive letter followed by a colon can be read as a scheme named "c", which must be
        // refused like the others.
        QTest::newRow("windows path") << "C:\\video.ts" << false;
        QTest::newRow("http without slashes") << "http:video.ts" << false;
        // With three slashes the host is empty and the rest is a path, so a network scheme alone
        // does not pass.
        QTest::newRow("no host") << "http:///etc/passwd" << false;
        QTest::newRow("empty") << "" << false;
    }
    void onlyNetworkStreams()
    {
        QFETCH(QString, url);
        QFETCH(bool, played);
        QCOMPARE(isNetworkStream(url), played);
    }

    void resumeKeys()
    {
        QCOMPARE(movieResumeKey("42"), "movie:" + ::stableHash("42"));
        // Series and episode ids are joined with a slash before hashing, which keeps series "7",
        // episode "99" apart from series "79", episode "9".
        QCOMPARE(episodeResumeKey("7", "99"), "episode:" + ::stableHash("7/99"));
    }

    void trackLabel_data()
    {
        QTest::addColumn<QString>("fallback");
        // An invalid QVariant stands for an absent value, while QVariant("") is a valid empty
        // text; both cases have rows below.
        QTest::addColumn<QVariant>("language");
        QTest::addColumn<QVariant>("title");
        QTest::addColumn<QString>("label");
        const QVariant none;
        QTest::newRow("language only") << "Track 2" << QVariant("eng") << none << "English";
        QTest::newRow("language untidy") << "Track 2" << QVariant("ENG ") << none << "English";
        QTest::newRow("two-letter code") << "Track 1" << QVariant("ar") << none << QStringLiteral("العربية");
        // "und" is the standard code for an undetermined language, so it counts as no language and
        // the fallback is used.
        QTest::newRow("und") << "Track 3" << QVariant("und") << none << "Track 3";
        QTest::newRow("empty language") << "Track 3" << QVariant("") << none << "Track 3";
        QTest::newRow("nothing") << "Track 4" << none << none << "Track 4";
        // A code without a known name is shown in capitals instead of giving way to the fallback.
        QTest::newRow("unknown code") << "Track 1" << QVariant("pol") << none << "POL";
        // The title already holds "English", so the language is not added again; "Commentary" in
        // the next row does not name French, so there it is.
        QTest::newRow("title names language") << "Track 1" << QVariant("en") << QVariant("English 5.1") << "English 5.1";
        QTest::newRow("title plus language") << "Track 1" << QVariant("fr") << QVariant("Commentary")
                                             << QStringLiteral("Commentary · Français");
        QTest::newRow("title only") << "Track 1" << none << QVariant(" Director ") << "Director";
        // A title of spaces counts as absent, which leaves the language, or the fallback when that
        // is missing too.
        QTest::newRow("blank title") << "Track 5" << QVariant("spa") << QVariant("   ") << QStringLiteral("Español");
        QTest::newRow("blank title no language") << "Track 5" << none << QVariant("   ") << "Track 5";
    }
    void trackLabel()
    {
        QFETCH(QString, fallback);
        QFETCH(QVariant, language);
        QFETCH(QVariant, title);
        QFETCH(QString, label);
        // Turns the table's invalid values into nullopt and keeps an empty text as a present one,
        // so the helper meets both.
        const auto opt = [](const QVariant &v) { return v.isValid() ? std::optional(v.toString()) : std::nullopt; };
        QCOMPARE(::trackLabel(fallback, opt(language), opt(title)), label);
    }
};

QTEST_GUILESS_MAIN(TestPlaybackHelpers)
#include "tst_playback_helpers.moc"
