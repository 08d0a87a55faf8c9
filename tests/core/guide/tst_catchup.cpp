/*
 * Checks the rules for replaying past programmes against a fixed clock: whether a start lies
 * inside the archive, how a timeshift link writes start and length, and how a link template is
 * filled in. The data tables cover the single rules, and the two replay tests check that the
 * archive rule and the link building work together. Programmes carry local times of a zone that is
 * not UTC, so code that skips the conversion to UTC produces wrong hours and fails.
 */
#include "guide/catchup.h"

#include <QTest>

using namespace epg;
using namespace std::chrono_literals;

namespace {

QDateTime utc(int year, int month, int day, int hour, int minute = 0, int second = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second), Qt::UTC);
}

// Noon UTC, or 1704715200 in Unix seconds, the number the expected links carry as the current
// time. Passing it in keeps the results independent of the machine's clock.
const QDateTime now = utc(2024, 1, 8, 12);

// Start and stop are converted to local time while the tests state them in UTC. A zero or negative
// length is allowed and puts the stop at or before the start.
EpgProgram program(const QDateTime &start, qint64 seconds, OptString serverStart = std::nullopt, bool hasArchive = true)
{
    return {.title = "Match",
            .description = std::nullopt,
            .start = start.toLocalTime(),
            .stop = start.addSecs(seconds).toLocalTime(),
            .hasArchive = hasArchive,
            .serverStart = serverStart};
}

MediaItem channel(qint64 archiveDays, OptString mode = std::nullopt, OptString source = std::nullopt)
{
    return {.id = "http://tv.example/live/7.ts",
            .name = "Sport",
            .url = "http://tv.example/live/7.ts",
            .archiveDays = archiveDays,
            .catchupMode = mode,
            .catchupSource = source};
}

} // namespace

