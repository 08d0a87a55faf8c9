/*
 * Checks a GuideController with its clock stopped at a fixed noon, so that past, running and
 * future programmes don't depend on when the tests run. Tests put programmes for channel "5" into
 * the fixture's guides, placed by day offset from that noon, and opened() returns a controller
 * that has finished loading. They then read the days offered, the index of the day shown and the
 * rows of that day.
 */
#include "browse_fixture.h"
#include "browse/guide_controller.h"
#include "l10n/l10n.h"

#include <QSignalSpy>

namespace {
// Thursday 14 March 2024, noon, local time.
const QDateTime now(QDate(2024, 3, 14), QTime(12, 0));

// The day is counted from the fixed now and start is local time; a length in minutes gives the
// stop, so 11:00 with 120 minutes ends at 13:00.
EpgProgram programme(const QString &title, int dayOffset, QTime start, int minutes)
{
    const QDateTime from(now.date().addDays(dayOffset), start);
    return {.title = title, .start = from, .stop = from.addSecs(minutes * 60)};
}

MediaItem channelWithArchive(qint64 days)
{
    MediaItem channel = mediaItem(ContentType::live, "5", "Arte", "1");
    channel.archiveDays = days;
    return channel;
}

QList<qint64> offsets(const GuideController &controller)
{
    QList<qint64> list;
    for (const QVariant &day : controller.days())
        list.append(day.toMap().value("offset").toLongLong());
    return list;
}
} // namespace

class TestGuideController : public QObject {
    Q_OBJECT

    BrowseFixture fixture;

    // Clock and channel are set before load(), so the days are worked out from the fixed noon. The
    // wait gives up after five seconds with qFatal, because QVERIFY returns without a value and
    // can't be used in a function that returns one.
    std::unique_ptr<GuideController> opened(qint64 archiveDays)
    {
        auto controller = std::make_unique<GuideController>();
        controller->setClock([] { return now; });
        controller->setChannel(QVariant::fromValue(channelWithArchive(archiveDays)));
        controller->load();
        if (!QTest::qWaitFor([&] { return controller->loaded(); }, 5000))
            qFatal("the guide did not load");
        return controller;
    }

    QStringList titles(GuideController &controller) { return rowNames(*controller.programmes()); }

private slots:
    void init()
    {
        fixture.start();
        // A comparison that fails after a switch to French leaves its test before English is
        // restored, so it is set again here.
        l10n::setUiLanguage(AppLanguage::en);
    }
    void cleanupTestCase() { clearTestStorage(fixture.dir); }

    // The shown column is an index into offered, not a day offset: with {-7, -3, 0, 3}, today is
    // at 2. It is -1 when no day is offered.
    void daysOffered_data()
    {
        QTest::addColumn<qint64>("archiveDays");
        QTest::addColumn<QList<int>>("programmeDays");
        QTest::addColumn<QList<qint64>>("offered");
        QTest::addColumn<int>("shown");
        QTest::newRow("no archive: today and later") << qint64(0) << QList<int>{-2, -1, 0, 1, 2} << QList<qint64>{0, 1, 2} << 0;
        // The limit is inclusive: day -7 stays, day -9 goes.
        QTest::newRow("a week kept") << qint64(7) << QList<int>{-9, -7, -3, 0, 3} << QList<qint64>{-7, -3, 0, 3} << 2;
        QTest::newRow("nothing today: the last day") << qint64(7) << QList<int>{-3, -2} << QList<qint64>{-3, -2} << 1;
        QTest::newRow("only older than kept") << qint64(1) << QList<int>{-5, -2} << QList<qint64>{} << -1;
        QTest::newRow("negative archive counts as none") << qint64(-3) << QList<int>{-1, 0} << QList<qint64>{0} << 0;
    }

    void daysOffered()
    {
        QFETCH(qint64, archiveDays);
        QFETCH(QList<int>, programmeDays);
        QList<EpgProgram> guide;
        for (int day : programmeDays)
            guide.append(programme(QStringLiteral("P%1").arg(day), day, QTime(10, 0), 60));
        fixture.content->guides["5"] = guide;
        auto controller = opened(archiveDays);
        QTEST(offsets(*controller), "offered");
        QTEST(controller->shownDay(), "shown");
    }

