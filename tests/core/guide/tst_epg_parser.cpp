/*
 * Tests the guide parser in two ways: on hand-written inputs with known answers, and on random
 * ones where a slow regular-expression reference must give the same result. The reference works on
 * decoded QString text and the scanners on UTF-8 bytes, so the random guide test decodes one raw
 * document by both routes before comparing. Data-driven tests come in pairs, a slot ending in
 * _data filling the rows that its partner fetches one at a time. initTestCase sets the time zone
 * before the other slots run, because parsed times are handed back in local time. Random
 * generators have fixed seeds, so a failure comes back on the next run.
 */
#include "guide/epg_parser.h"
#include "guide/xmltv_scan.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>

#include <ctime>

using namespace epg;

namespace {

// Builds expected times in UTC. They can be compared directly with the parser's local-time
// results, because QDateTime's == compares instants and ignores how the two sides are expressed.
QDateTime utc(int year, int month, int day, int hour, int minute = 0, int second = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second), Qt::UTC);
}

// Twelve hours, noon to midnight UTC. The two ends are treated differently: a programme must stop
// after windowFrom, but may start exactly at windowTo.
const QDateTime windowFrom = utc(2024, 1, 5, 12);
const QDateTime windowTo = utc(2024, 1, 6, 0);

// For bodies that must not be taken for gzip: any call throws, so a wrong detection fails the test
// instead of passing unnoticed.
const GzipInflate noGzip = [](const QByteArray &) -> std::optional<QByteArray> {
    throw std::logic_error("not a gzip body");
};

QJsonValue json(const QByteArray &text)
{
    const QJsonDocument document = QJsonDocument::fromJson(text);
    // The top-level array has to survive as an array, since one row checks that the parser turns
    // it down. Text that isn't JSON gives a null document and so an empty object here.
    return document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
}

// Keeps the list order, so comparing titles also checks sorting.
QStringList titles(const QList<EpgProgram> &programs)
{
    QStringList out;
    for (const EpgProgram &program : programs)
        out.append(program.title);
    return out;
}

// ---- The patterns themselves, applied with a regular-expression engine: the reference the
// byte scanners must agree with on any input.

const QString jsSpace = QStringLiteral("[\\t\\n\\x{0B}\\f\\r\\p{Zs}\\x{2028}\\x{2029}\\x{FEFF}]");

// Insertion overwrites, so the last of several equal names wins: channel="other" followed by
// channel="two" yields "two". Values are returned still escaped, and single-quoted attributes
// don't match at all.
QMap<QString, QString> regexAttributes(const QString &text)
{
    static const QRegularExpression attr(QStringLiteral("([\\w-]+)=\"([^\"]*)\""));
    QMap<QString, QString> map;
    for (const auto &match : attr.globalMatch(text))
        map.insert(match.captured(1), match.captured(2));
    return map;
}

