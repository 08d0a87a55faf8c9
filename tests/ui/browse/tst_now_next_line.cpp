/*
 * These tests build a NowNextLine for one channel and check which programme it reports as current
 * and next, and how many guide requests that takes. init() puts two adjoining programmes in the
 * guide of channel "5" and sets a clock that moves only when a test assigns it. The line and the
 * fixture's content both read that clock through lambdas, so one assignment moves both. Answers
 * arrive through the event loop, which is why the tests wait for a result before they count
 * requests.
 */
#include "browse_fixture.h"
#include "browse/now_next_line.h"

#include <QSignalSpy>

namespace {
const QDateTime start(QDate(2024, 3, 14), QTime(20, 30));

EpgProgram programme(const QString &title, QDateTime from, int minutes, OptString description = std::nullopt)
{
    return {.title = title, .description = description, .start = from, .stop = from.addSecs(minutes * 60)};
}
} // namespace

class TestNowNextLine : public QObject {
    Q_OBJECT

    BrowseFixture fixture;
    QDateTime clock;
    MediaItem channel = mediaItem(ContentType::live, "5", "Arte", "1");

    // The clock goes in before the channel, so whatever setChannel() looks up is judged by test
    // time. The lambda captures this, so the line must not outlive the test object.
    std::unique_ptr<NowNextLine> line(const MediaItem &item)
    {
        auto made = std::make_unique<NowNextLine>();
        made->setClock([this] { return clock; });
        made->setChannel(QVariant::fromValue(item));
        return made;
    }

private slots:
    void init()
    {
        fixture.start();
        clock = start.addSecs(15 * 60);
        fixture.content->clock = [this] { return clock; };
        // News runs 20:30–21:15 and Film 21:15–22:45, with no gap between them.
        fixture.content->guides["5"] = {programme("News", start, 45, "The day"), programme("Film", start.addSecs(45 * 60), 90)};
    }
    void cleanupTestCase() { clearTestStorage(fixture.dir); }

    void drawsOnlyWhatIsLoadedThenFillsIn()
    {
        auto shown = line(channel);
        QVERIFY(shown->empty());
        QTRY_VERIFY(shown->hasNow());
        QCOMPARE(shown->nowTitle(), "News");
        QCOMPARE(shown->nowTimes(), QString("20:30–21:15"));
        QCOMPARE(shown->nowDescription(), "The day");
        // At 20:45, 15 of the 45 minutes of News have passed.
        QCOMPARE(shown->progress(), 1.0 / 3);
        QCOMPARE(shown->nextStart(), "21:15");
        QCOMPARE(shown->nextTitle(), "Film");
        QCOMPARE(fixture.source().count("nowNext:5"), 1);

        // Already loaded: the first frame has it, and nothing is asked while something runs.
        auto again = line(channel);
        QVERIFY(again->hasNow());
        // Gives an unwanted request time to reach the counter before it is compared.
        QTest::qWait(20);
        QCOMPARE(fixture.source().count("nowNext:5"), 1);
    }

    void followsTheClockWithoutAsking()
    {
        auto shown = line(channel);
        shown->setInterval(std::chrono::milliseconds(30));
        QTRY_COMPARE(shown->nowTitle(), "News");
        // 21:20 falls inside Film, the last programme in the guide, so nothing comes next.
        clock = start.addSecs(50 * 60);
        QTRY_COMPARE(shown->nowTitle(), "Film");
        QVERIFY(!shown->hasNext());
        QCOMPARE(fixture.source().count("nowNext:5"), 1);
    }

    void aGapShowsOnlyWhatComesNext()
    {
        clock = start.addSecs(-10 * 60);
        auto shown = line(channel);
        QTRY_VERIFY(shown->hasNext());
        QVERIFY(!shown->hasNow());
        QCOMPARE(shown->nextTitle(), "News");
    }

    void oneRequestInFlightPerLine()
    {
        fixture.content->delay = std::chrono::milliseconds(100);
        auto shown = line(channel);
        // Ticks every 5 ms and ten refreshes all fall while the first answer is still 100 ms away.
        shown->setInterval(std::chrono::milliseconds(5));
        for (int i = 0; i < 10; ++i)
            shown->refresh();
        QTRY_VERIFY(shown->hasNow());
        QCOMPARE(fixture.source().maxNowNextInFlight, 1);
    }

    void failedRequestIsTriedAgainAtTheNextLook()
    {
        fixture.content->nowNextFails = true;
        auto shown = line(channel);
        QTRY_COMPARE(fixture.source().count("nowNext:5"), 1);
        // The count rises when the request is made; the pause lets its failure arrive before
        // empty() is checked.
        QTest::qWait(20);
        QVERIFY(shown->empty());
        fixture.content->nowNextFails = false;
        shown->refresh();
        QTRY_VERIFY(shown->hasNow());
    }

    void anotherChannelLooksAtOnce()
    {
        fixture.content->guides["6"] = {programme("Match", start, 120)};
        fixture.content->delay = std::chrono::milliseconds(50);
        auto shown = line(channel);
        QTest::qWait(10); // the first look is under way
        MediaItem other = mediaItem(ContentType::live, "6", "Sport", "1");
        shown->setChannel(QVariant::fromValue(other));
        // The old channel's line is cleared at the switch itself, while its 50 ms request may
        // still be pending.
        QVERIFY(shown->empty());
        QTRY_COMPARE(shown->nowTitle(), "Match");
        QCOMPARE(fixture.source().maxNowNextInFlight, 1);
    }

    void withoutPlaylistNothingIsAsked()
    {
        fixture.start(false);
        auto shown = line(channel);
        QTest::qWait(20);
        QVERIFY(shown->empty());
        // Checks the list of sources instead of a request count, since there is no source to count
        // on.
        QVERIFY(fixture.sources.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestNowNextLine)
#include "tst_now_next_line.moc"
