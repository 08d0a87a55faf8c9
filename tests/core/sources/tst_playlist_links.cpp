// Pasted playlist links: normalisation, and Xtream Codes accounts read out of get.php links.

#include "sources/playlist_source.h"
#include "sources/playlist_url.h"
#include "sources/xtream_link.h"

#include <QTest>

// Qt Test pairs the slots by name: a slot ending in _data fills a table, and the slot without that
// ending then runs once for every row, fetching its columns with QFETCH.
class TestPlaylistLinks : public QObject {
    Q_OBJECT

private slots:
    void normalize_data();
    void normalize();
    void xtreamLinks_data();
    void xtreamLinks();
    void uriComponents_data();
    void uriComponents();
};

void TestPlaylistLinks::normalize_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected"); // the link, or the failure text

    const QString enter = QStringLiteral("Enter the playlist link.");
    const QString spaces = QStringLiteral("The link contains spaces. Copy it again as a single line.");
    const QString invalid =
        QStringLiteral("This is not a valid playlist link. It should look like http://example.com/playlist.m3u");

    QTest::newRow("trailing line break and spaces") << "  http://h.example/pl.m3u\r\n " << "http://h.example/pl.m3u";
    // Breaks inside the link are dropped, not turned into spaces, so the pieces join into one
    // query. A real space inside the link is refused further down.
    QTest::newRow("wrapped over lines") << "http://h.example/get.php?\r\nusername=u&\npassword=p"
                                        << "http://h.example/get.php?username=u&password=p";
    // A dot is legal in a URL scheme, so a parser may take "h.example" for the scheme and 8080 for
    // the path. The expected result keeps both as host and port.
    QTest::newRow("no scheme") << "h.example:8080/pl.m3u" << "http://h.example:8080/pl.m3u";
    QTest::newRow("scheme in capitals") << "HTTPS://H.Example/pl.m3u" << "https://h.example/pl.m3u";
    QTest::newRow("unescaped characters are tolerated") << "http://h.example/a|b.m3u" << "http://h.example/a%7Cb.m3u";
    QTest::newRow("empty") << "" << enter;
    // Emptiness is judged after trimming. The tab is harmless here at the edge, while a tab
    // between other characters counts as a space.
    QTest::newRow("only line breaks and spaces") << " \r\n\t " << enter;
    QTest::newRow("space inside") << "http://h.example/my list.m3u" << spaces;
    QTest::newRow("tab inside") << "http://h.example/a\tb.m3u" << spaces;
    QTest::newRow("no-break space inside") << QString::fromUtf8("http://h.example/a\u00A0b.m3u") << spaces;
    // ftp and rtmp links are well-formed URLs, so parsing alone does not refuse them; the scheme
    // has to be checked as well.
    QTest::newRow("ftp") << "ftp://h.example/pl.m3u" << invalid;
    QTest::newRow("rtmp") << "rtmp://h.example/live" << invalid;
    QTest::newRow("no host") << "http://" << invalid;
    QTest::newRow("bad port") << "http://h.example:port/pl.m3u" << invalid;
}

void TestPlaylistLinks::normalize()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QString actual;
    // Result and failure text land in the same string, so a row also fails when a link is accepted
    // that should be refused, or the reverse.
    try {
        actual = normalizePlaylistUrl(text).toString();
    } catch (const PlaylistException &error) {
        actual = error.message();
    }
    QCOMPARE(actual, expected);
}