std::optional<QDateTime> regexXmltvTime(const QString &text)
{
    // \z is used because $ would also match before a final newline. U+0085 is not in the class, so
    // it is not trimmed.
    static const QRegularExpression trim(QStringLiteral("^%1+|%1+\\z").arg(jsSpace));
    // Twelve digits are the minimum; seconds count only as a full pair. There is no end anchor, so
    // whatever follows is ignored: "2024010520301" has one digit left over after 20:30 and reads
    // as 20:30:00.
    static const QRegularExpression time(
        QStringLiteral("^(\\d{4})(\\d{2})(\\d{2})(\\d{2})(\\d{2})(\\d{2})?%1*([+-]\\d{4})?").arg(jsSpace));
    const QRegularExpressionMatch m = time.match(QString(text).remove(trim));
    if (!m.hasMatch())
        return std::nullopt;
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    // A missing seconds group is captured as empty text, and toInt turns that into 0.
    const QTime clock(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    // The pattern accepts any digits, so month 13, 30 February and hour 24 are rejected here.
    if (!date.isValid() || !clock.isValid())
        return std::nullopt;
    QDateTime at(date, clock, Qt::UTC);
    if (const QString offset = m.captured(7); !offset.isEmpty()) {
        const int minutes = offset.mid(1, 2).toInt() * 60 + offset.mid(3, 2).toInt();
        // The written clock runs ahead of UTC by the offset, so a plus sign is subtracted: 20:30
        // +0100 gives 60 minutes times -60 seconds, hence 19:30 UTC.
        at = at.addSecs((offset[0] == u'+' ? -60 : 60) * minutes);
    }
    // Changes only how the instant is expressed, not the instant.
    return at.toLocalTime();
}

// Applies its checks in a fixed order: channel, then times and window, then title. The result
// lists channels by their first kept programme, and programmes by start time.
GuideMap regexParseXmltv(const QString &text, const QSet<QString> &wanted, const QDateTime &from, const QDateTime &to)
{
    // \b rejects "<programmes" but lets "<programme-x" through, since a hyphen ends a word. The
    // start tag ends at the first '>', even one inside quotes, and the body ends at the first
    // closing tag, so an unclosed programme swallows the next one's start tag.
    static const QRegularExpression programme(QStringLiteral("<programme\\b([^>]*)>([\\s\\S]*?)</programme>"));
    static const QRegularExpression title(QStringLiteral("<title\\b[^>]*>([\\s\\S]*?)</title>"));
    static const QRegularExpression desc(QStringLiteral("<desc\\b[^>]*>([\\s\\S]*?)</desc>"));
    // GuideMap keeps insertion order and a QHash has none, so the order of first appearance is
    // recorded separately.
    QStringList order;
    QHash<QString, QList<EpgProgram>> lists;
    for (const auto &match : programme.globalMatch(text)) {
        const auto attributes = regexAttributes(match.captured(1));
        const QString channel = attributes.value(QStringLiteral("channel"));
        // An absent attribute and an empty one both read as an empty string; contains() tells them
        // apart.
        if (!attributes.contains(QStringLiteral("channel")) || !wanted.contains(channel))
            continue;
        const auto start = regexXmltvTime(attributes.value(QStringLiteral("start")));
        const auto stop = regexXmltvTime(attributes.value(QStringLiteral("stop")));
        // A programme that stops exactly at from is dropped, and one that starts exactly at to is
        // kept.
        if (!start || !stop || !(*stop > from) || *start > to)
            continue;
        const auto titleMatch = title.match(match.captured(2));
        if (!titleMatch.hasMatch())
            continue;
        const auto descMatch = desc.match(match.captured(2));
        // Reached only after every check has passed, so a channel whose programmes were all
        // rejected never appears in the guide.
        if (!lists.contains(channel))
            order.append(channel);
        // An empty desc element gives an empty string, while one that is missing or never closed
        // gives no description.
        lists[channel].append({.title = _unescapeXml(titleMatch.captured(1)),
                               .description = descMatch.hasMatch() ? OptString(_unescapeXml(descMatch.captured(1)))
                                                                   : std::nullopt,
                               .start = *start,
                               .stop = *stop});
    }
    GuideMap guide;
    for (const QString &channel : order) {
        auto list = lists.value(channel);
        // Stable, so programmes with equal start times stay in document order.
        std::stable_sort(list.begin(), list.end(), [](const auto &a, const auto &b) { return a.start < b.start; });
        guide.insert(channel, list);
    }
    return guide;
}

// Maps the normalised form of each display name to the raw, still escaped channel id. One id may
// own several keys, but a key claimed by two different ids is left out.
ChannelNameIndex regexChannelNames(const QString &text)
{
    static const QRegularExpression channel(QStringLiteral("<channel\\b([^>]*)>([\\s\\S]*?)</channel>"));
    static const QRegularExpression displayName(QStringLiteral("<display-name\\b[^>]*>([\\s\\S]*?)</display-name>"));
    ChannelNameIndex index;
    QSet<QString> ambiguous;
    for (const auto &match : channel.globalMatch(text)) {
        const auto attributes = regexAttributes(match.captured(1));
        if (!attributes.contains(QStringLiteral("id")))
            continue;
        const QString id = attributes.value(QStringLiteral("id"));
        for (const auto &name : displayName.globalMatch(match.captured(2))) {
            const QString key = channelNameKey(_unescapeXml(name.captured(1)));
            // A name made up of nothing but a quality word, such as "HD", has no key and can't
            // identify a channel.
            if (key.isEmpty())
                continue;
            // The same id seen again under the same key is harmless; only a different id makes the
            // key ambiguous.
            if (index.contains(key) && index.value(key) != id)
                ambiguous.insert(key);
            index.insert(key, id);
        }
    }
    // Removal waits until the whole document is read. If a key were dropped at once, a third
    // channel using it would put it back as if it were unique.
    for (const QString &key : ambiguous)
        index.remove(key);
    return index;
}

// Replaces only the numeric references; named entities are left for the caller.
QString regexNumericReferences(const QString &text)
{
    static const QRegularExpression reference(QStringLiteral("&#(x?)([0-9a-fA-F]+);"));
    QString out;
    qsizetype copied = 0;
    for (const auto &match : reference.globalMatch(text)) {
        bool ok = false;
        // The pattern lets hex letters through in the decimal form too. "&#4a;" then fails to
        // convert in base 10, as does a number too large for 64 bits, and both stay as written.
        const qulonglong code = match.captured(2).toULongLong(&ok, match.captured(1).isEmpty() ? 10 : 16);
        // Surrogates and values beyond U+10FFFF are not characters, so the reference remains as
        // text. copied isn't moved on, so the next append picks that text up unchanged.
        if (!ok || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            continue;
        const char32_t character = char32_t(code);
        out += text.mid(copied, match.capturedStart() - copied) + QString::fromUcs4(&character, 1);
        copied = match.capturedEnd();
    }
    return out + text.mid(copied);
}

// Random documents: a soup of the fragments the patterns care about, plus stray bytes.
QByteArray randomDocument(QRandomGenerator &random)
{
    // Pieces are joined without separators, so near misses form by themselves: "<programme" may be
    // followed by an attribute, a letter or another tag. Lone lead bytes and cut sequences
    // exercise the UTF-8 repair. The complete elements at the end make sure that some documents
    // yield results, since two empty guides would agree trivially.
    static const QList<QByteArray> fragments = {
        "<programme", "<programme ", "<programmes ", "<programme-x ", "</programme>", "</programme", ">", "<", "/>",
        " channel=\"a\"", " channel=\"b\"", "channel=\"c\"", " channel='a'", " channel=\"\xC3\xA9\"", " channel =\"a\"",
        " start=\"20240105203000 +0100\"", " start=\"202401052030\"", " stop=\"20240105223000 -0030\"",
        " stop=\"20240106010000\"", " start=\"2024\"", " stop=\"\"", " start=\"20241305203000\"", "=\"", "\"", "=",
        "x-y", " ", "\n", "<title>", "<title lang=\"en\">", "<titles>", "</title>", "<desc>", "</desc>", "<desc/>",
        "News", " &amp;amp; ", "&#65;", "&#x42;", "&lt;", "<![CDATA[", "]]>", "\xC3\xA9", "\xC3", "\xFF", "\xE2\x82",
        "<channel", "<channel id=\"a\">", "<channel id=\"b\">", "</channel>", "<display-name>", "</display-name>",
        "BBC One", "UK: BBC One HD", " id=\"c\"",
        "<programme start=\"20240105200000 +0000\" stop=\"20240105210000 +0000\" channel=\"a\"><title>A</title></programme>",
        "<channel id=\"a\"><display-name>BBC One</display-name></channel>",
        "<channel id=\"b\"><display-name lang=\"en\">UK: BBC One HD</display-name><display-name>Two</display-name></channel>",
    };
    QByteArray document;
    // Zero is possible, so the empty document is covered as well.
    const int count = random.bounded(80);
    for (int i = 0; i < count; ++i)
        document += fragments[random.bounded(fragments.size())];
    // Now and then cut, copy or overwrite a stretch, as a truncated or damaged download would.
    for (int i = random.bounded(4); i > 0 && !document.isEmpty(); --i) {
        const qsizetype at = random.bounded(document.size());
        // At least 1 and never past the end: with 1 byte left the length is 1, with 9 left it is
        // at most 3.
        const qsizetype length = random.bounded(document.size() - at) / 4 + 1;
        switch (random.bounded(3)) {
        case 0: document.remove(at, length); break;
        case 1: document.insert(random.bounded(document.size()), document.mid(at, length)); break;
        // The bound of 7 is the number of characters in the literal without its terminating null.
        default: document[at] = "<>\"= /\x80"[random.bounded(7)];
        }
    }
    return document;
}

} // namespace

// Several slots share a name with the function they test. Inside the class the plain name would
// find the slot, hence the epg:: prefix on those calls.
class TestEpgParser : public QObject {
    Q_OBJECT
private slots:
    // The element search finds what a plain substring search finds, from every start, with
    // near misses (first and last bytes right, a middle one wrong) on both sides of every
    // sixteen-byte step and matches that overlap.
    void elementSearchFindsWhatIndexOfFinds()
    {
        // "ab" and "aab" overlap in a run such as "aaab", where a search that skips too far after
        // a partial match would miss the hit.
        const QList<QByteArray> needles{"<programme", "</programme>", "<channel", "ab", "aab"};
        const QByteArray alphabet = "<</prgamechnl> ab";
        QRandomGenerator random(2718);
        for (int round = 0; round < 300; ++round) {
            QByteArray text;
            const int length = int(random.bounded(120));
            while (text.size() < length) {
                if (random.bounded(4) == 0)
                    text += needles[random.bounded(needles.size())];
                else if (random.bounded(3) == 0)
                    text += "<programmX"; // right first byte, wrong last
                else
                    text += alphabet[random.bounded(alphabet.size())];
            }
            for (const QByteArray &needle : needles) {
                // Runs one past the end on purpose: a start outside the text must give -1, just as
                // indexOf does.
                for (qsizetype from = 0; from <= text.size() + 1; ++from) {
                    QCOMPARE(epg::scan::findBytes(text, needle, from), QByteArrayView(text).indexOf(needle, from));
                }
            }
        }
    }

    // Qt Test calls this once before the first test, wherever it stands in the class.
    void initTestCase()
    {
        // A zone far from UTC, with a half-hour offset, makes local-time slips visible.
        qputenv("TZ", "Asia/Kolkata");
        // Makes the C library read TZ again, since it may have cached the previous zone.
        tzset();
    }

    void parseXmltvFiltersBeforeReadingTitles()
    {
        // The titles name the rule that their programme tests. With the window opening at
        // 12:00:00, stopping at 12:00:00 is too early and stopping at 12:00:01 is enough.
        const QByteArray xml = R"(<?xml version="1.0"?><tv>
<channel id="one"><display-name>One</display-name></channel>
<programme start="20240105210000 +0000" stop="20240105220000 +0000" channel="one"><title>Empty desc</title><desc></desc></programme>
<programme start="20240105200000 +0000" stop="20240105210000 +0000" channel="one"><title lang="en">First title</title><title lang="fr">Second title</title><desc lang="en">About &amp; more</desc></programme>
<programme start="20240105200000 +0000" stop="20240105210000 +0000" channel="other"><title>Unwanted channel</title></programme>
<programme start="20240105200000 +0000" stop="20240105210000 +0000" channel="ONE"><title>Other letter case</title></programme>
<programme stop="20240105210000 +0000" channel="one"><title>No start</title></programme>
<programme start="2024010520" stop="20240105210000 +0000" channel="one"><title>Ten-digit start</title></programme>
<programme start="20240105110000 +0000" stop="20240105120000 +0000" channel="one"><title>Ends at from</title></programme>
<programme start="20240105110000 +0000" stop="20240105120001 +0000" channel="one"><title>Ends just after from</title></programme>
<programme start="20240106000100 +0000" stop="20240106010000 +0000" channel="one"><title>Starts after to</title></programme>
<programme start="20240106000000 +0000" stop="20240106010000 +0000" channel="one"><title>Starts at to</title></programme>
<programme start="20240105230000 +0000" stop="20240106000000 +0000" channel="one"><desc>No title</desc></programme>
<programme start='20240105230000 +0000' stop='20240106000000 +0000' channel='one'><title>Single quotes</title></programme>
<programme channel="other" start="20240105180000 +0000" stop="20240105190000 +0000" channel="two"><title>Repeated attribute</title><desc/></programme>
<programme start="20240105180000 +0000" stop="20240105190000 +0000" channel="a&amp;b"><title><![CDATA[Raw <id>]]></title></programme>
</tv>)";
        // Ids are matched in their raw form, so the wanted set holds "a&amp;b" with the entity.
        // Titles and descriptions, by contrast, are unescaped.
        const QSet<QString> wanted{"one", "two", "a&amp;b"};
        const GuideMap guide = parseXmltv(xml, wanted, windowFrom, windowTo);

        // "two" is there because the second channel attribute of its programme replaces "other".
        QCOMPARE(guide.channelIds(), QStringList({"one", "two", "a&amp;b"}));
        const QList<EpgProgram> one = guide.programs("one");
        // "Empty desc" comes first in the document but starts at 21:00, so sorting puts it after
        // the programmes of 11:00 and 20:00.
        QCOMPARE(titles(one), QStringList({"Ends just after from", "First title", "Empty desc", "Starts at to"}));
        QCOMPARE(one[1].description, OptString("About & more"));
        QCOMPARE(one[2].description, OptString(""));
        QVERIFY(!one[0].description);
        QCOMPARE(one[1].start, utc(2024, 1, 5, 20));
        QCOMPARE(one[1].stop, utc(2024, 1, 5, 21));
        // XMLTV input leaves these two fields at their defaults; they are filled from Xtream
        // listings.
        QVERIFY(!one[1].hasArchive);
        QVERIFY(!one[1].serverStart);
        // A self-closing desc has no closing tag, so the programme has no description.
        QCOMPARE(titles(guide.programs("two")), QStringList({"Repeated attribute"}));
        QVERIFY(!guide.programs("two")[0].description);
        QCOMPARE(titles(guide.programs("a&amp;b")), QStringList({"Raw <id>"}));
    }

    void parseXmltvMatchesThePatternsOnRandomInput()
    {
        QRandomGenerator random(20240105);
        // "c" is left out although the fragments offer it, so filtering by channel is exercised,
        // and "é" checks an id of more than one byte.
        const QSet<QString> wanted{"a", "b", QStringLiteral("é")};
        for (int round = 0; round < 3000; ++round) {
            const QByteArray raw = randomDocument(random);
            // Both sides start from the same raw bytes: the scanners get the repaired body, the
            // patterns get Qt's decoding of the whole. A difference in the repair therefore shows
            // up here too.
            const QByteArray text = epg::decodeGuideBody(raw, noGzip);
            const QString decoded = QString::fromUtf8(raw);
            // Odd rounds use the half hour from 20:30 to 21:00, even rounds a whole century, which
            // lets any well-formed time from the fragments through.
            const bool narrow = round % 2;
            const QDateTime from = narrow ? utc(2024, 1, 5, 20, 30) : utc(2000, 1, 1, 0);
            const QDateTime to = narrow ? utc(2024, 1, 5, 21) : utc(2100, 1, 1, 0);
            const GuideMap scanned = parseXmltv(text, wanted, from, to);
            if (!(scanned == regexParseXmltv(decoded, wanted, from, to)))
                QFAIL(qPrintable("programmes differ for: " + decoded));
            if (epg::parseXmltvChannelNames(text) != regexChannelNames(decoded))
                QFAIL(qPrintable("channel names differ for: " + decoded));
        }
    }

    void hostileGuidesEndQuickly_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QStringList>("titles");
        // Placed in most inputs to show that the damage around it doesn't cost a good programme.
        const QByteArray valid = "<programme start=\"20240105200000\" stop=\"20240105210000\" channel=\"one\">"
                                 "<title>Valid</title></programme>";
        // With no '>' left, none of these tags can complete. Searching to the end again from each
        // of 500,000 starts over 5.5 MB would read more than a trillion bytes, so a failed search
        // must not be repeated.
        QTest::newRow("start tags without end") << valid + QByteArray("<programme ").repeated(500000) << QStringList{"Valid"};
        QTest::newRow("unterminated attribute")
            << valid + "<programme channel=\"" + QByteArray(8 << 20, 'a') << QStringList{"Valid"};
        // Here the start tags are complete but "</programme>" never comes again, which has to be
        // found out once rather than 100,000 times.
        QTest::newRow("no closing tag anywhere")
            << valid + QByteArray("<programme channel=\"one\"><title>x</title>").repeated(100000) << QStringList{"Valid"};
        // The three attributes that matter come after 300,000 others, so the tag must be read to
        // its end without the cost per attribute growing.
        QByteArray manyAttributes = "<programme";
        for (int i = 0; i < 300000; ++i)
            manyAttributes += " a" + QByteArray::number(i) + "=\"" + QByteArray::number(i) + '"';
        QTest::newRow("many attributes")
            << manyAttributes + " channel=\"one\" start=\"20240105200000\" stop=\"20240105210000\"><title>Many</title></programme>"
            << QStringList{"Many"};
        // mid(10) cuts off "<programme", so the start and stop of the valid element land after the
        // first '>' and belong to the body. The tag is left with a channel but no times, and
        // nothing is kept.
        QTest::newRow("quotes and equals")
            << "<programme " + QByteArray("=\"").repeated(1 << 20) + " channel=\"one\">" + valid.mid(10) << QStringList{};
        // Nesting plays no part in the patterns: a programme is found at any depth, and the
        // unknown elements around it need not be balanced.
        QTest::newRow("deep junk")
            << QByteArray("<a><b x=\"y\">").repeated(200000) + valid + QByteArray("</b></a>").repeated(200000)
            << QStringList{"Valid"};
        // The search for "</title>" must stay inside the programme's own body. Otherwise the
        // closing tag of the next programme would end this title and produce a second entry.
        QTest::newRow("title never closed")
            << "<programme start=\"20240105200000\" stop=\"20240105210000\" channel=\"one\"><title>"
                   + QByteArray(4 << 20, 'x') + "</programme>" + valid
            << QStringList{"Valid"};
        QByteArray noise(4 << 20, '\0');
        // Fills whole 32-bit words, which works out because the size is a multiple of four.
        QRandomGenerator(7).fillRange(reinterpret_cast<quint32 *>(noise.data()), noise.size() / 4);
        QTest::newRow("random bytes") << noise + valid << QStringList{"Valid"};
    }
    void hostileGuidesEndQuickly()
    {
        QFETCH(QByteArray, xml);
        QFETCH(QStringList, titles);
        const QByteArray text = epg::decodeGuideBody(xml, noGzip);
        // The fetched variable hides the helper of the same name, hence the leading colons.
        QCOMPARE(::titles(parseXmltv(text, {"one"}, windowFrom, windowTo).programs("one")), titles);
        // None of the rows contains a channel element, so this puts the channel scanner through
        // the same inputs with an empty answer.
        QVERIFY(epg::parseXmltvChannelNames(text).isEmpty());
    }

    void guideMapKeepsEarlierLists()
    {
        GuideMap first;
        first.insert("a", {{.title = "A1"}});
        GuideMap second;
        second.insert("b", {{.title = "B2"}});
        second.insert("a", {{.title = "A2"}});
        // "a" keeps its own programmes and its place. "b" is appended after it, although it comes
        // first in the other map.
        first.addMissing(second);
        QCOMPARE(first.channelIds(), QStringList({"a", "b"}));
        QCOMPARE(titles(first.programs("a")), QStringList{"A1"});
        QVERIFY(first.programs("missing").isEmpty());
    }

    void parseXmltvTime_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("expected"); // invalid: no time
        // East of UTC means an earlier instant: 20:30 minus one hour is 19:30.
        QTest::newRow("offset east") << "20240105203000 +0100" << utc(2024, 1, 5, 19, 30);
        // 20:30 plus five hours is 01:30 on the following day, so the date has to move with the
        // time.
        QTest::newRow("offset west crosses midnight") << "20240105203000 -0500" << utc(2024, 1, 6, 1, 30);
        QTest::newRow("twelve digits, no offset") << "202401052030" << utc(2024, 1, 5, 20, 30);
        QTest::newRow("offset minutes") << "20240105203000+0530" << utc(2024, 1, 5, 15, 0);
        QTest::newRow("white space around") << " \t20240105203015  +0000\n" << utc(2024, 1, 5, 20, 30, 15);
        // The no-break space counts as white space between time and offset.
        QTest::newRow("unicode space before offset") << QStringLiteral("20240105203000\u00A0+0100") << utc(2024, 1, 5, 19, 30);
        QTest::newRow("text after offset ignored") << "20240105203000 +0100 CET" << utc(2024, 1, 5, 19, 30);
        // An offset needs four digits; with fewer it is ignored and the time is read as UTC.
        QTest::newRow("short offset ignored") << "20240105203000 +01" << utc(2024, 1, 5, 20, 30);
        QTest::newRow("thirteen digits") << "2024010520301" << utc(2024, 1, 5, 20, 30);
        // Minutes are required, so ten digits are too few.
        QTest::newRow("ten digits") << "2024010520" << QDateTime();
        QTest::newRow("empty") << "" << QDateTime();
        QTest::newRow("dashes") << "2024-01-05 20:30" << QDateTime();
        // Digits of other scripts don't count, although QChar would call them digits.
        QTest::newRow("arabic-indic digits") << QStringLiteral("٢٠٢٤٠١٠٥٢٠٣٠") << QDateTime();
        QTest::newRow("month 13") << "20241305203000" << QDateTime();
        QTest::newRow("30 February") << "20240230203000" << QDateTime();
        QTest::newRow("hour 24") << "20240105243000" << QDateTime();
    }
    void parseXmltvTime()
    {
        QFETCH(QString, text);
        QFETCH(QDateTime, expected);
        const auto parsed = epg::parseXmltvTime(text);
        // Rows use an invalid QDateTime to stand for "no result".
        QCOMPARE(parsed.has_value(), expected.isValid());
        if (parsed) {
            // Checked separately, because the comparison below converts to UTC and would pass for
            // a result that had never been made local.
            QCOMPARE(parsed->timeSpec(), Qt::LocalTime);
            QCOMPARE(parsed->toUTC(), expected);
        }
    }

    void parseXmltvTimeIsShownInLocalTime()
    {
        // 19:30 UTC is 01:00 the next day in UTC+05:30.
        const auto parsed = epg::parseXmltvTime("20240105203000 +0100");
        // date() and time() read the local clock, so unlike == they would expose a result left in
        // UTC as 19:30 on 5 January.
        QCOMPARE(parsed->date(), QDate(2024, 1, 6));
        QCOMPARE(parsed->time(), QTime(1, 0));
    }

    void parseXmltvTimeMatchesThePattern()
    {
        // Mixes the two characters that are easy to confuse: U+00A0 is white space to the pattern
        // and U+0085 is not.
        const QString alphabet = QStringLiteral("0123456789 +-\t\u00A0\u0085x");
        QRandomGenerator random(42);
        for (int round = 0; round < 20000; ++round) {
            // Two rounds in three begin with ten good digits. Purely random text would hardly ever
            // reach the twelve that a time needs.
            QString text = round % 3 ? QStringLiteral("2024010520") : QString();
            const int length = random.bounded(14);
            for (int i = 0; i < length; ++i)
                text += alphabet[random.bounded(alphabet.size())];
            // Two missing results count as equal. On failure the text is printed as hex bytes,
            // because the different spaces look the same in a log.
            if (epg::parseXmltvTime(text) != regexXmltvTime(text))
                QFAIL(qPrintable("time differs for: " + QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2).toHex(' '))));
        }
    }

    void unescapeXml_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QString>("text");
        // Inside CDATA an entity is ordinary text and is not decoded.
        QTest::newRow("cdata kept literally") << "<![CDATA[a &amp; b]]>" << "a &amp; b";
        // White space is trimmed outside the section but kept inside it.
        QTest::newRow("cdata inside white space") << "  <![CDATA[ x ]]>\n" << " x ";
        // &amp; is decoded last, so the ampersand it produces can't start another entity:
        // "&amp;amp;" becomes "&amp;" and stops there.
        QTest::newRow("amp decoded once, last") << "a &amp;amp; b" << "a &amp; b";
        QTest::newRow("escaped entity") << "&amp;lt;" << "&lt;";
        QTest::newRow("decimal and hex") << "&#65;&#x42;" << "AB";
        QTest::newRow("upper-case X") << "&#X42;" << "&#X42;";
        QTest::newRow("hex letters in decimal") << "&#4a;" << "&#4a;";
        // The value counts, not the number of digits: hex 41 is 65, the letter A.
        QTest::newRow("leading zeros") << "&#x000000041;" << "A";
        // The first is one above the highest code point; the second doesn't fit in 64 bits.
        QTest::newRow("beyond unicode") << "&#x110000;&#99999999999999999999999;" << "&#x110000;&#99999999999999999999999;";
        QTest::newRow("surrogate") << "&#xD800;" << "&#xD800;";
        // One code point above U+FFFF becomes two UTF-16 units.
        QTest::newRow("astral") << "&#x1F600;" << QStringLiteral("\U0001F600");
        QTest::newRow("five entities") << "&lt;b&gt; &quot;q&quot; &apos;s&apos; &amp;" << "<b> \"q\" 's' &";
        QTest::newRow("other entities stay") << "&nbsp;&eacute;" << "&nbsp;&eacute;";
        QTest::newRow("unterminated reference") << "&#65 &#;" << "&#65 &#;";
        QTest::newRow("trimmed") << "\n  Title \t" << "Title";
    }
    void unescapeXml()
    {
        QFETCH(QString, raw);
        QFETCH(QString, text);
        QCOMPARE(_unescapeXml(raw), text);
    }

    void numericReferencesMatchThePattern()
    {
        const QStringList pieces{"&", "#", "x", "X", "4", "1", "a", "F", ";", "&#", "amp;", " "};
        QRandomGenerator random(3);
        for (int round = 0; round < 20000; ++round) {
            // The leading letter keeps white space off the front of the text, and no piece
            // contains '<', so the CDATA branch is never taken here.
            QString text = QStringLiteral("y");
            for (int i = random.bounded(12); i > 0; --i)
                text += pieces[random.bounded(pieces.size())];
            // Compare the numeric step alone: run both through the same entity decoding after it.
            QString expected = regexNumericReferences(text.trimmed());
            // The order matters: numeric references were replaced above and &amp; goes last, so
            // "&amp;#x41;" ends up as the text "&#x41;" and not as "A".
            expected.replace("&lt;", "<").replace("&gt;", ">").replace("&quot;", "\"").replace("&apos;", "'").replace("&amp;", "&");
            if (_unescapeXml(text) != expected)
                QFAIL(qPrintable("references differ for: " + text));
        }
    }

    void parseXmltvChannelNames()
    {
        // "BBC One" occurs twice under the same id and stays. "News 24" and "NEWS 24 FHD" both
        // reduce to "news24" under different ids, so that key disappears. The channel without an
        // id and the one named just "HD" add nothing.
        const QByteArray xml = R"(<tv>
<channel id="bbc1.uk"><display-name>UK: BBC One HD</display-name><display-name>BBC 1</display-name></channel>
<channel id="bbc1.uk"><display-name>BBC One</display-name></channel>
<channel id="news.a"><display-name lang="en">News 24</display-name></channel>
<channel id="news.b"><display-name>NEWS 24 FHD</display-name></channel>
<channel><display-name>No id</display-name></channel>
<channel id="quality.only"><display-name>HD</display-name></channel>
<channel id="m&amp;s"><display-name>M &amp; S</display-name></channel>
<channel id="arabic"><display-name>|AR| MBC مصر</display-name></channel>
</tv>)";
        const ChannelNameIndex index = epg::parseXmltvChannelNames(xml);
        // Names are unescaped before the key is made, so "M &amp; S" becomes "ms" and not "mamps",
        // while the id keeps its entity to match the programme attributes.
        const ChannelNameIndex expected{
            {"bbcone", "bbc1.uk"}, {"bbc1", "bbc1.uk"}, {"ms", "m&amp;s"}, {QStringLiteral("mbcمصر"), "arabic"}};
        QCOMPARE(index, expected);
    }

    void channelNameKey_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("key");
        QTest::newRow("country and quality") << "UK: BBC One HD" << "bbcone";
        QTest::newRow("bracketed country") << "[FR] TF1 FHD" << "tf1";
        QTest::newRow("piped country") << "|AR| MBC 1" << "mbc1";
        QTest::newRow("dash country") << "DE - Das Erste" << "daserste";
        QTest::newRow("quality in parentheses") << "Sky Sports 1 (1080p)" << "skysports1";
        // A leading tag of four letters belongs to the name; one of three, as in the next row, is
        // taken for a country and removed.
        QTest::newRow("four letters are no country") << "ESPN: Live" << "espnlive";
        QTest::newRow("three-letter word is a country") << "BBC: News" << "news";
        QTest::newRow("only a quality word") << "HD" << "";
        QTest::newRow("prefix only at the start") << "Sport UK: 2" << "sportuk2";
        QTest::newRow("no-break space after the tag") << QStringLiteral("UK:\u00A0Sky News") << "skynews";
        // U+0085 between the tag and its colon prevents the prefix from being recognised, so "uk"
        // stays in the key.
        QTest::newRow("next-line character is no white space") << QStringLiteral("UK\u0085: Sky") << "uksky";
        // The "hd" in "Shdtv" stands inside a word and survives; the separate quality words all
        // go.
        QTest::newRow("quality words need word edges") << "Shdtv HEVC h.265 H264 4K 50fps UHD" << "shdtv";
        // Word edges follow ASCII letters, so "é" ends the word before it and "HD" is removed.
        QTest::newRow("quality word before a letter of another script") << QStringLiteral("HDé") << QStringLiteral("é");
        QTest::newRow("arabic kept") << QStringLiteral("الجزيرة HD") << QStringLiteral("الجزيرة");
        QTest::newRow("cyrillic lower-cased") << QStringLiteral("RU: Первый Канал") << QStringLiteral("первыйканал");
        // The letter takes two UTF-16 units. Testing each unit alone would see surrogates, not a
        // letter, and drop it.
        QTest::newRow("astral letter kept") << QStringLiteral("\U0001D400 TV") << QStringLiteral("\U0001D400tv");
        QTest::newRow("other numbers kept") << QStringLiteral("Canal ٣") << QStringLiteral("canal٣");
        QTest::newRow("punctuation and symbols") << "Fox-News!! ★ +1" << "foxnews1";
        // At the end of a word capital sigma has its own lower-case form. Lower-casing must take
        // the position into account, or this name and the same one typed in lower case in the next
        // row would get different keys.
        QTest::newRow("capital sigma ending a word") << QStringLiteral("GR: ALPHA ΚΥΠΡΟΣ") << QStringLiteral("alphaκυπρος");
        QTest::newRow("final sigma typed") << QStringLiteral("Alpha Κυπρος") << QStringLiteral("alphaκυπρος");
        // The full stop ends the last word, so its sigma takes the final form, while those that
        // begin a word don't.
        QTest::newRow("sigma inside a word") << QStringLiteral("ΣΚΑΪ ΣΠΟΡ ΟΔΟΣ.") << QStringLiteral("σκαϊσποροδος");
    }
    void channelNameKey()
    {
        QFETCH(QString, name);
        QFETCH(QString, key);
        QCOMPARE(epg::channelNameKey(name), key);
    }

    void parseXtreamShortEpg_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QStringList>("titles");
        QTest::newRow("array") << QByteArray("[{\"title\":\"x\",\"start_timestamp\":1,\"stop_timestamp\":2}]") << QStringList{};
        QTest::newRow("no listings") << QByteArray("{\"listings\":[]}") << QStringList{};
        // Some value under the right name isn't enough: an object in place of the array is treated
        // as no listings.
        QTest::newRow("listings not an array") << QByteArray("{\"epg_listings\":{\"0\":{}}}") << QStringList{};
        // Listings arrive with the later one first, and their times may be numbers or digits in
        // quotes. Entries that aren't objects are skipped without losing the rest.
        QTest::newRow("timestamps as text or number, sorted")
            << QByteArray(R"({"epg_listings":[
                {"title":"TGF0ZXI=","start_timestamp":"1704490200","stop_timestamp":"1704493800"},
                {"title":"RWFybGllcg==","start_timestamp":1704486600,"stop_timestamp":1704490200},
                "not an object", 5]})")
            << QStringList{"Earlier", "Later"};
        // One bad timestamp costs only its own entry. The "Too far" value fits in 64 bits as
        // seconds, but not as the milliseconds that QDateTime counts in.
        QTest::newRow("bad timestamps skipped")
            << QByteArray(R"({"epg_listings":[
                {"title":"Fraction","start_timestamp":1704486600.5,"stop_timestamp":1704490200},
                {"title":"Text","start_timestamp":"soon","stop_timestamp":1704490200},
                {"title":"Missing","stop_timestamp":1704490200},
                {"title":"Too far","start_timestamp":"99999999999999999","stop_timestamp":1704490200},
                {"title":"Kept one","start_timestamp":"1704486600","stop_timestamp":"1704490200"}]})")
            << QStringList{"Kept one"};
        // A listing needs a title that is still non-empty after decoding and trimming; a missing
        // one is treated the same way.
        QTest::newRow("empty titles dropped")
            << QByteArray(R"({"epg_listings":[
                {"title":"","start_timestamp":1,"stop_timestamp":2},
                {"title":"ICAg","start_timestamp":1,"stop_timestamp":2},
                {"start_timestamp":1,"stop_timestamp":2}]})")
            << QStringList{};
    }
    void parseXtreamShortEpg()
    {
        QFETCH(QByteArray, json);
        QFETCH(QStringList, titles);
        // Both helpers are hidden by the fetched variables of the same name and need the leading
        // colons.
        QCOMPARE(::titles(epg::parseXtreamShortEpg(::json(json))), titles);
    }

    void parseXtreamShortEpgFields()
    {
        const QByteArray json = R"({"epg_listings":[
            {"title":"TmV3cw==","description":"","start":"2024-01-05 20:30:00","start_timestamp":1704486600,"stop_timestamp":"1704490200","has_archive":1},
            {"title":"B","description":"RMOpdGFpbHM=","start":"  2024-01-05 21:30 ","start_timestamp":1704490200,"stop_timestamp":1704493800,"has_archive":"1"},
            {"title":"C","start":"20:30","start_timestamp":1704493800,"stop_timestamp":1704497400,"has_archive":"0"},
            {"title":"D","start":"","start_timestamp":1704497400,"stop_timestamp":1704501000,"has_archive":true},
            {"title":"E","start_timestamp":1704501000,"stop_timestamp":1704504600}]})";
        const auto programs = epg::parseXtreamShortEpg(QJsonDocument::fromJson(json).object());
        // Single letters can't be base64, whose length is a multiple of four, so they come through
        // as plain text.
        QCOMPARE(titles(programs), QStringList({"News", "B", "C", "D", "E"}));
        QCOMPARE(programs[0].start, utc(2024, 1, 5, 20, 30));
        QCOMPARE(programs[0].start.timeSpec(), Qt::LocalTime);
        QCOMPARE(programs[0].stop, utc(2024, 1, 5, 21, 30));
        // An empty description counts as none here, unlike in XMLTV, where an empty desc element
        // gives an empty string.
        QVERIFY(!programs[0].description);
        QCOMPARE(programs[1].description, OptString(QStringLiteral("Détails")));
        // The provider's own text is kept rather than a parsed time, trimmed at both ends. Seconds
        // are optional but the date is not, so "20:30" and the empty string give no value.
        QCOMPARE(programs[0].serverStart, OptString("2024-01-05 20:30:00"));
        QCOMPARE(programs[1].serverStart, OptString("2024-01-05 21:30"));
        QVERIFY(!programs[2].serverStart);
        QVERIFY(!programs[3].serverStart);
        const QList<bool> archive{programs[0].hasArchive, programs[1].hasArchive, programs[2].hasArchive,
                                  programs[3].hasArchive, programs[4].hasArchive};
        // The number 1 and the text "1" mean an archive; the boolean true doesn't, nor does "0" or
        // a missing field.
        QCOMPARE(archive, QList<bool>({true, true, false, false, false}));
    }

    void maybeBase64_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("null") << QJsonValue() << "";
        QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << "";
        QTest::newRow("blank") << QJsonValue("   ") << "";
        QTest::newRow("standard alphabet") << QJsonValue("SGVsbG8gV29ybGQ=") << "Hello World";
        // Both alphabets are accepted: this row uses '+' and '/', the next '-' and '_' for the
        // same text.
        QTest::newRow("standard alphabet symbols") << QJsonValue("PD8+Pz8/") << "<?>???";
        QTest::newRow("url-safe alphabet symbols") << QJsonValue("PD8-Pz8_") << "<?>???";
        // Trimmed twice, once so that the outer spaces don't spoil the base64 check and again on
        // the decoded text.
        QTest::newRow("trimmed before and after") << QJsonValue("  IFRpdGxlIA==  ") << "Title";
        QTest::newRow("utf-8") << QJsonValue("2KfZhNij2K7YqNin2LE=") << QStringLiteral("الأخبار");
        // Once the input passes as base64 the decoded bytes are used, with U+FFFD for a broken
        // one, instead of going back to the raw text.
        QTest::newRow("malformed utf-8 replaced") << QJsonValue("/w==") << QStringLiteral("\uFFFD");
        QTest::newRow("plain five letters") << QJsonValue("Hello") << "Hello";
        // Seven characters are no multiple of four. Without its padding the text is taken as
        // plain, even though a lenient decoder would read it.
        QTest::newRow("missing padding") << QJsonValue("SGVsbG8") << "SGVsbG8";
        QTest::newRow("inner white space") << QJsonValue("SGVs bG8=") << "SGVs bG8=";
        QTest::newRow("padding inside") << QJsonValue("SG==bG8=") << "SG==bG8=";
        // At most two padding characters are allowed, and only at the end.
        QTest::newRow("three padding characters") << QJsonValue("S===") << "S===";
        // The length fits, but "é" is outside the alphabet, so the title stays as it is.
        QTest::newRow("plain title with accent") << QJsonValue(QStringLiteral("Café")) << QStringLiteral("Café");
        QTest::newRow("number") << QJsonValue(42) << "42";
        // A number is turned into text first, and four digits then pass as base64. Qt's own
        // decoder supplies the expected value.
        QTest::newRow("four digits decode too") << QJsonValue(1234) << QString::fromUtf8(QByteArray::fromBase64("1234")).trimmed();
    }
    void maybeBase64()
    {
        QFETCH(QJsonValue, value);
        QFETCH(QString, text);
        QCOMPARE(_maybeBase64(value), text);
    }

    void nowNextFrom_data()
    {
        QTest::addColumn<QList<int>>("hours"); // start hours of one-hour programmes; negative: 30 minutes
        QTest::addColumn<QDateTime>("at");
        QTest::addColumn<QString>("now");
        QTest::addColumn<QString>("next");
        // Leaves a gap from 20:00 to 21:00.
        const QList<int> day{18, 19, 21};
        QTest::newRow("empty") << QList<int>{} << utc(2024, 1, 5, 19) << "" << "";
        QTest::newRow("all ended") << day << utc(2024, 1, 5, 23) << "" << "";
        QTest::newRow("nothing begun") << day << utc(2024, 1, 5, 17) << "" << "18";
        QTest::newRow("running") << day << utc(2024, 1, 5, 18, 30) << "18" << "19";
        // The stop time is exclusive and the start inclusive: at 19:00 the first programme is over
        // and the second is running.
        QTest::newRow("starts exactly now") << day << utc(2024, 1, 5, 19) << "19" << "21";
        QTest::newRow("in a gap") << day << utc(2024, 1, 5, 20, 30) << "" << "21";
        QTest::newRow("last one running") << day << utc(2024, 1, 5, 21, 30) << "21" << "";
        // Both programmes that start at 18:00 are running at 18:15. The first in the list is now,
        // and the other is not next because it has already begun.
        QTest::newRow("overlap keeps the first") << QList<int>{18, -18, 20} << utc(2024, 1, 5, 18, 15) << "18" << "20";
    }
    void nowNextFrom()
    {
        QFETCH(QList<int>, hours);
        QFETCH(QDateTime, at);
        QFETCH(QString, now);
        QFETCH(QString, next);
        QList<EpgProgram> programs;
        for (int hour : hours) {
            const QDateTime start = utc(2024, 1, 5, std::abs(hour));
            // The title keeps the sign, so the half-hour programme shows as "-18" and can be told
            // from the hour-long one.
            programs.append({.title = QString::number(hour), .start = start, .stop = start.addSecs(hour < 0 ? 1800 : 3600)});
        }
        const NowNext result = epg::nowNextFrom(programs, at);
        // A missing programme is compared as an empty title.
        QCOMPARE(result.now ? result.now->title : QString(), now);
        QCOMPARE(result.next ? result.next->title : QString(), next);
    }

    void decodeGuideBody_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("inflated");
        QTest::newRow("plain") << QByteArray("<tv/>") << QByteArray("<tv/>") << false;
        QTest::newRow("gzip magic") << QByteArray("\x1F\x8B\x08rest") << QByteArray("<tv>inflated</tv>") << true;
        // Two bytes are too short to be taken for gzip, so the body is repaired as text: 0x1F is
        // valid as it stands, and 0x8B becomes the three bytes of U+FFFD.
        QTest::newRow("magic but only two bytes") << QByteArray("\x1F\x8B") << QByteArray("\x1F\xEF\xBF\xBD") << false;
        // Qt's decoder sets the expected number of replacement characters for each broken
        // sequence, so the repair has to group the bytes in the same way.
        QTest::newRow("malformed replaced") << QByteArray("a\xC3(\xFF\xED\xA0\x80z") << QString::fromUtf8("a\xC3(\xFF\xED\xA0\x80z").toUtf8()
                                         << false;
    }
    void decodeGuideBody()
    {
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, text);
        QFETCH(bool, inflated);
        bool called = false;
        const GzipInflate inflate = [&](const QByteArray &gzip) -> std::optional<QByteArray> {
            called = true;
            // The inflater must be given the whole body, header included; anything else makes it
            // report failure.
            if (gzip != body)
                return std::nullopt;
            return QByteArray("<tv>inflated</tv>");
        };
        QCOMPARE(epg::decodeGuideBody(body, inflate), text);
        QCOMPARE(called, inflated);
    }

    void byteOrderMarksAreText()
    {
        // The repair replaces malformed bytes only; a U+FEFF where a slice begins stays, as
        // it stays in a well-formed body.
        const QByteArray bom = "\xEF\xBB\xBF";
        // Puts the mark directly behind a full mebibyte. QString::fromUtf8 drops a U+FEFF at the
        // start of its input, so a slice decoded by itself would lose it.
        const QByteArray start = QByteArray(1 << 20, 'a') + bom;
        // The broken last byte is what forces the repair; a well-formed body would be handed back
        // without being decoded.
        QCOMPARE(epg::decodeGuideBody(start + "b\xFF", noGzip), start + "b\xEF\xBF\xBD");
        QCOMPARE(epg::decodeGuideBody(bom + "<tv>\xFF", noGzip), bom + "<tv>\xEF\xBF\xBD");

        // A channel id that starts with U+FEFF is the same id in the name index and the guide.
        const QByteArray xml = "<tv><channel id=\"" + bom + "alpha\"><display-name>Alpha</display-name></channel>"
                               "<programme channel=\"" + bom + "alpha\" start=\"20240101100000 +0000\" "
                               "stop=\"20240101110000 +0000\"><title>News</title></programme></tv>";
        const ChannelNameIndex index = epg::parseXmltvChannelNames(xml);
        const QString id = QStringLiteral("\uFEFFalpha");
        QCOMPARE(index.value(QStringLiteral("alpha")), id);
        // The id goes from the name index straight into the wanted set. If either parser dropped
        // the mark, the lookup would find no programmes.
        const GuideMap guide = epg::parseXmltv(xml, {index.value(QStringLiteral("alpha"))},
                                               QDateTime::fromSecsSinceEpoch(0), QDateTime::currentDateTime());
        QCOMPARE(guide.channelIds(), QStringList{id});
        QCOMPARE(guide.programs(id).size(), 1);
    }

    void decodeGuideBodyFailsOnCorruptGzip()
    {
        const GzipInflate corrupt = [](const QByteArray &) { return std::optional<QByteArray>(); };
        // The literal ends at its null byte when it becomes a byte array. The three bytes that
        // remain are still enough to be recognised as gzip, and the failed inflation turns into an
        // exception.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, epg::decodeGuideBody("\x1F\x8B\x08\x00", corrupt));
    }

    void decodeGuideBodyReplacesLikeWholeDecoding()
    {
        // Bodies above one slice, with characters of every length and broken ones around the cuts.
        const QList<QByteArray> pieces{"a", "<", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\x80", "\xC3",
                                       "\xE2\x82", "\xF0\x9F", "\xFF", "\xED\xA0\x80", "\xEF\xBF\xBF", "\xC0\xAF"};
        QRandomGenerator random(11);
        for (int round = 0; round < 6; ++round) {
            QByteArray body;
            // The first five pieces are well formed and depend on their place in the list: rounds
            // 0 to 2 draw from all pieces, rounds 3 to 5 from those five alone.
            while (body.size() < (3 << 20))
                body += pieces[random.bounded(round < 3 ? pieces.size() : 5)];
            const QByteArray decoded = epg::decodeGuideBody(body, noGzip);
            QVERIFY(decoded == QString::fromUtf8(body).toUtf8());
            // Equal pointers mean that the result shares the input's buffer. Reading through
            // constData() doesn't detach it.
            if (round >= 3) // well-formed bodies come back as they are, without a copy
                QVERIFY(decoded.constData() == body.constData());
        }
        // Contains no byte that could begin a character, so a search for a good place to cut finds
        // none and must still move forward.
        QByteArray continuationOnly(3 << 20, '\x80');
        QVERIFY(epg::decodeGuideBody(continuationOnly, noGzip) == QString::fromUtf8(continuationOnly).toUtf8());
    }
};

// Runs without a display, on a QCoreApplication. The moc output is included below because the
// Q_OBJECT class is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TestEpgParser)
#include "tst_epg_parser.moc"
