// The M3U scanner: accepted syntax, diagnoses, gzip, and a differential check against the
// plain regular-expression reading on generated and fuzzed playlists.

#include "bench/m3u_reference.h"
#include "load_progress.h"
#include "net/gzip.h"
#include "sources/m3u_parser.h"

#include <QRandomGenerator>
#include <QTest>


namespace {


// Gives one entry as one line. A present optional is printed in quotes and a missing one as a bare
// dash, so an empty value and no value stay apart. The rows of entryFields_data spell this format
// out literally, so a change here means changing them too.
QString describe(const M3uEntry &e)
{
    auto opt = [](const OptString &v) { return v ? QLatin1Char('"') + *v + QLatin1Char('"') : QStringLiteral("-"); };
    return QStringLiteral("{name=%1 url=%2 group=%3 logo=%4 id=%5 tvgName=%6 catchup=%7 source=%8 days=%9}")
        .arg(e.name, e.url, e.group, opt(e.logo), opt(e.tvgId), opt(e.tvgName), opt(e.catchup), opt(e.catchupSource))
        .arg(e.catchupDays);
}

// The program's result or the reference's.
template <typename Result> QString describe(const Result &r)
{
    // The problem comes first, then the guide links, then one line per entry.
    // bigPlaylistsReadInPartsMatchReference splits on these line breaks to find the first entry
    // that differs.
    QStringList parts;
    parts << QStringLiteral("problem=%1").arg(r.problem ? enumName(*r.problem) : QStringLiteral("-"));
    parts << QStringLiteral("guide=[%1]").arg(r.guideUrls.join(QLatin1Char('|')));
    for (const M3uEntry &e : r.entries)
        parts << describe(e);
    return parts.join(QLatin1Char('\n'));
}

// The brackets make blanks at either end of a value visible in a failure message. Pairs come out
// in the map's own order, so comparing two such strings compares that order as well.
QString describe(const m3u_detail::AttributeMap &map)
{
    QStringList parts;
    for (const auto &[k, v] : map)
        parts << k + QLatin1Char('=') + QLatin1Char('[') + v + QLatin1Char(']');
    return parts.join(QLatin1Char(' '));
}

// The result with its entries compacted, as the playlist keeps them.
M3uParseResult compacted(M3uParseResult result)
{
    // The parameter is a copy or a moved-in result, so compacting in place leaves no trace in a
    // caller's own object unless the caller moved it here.
    result.entries.compact();
    return result;
}

// Compares the whole result, also once compacted, with the regular-expression reading; shows
// the input when not.
bool agreesWithReference(const QByteArray &bytes)
{
    const QString expected = describe(m3u_reference::parseM3uBytes(bytes));
    // The bytes are parsed twice, so that the compacted variant starts from a fresh result and
    // both forms are held against the same expected text.
    for (const QString &actual : {describe(parseM3uBytes(bytes)), describe(compacted(parseM3uBytes(bytes)))}) {
        if (actual != expected) {
            // Percent-encoding keeps control bytes and malformed UTF-8 exact in the log, so a
            // failing input can be rebuilt from it. The characters listed stay readable.
            qWarning().noquote() << "input:" << bytes.toPercentEncoding(" #:/=,\"'-_.") << "\nexpected:\n" << expected
                                 << "\nactual:\n" << actual;
            // Reports by return value because QFAIL only leaves the function it stands in; the
            // calling test has to stop itself.
            return false;
        }
    }
    return true;
}

// ---- Generators for the differential check ----

// Pieces that matter to the syntax: tags in several letter cases (and with a dotless i),
// quotes, commas, every kind of white space, byte order marks, malformed UTF-8, links.
const QList<QByteArray> &tokens()
{
    // Truncated sequences, an overlong form and an encoded surrogate stand beside valid text.
    // "\xEF" and "\xBB\xBF" are also separate tokens, so two neighbours can form a byte order mark
    // by chance. The items are built from C strings and so cannot hold a zero byte.
    static const QList<QByteArray> list{
        "#EXTINF:", "#extinf:", "#ExtInf:", "#EXT\xC4\xB1NF:", "#EXTGRP:", "#extgrp:", "#EXTM3U", "#extm3u ", "#EXTVLCOPT:",
        "#", "-1", "0", " ", "  ", "\t", "\xC2\xA0", "\xC2\x85", "\xE1\x9A\x80", "\xE2\x80\x80", "\xE2\x80\x8A",
        "\xE2\x80\xA8", "\xE2\x80\xAF", "\xE2\x81\x9F", "\xE3\x80\x80", "\xEF\xBB\xBF", "\x0B", "\x0C", "\r", "\n",
        "\r\n", "=", " = ", "\"", "'", ",", "://", "http://h/a.ts", "udp://@239.1.1.1:1234", "http", "tvg-name",
        "TVG-NAME", "tvg-id", "tvg-logo", "Tvg-Logo", "group-title", "GROUP-TITLE", "catchup", "CATCHUP",
        "catchup-source", "catchup-days", "timeshift", "tvg-rec", "url-tvg", "x-tvg-url", "tvg-url", "7", " 3 ",
        "+2", "-4", "x", "Name", "\xC3\xA9", "\xD8\xB9", "\xF0\x9F\x93\xBA", "\xE2\x80", "\x80", "\xFF", "\xC0\xAF",
        "\xED\xA0\x80", "\xEF", "\xBB\xBF", "_", "-", "<html", "<!DOCTYPE", "<", "\xE2\x80\xA9"};
    return list;
}

// Joins up to maxCount tokens, maxCount included. With withBom false a rejected token is skipped
// and not drawn again, so the text may come out shorter than the count.
QByteArray randomTokens(QRandomGenerator &rng, int maxCount, bool withBom = true)
{
    QByteArray text;
    const int count = rng.bounded(maxCount + 1);
    for (int i = 0; i < count; ++i) {
        const QByteArray &token = tokens()[rng.bounded(tokens().size())];
        // Rejects each token with the byte EF, the lone one included, since that one followed by
        // "\xBB\xBF" would make a mark after all.
        if (!withBom && token.contains("\xEF"))
            continue;
        text += token;
    }
    return text;
}

// The list must not be empty. The result refers into the list, so when a temporary list is passed,
// as randomPlaylist does, it has to be used within the same expression.
template <typename T> const T &pick(QRandomGenerator &rng, const QList<T> &list)
{
    return list[rng.bounded(list.size())];
}

QByteArray randomValue(QRandomGenerator &rng)
{
    static const QList<QByteArray> values{"", " ", "News", " Sports HD ", "a,b", "x y", "DEFAULT", " Append ",
                                          "http://img/1.png", "7", " 5 ", "+3", "-2", "1e3", "99999999999999999999",
                                          "abc", "\xD8\xA3\xD8\xAE\xD8\xA8\xD8\xA7\xD8\xB1", "\xC2\xA0x\xC2\xA0",
                                          "a'b", "a\"b", "\xE2\x80", "http://g/a.xml, http://g/b.xml,ftp://x"};
    // One value is written in one of four ways. For example a"b becomes "ab" in double quotes,
    // 'a"b' in single quotes, and stays a"b bare. Removing the enclosing quote character from the
    // value first makes sure that the quoted forms close where they should.
    const QByteArray value = pick(rng, values);
    switch (rng.bounded(4)) {
    case 0:
        return '"' + QByteArray(value).replace('"', "") + '"';
    case 1:
        return '\'' + QByteArray(value).replace('\'', "") + '\'';
    case 2:
        // Only the ASCII space and the comma are taken out, as they could end a bare value. The
        // no-break spaces in one of the values stay in, which tests how a bare value treats them.
        return QByteArray(value).replace(' ', "").replace(',', "");
    default:
        return value; // whatever that makes of it
    }
}

QByteArray randomAttribute(QRandomGenerator &rng)
{
    static const QList<QByteArray> names{"tvg-id", "tvg-name", "TVG-name", "tvg-logo", "group-title", "Group-Title",
                                         "catchup", "catchup-source", "catchup-days", "timeshift", "tvg-rec",
                                         "tvg-country", "url-tvg", "x-tvg-url", "tvg-url", "x"};
    static const QList<QByteArray> around{"", " ", "\t", "\xC2\xA0", "\xE3\x80\x80", "\xC2\x85"};
    // The space before and after the equals sign is drawn separately, so uneven pairs such as a
    // tab on one side and an ideographic space on the other occur too.
    return pick(rng, names) + pick(rng, around) + '=' + pick(rng, around) + randomValue(rng);
}

QByteArray randomPlaylist(QRandomGenerator &rng)
{
    static const QList<QByteArray> breaks{"\n", "\r\n", "\r", "\n\n", " \r\n"};
    // The standard tag is listed twice to give it half of the draws, leaving a quarter each for
    // the lower-case form and the one with the dotless i.
    static const QList<QByteArray> tags{"#EXTINF:", "#EXTINF:", "#extinf:", "#EXT\xC4\xB1NF:"};
    // Not each of these is a link: one has no scheme and one is a comment line. Both readings must
    // then agree on what happens to the entry that was waiting for a link.
    static const QList<QByteArray> links{"http://h.example/live/u/p/1.ts", " http://h/series/u/p/9.mkv ",
                                         "udp://@239.0.0.1:1234", "rtmp://r/app", "h.example/no-scheme.ts",
                                         "http://h/\xC3\xA9\xE2\x80", "#http://commented"};
    QByteArray text;
    if (rng.bounded(4) == 0)
        text += "\xEF\xBB\xBF";
    // Two playlists in three get a header, with up to three attributes, so a missing header is
    // covered as well.
    if (rng.bounded(3) != 0) {
        text += rng.bounded(2) ? "#EXTM3U" : "#extm3u";
        for (int i = rng.bounded(4); i > 0; --i)
            text += ' ' + randomAttribute(rng);
        text += pick(rng, breaks);
    }
    for (int entry = rng.bounded(7); entry > 0; --entry) {
        // The link line below is written in each round but the tag only in five of six, which
        // yields links that have no description of their own.
        if (rng.bounded(6) != 0) {
            text += pick(rng, tags) + (rng.bounded(2) ? "-1" : "0");
            // A comma is among the separators, so the title can begin early and the remaining
            // attributes become part of it.
            for (int i = rng.bounded(6); i > 0; --i)
                text += pick(rng, QList<QByteArray>{" ", "  ", ",", "\t"}) + randomAttribute(rng);
            // In one case of five there is no comma, and the attributes run up to the line break
            // without a title.
            if (rng.bounded(5) != 0)
                text += ',' + pick(rng, QList<QByteArray>{"", " ", "Title", " Title, with comma ", "\"q\",x"});
            text += pick(rng, breaks);
        }
        if (rng.bounded(4) == 0)
            text += pick(rng, QList<QByteArray>{"#EXTGRP:Movies", "#EXTGRP:  ", "#extgrp: Kids "}) + pick(rng, breaks);
        if (rng.bounded(5) == 0)
            text += "#EXTVLCOPT:http-user-agent=x" + pick(rng, breaks);
        text += pick(rng, links) + pick(rng, breaks);
    }
    return text;
}

// Random damage: flipped, inserted and removed bytes.
QByteArray mutated(QRandomGenerator &rng, QByteArray bytes)
{
    // Makes at most three changes. The emptiness check is needed in each round, because a removal
    // may take the last byte and there would be no position left to draw.
    for (int i = rng.bounded(4); i > 0 && !bytes.isEmpty(); --i) {
        const qsizetype at = rng.bounded(bytes.size());
        switch (rng.bounded(3)) {
        case 0:
            // This is the one place where a zero byte can enter a generated playlist. The drawn
            // byte may also equal the old one, so a round can leave the input as it was.
            bytes[at] = char(rng.bounded(256));
            break;
        case 1:
            bytes.insert(at, pick(rng, tokens()));
            break;
        default:
            // Takes out one to three bytes, or fewer at the end of the input, where QByteArray
            // removes just what is there. This can split a multi-byte character or join two lines.
            bytes.remove(at, 1 + rng.bounded(3));
        }
    }
    return bytes;
}

} // namespace

