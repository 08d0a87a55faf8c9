// Episode names read as title, season and episode, and the key that gathers a show.

#include "sources/series_grouping.h"

#include <QTest>

// Parsing is checked from a table, through the text form of the result; the keys are checked
// directly, on titles that parseEpisodeName() returns and on hand-written ones.
class TestSeriesGrouping : public QObject {
    Q_OBJECT

private slots:
    void episodeNames_data();
    void episodeNames();
    void seriesKeys();
};

void TestSeriesGrouping::episodeNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected"); // EpisodeName::toString(), or "-" for none

    const QString none = QStringLiteral("-");
    // Text after the episode number, here "1080p", is dropped, and leading zeros go with the
    // conversion to numbers.
    QTest::newRow("dots become spaces") << "Show.Name.S01E02.1080p" << "Show Name S1 E2";
    QTest::newRow("EP with separators") << "Show Name - S02 EP 10" << "Show Name S2 E10";
    QTest::newRow("lower-case s and e") << "  Show Name s1e5 " << "Show Name S1 E5";
    QTest::newRow("no word boundary before S") << "ShowS01E02" << none;
    QTest::newRow("1x05") << "Show Name 1x05" << "Show Name S1 E5";
    // This form needs two episode digits, whereas "s1e5" above passes with one.
    QTest::newRow("1x5 is too short") << "Show Name 1x5" << none;
    // The number must not be cut to its first digits: a match on "S01E0202" with a 5 left over
    // would be wrong.
    QTest::newRow("five episode digits") << "Show Name S01E02025" << none;
    QTest::newRow("French, letter case ignored") << QString::fromUtf8("Show Name Saison 2 ÉPISODE 3") << "Show Name S2 E3";
    QTest::newRow("English in capitals with a comma") << "SHOW NAME SEASON 2, EPISODE 3" << "SHOW NAME S2 E3";
    QTest::newRow("German") << "Show Name Staffel 1 Folge 4" << "Show Name S1 E4";
    QTest::newRow("Spanish") << "Show Name Temporada 1 Episodio 12" << "Show Name S1 E12";
    QTest::newRow("Ep. abbreviation") << "Show Name season 3 ep.7" << "Show Name S3 E7";
    QTest::newRow("Arabic with the article")
        << QString::fromUtf8("مسلسل الاختيار الموسم 2 الحلقة 7") << QString::fromUtf8("مسلسل الاختيار S2 E7");
    QTest::newRow("Arabic without the article")
        << QString::fromUtf8("الاختيار - موسم 3 حلقة 12") << QString::fromUtf8("الاختيار S3 E12");
    QTest::newRow("no title left") << "S01E02" << none;
    // The parenthesis opens before the episode mark, so it would otherwise be left hanging at the
    // end of the title.
    QTest::newRow("trailing opening parenthesis removed") << "Show Name (S01E02)" << "Show Name S1 E2";
    QTest::newRow("trailing bracket and bar removed") << "Show_Name | [S01E02]" << "Show Name S1 E2";
    // ECMAScript meaning where PCRE's defaults differ.
    QTest::newRow("no-break spaces are white space") << QString::fromUtf8("Show\u00A0Name\u00A0S01E02")
                                                      << "Show Name S1 E2";
    // Unicode case folding maps the long s to "s", so a caseless Unicode match would accept
    // "ſeason".
    QTest::newRow("long s is no s") << QString::fromUtf8("Show Name ſeason 1 Episode 2") << none;
    // The title has to reach back to the start of the name, and it cannot cross U+2028. "Name"
    // alone is not accepted as a title.
    QTest::newRow("title stops at a line separator") << QString::fromUtf8("Show\u2028Name S01E02") << none;
    // With Unicode properties switched on, \d would match these digits too.
    QTest::newRow("Arabic-Indic digits are no digits") << QString::fromUtf8("Show Name S٠١E٠٢") << none;

    // Hostile lengths: the answer must be the right one, not whatever the engine gave up with.
    const QString dashes(80000, QLatin1Char('-'));
    QTest::newRow("80,000 dashes before the episode") << "Show" + dashes + "S01E02" << "Show S1 E2";
    // With no episode to find, a backtracking pattern may retry from every dash, so the failing
    // rows cost more than the matching ones.
    QTest::newRow("80,000 dashes and no episode") << "Show" + dashes << none;
    QTest::newRow("80,000 dashes and no title") << dashes + "S01E02" << none;
    QTest::newRow("spaces around the season words")
        << "Show" + QString(20000, QLatin1Char(' ')) + "Season 1" + QString(20000, QLatin1Char(' ')) + ", Episode 2"
        << "Show S1 E2";
    // 12,800 times the five characters of "Word " make 64,000.
    QString words;
    for (int i = 0; i < 12800; ++i)
        words += QStringLiteral("Word ");
    QTest::newRow("64,000-character title") << words + "S01E02" << words.trimmed() + " S1 E2";
    // "S01" without an episode looks like a match until the very end, after the long title has
    // been read.
    QTest::newRow("64,000 characters, no episode") << words + "S01" << none;
    // Dots become one space each run; the dash runs stay, but not the last one before "1x05".
    QString runs, cleaned;
    // Even rounds add 1,000 dots, odd ones 1,000 dashes. Round 59 is odd, so its dashes touch
    // "1x05" and are trimmed as the separator before the episode; the 29 earlier dash runs stay.
    for (int i = 0; i < 60; ++i) {
        runs += QStringLiteral("ab") + QString(1000, QLatin1Char(i % 2 ? '-' : '.'));
        cleaned += QStringLiteral("ab") + (i % 2 ? (i < 59 ? QString(1000, QLatin1Char('-')) : QString()) : QStringLiteral(" "));
    }
    QTest::newRow("long separator runs inside the title") << runs + "1x05" << cleaned + " S1 E5";
}

