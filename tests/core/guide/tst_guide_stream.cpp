// The gzip guide read as it unpacks against the whole-text reading it replaces: the same
// channel names, programmes and matching, the same repair of broken UTF-8, the same failures,
// whatever the slices the stream is cut into.

#include "bench/generators.h"
#include "guide/epg_loader.h"
#include "guide/epg_parser.h"
#include "guide/xmltv_stream.h"
#include "net/gzip.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTest>

using namespace epg;

namespace {

QDateTime utc(int year, int month, int day, int hour)
{
    return QDateTime(QDate(year, month, day), QTime(hour, 0), Qt::UTC);
}

// A window of a hundred years, so programmes dated 2024 are not dropped for their time and a
// difference must come from the reading itself.
const QDateTime wideFrom = utc(2000, 1, 1, 0);
const QDateTime wideTo = utc(2100, 1, 1, 0);

// The channels a playlist would want: every channel named in the guide, and one the guide
// may not name. Depends on the names, so a channel listed late can change it.
QSet<QString> everyNamedChannel(const ChannelNameIndex &names)
{
    QSet<QString> wanted(names.cbegin(), names.cend());
    wanted.insert(QStringLiteral("a"));
    return wanted;
}

// The result of one reading. A failure leaves names and guide empty, so two failed readings
// compare equal whatever caused them, and a failed one never equals a successful one.
struct Outcome {
    bool failed = false;
    ChannelNameIndex names;
    GuideMap guide;
    bool operator==(const Outcome &) const = default;
};

// What the program did before the stream: the body unpacked and repaired whole, then read twice.
Outcome wholeText(const QByteArray &gzip, const ChooseChannels &choose, const QDateTime &from, const QDateTime &to,
                  qsizetype maxBytes = kMaxGunzipBytes)
{
    try {
        // The unpacker reports both damaged data and a body over maxBytes as an empty optional,
        // which decodeGuideBody turns into the failure caught below.
        const QByteArray text = decodeGuideBody(gzip, [maxBytes](const QByteArray &body) -> std::optional<QByteArray> {
            GunzipResult unpacked = gunzip(body, maxBytes);
            return unpacked.ok() ? std::optional(unpacked.data) : std::nullopt;
        });
        // The names are read from the whole text before the choice of channels is made. The stream
        // has to reach the same choice although it meets programmes before it has seen later
        // channels.
        Outcome outcome{false, parseXmltvChannelNames(text), {}};
        outcome.guide = parseXmltv(text, choose(outcome.names), from, to);
        return outcome;
    } catch (const std::runtime_error &) {
        return {true, {}, {}};
    }
}

// Takes the arguments of wholeText plus the slice size, so a test can hand both the same input.
// Only runtime errors count as a failed reading; another exception would fail the test.
Outcome streamed(const QByteArray &gzip, const ChooseChannels &choose, const QDateTime &from, const QDateTime &to,
                 qsizetype sliceBytes, qsizetype maxBytes = kMaxGunzipBytes)
{
    try {
        XmltvRead read = readGzipXmltv(gzip, choose, from, to, sliceBytes, maxBytes);
        return {false, std::move(read.names), std::move(read.guide)};
    } catch (const std::runtime_error &) {
        return {true, {}, {}};
    }
}

QString describe(const QByteArray &xml, qsizetype sliceBytes)
{
    // The bytes may not be valid UTF-8, so they are percent-encoded, apart from the characters
    // that keep the markup readable. Only the first 2000 bytes are shown.
    return QStringLiteral("slices of %1 bytes, document: %2").arg(sliceBytes).arg(QString::fromUtf8(xml.left(2000).toPercentEncoding(" <>/=\"")));
}

// Small documents of XMLTV pieces, broken ones among them: tags cut short, elements inside
// each other, characters of every length, malformed sequences and byte order marks.
QByteArray randomDocument(QRandomGenerator &random)
{
    // Some literals are split in two, as before c", because a hex escape takes in every hex digit
    // that follows it and would swallow the letter.
    static const QList<QByteArray> pieces{
        "<channel id=\"a\">", "<channel id=\"b\">", "<channel id=\"\xEF\xBB\xBF" "c\">", "<channel id=\"\xC3\xA9\">",
        "<channels>", "<channel-x id=\"a\">", "</channel>", "<display-name>", "</display-name>", "Alpha", "Beta One HD",
        "UK: Gamma", "\xC3\xA9t\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\xD8\xA3\xD8\xAE\xD8\xA8\xD8\xA7\xD8\xB1",
        "<programme channel=\"a\" start=\"20240105200000\" stop=\"20240105210000 +0100\">",
        "<programme channel=\"b\" start=\"20240105210000\" stop=\"20240105220000\">",
        "<programme channel=\"\xEF\xBB\xBF" "c\" start=\"20240105200000\" stop=\"20240105203000\">",
        "<programme channel=\"\xC3\xA9\" start=\"2024010520\xC3\xA9\" stop=\"20240105210000\">", "<programmer>",
        "</programme>", "<title>", "</title>", "<desc>", "</desc>", "<![CDATA[x<y]]>", "&amp;", "&#x41;", ">", "<", "\"",
        "\x80", "\xC3", "\xE2\x82", "\xF0\x9F\x98", "\xFF", "\xED\xA0\x80", "\xC0\xAF", "\xEF\xBB\xBF", " ", "\n"};
    QByteArray xml;
    // From 1 to 79 pieces, as the upper bound is left out. They are joined without regard to
    // nesting, so most tags have no partner.
    const int count = random.bounded(1, 80);
    for (int i = 0; i < count; ++i)
        xml += pieces[random.bounded(pieces.size())];
    return xml;
}

QByteArray fixture(const QString &relative)
{
    // The path is built from an environment variable, which must be set to the test data
    // directory. A fixture that cannot be opened stops the program, as an empty body would make
    // the comparisons meaningless.
    QFile file(qEnvironmentVariable("KAVRIN_TEST_DATA") + QStringLiteral("/../fuzz/corpus/") + relative);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(relative));
    return file.readAll();
}