// Qt Test runs the private slots as tests, in the order of their declaration. A slot ending in
// _data fills the table for the slot of the same name, which then runs once per row.
class TestM3uParser : public QObject {
    Q_OBJECT

private slots:
    void diagnosis_data();
    void diagnosis();
    void entryFields_data();
    void entryFields();
    void linkLines();
    void guideUrls_data();
    void guideUrls();
    void gzipBodies();
    void gunzipLimits();
    void matchesReferenceOnGeneratedPlaylists();
    void matchesReferenceOnTokenSoup();
    void bigPlaylistsReadInPartsMatchReference();
    void entriesReadAreCounted();
    void attributesMatchPatternForEveryCharacter();
    void hostileInputStaysLinear();
};

// Each row gives the input, the expected problem and the number of entries. The row across a
// decoding slice is an exact fit: one two-byte letter and 506 others make 507 characters, and the
// five of "<html" end at 512. Were the letter read as two characters, the tag would end at 513.
void TestM3uParser::diagnosis_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("problem"); // -1: none
    QTest::addColumn<int>("entries");

    const QByteArray playlist = "#EXTM3U\n#EXTINF:-1,One\nhttp://h/1.ts\n";
    // Stands for no problem in the int column. It must differ from each value of M3uProblem, since
    // the test maps a missing problem to the same number.
    const int none = -1;
    QTest::newRow("plain") << playlist << none << 1;
    QTest::newRow("utf-8 bom") << "\xEF\xBB\xBF" + playlist << none << 1;
    QTest::newRow("gzip") << gzipCompress(playlist) << none << 1;
    QTest::newRow("gzip magic only is text") << QByteArray("\x1F\x8B") << int(M3uProblem::notPlaylist) << 0;
    QTest::newRow("broken gzip") << QByteArray("\x1F\x8B\x08\x00garbage") << int(M3uProblem::notPlaylist) << 0;
    // A gzip member ends in eight bytes of checksum and length. Cutting six leaves the compressed
    // text whole but the trailer incomplete, and even then no entries may come out.
    QTest::newRow("truncated gzip") << gzipCompress(playlist).chopped(6) << int(M3uProblem::notPlaylist) << 0;
    QTest::newRow("empty file") << QByteArray() << int(M3uProblem::empty) << 0;
    QTest::newRow("only space and marks") << QByteArray(" \r\n\xEF\xBB\xBF\t\xC2\xA0\n") << int(M3uProblem::empty) << 0;
    // A header without links is an empty playlist, while text with neither header nor link, as in
    // the row "one word", is not a playlist at all.
    QTest::newRow("header only") << QByteArray("#EXTM3U\n") << int(M3uProblem::empty) << 0;
    QTest::newRow("header in lower case, entry without link") << QByteArray("#extm3u\n#EXTINF:-1,A\n")
                                                             << int(M3uProblem::empty) << 0;
    QTest::newRow("one word") << QByteArray("hello") << int(M3uProblem::notPlaylist) << 0;
    QTest::newRow("doctype") << QByteArray("<!DOCTYPE html>\n<p>http://h/1.ts</p>") << int(M3uProblem::webPage) << 0;
    QTest::newRow("starts with <") << QByteArray(" \n<?xml version=\"1.0\"?>") << int(M3uProblem::webPage) << 0;
    // The tag starts at character 309: 8 for the header line, 300 letters and a line break. It is
    // found in capitals too, and the link after it must not become an entry.
    QTest::newRow("<html within 512 characters")
        << "#EXTM3U\n" + QByteArray(300, 'x') + "\n<HTML>\nhttp://h/1.ts" << int(M3uProblem::webPage) << 0;
    // 512 characters, not bytes: 300 two-byte letters still leave "<html" inside the window.
    QTest::newRow("<html within 512 characters of two bytes")
        << "#EXTM3U\n" + QByteArray(300 * 2, 'x').replace("xx", "\xC3\xA9") + "<html>\nhttp://h/1.ts"
        << int(M3uProblem::webPage) << 0;
    // Here the tag starts at character 609, outside the window, so the text is read as a playlist
    // and its link counts.
    QTest::newRow("<html beyond 512 characters")
        << "#EXTM3U\n" + QByteArray(600, 'x') + "\n<html>\nhttp://h/1.ts" << none << 1;
    // Straddles the first decoding slice: a character cut in two would shift "<html" out of the window.
    QTest::newRow("two-byte character across a decoding slice")
        << QByteArray(4095, ' ') + "\xC3\xA9" + QByteArray(506, 'x') + "<html>" << int(M3uProblem::webPage) << 0;
    // The 2000 marks take 6000 bytes. Without them the tag starts at character 308, inside the
    // window; if they counted, it would lie far beyond.
    QTest::newRow("byte order marks do not count towards the 512")
        << "#EXTM3U\n" + QByteArray(300, 'x') + QByteArray(2000, '\x01').replace("\x01", "\xEF\xBB\xBF") + "<html>\nhttp://h/1.ts"
        << int(M3uProblem::webPage) << 0;
}

