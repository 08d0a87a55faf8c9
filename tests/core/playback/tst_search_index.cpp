/*
 * Checks the search index over all three kinds of item by setting its answers beside those of a
 * plain search written here, which folds and reads every name again for each query. An answer
 * holds one group for each kind, with the number of matches and the rows to show. Both sides use
 * the same fold function, so the comparison covers matching, order and hiding, while folding has
 * its own table of texts that must become equal. The index is asked many queries in a row because
 * it reuses earlier answers, and the order of the queries is what puts that reuse to the test.
 */
#include "playback/search_index.h"

#include <QRandomGenerator>
#include <QTest>

namespace search {
// For the messages of failed comparisons.
char *toString(const Answer &answer)
{
    // Gives a form such as "3 [1,4]; 0 []": matches first, then the rows shown, group by group. It
    // stands in the search namespace so that QCOMPARE can find it through the type of its
    // arguments.
    QStringList groups;
    for (const Group &group : answer) {
        QStringList rows;
        for (int row : group.shown)
            rows.append(QString::number(row));
        groups.append(QStringLiteral("%1 [%2]").arg(group.matches).arg(rows.join(',')));
    }
    // QCOMPARE frees the returned text with delete[], so it has to be a copy of its own made by
    // qstrdup, not a pointer into the temporary byte array.
    return qstrdup(groups.join(QStringLiteral("; ")).toUtf8().constData());
}
} // namespace search

namespace {

MediaItem item(ContentType type, const QString &id, const QString &name, const QString &category = QStringLiteral("1"))
{
    return {.id = id, .name = name, .type = type, .categoryId = category};
}

// The plain reading: every name folded and searched afresh.
search::Answer plainAnswer(const QList<MediaItem> &items, const QString &query, const QSet<QString> &hidden,
                           int maxShown)
{
    // Folding can leave nothing of a query, as with spaces alone; the answer is then three empty
    // groups, not every item.
    const QString folded = search::fold(query);
    search::Answer answer;
    if (folded.isEmpty())
        return answer;
    QList<int> starting[3], containing[3];
    for (int row = 0; row < items.size(); ++row) {
        const qsizetype at = search::fold(items[row].name).indexOf(folded);
        // Hidden items are dropped before counting, so they do not show up in the number of
        // matches either.
        if (at < 0 || hidden.contains(search::SearchIndex::categoryKey(items[row])))
            continue;
        // The type's number is used as the group's position, so the order of the ContentType
        // values decides the order of the groups.
        const int kind = int(items[row].type);
        ++answer[kind].matches;
        (at == 0 ? starting : containing)[kind].append(row);
    }
    // The cut comes after joining the two lists, so names that merely contain the text fill the
    // places left by those that start with it. The count of matches is not cut.
    for (int kind = 0; kind < 3; ++kind)
        answer[kind].shown = (starting[kind] + containing[kind]).mid(0, maxShown);
    return answer;
}

QStringList names(const search::SearchIndex &index, const QList<int> &rows)
{
    QStringList list;
    for (int row : rows)
        list.append(index.items()[row].name);
    return list;
}

} // namespace