// A generated provider guide with broken and multi-byte bytes strewn through it, ids and
// names included.
QByteArray damagedGuide(const QDateTime &now, quint32 seed)
{
    int channels = 12;
    QByteArray xml = generateGuide(200'000, now, channels, seed);
    static const QList<QByteArray> strewn{"\xFF", "\xC3", "\xE2\x82", "\xF0\x9F\x98", "\xEF\xBB\xBF", "\xC3\xA9", "\x80\x80"};
    // The same seed drives the generator and the damage, so a given seed and time give the same
    // positions on each run.
    QRandomGenerator random(seed);
    for (int i = 0; i < 300; ++i)
        xml.insert(random.bounded(xml.size()), strewn[random.bounded(strewn.size())]);
    return xml;
}

} // namespace

// The whole-text reading serves as the reference throughout: most tests compute it first and then
// ask the stream for an equal result at several slice sizes. A few fixed expectations guard
// against both being wrong in the same way.
class TestGuideStream : public QObject {
    Q_OBJECT

private slots:
    void slicesAreTheWholeBody_data()
    {
        QTest::addColumn<QByteArray>("gzip");
        QTest::newRow("hello") << fixture("gzip/hello.gz");
        QTest::newRow("two members") << fixture("gzip/two_members.gz");
        QTest::newRow("truncated") << fixture("gzip/truncated.gz");
        QTest::newRow("not gzip") << fixture("gzip/plain.xml");
        // 11 bytes repeated 5000 times make 55,000, so slices of 4096 bytes need at least 14 calls
        // while a slice of 1 MiB could take it all at once.
        const QByteArray text = QByteArray("<tv>\xC3\xA9</tv>").repeated(5000);
        QTest::newRow("trailing bytes") << gzipCompress(text) + "not another member";
        // A gzip member ends with a checksum and a length of four bytes each; this removes the
        // length and leaves the compressed data complete.
        QTest::newRow("cut before its trailer") << gzipCompress(text).chopped(4);
        QByteArray damaged = gzipCompress(text);
        damaged[damaged.size() / 2] = char(damaged[damaged.size() / 2] ^ 0x55);
        QTest::newRow("damaged") << damaged;
        QTest::newRow("empty member") << gzipCompress(QByteArray());
    }
    void slicesAreTheWholeBody()
    {
        QFETCH(QByteArray, gzip);
        // The rows carry no expected error. Whatever gunzip says about the whole body is what the
        // slices must report.
        const GunzipResult whole = gunzip(gzip);
        for (const qsizetype slice : {1, 7, 4096, 1 << 20}) {
            QByteArray joined;
            qsizetype largest = 0;
            const GunzipResult::Error error = gunzipSlices(gzip, slice, [&](QByteArrayView piece) {
                joined += piece;
                largest = std::max(largest, piece.size());
            });
            QCOMPARE(error, whole.error);
            // Compared only on success: slices are handed out before a later error is found, so a
            // failed run may already have delivered some text.
            if (whole.ok())
                QCOMPARE(joined, whole.data);
            // The slice size is an upper bound for each piece; pieces may be shorter.
            QVERIFY(largest <= slice);
        }
    }