void TestM3uParser::diagnosis()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, problem);
    QFETCH(int, entries);
    const M3uParseResult result = parseM3uBytes(bytes);
    QCOMPARE(result.problem.has_value() ? int(*result.problem) : -1, problem);
    QCOMPARE(result.entries.size(), entries);
    // A diagnosed input must not hand out guide links either, so a caller never gets half a
    // result.
    if (result.problem)
        QVERIFY(result.guideUrls.isEmpty());
}

void TestM3uParser::entryFields_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("expected"); // describe() of the single entry

    QTest::newRow("comma inside double quotes")
        << QByteArray("#EXTINF:-1 tvg-name=\"News, Late\" group-title=\"News\",Late News\nhttp://h/1.ts")
        << "{name=Late News url=http://h/1.ts group=News logo=- id=- tvgName=\"News, Late\" catchup=- source=- days=0}";
    // Only double quotes protect a comma. The attributes end after 'News, the opened quote has no
    // end and gives no tvg-name, and the rest of the line, further commas included, is the title.
    QTest::newRow("comma inside single quotes ends the attributes")
        << QByteArray("#EXTINF:-1 tvg-name='News, Late' group-title='News',Late News\nhttp://h/1.ts")
        << "{name=Late' group-title='News',Late News url=http://h/1.ts group=Uncategorized logo=- id=- tvgName=- "
           "catchup=- source=- days=0}";
    QTest::newRow("extgrp fills a missing group")
        << QByteArray("#EXTINF:-1,Film\n#EXTGRP: Movies \nhttp://h/movie/1.mkv")
        << "{name=Film url=http://h/movie/1.mkv group=Movies logo=- id=- tvgName=- catchup=- source=- days=0}";
    QTest::newRow("extgrp loses to group-title")
        << QByteArray("#EXTINF:-1 group-title=\"Kids\",Film\n#EXTGRP:Movies\nhttp://h/1.mkv")
        << "{name=Film url=http://h/1.mkv group=Kids logo=- id=- tvgName=- catchup=- source=- days=0}";
    // A link without a description uses its own address as the name, and the group line before it
    // has no effect.
    QTest::newRow("extgrp before any extinf is ignored")
        << QByteArray("#EXTGRP:Movies\nhttp://h/1.mkv")
        << "{name=http://h/1.mkv url=http://h/1.mkv group=Uncategorized logo=- id=- tvgName=- catchup=- source=- days=0}";
    QTest::newRow("names in any case, values keep theirs, catchup lower-cased")
        << QByteArray("#EXTINF:-1 TVG-LOGO=\"http://I/L.png\" Tvg-Id=Ch.One CATCHUP=\" Shift \" "
                      "catchup-source='?utc={utc}' catchup-days=\" 7 \",One\nhttp://h/1.ts")
        << "{name=One url=http://h/1.ts group=Uncategorized logo=\"http://I/L.png\" id=\"Ch.One\" tvgName=- "
           "catchup=\"shift\" source=\"?utc={utc}\" days=7}";
    QTest::newRow("blank values count as missing, name falls back to tvg-name")
        << QByteArray("#EXTINF:-1 tvg-logo=\" \" group-title=\"\" tvg-name=\" Two \",  \nhttp://h/2.ts")
        << "{name=Two url=http://h/2.ts group=Uncategorized logo=- id=- tvgName=\"Two\" catchup=- source=- days=0}";
    // Names are compared without regard to case, so both spellings are one attribute and B
    // replaces A.
    QTest::newRow("a repeated name takes the later value")
        << QByteArray("#EXTINF:-1 group-title=A GROUP-TITLE=B,X\nhttp://h/1.ts")
        << "{name=X url=http://h/1.ts group=B logo=- id=- tvgName=- catchup=- source=- days=0}";
    // The first name present decides, not the first usable number: "abc" gives 0 and the 3 of
    // timeshift is not consulted.
    QTest::newRow("days: a non-number catchup-days wins over timeshift")
        << QByteArray("#EXTINF:-1 catchup-days=\"abc\" timeshift=\"3\",X\nhttp://h/1.ts")
        << "{name=X url=http://h/1.ts group=Uncategorized logo=- id=- tvgName=- catchup=- source=- days=0}";
    // Precedence goes by name and not by position. tvg-rec=9 stands first in the line, yet
    // timeshift wins, and its plus sign is accepted.
    QTest::newRow("days: timeshift, then tvg-rec")
        << QByteArray("#EXTINF:-1 tvg-rec=9 timeshift=\"+3\",X\nhttp://h/1.ts")
        << "{name=X url=http://h/1.ts group=Uncategorized logo=- id=- tvgName=- catchup=- source=- days=3}";
    QTest::newRow("days: too big for an integer")
        << QByteArray("#EXTINF:-1 tvg-rec=99999999999999999999,X\nhttp://h/1.ts")
        << "{name=X url=http://h/1.ts group=Uncategorized logo=- id=- tvgName=- catchup=- source=- days=0}";
    // The pending description is replaced as a whole, so the group of the old one does not carry
    // over. The literal is split before the b because a hexadecimal escape would otherwise take
    // that letter as another digit.
    QTest::newRow("a later extinf replaces the pending one; marks inside a tag are removed")
        << QByteArray("#EXTINF:-1 group-title=Old,Old\n#EXT\xEF\xBB\xBFINF:-1 tvg-id=\"a\xEF\xBB\xBF" "b\",New\n"
                      "#EXTVLCOPT:x=y\n\nhttp://h/1.ts\r\n")
        << "{name=New url=http://h/1.ts group=Uncategorized logo=- id=\"ab\" tvgName=- catchup=- source=- days=0}";
    QTest::newRow("unicode spaces around = and trimmed from the title")
        << QByteArray("#EXTINF:-1 group-title\xC2\xA0=\xE3\x80\x80News,\xE2\x80\x80Title\xC2\x85\nhttp://h/1.ts")
        << "{name=Title url=http://h/1.ts group=News logo=- id=- tvgName=- catchup=- source=- days=0}";
    // Each malformed byte gives its own replacement character: the two bytes after A become two of
    // them, not one for the cut sequence.
    QTest::newRow("malformed utf-8 becomes replacement characters")
        << QByteArray("#EXTINF:-1 group-title=\"A\xE2\x80\",B\xFF\nhttp://h/\x80")
        << QString::fromUtf8("{name=B\xEF\xBF\xBD url=http://h/\xEF\xBF\xBD group=A\xEF\xBF\xBD\xEF\xBF\xBD logo=- id=- "
                             "tvgName=- catchup=- source=- days=0}");
    // Removing the mark must not join the malformed bytes around it into a valid character.
    QTest::newRow("a mark between malformed bytes")
        << QByteArray("#EXTINF:-1 group-title=A\xEF\xEF\xBB\xBF\xBB\xBF,T\nhttp://h/1.ts")
        << QString::fromUtf8("{name=T url=http://h/1.ts group=A\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD logo=- id=- "
                             "tvgName=- catchup=- source=- days=0}");
}