    void dayLabels()
    {
        // B starts 21 days after 14 March, on 4 April, and stops exactly at midnight; it counts
        // for the day it starts. Days without programmes get no entry.
        fixture.content->guides["5"] = {programme("Past", -1, QTime(9, 0), 30), programme("A", 2, QTime(9, 0), 30),
                                        programme("B", 21, QTime(23, 30), 30)};
        auto controller = opened(3);
        QCOMPARE(offsets(*controller), QList<qint64>({-1, 2, 21}));
        QCOMPARE(controller->days().at(1).toMap().value("date"), "Mar 16");
        // The same controller gives the French label without another load().
        l10n::setUiLanguage(AppLanguage::fr);
        QCOMPARE(controller->days().at(2).toMap().value("date"), "4 avr.");
        l10n::setUiLanguage(AppLanguage::en);
    }

    void programmesOfTheDayShown()
    {
        fixture.content->guides["5"] = {
            programme("Yesterday", -1, QTime(20, 0), 60), programme("Morning news", 0, QTime(8, 0), 60),
            programme("Cooking", 0, QTime(9, 0), 60),     programme("Film", 0, QTime(11, 0), 120),
            programme("Overlap", 0, QTime(11, 30), 60),   programme("Late show", 0, QTime(22, 0), 60),
            programme("Tomorrow", 1, QTime(8, 0), 60)};
        // The provider keeps only the morning news.
        fixture.content->replay = [](const MediaItem &, const EpgProgram &p) -> OptString {
            return p.title == "Morning news" ? OptString("http://127.0.0.1:9/replay") : std::nullopt;
        };
        // One day of archive keeps yesterday, so the days are -1, 0 and 1, and today is shown
        // first.
        auto controller = opened(1);
        QCOMPARE(titles(*controller), QStringList({"Morning news", "Cooking", "Film", "Overlap", "Late show"}));
        QCOMPARE(controller->liveRow(), 2); // two run now: the first is the one to scroll to

        const ProgrammeListModel &rows = *controller->programmes();
        auto role = [&](int row, int role) { return rows.index(row).data(role); };
        const QStringList actions = {role(0, ProgrammeListModel::WatchRole).toString(), role(1, ProgrammeListModel::WatchRole).toString(),
                                     role(2, ProgrammeListModel::WatchRole).toString(), role(3, ProgrammeListModel::WatchRole).toString(),
                                     role(4, ProgrammeListModel::WatchRole).toString()};
        // Cooking is over and has no replay, Late show is yet to start: neither offers anything to
        // watch.
        QCOMPARE(actions, QStringList({"replay", "", "live", "live", ""}));
        QCOMPARE(role(0, ProgrammeListModel::DimmedRole), false); // past, can be replayed
        QCOMPARE(role(1, ProgrammeListModel::DimmedRole), true);  // past, gone
        QCOMPARE(role(4, ProgrammeListModel::DimmedRole), false); // future
        // Noon is 60 minutes into a film of 120.
        QCOMPARE(role(2, ProgrammeListModel::ProgressRole).toDouble(), 0.5);
        QCOMPARE(role(2, ProgrammeListModel::StartRole), "11:00");
        QCOMPARE(role(2, ProgrammeListModel::StopRole), "13:00");
        QCOMPARE(controller->programmes()->at(0).replayUrl, OptString("http://127.0.0.1:9/replay"));

        // Choosing a day leaves the chips alone (the row keeps its focus and scroll position).
        QSignalSpy daysChanged(controller.get(), &GuideController::daysChanged);
        // selectDay() takes an index into days(): 0 is yesterday here and 2 is tomorrow.
        controller->selectDay(0);
        QCOMPARE(daysChanged.count(), 0);
        QCOMPARE(controller->shownDay(), 0);
        QCOMPARE(titles(*controller), QStringList({"Yesterday"}));
        QCOMPARE(controller->liveRow(), -1);
        controller->selectDay(2);
        QCOMPARE(titles(*controller), QStringList({"Tomorrow"}));
    }

    void withoutGuide()
    {
        QCOMPARE(opened(7)->shownDay(), -1); // the provider sends no guide for the channel
        fixture.content->guides["5"] = {programme("News", 0, QTime(8, 0), 60)};
        // The guide has a programme now, but the request fails; the controller still has to report
        // loaded(), or opened() would end the run.
        fixture.content->guideFails = true;
        QCOMPARE(opened(7)->shownDay(), -1);

        fixture.start(false);
        auto controller = opened(7);
        QCOMPARE(controller->shownDay(), -1);
        QCOMPARE(controller->programmes()->count(), 0);
    }
};

QTEST_GUILESS_MAIN(TestGuideController)
#include "tst_guide_controller.moc"
