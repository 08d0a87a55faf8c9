#include "browse_fixture.h"
#include "browse/guide_grid_controller.h"
#include "l10n/l10n.h"
#include "playback/player_logic.h"

// The guide grid's time layout and key moves. The run sets TZ=Asia/Kathmandu (UTC+05:45), so
// that half hours of local time are not half hours of UTC.
namespace {
const QDate today(2024, 3, 14);
const QDateTime now(today, QTime(12, 10)); // local time

QDateTime at(int dayOffset, int hour, int minute)
{
    return QDateTime(today.addDays(dayOffset), QTime(hour, minute));
}

EpgProgram programme(const QString &title, const QDateTime &start, int minutes)
{
    return {.title = title, .start = start, .stop = start.addSecs(minutes * 60)};
}

QStringList titles(const QList<grid::Placed> &placed)
{
    QStringList list;
    for (const grid::Placed &p : placed)
        list.append(p.programme.title);
    return list;
}

// "title@offset+length" in minutes, with "<" or ">" where the window cuts it.
QStringList drawn(const QList<grid::Placed> &placed, const QDateTime &from, int minutes)
{
    QStringList list;
    for (const grid::Cell &cell : grid::cellsIn(placed, from, from.addSecs(minutes * 60)))
        list.append(QString(cell.clippedStart ? "<" : "") + placed[cell.programme].programme.title
                    + QStringLiteral("@%1+%2").arg(cell.offset / 60).arg(cell.length / 60)
                    + QString(cell.clippedEnd ? ">" : ""));
    return list;
}

// A channel's day: news every hour from 06:00 to 14:00 local, then a long film over midnight.
QList<EpgProgram> dayOf(const QString &prefix)
{
    QList<EpgProgram> list;
    for (int hour = 6; hour < 14; ++hour)
        list.append(programme(QStringLiteral("%1 %2h").arg(prefix).arg(hour), at(0, hour, 0), 60));
    list.append(programme(prefix + QStringLiteral(" night"), at(0, 22, 30), 180));
    return list;
}
} // namespace

class TestGuideGrid : public QObject {
    Q_OBJECT

    BrowseFixture fixture;
    QList<MediaItem> channels;
    MediaListModel list;

    // A grid over `count` channels with the guides of the fixture, its first rows loaded.
    std::unique_ptr<GuideGridController> opened(int count = 3)
    {
        channels.clear();
        for (int i = 0; i < count; ++i) {
            MediaItem channel = mediaItem(ContentType::live, QString::number(i), QStringLiteral("C%1").arg(i), "1");
            channel.archiveDays = i == 0 ? 3 : 0;
            channels.append(channel);
        }
        list.show(channels);
        auto grid = std::make_unique<GuideGridController>();
        grid->setClock([] { return now; });
        grid->setWindowMinutes(120);
        grid->setPageRows(2);
        grid->setChannels(&list);
        grid->showRows(0, 1);
        if (!QTest::qWaitFor([&] { return grid->programmesOf(0) && grid->programmesOf(1); }, 5000))
            qFatal("the grid's guides did not load");
        return grid;
    }

private slots:
    void initTestCase()
    {
        if (now.offsetFromUtc() != 5 * 3600 + 45 * 60)
            QSKIP("needs TZ=Asia/Kathmandu");
    }

    void init()
    {
        fixture.start();
        l10n::setUiLanguage(AppLanguage::en);
        fixture.content->guides["0"] = dayOf("A");
        fixture.content->guides["1"] = dayOf("B");
        // Channel 0 keeps an archive: ended programmes can be replayed.
        fixture.content->replay = [](const MediaItem &channel, const EpgProgram &p) -> OptString {
            if (channel.archiveDays > 0 && p.stop <= now)
                return QStringLiteral("http://127.0.0.1:9/replay/") + p.title;
            return std::nullopt;
        };
    }
    void cleanupTestCase() { clearTestStorage(fixture.dir); }

    void slotsFollowLocalTime_data()
    {
        QTest::addColumn<QDateTime>("time");
        QTest::addColumn<QDateTime>("slot");
        QTest::newRow("inside the first half") << at(0, 10, 14) << at(0, 10, 0);
        QTest::newRow("inside the second half") << at(0, 10, 44) << at(0, 10, 30);
        QTest::newRow("on the edge") << at(0, 10, 30) << at(0, 10, 30);
        QTest::newRow("just after midnight") << at(1, 0, 5) << at(1, 0, 0);
        QTest::newRow("given in UTC") << at(0, 10, 44).toUTC() << at(0, 10, 30);
    }
    void slotsFollowLocalTime()
    {
        QFETCH(QDateTime, time);
        QFETCH(QDateTime, slot);
        QCOMPARE(grid::slotStart(time), slot);
        QCOMPARE(grid::slotStart(time).toLocalTime().time().minute() % 30, 0);
    }