void TestM3uParser::entryFields()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, expected);
    const M3uParseResult result = parseM3uBytes(text);
    // Must come before the next check, which reads the first entry and needs it to exist.
    QCOMPARE(result.entries.size(), 1);
    QCOMPARE(describe(result.entries.at(0)), expected);
    // Decoding the text beforehand must lead to the same entries as handing over the raw bytes, so
    // the two entry points cannot drift apart.
    QCOMPARE(parseM3u(QString::fromUtf8(text)), result.entries.toList());
}

void TestM3uParser::linkLines()
{
    // A description serves one link only: the udp link uses up "Multicast", so the rtmp link is
    // named after itself. The line without a scheme yields nothing. A lone carriage return ends a
    // line, and the last link needs no line break.
    const QByteArray text = "#EXTM3U\n"
                            "#EXTINF:-1,Dropped: no link follows\n"
                            "#EXTINF:-1,Multicast\n"
                            "udp://@239.0.0.1:1234\n"
                            "www.example.com/no-scheme.ts\n"
                            "rtmp://r.example/live\n"
                            "\xE2\x80\x83http://h/plain.ts\xC2\xA0\r"
                            "#EXTINF:-1,Late\rhttp://h/late.ts";
    const QList<M3uEntry> entries = parseM3uBytes(text).entries.toList();
    QStringList seen;
    for (const M3uEntry &e : entries)
        seen << e.name + QLatin1String(" <- ") + e.url;
    QCOMPARE(seen, QStringList({"Multicast <- udp://@239.0.0.1:1234", "rtmp://r.example/live <- rtmp://r.example/live",
                                "http://h/plain.ts <- http://h/plain.ts", "Late <- http://h/late.ts"}));
}