    void ceilingHoldsForSlices()
    {
        const QByteArray exact = gzipCompress(QByteArray(4096, 'a'));
        // 7 does not divide 4096: 585 slices give 4095 bytes and one byte is left. That puts the
        // lower ceiling exactly at the end of a slice. The other sizes match the body and exceed
        // it.
        for (const qsizetype slice : {7, 4096, 5000}) {
            qsizetype taken = 0;
            const auto count = [&](QByteArrayView piece) { taken += piece.size(); };
            // The ceiling itself is allowed: 4096 bytes pass at 4096 and fail at 4095.
            QCOMPARE(gunzipSlices(exact, slice, count, 4096), GunzipResult::Error::none);
            QCOMPARE(taken, 4096);
            // The counting lambda adds to this variable by reference, so it must be cleared
            // between the two runs.
            taken = 0;
            QCOMPARE(gunzipSlices(exact, slice, count, 4095), GunzipResult::Error::tooLarge);
            QVERIFY(taken <= 4095);
        }
        // A bomb stops at the ceiling, with no more than that handed out.
        const QByteArray bomb = gzipCompress(QByteArray(64 << 20, '\0'), 9);
        qsizetype taken = 0;
        // 64 MiB of zeros against a ceiling of 1 MiB, in slices of 64 KiB: no more than 16 full
        // slices may be handed out before the error.
        QCOMPARE(gunzipSlices(bomb, 1 << 16, [&](QByteArrayView piece) { taken += piece.size(); }, 1 << 20),
                 GunzipResult::Error::tooLarge);
        QVERIFY(taken <= (1 << 20));
    }

    void randomDocumentsReadAlike()
    {
        // A fixed seed makes the documents and slice sizes the same on each run, so a failing
        // round can be repeated.
        QRandomGenerator random(20261218);
        for (int round = 0; round < 2500; ++round) {
            const QByteArray xml = randomDocument(random);
            const QByteArray gzip = gzipCompress(xml);
            const Outcome expected = wholeText(gzip, everyNamedChannel, wideFrom, wideTo);
            // Every fifth round uses 1024 bytes; the others use 1 to 13, small enough to cut
            // through tags, entities and characters of several bytes.
            const qsizetype slice = round % 5 == 0 ? 1024 : random.bounded(1, 14);
            if (!(streamed(gzip, everyNamedChannel, wideFrom, wideTo, slice) == expected))
                QFAIL(qPrintable(describe(xml, slice)));
        }
    }