    void tidyResolvesOverlaps()
    {
        const QList<EpgProgram> raw{
            programme("late", at(0, 11, 0), 60),
            programme("first", at(0, 9, 0), 90),      // 9:00-10:30
            programme("overlapping", at(0, 10, 0), 45), // cut to 10:30-10:45
            programme("covered", at(0, 10, 15), 10),  // inside what came before: dropped
            programme("empty", at(0, 10, 50), 0),
        };
        const QList<grid::Placed> placed = grid::tidy(raw);
        QCOMPARE(titles(placed), (QStringList{"first", "overlapping", "late"}));
        QCOMPARE(placed[1].start, at(0, 10, 30));
        // The programme itself is kept as the guide gave it (its replay link needs its times).
        QCOMPARE(placed[1].programme.start, at(0, 10, 0));
    }

    void cellsOfWindow_data()
    {
        QTest::addColumn<QDateTime>("from");
        QTest::addColumn<int>("minutes");
        QTest::addColumn<QStringList>("cells");
        QTest::newRow("gap left empty, trailing edge cut")
            << at(0, 11, 30) << 120 << QStringList{"<B@0+30", "C@60+60>"};
        QTest::newRow("both edges cut by one programme") << at(0, 23, 0) << 60 << QStringList{"<N@0+60>"};
        QTest::newRow("across midnight") << at(1, 0, 0) << 120 << QStringList{"<N@0+90"};
        QTest::newRow("nothing in the window") << at(0, 15, 0) << 60 << QStringList{};
    }
    void cellsOfWindow()
    {
        QFETCH(QDateTime, from);
        QFETCH(int, minutes);
        const QList<grid::Placed> placed = grid::tidy({programme("A", at(0, 10, 0), 60), programme("B", at(0, 11, 0), 60),
                                                       programme("C", at(0, 12, 30), 90),
                                                       programme("N", at(0, 22, 30), 180)});
        QTEST(drawn(placed, from, minutes), "cells");
    }

    void programmeUnderATime_data()
    {
        QTest::addColumn<QDateTime>("time");
        QTest::addColumn<int>("expected");
        QTest::newRow("running") << at(0, 10, 30) << 0;
        QTest::newRow("at a stop: the next") << at(0, 11, 0) << 1;
        QTest::newRow("in a gap: the next") << at(0, 12, 10) << 2;
        QTest::newRow("before all") << at(0, 5, 0) << 0;
        QTest::newRow("after all") << at(1, 5, 0) << 2;
    }
    void programmeUnderATime()
    {
        QFETCH(QDateTime, time);
        const QList<grid::Placed> placed =
            grid::tidy({programme("A", at(0, 10, 0), 60), programme("B", at(0, 11, 0), 60), programme("C", at(0, 12, 30), 60)});
        QTEST(grid::programmeAt(placed, time), "expected");
        QCOMPARE(grid::programmeAt({}, time), -1);
    }

    void opensAtNowWithTheRunningProgrammeFocused()
    {
        auto grid = opened();
        QCOMPARE(grid->windowStart(), at(0, 11, 30));
        QCOMPARE(grid->focusTitle(), QStringLiteral("A 12h"));
        QCOMPARE(grid->focusState(), QStringLiteral("now"));
        QCOMPARE(grid->nowOffset(), 40.0);
        const QVariantList marks = grid->timeSlots();
        QCOMPARE(marks.size(), 4);
        QCOMPARE(marks.first().toMap().value("label").toString(), QStringLiteral("11:30"));

        const QVariantList cells = grid->rows()->index(0).data(GuideGridModel::CellsRole).toList();
        QStringList states;
        for (const QVariant &cell : cells)
            states.append(cell.toMap().value("state").toString() + (cell.toMap().value("replay").toBool() ? "+replay" : "")
                          + (cell.toMap().value("focused").toBool() ? "*" : ""));
        QCOMPARE(states, (QStringList{"past+replay", "now*", "future"}));
    }

    void keysMoveThroughTimeAndChannels()
    {
        auto grid = opened();
        grid->moveTime(1);
        QCOMPARE(grid->focusTitle(), QStringLiteral("A 13h"));
        grid->moveTime(1); // past the last programme of the day's news: the gap to the film
        QCOMPARE(grid->focusTitle(), QStringLiteral("A night"));
        QVERIFY(grid->windowStart() <= at(0, 22, 30));
        QVERIFY(grid->windowStart().addSecs(120 * 60) > at(0, 22, 30));
        grid->moveTime(-1);
        grid->moveTime(-1);
        grid->moveTime(-1);
        QCOMPARE(grid->focusTitle(), QStringLiteral("A 11h"));
        QCOMPARE(grid->windowStart(), at(0, 11, 0));

        // Down keeps the time: the same hour on the next channel.
        grid->moveRow(1);
        QCOMPARE(grid->focusRow(), 1);
        QCOMPARE(grid->focusTitle(), QStringLiteral("B 11h"));
        grid->moveRow(5); // stops at the last row
        QCOMPARE(grid->focusRow(), 2);
        grid->movePage(-1);
        QCOMPARE(grid->focusRow(), 0);

        // A day later and back; never past the days the grid offers.
        grid->moveDay(1);
        QCOMPARE(grid->focusTime().date(), today.addDays(1));
        QCOMPARE(grid->dayLabel(), QStringLiteral("Tomorrow"));
        grid->moveDay(-1);
        QCOMPARE(grid->dayLabel(), QStringLiteral("Today"));
        for (int i = 0; i < 20; ++i)
            grid->moveDay(-1);
        QCOMPARE(grid->focusTime().date(), today.addDays(-7));
    }