void TestM3uParser::guideUrls_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QStringList>("expected");

    // The value is split at commas and trimmed. The ftp piece and the empty one after the last
    // comma are dropped, and the address repeated in x-tvg-url appears once.
    QTest::newRow("list, repeat and non-http pieces")
        << QByteArray("#EXTM3U url-tvg=\"http://g/a.xml, http://g/b.xml.gz,ftp://g/c.xml,\" x-tvg-url=\"http://g/a.xml\"\n"
                      "#EXTINF:-1,A\nhttp://h/1.ts")
        << QStringList{"http://g/a.xml", "http://g/b.xml.gz"};
    // TVG-URL takes the first place and the later tvg-url only changes its value, hence 3 before
    // 2. The second header is not read.
    QTest::newRow("first header anywhere, names in any case, repeated name keeps its place")
        << QByteArray("#EXTINF:-1,A\nhttp://h/1.ts\n#extm3u TVG-URL=http://g/1 url-tvg='http://g/2' tvg-url=http://g/3\n"
                      "#EXTM3U url-tvg=http://g/ignored")
        << QStringList{"http://g/3", "http://g/2"};
    QTest::newRow("HTTP in capitals is no link") << QByteArray("#EXTM3U url-tvg=\"HTTP://g/a.xml\"\nhttp://h/1.ts")
                                                 << QStringList{};
}