    void guidesReadAlike_data()
    {
        // A fixed time, so the generated guides and the windows around them do not change from day
        // to day.
        const QDateTime now = utc(2026, 1, 15, 12);
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QDateTime>("from");
        QTest::addColumn<QDateTime>("to");
        QTest::newRow("fixture") << fixture("xmltv/guide.xml") << wideFrom << wideTo;
        QTest::newRow("odd fixture") << fixture("xmltv/odd.xml") << wideFrom << wideTo;
        int channels = 20;
        // These windows reach only a few days around now, unlike the wide one, so the time limits
        // are part of what is compared.
        QTest::newRow("generated") << generateGuide(300'000, now, channels, 3) << now.addDays(-1) << now.addDays(2);
        QTest::newRow("damaged") << damagedGuide(now, 5) << now.addDays(-7) << now.addDays(2);
        QTest::newRow("byte order marks") << QByteArray("\xEF\xBB\xBF") + QByteArray("\xEF\xBB\xBF<channel id=\"\xEF\xBB\xBF" "a\">"
                                                "<display-name>\xEF\xBB\xBF" "A</display-name></channel>\xEF\xBB\xBF")
                                                   .repeated(300)
                                         << wideFrom << wideTo;
        // Channels after the programmes: a name that only a late channel gives, and a name that
        // a late channel makes ambiguous.
        const QByteArray programmes = "<programme channel=\"one\" start=\"20240105200000\" stop=\"20240105210000\">"
                                      "<title>First</title></programme>"
                                      "<programme channel=\"two\" start=\"20240105210000\" stop=\"20240105220000\">"
                                      "<title>Second</title></programme>";
        // When the programmes of "two" go by, no channel has named it yet. A reader that dropped
        // them there would lose "Second".
        QTest::newRow("channel after programmes")
            << "<tv><channel id=\"one\"><display-name>One</display-name></channel>" + programmes
                   + "<channel id=\"two\"><display-name>Two</display-name></channel></tv>"
            << wideFrom << wideTo;
        // Here the choice made from the first two channels no longer holds once the third claims
        // the name "Two" as well, after the programmes have been read.
        QTest::newRow("late channel makes a name ambiguous")
            << "<tv><channel id=\"one\"><display-name>One</display-name></channel>"
               "<channel id=\"two\"><display-name>Two</display-name></channel>"
                   + programmes + "<channel id=\"three\"><display-name>Two</display-name></channel></tv>"
            << wideFrom << wideTo;
        // The programmes stand between the opening and closing tags of channel "one", so the
        // reader cannot assume that one kind of element ends before the other begins.
        QTest::newRow("programme inside a channel")
            << "<tv><channel id=\"one\"><display-name>One</display-name>" + programmes
                   + "</channel><channel id=\"two\"><display-name>Two</display-name></channel></tv>"
            << wideFrom << wideTo;
    }
    void guidesReadAlike()
    {
        QFETCH(QByteArray, xml);
        QFETCH(QDateTime, from);
        QFETCH(QDateTime, to);
        const QByteArray gzip = gzipCompress(xml);
        const Outcome expected = wholeText(gzip, everyNamedChannel, from, to);
        // Without this check, two failed readings would compare equal and the row would prove
        // nothing.
        QVERIFY(!expected.failed);
        for (const qsizetype slice : {1, 7, 1024, 1 << 20}) {
            const Outcome read = streamed(gzip, everyNamedChannel, from, to, slice);
            // Names and guide are checked apart, so the failure tells which of them differs.
            QVERIFY2(read.names == expected.names, qPrintable(describe(xml, slice)));
            QVERIFY2(read.guide == expected.guide, qPrintable(describe(xml, slice)));
            // The second entry point takes a fixed set of ids and no choice. It is asked for "a"
            // with and without a leading byte order mark, so both readings must agree on whether
            // the mark belongs to the id.
            QCOMPARE(readGzipXmltvProgrammes(gzip, {"one", "two", "a", QStringLiteral("\uFEFFa")}, from, to, slice),
                     parseXmltv(decodeGuideBody(xml, {}), {"one", "two", "a", QStringLiteral("\uFEFFa")}, from, to));
        }
    }

    void lateChannelChangesTheChoice()
    {
        // The programmes of "two" are kept only because the late channel names it.
        const QByteArray xml = "<tv><channel id=\"one\"><display-name>One</display-name></channel>"
                               "<programme channel=\"two\" start=\"20240105210000\" stop=\"20240105220000\">"
                               "<title>Second</title></programme>"
                               "<channel id=\"two\"><display-name>Two</display-name></channel></tv>";
        const XmltvRead read = readGzipXmltv(gzipCompress(xml), everyNamedChannel, wideFrom, wideTo, 7);
        // Channel "one" is named but has no programmes, so only "two" appears in the guide.
        QCOMPARE(read.guide.channelIds(), QStringList{"two"});
    }

    void playlistMatchingAlike()
    {
        // One value of now is used for generating and for both matchings, so they share the same
        // time window although the clock goes on.
        const QDateTime now = QDateTime::currentDateTime();
        int channels = 30;
        QByteArray xml = generateGuide(400'000, now, channels, 9);
        // A late channel whose name a playlist entry uses.
        xml.replace("</tv>", "<channel id=\"late.example\"><display-name>Late Show</display-name></channel></tv>");
        QList<M3uEntry> live;
        // Takes every third of the 30 generated channels, numbers 0 to 27, which gives ten entries
        // matched by name.
        for (int c = 0; c < channels; c += 3)
            live.append({.name = QStringLiteral("Channel %1").arg(c), .url = QStringLiteral("http://x/%1").arg(c)});
        // Matches only if the "DE:" prefix is taken off, and only if the channel at the very end
        // of the guide is seen.
        live.append({.name = QStringLiteral("DE: Late Show"), .url = QStringLiteral("http://x/late")});
        // Its name is in no guide, so the tvg-id is the only way to its channel.
        live.append({.name = QStringLiteral("Unknown"), .url = QStringLiteral("http://x/u"), .tvgId = QStringLiteral("ch4.example")});
        const GuideLinkMatch expected = matchGuideChannels(decodeGuideBody(xml, {}), live, now);
        const GuideLinkMatch read = matchGuideBody(gzipCompress(xml), live, now);
        QVERIFY(!expected.guide.isEmpty());
        QVERIFY(read.guide == expected.guide);
        QCOMPARE(read.nameMatches, expected.nameMatches);
        // The entry after "Late Show" was matched by its id, and such matches are not listed here,
        // so the late channel is the last one.
        QCOMPARE(read.nameMatches.constLast().second, QStringLiteral("late.example"));
    }

    void brokenBodiesFailAlike_data()
    {
        QTest::addColumn<QByteArray>("gzip");
        QTest::addColumn<qsizetype>("maxBytes");
        QTest::addColumn<bool>("fails");
        int channels = 10;
        const QByteArray xml = generateGuide(100'000, utc(2026, 1, 15, 12), channels, 1);
        const QByteArray gzip = gzipCompress(xml);
        // The cuts fall after 10 bytes, the length of the fixed gzip header, a third of the way
        // in, one byte before the 8-byte trailer, and one byte before the end.
        for (const qsizetype cut : {qsizetype(10), gzip.size() / 3, gzip.size() - 9, gzip.size() - 1})
            QTest::addRow("cut at %lld", qlonglong(cut)) << gzip.first(cut) << kMaxGunzipBytes << true;
        QByteArray damaged = gzip;
        damaged[damaged.size() / 2] = char(damaged[damaged.size() / 2] ^ 0x20);
        QTest::newRow("damaged") << damaged << kMaxGunzipBytes << true;
        // The ceiling counts unpacked bytes and is inclusive: the exact size of the text is
        // accepted, one byte less is refused.
        QTest::newRow("at the ceiling") << gzip << xml.size() << false;
        QTest::newRow("over the ceiling") << gzip << xml.size() - 1 << true;
        QTest::newRow("bomb") << gzipCompress(QByteArray(64 << 20, ' '), 9) << qsizetype(1 << 20) << true;
    }
    void brokenBodiesFailAlike()
    {
        QFETCH(QByteArray, gzip);
        QFETCH(qsizetype, maxBytes);
        QFETCH(bool, fails);
        const Outcome expected = wholeText(gzip, everyNamedChannel, wideFrom, wideTo, maxBytes);
        // Holds the reference to a stated result, so the comparison below cannot pass just because
        // both readings are wrong alike.
        QCOMPARE(expected.failed, fails);
        // For failing rows this means that the stream fails as well and returns nothing of what it
        // had read before the error.
        for (const qsizetype slice : {7, 1 << 16})
            QVERIFY(streamed(gzip, everyNamedChannel, wideFrom, wideTo, slice, maxBytes) == expected);
    }

    void elementThatNeverEndsReadsAlike()
    {
        // More unread text than the stream holds: read as a whole, as before.
        const QByteArray valid = "<programme start=\"20240105200000\" stop=\"20240105210000\" channel=\"a\">"
                                 "<title>Valid</title></programme>";
        // The repeated piece is 39 bytes long and is never closed, so about 39 MiB follow the
        // first valid programme before a closing tag comes.
        const QByteArray xml = "<channel id=\"a\"><display-name>A</display-name></channel>" + valid
                               + QByteArray("<programme channel=\"a\"><title>x</title>").repeated(1 << 20) + valid;
        const QByteArray gzip = gzipCompress(xml);
        const Outcome expected = wholeText(gzip, everyNamedChannel, wideFrom, wideTo);
        // One programme is expected although the valid text stands at both ends; the openings in
        // between have no times and add none.
        QCOMPARE(expected.guide.programs("a").size(), 1);
        QVERIFY(streamed(gzip, everyNamedChannel, wideFrom, wideTo, 1 << 20) == expected);
    }
};

QTEST_GUILESS_MAIN(TestGuideStream)
#include "tst_guide_stream.moc"