    void okDependsOnWhenTheProgrammeRuns()
    {
        auto grid = opened();
        // On air: the channel, with the list shown for zapping.
        QVariantMap outcome = grid->activate();
        QCOMPARE(outcome.value("action").toString(), QStringLiteral("live"));
        PlayerPlaylist playlist = outcome.value("playlist").value<PlayerPlaylist>();
        QVERIFY(playlist.isLive);
        QCOMPARE(playlist.size(), 3);
        QCOMPARE(playlist.startIndex, 0);

        // Past, with catch-up: its replay.
        grid->moveTime(-1);
        outcome = grid->activate();
        QCOMPARE(outcome.value("action").toString(), QStringLiteral("replay"));
        playlist = outcome.value("playlist").value<PlayerPlaylist>();
        QCOMPARE(playlist.at(0).url, QStringLiteral("http://127.0.0.1:9/replay/A 11h"));

        // Past on a channel without an archive, and to come: the details.
        grid->moveRow(1);
        QCOMPARE(grid->focusTitle(), QStringLiteral("B 11h"));
        QCOMPARE(grid->activate().value("action").toString(), QStringLiteral("details"));
        grid->moveTime(1);
        grid->moveTime(1);
        QCOMPARE(grid->focusState(), QStringLiteral("future"));
        QCOMPARE(grid->activate().value("action").toString(), QStringLiteral("details"));

        // A channel without a guide plays at the present time, and only then.
        grid->moveRow(1);
        QTRY_VERIFY(grid->programmesOf(2));
        QCOMPARE(grid->focusTitle(), QString());
        QVERIFY(grid->activate().isEmpty());
        grid->moveTime(-1);
        grid->moveTime(-1);
        QCOMPARE(grid->activate().value("action").toString(), QStringLiteral("live"));
        grid->moveDay(1);
        QVERIFY(grid->activate().isEmpty());
    }

    // The list under the grid changes (a heart removed under Favorites, the same channels read
    // anew): the focus stays on its channel while the list keeps it, else goes to the first row.
    void focusFollowsItsChannelWhenTheListChanges()
    {
        auto grid = opened(5);
        grid->moveRow(1);
        grid->moveRow(1);
        QCOMPARE(grid->focusRow(), 2);
        list.show(ItemList(channels), {0, 2, 4}); // the same list, channel 1 gone
        QTRY_COMPARE(grid->rows()->count(), 3);
        QCOMPARE(grid->focusRow(), 1);
        QCOMPARE(grid->rows()->channel(1), channels[2]);

        list.show(QList<MediaItem>{channels[4], channels[3], channels[2]}); // another list
        QTRY_COMPARE(grid->rows()->channel(0), channels[4]);
        QCOMPARE(grid->focusRow(), 2);

        list.show(QList<MediaItem>{channels[0], channels[1]}); // without the channel
        QTRY_COMPARE(grid->rows()->count(), 2);
        QCOMPARE(grid->focusRow(), 0);
        // What OK plays zaps through the grid's rows.
        const auto playlist = grid->activate().value(QStringLiteral("playlist")).value<PlayerPlaylist>();
        QCOMPARE(playlist.size(), 2);
        QCOMPARE(playlist.at(1).item, channels[1]);
    }

    void onlyRowsInViewAreAskedForAtMostFourAtATime()
    {
        for (int i = 2; i < 60; ++i)
            fixture.content->guides[QString::number(i)] = dayOf(QStringLiteral("X%1").arg(i));
        fixture.content->delay = std::chrono::milliseconds(20);
        auto grid = opened(60);
        // Held Down: the view runs down the list faster than guides arrive.
        for (int first = 2; first < 50; first += 2)
            grid->showRows(first, first + 1);
        QTRY_VERIFY(grid->programmesOf(50) && grid->programmesOf(51));
        QTRY_COMPARE(fixture.source().guidesInFlight, 0);
        QVERIFY(fixture.source().maxGuidesInFlight <= 4);
        // Rows passed over before their turn were not asked for.
        QVERIFY2(fixture.source().log.count() < 40, qPrintable(fixture.source().log.join(' ')));
        QVERIFY(!grid->programmesOf(20));
        // A second look at a row uses what was loaded.
        const qsizetype asked = fixture.source().log.count();
        grid->showRows(0, 1);
        QCOMPARE(fixture.source().log.count(), asked);
    }
};

QTEST_GUILESS_MAIN(TestGuideGrid)
#include "tst_guide_grid.moc"