void TestM3uParser::guideUrls()
{
    QFETCH(QByteArray, text);
    QFETCH(QStringList, expected);
    QCOMPARE(parseM3uBytes(text).guideUrls, expected);
    // The function that reads only the guide links must agree with the full parse.
    QCOMPARE(parseM3uGuideUrls(QString::fromUtf8(text)), expected);
}

void TestM3uParser::gzipBodies()
{
    const QByteArray first = "#EXTM3U url-tvg=\"http://g/a.xml\"\n#EXTINF:-1,One\nhttp://h/1.ts\n";
    const QByteArray second = "#EXTINF:-1,Two\nhttp://h/2.ts\n";
    const M3uParseResult plain = parseM3uBytes(first + second);

    // Two members, as `cat a.gz b.gz` makes them, then stray bytes that gzip itself ignores.
    const M3uParseResult twoMembers = parseM3uBytes(gzipCompress(first) + gzipCompress(second, 1) + QByteArray(8, '\0'));
    QCOMPARE(describe(twoMembers), describe(plain));
    QCOMPARE(twoMembers.entries.size(), 2);

    QByteArray damaged = gzipCompress(first + second);
    // XOR with a non-zero value changes the byte for certain, whatever it was, and the middle of
    // the data is away from the gzip header and trailer.
    damaged[damaged.size() / 2] = char(damaged[damaged.size() / 2] ^ 0x55);
    QCOMPARE(gunzip(damaged).error, GunzipResult::Error::corrupt);
}