void TestSeriesGrouping::episodeNames()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);
    const std::optional<EpisodeName> parsed = parseEpisodeName(name);
    QCOMPARE(parsed ? parsed->toString() : QStringLiteral("-"), expected);
}

void TestSeriesGrouping::seriesKeys()
{
    // Four spellings of one show, differing in case, spacing, dots and underscore, that must share
    // a key.
    const QStringList names{"Show Name S01E01", "show  name S01E02", "Show.Name.S01E03", "SHOW_NAME 1x04"};
    for (const QString &name : names) {
        const std::optional<EpisodeName> parsed = parseEpisodeName(name);
        // Leaves the test when parsing fails, so the title below is read from a value that exists.
        QVERIFY2(parsed, qPrintable(name));
        QCOMPARE(seriesKey(parsed->title), QStringLiteral("m3u-series:show name"));
    }
    // The ideographic space becomes a plain one and the outer spaces go, but accents are kept.
    QCOMPARE(seriesKey(QString::fromUtf8(" Émission\u3000Spéciale ")), QString::fromUtf8("m3u-series:émission spéciale"));
    // A number at the end belongs to the title, so a sequel is not merged with the first show.
    QVERIFY(seriesKey(QStringLiteral("Show Name 2")) != seriesKey(QStringLiteral("Show Name")));
    // Capital sigma ending a word lower-cases to final sigma, as typed in lower case.
    QCOMPARE(seriesKey(QStringLiteral("ALPHA ΚΥΠΡΟΣ")), seriesKey(QStringLiteral("Alpha Κυπρος")));
    // Sigma needs both small forms here: the final one closing the first word, the ordinary one
    // opening the second.
    QCOMPARE(seriesKey(QStringLiteral("ΟΔΟΣ ΣΤΑ")), QStringLiteral("m3u-series:οδος στα"));
}

QTEST_GUILESS_MAIN(TestSeriesGrouping)
#include "tst_series_grouping.moc"