void TestPlaylistLinks::xtreamLinks_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QStringList>("expected"); // server, username, password, risky; empty for none

    const QStringList none;
    // The password ends at "&type=", a known parameter, so the trailing type and output do not
    // become part of it.
    QTest::newRow("plain") << "http://h.example:8080/get.php?username=u&password=p&type=m3u_plus&output=ts"
                           << QStringList{"http://h.example:8080", "u", "p", "safe"};
    QTest::newRow("password before username") << "http://h.example/get.php?password=p&username=u"
                                              << QStringList{"http://h.example", "u", "p", "safe"};
    QTest::newRow("escaped plus") << "http://h.example/get.php?username=u&password=a%2Bb"
                                  << QStringList{"http://h.example", "u", "a+b", "safe"};
    // Form decoding would turn the plus into a space. The value matches the row above, but here
    // the password is flagged because the plus was not escaped.
    QTest::newRow("bare plus stays") << "http://h.example/get.php?username=u&password=a+b"
                                     << QStringList{"http://h.example", "u", "a+b", "risky"};
    // "%of" is no escape, as "o" is not a hex digit. The value is then kept raw instead of the
    // whole link being refused.
    QTest::newRow("stray percent stays as written") << "http://h.example/get.php?username=u&password=50%off"
                                                    << QStringList{"http://h.example", "u", "50%off", "risky"};
    // "&q=" is not a known parameter and stays in the password, while "&type=" ends it: "p&q=1".
    QTest::newRow("ampersand not before a parameter name")
        << "http://h.example/get.php?username=u&password=p&q=1&type=m3u" << QStringList{"http://h.example", "u", "p&q=1", "risky"};
    // A URL parser would cut the link at the hash as a fragment and leave "p".
    QTest::newRow("hash") << "http://h.example/get.php?username=u&password=p#1" << QStringList{"http://h.example", "u", "p#1", "risky"};
    // Names match in any letter case, but the host keeps its capitals, unlike in
    // normalizePlaylistUrl().
    QTest::newRow("capitals, joined lines, no scheme")
        << " H.EXAMPLE/GET.PHP?USERNAME=u&\r\nPASSWORD=p " << QStringList{"http://H.EXAMPLE", "u", "p", "safe"};
    QTest::newRow("utf-8 escapes") << "http://h.example/get.php?username=%D8%B9%D9%84%D9%8A&password=p"
                                   << QStringList{"http://h.example", QString::fromUtf8("علي"), "p", "safe"};
    QTest::newRow("no password") << "http://h.example/get.php?username=u&type=m3u" << none;
    // The value must not run on past the ampersand and yield "&type=m3u" as a password.
    QTest::newRow("empty password") << "http://h.example/get.php?username=u&password=&type=m3u" << none;
    QTest::newRow("no get.php") << "http://h.example/playlist.php?username=u&password=p" << none;
    QTest::newRow("no host") << "/get.php?username=u&password=p" << none;
    // The result is no account at all, not one with the password shortened to "a".
    QTest::newRow("a value cannot cross a line separator")
        << QString::fromUtf8("http://h.example/get.php?username=u&password=a\u2028b") << none;
}

void TestPlaylistLinks::xtreamLinks()
{
    QFETCH(QString, link);
    QFETCH(QStringList, expected);
    const std::optional<XtreamLinkDetails> details = parseXtreamLink(link);
    // Stays empty when no account is found, which is what the rows with none expect.
    QStringList actual;
    if (details)
        actual = {details->server, details->username, details->password, details->riskyPassword ? "risky" : "safe"};
    QCOMPARE(actual, expected);
}

void TestPlaylistLinks::uriComponents_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected"); // "!" when the decoding fails

    QTest::newRow("plus stays") << "a+b" << "a+b";
    QTest::newRow("two-byte character") << "%C3%A9t%C3%A9" << QString::fromUtf8("été");
    // Some UTF-8 decoders swallow a leading byte order mark; here it has to survive as U+FEFF.
    QTest::newRow("escaped byte order mark is kept") << "%EF%BB%BFx" << QString(QChar(0xFEFF)) + QLatin1Char('x');
    // The length is given because a C string would end at the nul, leaving just "a".
    QTest::newRow("nul") << "a%00b" << QString::fromUtf8("a\0b", 3);
    QTest::newRow("lone lead byte") << "%C3" << "!";
    QTest::newRow("lead byte then a literal") << QString::fromUtf8("%C3é") << "!";
    // These bytes would spell U+D800, half of a surrogate pair, which UTF-8 does not allow.
    QTest::newRow("encoded surrogate") << "%ED%A0%80" << "!";
    // C0 AF is a two-byte spelling of "/" (2F). UTF-8 accepts the shortest form alone, so decoding
    // fails.
    QTest::newRow("overlong slash") << "%C0%AF" << "!";
    QTest::newRow("one hex digit") << "%4" << "!";
    QTest::newRow("not hex") << "%G1" << "!";
}

void TestPlaylistLinks::uriComponents()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    // No row decodes to a plain "!", so the mark cannot be mistaken for a result.
    QCOMPARE(decodeUriComponent(text).value_or(QStringLiteral("!")), expected);
}

QTEST_GUILESS_MAIN(TestPlaylistLinks)
#include "tst_playlist_links.moc"