class TestCatchup : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this once before the tests, so each toLocalTime() in them uses New York time.
    // 19:30 UTC in January becomes 14:30 local; on a machine set to UTC a forgotten conversion
    // would go unnoticed.
    void initTestCase()
    {
        qputenv("TZ", "America/New_York");
        tzset();
    }

    void inArchive_data()
    {
        QTest::addColumn<qint64>("archiveDays");
        QTest::addColumn<qint64>("startedSecondsAgo");
        QTest::addColumn<bool>("inside");
        QTest::newRow("no archive") << qint64(0) << qint64(3600) << false;
        QTest::newRow("negative archive") << qint64(-3) << qint64(3600) << false;
        QTest::newRow("2 days 23 hours ago of 3") << qint64(3) << qint64((71) * 3600) << true;
        QTest::newRow("3 days 1 minute ago of 3") << qint64(3) << qint64(72 * 3600 + 60) << false;
        // The far edge is outside: a start exactly 72 hours ago no longer counts, while the row
        // with 71 hours does.
        QTest::newRow("exactly 3 days ago of 3") << qint64(3) << qint64(72 * 3600) << false;
        QTest::newRow("running, started a second ago") << qint64(3) << qint64(1) << true;
        // The near edge is outside too, so the start must lie strictly before now.
        QTest::newRow("starts now") << qint64(3) << qint64(0) << false;
        QTest::newRow("not started") << qint64(3) << qint64(-600) << false;
        // This many days turned into seconds would overflow 64 bits, yet a start ten years back
        // must still count as inside.
        QTest::newRow("absurd archive length") << std::numeric_limits<qint64>::max() << qint64(3650LL * 86400) << true;
    }
    void inArchive()
    {
        QFETCH(qint64, archiveDays);
        QFETCH(qint64, startedSecondsAgo);
        QFETCH(bool, inside);
        // A negative value puts the start in the future: -600 gives now plus ten minutes. The
        // programme lasts two hours, so the row that started a second ago is still running and
        // shows that the end need not have passed.
        QCOMPARE(_inArchive(channel(archiveDays), program(now.addSecs(-startedSecondsAgo), 7200), now), inside);
    }

    void two()
    {
        QCOMPARE(_two(7), "07");
        QCOMPARE(_two(0), "00");
        QCOMPARE(_two(12), "12");
        // Two digits are a minimum width; longer numbers stay whole.
        QCOMPARE(_two(2024), "2024");
    }

    void xtreamTimeshiftUrl_data()
    {
        QTest::addColumn<EpgProgram>("program");
        QTest::addColumn<int>("offsetMinutes"); // -1: the provider gives no clock
        QTest::addColumn<QString>("tail");      // after <server>/timeshift/<user>/<password>/
        // The provider's text says 20:30 while the UTC start is 19:30, so the result shows which
        // of the two was used.
        QTest::newRow("provider start text")
            << program(utc(2024, 1, 5, 19, 30), 45 * 60, "2024-01-05 20:30:00") << 0 << "45/2024-01-05:20-30/123.ts";
        // Adding 180 minutes to the UTC start would give 22-30. The text here also lacks seconds
        // and must still be understood.
        QTest::newRow("provider text wins over offset")
            << program(utc(2024, 1, 5, 19, 30), 45 * 60, "2024-01-05 20:30") << 180 << "45/2024-01-05:20-30/123.ts";
        QTest::newRow("utc plus offset") << program(utc(2024, 1, 5, 19, 30), 3600) << 60 << "60/2024-01-05:20-30/123.ts";
        QTest::newRow("utc without offset") << program(utc(2024, 1, 5, 19, 30), 3600) << -1 << "60/2024-01-05:19-30/123.ts";
        // 02:05 on 1 January less 240 minutes is 22:05 on 31 December, so day, month and year all
        // change.
        QTest::newRow("negative offset across midnight and year")
            << program(utc(2024, 1, 1, 2, 5), 3600) << -240 << "60/2023-12-31:22-05/123.ts";
        // 23:00 plus 90 minutes is 00:30 the next day, which is 29 February in a leap year.
        QTest::newRow("offset into the next day") << program(utc(2024, 2, 28, 23, 0), 3600) << 90 << "60/2024-02-29:00-30/123.ts";
        QTest::newRow("90 seconds round up") << program(utc(2024, 1, 5, 19, 30), 90) << 0 << "2/2024-01-05:19-30/123.ts";
        // 2701 seconds are 45 minutes and one second; a started minute counts in full, so the end
        // is not cut off.
        QTest::newRow("45 minutes and a second") << program(utc(2024, 1, 5, 19, 30), 45 * 60 + 1) << 0 << "46/2024-01-05:19-30/123.ts";
        // The length never falls below one minute, also when the stop lies before the start as in
        // the next row.
        QTest::newRow("stop at start") << program(utc(2024, 1, 5, 19, 30), 0) << 0 << "1/2024-01-05:19-30/123.ts";
        QTest::newRow("stop before start") << program(utc(2024, 1, 5, 19, 30), -7200) << 0 << "1/2024-01-05:19-30/123.ts";
        // 30 hours are 1800 minutes; the limit is 1440, one day.
        QTest::newRow("30 hours capped") << program(utc(2024, 1, 5, 19, 30), 30 * 3600) << 0 << "1440/2024-01-05:19-30/123.ts";
    }
    void xtreamTimeshiftUrl()
    {
        QFETCH(EpgProgram, program);
        QFETCH(int, offsetMinutes);
        QFETCH(QString, tail);
        // Only -1 becomes "no offset"; other negative values such as -240 are real offsets.
        const std::optional<std::chrono::seconds> offset =
            offsetMinutes == -1 ? std::nullopt : std::optional(std::chrono::minutes(offsetMinutes));
        // The user and password arrive percent-encoded and must appear unchanged; encoding them
        // again would turn "%20" into "%2520".
        QCOMPARE(epg::xtreamTimeshiftUrl("http://tv.example:8080", "us%20er", "p%40ss", "123", program, offset),
                 "http://tv.example:8080/timeshift/us%20er/p%40ss/" + tail);
    }

    void xtreamReplayUrl()
    {
        const MediaItem sport{.id = "123", .name = "Sport", .archiveDays = 3};
        // Starts at 12:00 UTC on 7 January and lasts an hour, which with a zero offset gives
        // "60/2024-01-07:12-00".
        const EpgProgram yesterday = program(now.addDays(-1), 3600);
        QCOMPARE(epg::xtreamReplayUrl("http://h", "u", "p", sport, yesterday, 0s, now),
                 OptString("http://h/timeshift/u/p/60/2024-01-07:12-00/123.ts"));
        EpgProgram noArchive = yesterday;
        noArchive.hasArchive = false;
        // From here on each case breaks one condition of the working call above: the programme's
        // archive flag, its age of four days against three, and the channel's archive length.
        QCOMPARE(epg::xtreamReplayUrl("http://h", "u", "p", sport, noArchive, 0s, now), std::nullopt);
        QCOMPARE(epg::xtreamReplayUrl("http://h", "u", "p", sport, program(now.addDays(-4), 3600), 0s, now), std::nullopt);
        MediaItem noDays = sport;
        noDays.archiveDays = 0;
        QCOMPARE(epg::xtreamReplayUrl("http://h", "u", "p", noDays, yesterday, 0s, now), std::nullopt);
    }

    void m3uCatchupUrl_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QVariant>("source"); // null: none
        QTest::addColumn<QString>("stream");
        QTest::addColumn<QVariant>("link");   // null: none
        // The programme: 2024-01-05 03:04:05 UTC (1704423845) for 90 minutes; now is 1704715200.
        const QString s = "http://tv.example/live/7.ts";
        QTest::newRow("shift without query") << "shift" << QVariant() << s << QVariant(s + "?utc=1704423845&lutc=1704715200");
        // The stream already has a query, so the times are joined with "&" instead of "?". The
        // source plays no part in this mode.
        QTest::newRow("shift with query") << "shift" << QVariant("ignored") << s + "?token=a"
                                          << QVariant(s + "?token=a&utc=1704423845&lutc=1704715200");
        QTest::newRow("mode in capitals") << "Shift" << QVariant() << s << QVariant(s + "?utc=1704423845&lutc=1704715200");
        // A source that is a full link replaces the stream. The date fields are in UTC and padded
        // to two digits, and 90 minutes become 5400 seconds.
        QTest::newRow("default, whole link")
            << "default" << QVariant("http://archive.example/{Y}/{m}/{d}/{H}{M}{S}.ts?d={duration}") << s
            << QVariant("http://archive.example/2024/01/05/030405.ts?d=5400");
        // A source starting with "?" is added to the stream instead. The end is 1704423845 + 5400
        // = 1704429245.
        QTest::newRow("default, query appended")
            << "default" << QVariant("?start={utc}&end={utcend}") << s << QVariant(s + "?start=1704423845&end=1704429245");
        QTest::newRow("default without source") << "default" << QVariant() << s << QVariant();
        QTest::newRow("default with empty source") << "default" << QVariant("") << s << QVariant();
        QTest::newRow("append") << "APPEND" << QVariant("?ts=${start}&now={now}") << s
                                << QVariant(s + "?ts=1704423845&now=1704715200");
        // Even a source that looks like a full link is glued to the stream, unlike in the default
        // mode.
        QTest::newRow("append never stands alone")
            << "append" << QVariant("http://other/{timestamp}") << s << QVariant(s + "http://other/1704423845");
        QTest::newRow("append without source") << "append" << QVariant() << s << QVariant();
        QTest::newRow("unknown mode") << "flussonic" << QVariant("?utc={utc}") << s << QVariant();
        // Text after a colon inside a known placeholder is dropped, so {utc:Y-m-d} still yields
        // Unix seconds. Unknown names stay as written, with braces and any "$"; {y} is among them
        // although {Y} is the year, so case matters.
        QTest::newRow("placeholder forms")
            << "default" << QVariant("?a={utc:Y-m-d}&b=${end:X}&c={lutc}&d={offset}&e=${Offset}&f={}&g={y}") << s
            << QVariant(s + "?a=1704423845&b=1704429245&c=1704715200&d={offset}&e=${Offset}&f={}&g={y}");
    }
    void m3uCatchupUrl()
    {
        QFETCH(QString, mode);
        QFETCH(QVariant, source);
        QFETCH(QString, stream);
        QFETCH(QVariant, link);
        // A null QVariant in the table stands for an absent value, for the source as well as for
        // the expected link.
        const OptString sourceTemplate = source.isNull() ? std::nullopt : OptString(source.toString());
        const OptString expected = link.isNull() ? std::nullopt : OptString(link.toString());
        QCOMPARE(epg::m3uCatchupUrl(mode, program(utc(2024, 1, 5, 3, 4, 5), 5400), sourceTemplate, stream, now), expected);
    }

    void m3uReplayUrl()
    {
        const EpgProgram yesterday = program(now.addDays(-1), 3600, std::nullopt, false);
        const QString stream = "http://tv.example/live/7.ts";
        // The provider's archive flag is not needed for M3U channels.
        QCOMPARE(epg::m3uReplayUrl(channel(2, "shift"), yesterday, now), OptString(stream + "?utc=1704628800&lutc=1704715200"));
        // The channel has archive days but no catch-up mode, so there is no rule to build a link
        // from.
        QCOMPARE(epg::m3uReplayUrl(channel(2), yesterday, now), std::nullopt);
        // Starts ten minutes from now, so there is nothing to replay yet.
        QCOMPARE(epg::m3uReplayUrl(channel(2, "shift"), program(now.addSecs(600), 3600), now), std::nullopt);
        QCOMPARE(epg::m3uReplayUrl(channel(0, "shift"), yesterday, now), std::nullopt);
    }
};

// The tests need no window system, so this main creates only a QCoreApplication.
QTEST_GUILESS_MAIN(TestCatchup)
#include "tst_catchup.moc"