void TestM3uParser::gunzipLimits()
{
    // A small body that unpacks to far more than the ceiling allows.
    const QByteArray bomb = gzipCompress(QByteArray(8 << 20, '\0'), 9);
    // Makes sure the input really is small: 8 MiB of zeros in less than 64 KiB. Otherwise the
    // ceiling of 1 MiB would not be tested against a high ratio.
    QVERIFY(bomb.size() < 64 * 1024);
    const GunzipResult stopped = gunzip(bomb, 1 << 20);
    QCOMPARE(stopped.error, GunzipResult::Error::tooLarge);
    // What was unpacked before the stop must not be handed out, so callers cannot mistake a cut
    // text for a whole one.
    QVERIFY(stopped.data.isEmpty());

    // The ceiling is inclusive: 4096 bytes fit into 4096, and 4097 do not.
    const GunzipResult exact = gunzip(gzipCompress(QByteArray(4096, 'a')), 4096);
    QVERIFY(exact.ok());
    QCOMPARE(exact.data, QByteArray(4096, 'a'));
    QCOMPARE(gunzip(gzipCompress(QByteArray(4097, 'a')), 4096).error, GunzipResult::Error::tooLarge);
    QVERIFY(kMaxGunzipBytes >= qsizetype(1) << 30);

    // A ceiling of nothing leaves room for nothing, yet an empty stream still fits.
    const GunzipResult none = gunzip(gzipCompress("a"), 0);
    QCOMPARE(none.error, GunzipResult::Error::tooLarge);
    QVERIFY(none.data.isEmpty());
    QVERIFY(gunzip(gzipCompress(QByteArray()), 0).ok());
}

void TestM3uParser::matchesReferenceOnGeneratedPlaylists()
{
    // The fixed seed repeats the same playlists on each run, so a failure can be reproduced.
    // Adding or removing a draw in a generator changes all that follow.
    QRandomGenerator rng(20240611);
    for (int round = 0; round < 4000; ++round) {
        QByteArray bytes = randomPlaylist(rng);
        // Odd rounds are damaged and even ones stay as generated, which gives 2000 of each.
        if (round % 2)
            bytes = mutated(rng, bytes);
        if (!agreesWithReference(bytes))
            QFAIL("the scanner and the regular expressions disagree");
    }
}

// Large bodies are read by more than one thread: the result must not show where they split.
void TestM3uParser::bigPlaylistsReadInPartsMatchReference()
{
    QRandomGenerator rng(1812);
    const QByteArray entry = "#EXTINF:-1 tvg-name=\"A\" group-title=\"G\",A\nhttp://h/a.ts\n";
    // The shifts apply from left to right: 6 MiB divided by 64 is 98304 copies. At 56 bytes each
    // that is about 5.25 MiB before the only header, so its guide link has to be found late in the
    // body.
    QByteArray headerLate = entry.repeated(6 << 20 >> 6);
    headerLate += "#EXTM3U url-tvg=\"http://g/late.xml\"\n" + entry.repeated(1000);
    QList<QByteArray> bodies{headerLate};
    for (int body = 0; body < 3; ++body) {
        QByteArray bytes;
        while (bytes.size() < (5 << 20)) {
            const QByteArray piece = randomPlaylist(rng);
            bytes += rng.bounded(2) ? mutated(rng, piece) : piece;
            // Keeps the end of one piece and the start of the next on separate lines.
            bytes += '\n';
        }
        bodies << bytes;
    }
    for (const QByteArray &bytes : std::as_const(bodies)) {
        const QStringList expected = describe(m3u_reference::parseM3uBytes(bytes)).split(QLatin1Char('\n'));
        M3uParseResult result = parseM3uBytes(bytes);
        // The plain result has to be checked first, because compacting replaces it. One parse
        // serves both rounds.
        for (const bool compact : {false, true}) {
            if (compact)
                result = compacted(std::move(result));
            const QStringList actual = describe(result).split(QLatin1Char('\n'));
            // Lines are compared before the sizes, so a failure shows the first line that differs
            // and not merely two unequal counts.
            for (qsizetype i = 0; i < std::min(expected.size(), actual.size()); ++i)
                QCOMPARE(actual[i], expected[i]);
            QCOMPARE(actual.size(), expected.size());
        }
    }
}

// The count a long load shows goes up as the scan goes, in steps, from both halves of a big body.
void TestM3uParser::entriesReadAreCounted()
{
    const QByteArray entry = "#EXTINF:-1 tvg-name=\"A\" group-title=\"G\",A\nhttp://h/a.ts\n";
    for (const int count : {1000, 10000, 100000}) {
        // Called before each parse, as the count below is held against this body alone.
        loadprogress::start();
        QCOMPARE(parseM3uBytes("#EXTM3U\n" + entry.repeated(count)).entries.size(), count);
        const qint64 counted = loadprogress::entriesRead();
        // Entries are counted in steps, so each of the two halves may hold back a remainder. With
        // 100000 entries more than 91808 must show; with 1000 the lower limit is negative and even
        // zero passes.
        QVERIFY2(counted <= count && counted > count - 2 * 4096, qPrintable(QString::number(counted)));
    }
}