// Search everywhere's index: what compares equal, the order and groups of the answers, and
// typing, erasing and changing the text, which reuse earlier answers.
class TestSearchIndex : public QObject {
    Q_OBJECT

private slots:
    void foldsToOneForm_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("case and accents") << QStringLiteral("cafe creme") << QStringLiteral("Café CRÈME");
        // U+FB01 is one character for "fi", so folding must break it up into two letters before
        // anything is compared.
        QTest::newRow("ligature and width") << QStringLiteral("fi") << QStringLiteral("\uFB01");
        QTest::newRow("alef with hamza above") << QStringLiteral("احمد") << QStringLiteral("أحمد");
        QTest::newRow("alef with hamza below") << QStringLiteral("اسلام") << QStringLiteral("إسلام");
        QTest::newRow("alef with madda, teh marbuta") << QStringLiteral("امنه") << QStringLiteral("آمنة");
        QTest::newRow("alef wasla") << QStringLiteral("الله") << QStringLiteral("ٱلله");
        QTest::newRow("alef maksura") << QStringLiteral("مصطفي") << QStringLiteral("مصطفى");
        QTest::newRow("tatweel") << QStringLiteral("مصر") << QStringLiteral("مـــصر");
        QTest::newRow("diacritics") << QStringLiteral("مصر") << QStringLiteral("مِصْرُ");
        // These code points stand for the joined shapes of the same three letters and must fold
        // back to the plain ones.
        QTest::newRow("presentation forms") << QStringLiteral("مصر") << QStringLiteral("\uFEE3\uFEBC\uFEAE");
        // Spaces at the ends go, and the tab with the space after it becomes a single space.
        QTest::newRow("white space") << QStringLiteral("bbc one") << QStringLiteral("  BBC\t one ");
    }
    void foldsToOneForm()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        // Compares the two folded texts with each other, so the table fixes which texts are equal
        // but not what the folded form looks like.
        QCOMPARE(search::fold(stored), search::fold(typed));
    }

    void findsNameStartsFirstByKind()
    {
        search::SearchIndex index(QList<MediaItem>{item(ContentType::live, "1", "Canal Sport"), item(ContentType::movie, "2", "Sportif"),
                                   item(ContentType::series, "3", "Les Spörts"), item(ContentType::movie, "4", "Drama", "9"),
                                   item(ContentType::movie, "5", "Sport Night", "9"),
                                   item(ContentType::movie, "6", "Le Sport", "9"), item(ContentType::live, "7", "Sport 1")});
        // Gives the names shown in each group, so the expectations below can be read without
        // counting rows.
        const auto find = [&](const QString &query, const QSet<QString> &hidden = {}, int maxShown = 10) {
            const search::Answer answer = index.find(query, hidden, maxShown);
            QList<QStringList> groups;
            for (const search::Group &group : answer)
                groups.append(names(index, group.shown));
            return groups;
        };
        // "Sport 1" is the last item but comes before "Canal Sport", the first one, because its
        // name starts with the text. Within each of the two parts the rows keep their order.
        QCOMPARE(find("SPORT"), (QList<QStringList>{{"Sport 1", "Canal Sport"},
                                                    {"Sportif", "Sport Night", "Le Sport"},
                                                    {"Les Spörts"}}));
        // Locked categories, by kind: a movie category "9" hides no channel of a live category "9".
        QCOMPARE(find("sport", {"movie:9", "live:9"}),
                 (QList<QStringList>{{"Sport 1", "Canal Sport"}, {"Sportif"}, {"Les Spörts"}}));
        // Names that start with the text are listed first even past the cut; every match is counted.
        const search::Answer cut = index.find("sport", {}, 2);
        QCOMPARE(names(index, cut[1].shown), (QStringList{"Sportif", "Sport Night"}));
        // Three films match though two are shown: "Le Sport" is counted but falls past the cut.
        QCOMPARE(cut[1].matches, 3);
        QCOMPARE(find("   "), QList<QStringList>(3));
        QCOMPARE(find("zzz"), QList<QStringList>(3));
        QCOMPARE(index.find("zzz")[0].matches, 0);
    }

    // Typing on narrows the last answer, erasing goes back to a kept one, another text starts
    // afresh: each gives what the plain reading gives.
    void typingErasingAndChangingTheText_data()
    {
        QTest::addColumn<QStringList>("typed");
        QTest::newRow("typed letter by letter") << QStringList{"s", "sp", "spo", "spor", "sport", "sport ", "sport 1"};
        QTest::newRow("erased") << QStringList{"sport 1", "sport", "spo", "s", "", "s"};
        // "port" is part of "sport" but does not extend it: names with "Port" match the new text
        // and not the old one, so narrowing the earlier answer would lose them.
        QTest::newRow("another text") << QStringList{"news", "sport", "port", "ort 1", "news 1", "ews"};
        // "spa" replaces "spo" at the same length, and "sp" is shorter than both without having
        // been asked before, so no kept answer fits it.
        QTest::newRow("a letter changed") << QStringList{"spo", "spa", "sp", "spo"};
        QTest::newRow("accents and case") << QStringList{"CINE", "ciné", "CINÉMA", "cinema", "Ciném"};
        // Several of these texts fold to the same form, such as the two spellings ending in teh
        // marbuta and heh, so a changed text can be an unchanged query.
        QTest::newRow("arabic letter forms") << QStringList{"ق", "قن", "قنا", "قناة", "قناه", "قنا", "أخبار", "اخبار"};
        QTest::newRow("lone characters") << QStringList{"s", "1", "ق", "x", "ه", "ة", "É"};
        QTest::newRow("white space") << QStringList{"news ", "news  1", "  news 1", "news\t1"};
    }
    void typingErasingAndChangingTheText()
    {
        QFETCH(QStringList, typed);
        static const QStringList words = {"News",  "Sport", "Cinéma", "CINEMA", "Spa", "قناة", "قناه", "إخبار", "اخبار",
                                          "Télé",  "1",     "12",     "HD",     "s",   "Port", "ÉWS",  "news1"};
        QList<MediaItem> items;
        // The fixed seed gives the same names and categories on every run, so a failing row can be
        // looked at again.
        QRandomGenerator random(20261218);
        const ContentType kinds[] = {ContentType::live, ContentType::movie, ContentType::series};
        for (int i = 0; i < 2000; ++i) {
            const QString name = words[random.bounded(words.size())] + QStringLiteral("  ")
                + words[random.bounded(words.size())] + QLatin1Char(' ') + words[random.bounded(words.size())];
            items.append(item(kinds[i % 3], QString::number(i), name, QString::number(random.bounded(6))));
        }
        // Hides one category of channels and one of series, leaving films untouched, so a key that
        // ignored the kind would hide too much.
        const QSet<QString> hidden{"live:2", "series:4"};
        search::SearchIndex index(items);
        for (const QString &query : typed) {
            // The same text is asked twice, first cut to 5 rows and then with a limit above the
            // 2000 items. A kept answer that held just the 5 rows shown would fail the second
            // time.
            for (int maxShown : {5, 100000}) {
                const search::Answer answer = index.find(query, hidden, maxShown);
                QCOMPARE(answer, plainAnswer(items, query, hidden, maxShown));
            }
        }
        // Where the answers of the script had some of everything.
        QVERIFY(index.find(typed.first(), {})[0].matches > 0);
    }

    // A match that straddles two names is none; a name's last letters still match.
    void namesDoNotRunTogether()
    {
        search::SearchIndex index(QList<MediaItem>{item(ContentType::live, "1", "Abc"), item(ContentType::live, "2", "Def"),
                                   item(ContentType::live, "3", "ghI")});
        // "cd" would be found if the names were searched as one run of text, from the end of "Abc"
        // into "Def"; "c d" checks the same for names joined by a space.
        QCOMPARE(index.find("cd")[0].matches, 0);
        QCOMPARE(index.find("c d")[0].matches, 0);
        // The last letter of the last name is the easiest to lose at the edge of the text; "f"
        // checks the end of a name with another one after it.
        QCOMPARE(names(index, index.find("i")[0].shown), QStringList{"ghI"});
        QCOMPARE(names(index, index.find("f")[0].shown), QStringList{"Def"});
    }
};

QTEST_GUILESS_MAIN(TestSearchIndex)
#include "tst_search_index.moc"