void TestM3uParser::matchesReferenceOnTokenSoup()
{
    QRandomGenerator rng(7);
    for (int round = 0; round < 6000; ++round) {
        const QByteArray bytes = randomTokens(rng, 60);
        if (!agreesWithReference(bytes))
            QFAIL("the scanner and the regular expressions disagree");

        // The internal steps on one line (without byte order marks, which never reach them).
        const QByteArray line = "#EXTINF:" + randomTokens(rng, 30, false).replace('\r', ' ').replace('\n', ' ');
        // The scanner works on the bytes and the reference on decoded text, so malformed sequences
        // must come out alike from both.
        const QString text = QString::fromUtf8(line);
        const auto [expectedMap, expectedTitle] = m3u_reference::parseExtinf(text);
        const m3u_detail::Extinf extinf = m3u_detail::parseExtinf(line);
        QCOMPARE(describe(extinf.attributes), describe(expectedMap));
        QCOMPARE(extinf.title, expectedTitle);
        // Here the whole line is searched, without first cutting it at the comma before the title.
        QCOMPARE(describe(m3u_detail::attributes(line)), describe(m3u_reference::attributes(text)));
    }
}

void TestM3uParser::attributesMatchPatternForEveryCharacter()
{
    // Each character as the space around "=", inside a bare value, and around the title and
    // link: the byte scanner's idea of white space must be the pattern's and the trim's.
    for (char32_t c = 1; c < 0x10000 + 0x100; ++c) {
        // Surrogates are not characters on their own and have no valid UTF-8 form.
        if (c >= 0xD800 && c < 0xE000)
            continue;
        const QString ch = QString::fromUcs4(&c, 1);
        const QString line = QStringLiteral("#EXTINF:-1 tvg-id%1=%1a%1b group-title=x%1,%1T%1").arg(ch);
        const QString text = line + QStringLiteral("\n%1http://h/%1").arg(ch);
        const QByteArray bytes = text.toUtf8();
        QCOMPARE(describe(m3u_detail::attributes(line.toUtf8())), describe(m3u_reference::attributes(line)));
        // Line breaks are among the characters tried, so the full parse also has to agree on where
        // lines end.
        QVERIFY(agreesWithReference(bytes));
    }
}

void TestM3uParser::hostileInputStaysLinear()
{
    // Each of these is quadratic for a naive scanner; with a linear one the whole test takes
    // well under a second, and a regression shows as a timeout rather than a slow pass.
    const QByteArray quotes = "#EXTINF:-1 " + QByteArray("a=\"").repeated(200000) + ",T\nhttp://h/1.ts\n";
    QCOMPARE(parseM3uBytes(quotes).entries.size(), 1);

    const QByteArray singleQuotes = "#EXTINF:-1 " + QByteArray("a='b ").repeated(200000) + "\nhttp://h/1.ts\n";
    QCOMPARE(parseM3uBytes(singleQuotes).entries.size(), 1);

    // The line feed comes only after 100000 carriage returns. A scanner that looks for the next
    // line feed anew at each line would walk the rest of the body each time.
    const QByteArray lonelyCrs = QByteArray("http://h/1.ts\r").repeated(100000) + "\nhttp://h/2.ts";
    QCOMPARE(parseM3uBytes(lonelyCrs).entries.size(), 100001);

    // Two million bytes of names without an equals sign, on a single line. With no header and no
    // link the verdict is that this is not a playlist.
    const QByteArray noBreaks = "#EXTINF:-1 " + QByteArray("name ").repeated(400000);
    QCOMPARE(parseM3uBytes(noBreaks).problem, M3uProblem::notPlaylist);

    // Trimming has to cross 300000 three-byte spaces in front and as many single-byte ones behind
    // to reach the one link.
    const QByteArray spaces = QByteArray("\xE3\x80\x80").repeated(300000) + "http://h/1.ts" + QByteArray(" ").repeated(300000);
    QCOMPARE(parseM3uBytes(spaces).entries.size(), 1);

    QRandomGenerator rng(99);
    for (int round = 0; round < 200; ++round) {
        // The size is between 1 and 19999, and the loop below fills each byte left uninitialized
        // here.
        QByteArray noise(rng.bounded(1, 20000), Qt::Uninitialized);
        for (char &c : noise)
            c = char(rng.bounded(256));
        // The results are not looked at; the calls only have to return. The second one starts with
        // the gzip signature, so that the noise can reach the unpacking code as well.
        parseM3uBytes(noise);
        parseM3uBytes("\x1F\x8B" + noise);
    }
}

// Runs the tests without a GUI application, so no display is needed. The moc file is included
// below because the Q_OBJECT class is defined in this source and not in a header.
QTEST_GUILESS_MAIN(TestM3uParser)
#include "tst_m3u_parser.moc"
