// The rules behind the home and settings screens' texts, the PIN checks, the support links and
// the legal documents.

#include "shell/account_text.h"
#include "l10n/l10n.h"
#include "shell/legal_document.h"
#include "shell/parental_pin.h"
#include "shell/website.h"

#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

namespace {
AccountInfo account(OptString status, std::optional<QDateTime> expiresAt = std::nullopt)
{
    AccountInfo info;
    info.status = std::move(status);
    info.expiresAt = std::move(expiresAt);
    return info;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}
} // namespace

class TestShellText : public QObject {
    Q_OBJECT
private slots:
    void maskedUsername_data()
    {
        QTest::addColumn<OptString>("username");
        QTest::addColumn<QString>("shown");
        QTest::newRow("absent") << OptString() << u"-"_s;
        QTest::newRow("empty") << OptString(u""_s) << u"-"_s;
        QTest::newRow("one letter") << OptString(u"j"_s) << u"•••"_s;
        QTest::newRow("two letters") << OptString(u"jo"_s) << u"•••"_s;
        QTest::newRow("three letters") << OptString(u"joe"_s) << u"jo•••••"_s;
        QTest::newRow("john") << OptString(u"john"_s) << u"jo•••••"_s;
        // Counted in characters: an emoji is one, and is never cut in half.
        QTest::newRow("surrogate pairs") << OptString(u"😀😀x"_s) << u"😀😀•••••"_s;
        QTest::newRow("two emoji") << OptString(u"😀😀"_s) << u"•••"_s;
    }
    void maskedUsername()
    {
        QFETCH(OptString, username);
        QFETCH(QString, shown);
        QCOMPARE(account_text::maskUsername(username), shown);
    }

    void playlistKind()
    {
        PlaylistConfig xtream{u"A"_s, u"http://s"_s, u"u"_s, u"p"_s, {}, {}, {}};
        PlaylistConfig link{u"B"_s, {}, {}, {}, u"http://x/get.php"_s, {}, {}};
        PlaylistConfig file{u"C"_s, {}, {}, {}, {}, u"/docs/c.m3u"_s, {}};
        QCOMPARE(account_text::playlistKind(xtream), account_text::PlaylistKind::xtream);
        QCOMPARE(account_text::playlistKind(link), account_text::PlaylistKind::m3uLink);
        QCOMPARE(account_text::playlistKind(file), account_text::PlaylistKind::m3uFile);
        QCOMPARE(account_text::kindName(account_text::PlaylistKind::m3uFile), u"m3uFile"_s);
    }

    void statusDot_data()
    {
        QTest::addColumn<std::optional<AccountInfo>>("info");
        QTest::addColumn<bool>("good");
        QTest::newRow("no account (M3U)") << std::optional<AccountInfo>() << true;
        QTest::newRow("no status") << std::optional(account(std::nullopt)) << true;
        QTest::newRow("Active") << std::optional(account(u"Active"_s)) << true;
        QTest::newRow("ACTIVE") << std::optional(account(u"ACTIVE"_s)) << true;
        QTest::newRow("Expired") << std::optional(account(u"Expired"_s)) << false;
        QTest::newRow("Banned") << std::optional(account(u"Banned"_s)) << false;
        QTest::newRow("active with blank") << std::optional(account(u"active "_s)) << false;
    }
    void statusDot()
    {
        QFETCH(std::optional<AccountInfo>, info);
        QFETCH(bool, good);
        QCOMPARE(account_text::statusOk(info), good);
    }

    void expiryDates()
    {
        // Late in the day in UTC+10: the local date is the next day, and both forms show it.
        const QDateTime instant(QDate(2026, 3, 8), QTime(22, 30), Qt::UTC);
        qputenv("TZ", "Australia/Sydney");
        tzset();
        const auto info = std::optional(account(u"Active"_s, instant));
        QCOMPARE(account_text::expiryIsoDate(info), u"2026-03-09"_s);
        QCOMPARE(account_text::expiryDayMonthYear(info), u"09/03/2026"_s);
        qunsetenv("TZ");
        tzset();

        QCOMPARE(account_text::expiryIsoDate(account(u"Active"_s)), QString());
        QCOMPARE(account_text::expiryDayMonthYear(std::nullopt), QString());
    }

    void connectionsAndStatus()
    {
        AccountInfo info;
        QCOMPARE(account_text::connections(info), u"0 / -"_s);
        QCOMPARE(account_text::status(info), u"-"_s);
        info.activeConnections = 2;
        QCOMPARE(account_text::connections(info), u"2 / -"_s);
        info.activeConnections = 1;
        info.maxConnections = 3;
        info.status = u"Active"_s;
        QCOMPARE(account_text::connections(info), u"1 / 3"_s);
        QCOMPARE(account_text::status(info), u"Active"_s);
    }

    void newPin_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<OptString>("accepted");
        QTest::newRow("three digits") << u"123"_s << OptString();
        QTest::newRow("four digits") << u"1234"_s << OptString(u"1234"_s);
        QTest::newRow("blanks around") << u" 1234 "_s << OptString(u"1234"_s);
        QTest::newRow("six digits") << u"012345"_s << OptString(u"012345"_s);
        QTest::newRow("seven digits") << u"1234567"_s << OptString();
        QTest::newRow("letter") << u"12a4"_s << OptString();
        QTest::newRow("inner blank") << u"12 34"_s << OptString();
        QTest::newRow("Arabic-Indic digits") << u"١٢٣٤"_s << OptString();
        QTest::newRow("trailing line feed") << u"1234\n"_s << OptString(u"1234"_s);
        QTest::newRow("empty") << QString() << OptString();
    }
    void newPin()
    {
        QFETCH(QString, typed);
        QFETCH(OptString, accepted);
        QCOMPARE(parental_pin::acceptableNewPin(typed), accepted);
    }

    void pinIsComparedAsText_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<OptString>("stored");
        QTest::addColumn<bool>("matches");
        QTest::newRow("same") << u"0123"_s << OptString(u"0123"_s) << true;
        QTest::newRow("leading zero dropped") << u"123"_s << OptString(u"0123"_s) << false;
        QTest::newRow("leading zero added") << u"0123"_s << OptString(u"123"_s) << false;
        QTest::newRow("not trimmed") << u" 0123"_s << OptString(u"0123"_s) << false;
        QTest::newRow("nothing stored") << u""_s << OptString() << false;
        QTest::newRow("empty typed") << u""_s << OptString(u"1234"_s) << false;
    }
    void pinIsComparedAsText()
    {
        QFETCH(QString, typed);
        QFETCH(OptString, stored);
        QFETCH(bool, matches);
        QCOMPARE(parental_pin::matches(typed, stored), matches);
    }

    // Four wrong PINs cost nothing; the fifth makes the next try wait 30 s, each further one twice
    // as long; while a wait runs even the right PIN is refused; the right PIN starts over.
    void wrongPinsMakeTriesWait()
    {
        using namespace std::chrono_literals;
        parental_pin::Throttle throttle;
        const OptString stored(u"1234"_s);
        auto now = parental_pin::Throttle::Clock::now();
        for (int i = 0; i < 4; ++i) {
            QVERIFY(!throttle.check(u"0000"_s, stored, now));
            QCOMPARE(throttle.secondsLeft(now), 0);
        }
        QVERIFY(!throttle.check(u"0000"_s, stored, now));
        QCOMPARE(throttle.secondsLeft(now), 30);
        QCOMPARE(throttle.secondsLeft(now + 29500ms), 1);
        QVERIFY(!throttle.check(u"1234"_s, stored, now + 29s)); // still waiting
        now += 30s;
        QCOMPARE(throttle.secondsLeft(now), 0);
        QVERIFY(!throttle.check(u"0000"_s, stored, now));
        QCOMPARE(throttle.secondsLeft(now), 60);
        now += 60s;
        QVERIFY(throttle.check(u"1234"_s, stored, now));
        for (int i = 0; i < 4; ++i)
            QVERIFY(!throttle.check(u"0000"_s, stored, now));
        QCOMPARE(throttle.secondsLeft(now), 0);

        for (int i = 0; i < 20; ++i) { // the wait grows to an hour and stops there
            now += 2h;
            throttle.check(u"0000"_s, stored, now);
        }
        QCOMPARE(throttle.secondsLeft(now), 3600);
    }

    void supportPhone_data()
    {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<bool>("valid");
        QTest::newRow("8 digits") << u"12345678"_s << true;
        QTest::newRow("15 digits") << u"123456789012345"_s << true;
        QTest::newRow("7 digits") << u"1234567"_s << false;
        QTest::newRow("16 digits") << u"1234567890123456"_s << false;
        QTest::newRow("plus sign") << u"+10000000000"_s << false;
        QTest::newRow("blank inside") << u"1000 000 0000"_s << false;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("Arabic-Indic digits") << u"١٢٣٤٥٦٧٨٩"_s << false;
    }
    void supportPhone()
    {
        QFETCH(QString, phone);
        QFETCH(bool, valid);
        QCOMPARE(links::isSupportPhone(phone), valid);
    }

    void whatsAppLink()
    {
        const QUrl plain = links::whatsAppLink(u"wa.me"_s, u"4912345678"_s, std::nullopt);
        QCOMPARE(plain.scheme(), u"https"_s);
        QCOMPARE(plain.host(), u"wa.me"_s);
        QCOMPARE(plain.path(), u"/4912345678"_s);
        QCOMPARE(QUrlQuery(plain).queryItemValue(u"text"_s, QUrl::FullyDecoded), u"Hello, I need help with KAVRIN 4K."_s);

        const QUrl withId = links::whatsAppLink(u"wa.me"_s, u"4912345678"_s, u"AB:CD:EF:01:23:45"_s);
        QCOMPARE(QUrlQuery(withId).queryItemValue(u"text"_s, QUrl::FullyDecoded),
                 u"Hello, I need help with KAVRIN 4K.\nMy Device ID: AB:CD:EF:01:23:45"_s);
        // The line break and the blanks travel encoded, so the link stays one line.
        const QString encoded = withId.toString(QUrl::FullyEncoded);
        QVERIFY(encoded.contains(u"%0A"_s));
        QVERIFY(!encoded.contains(u' '));
    }

    void websiteHost()
    {
        QCOMPARE(links::hostAndPort(u"https://kavrin4k.app"_s), u"kavrin4k.app"_s);
        // The port stays: without it the address leads nowhere.
        QCOMPARE(links::hostAndPort(u"https://www.example.com:8443/help?x=1"_s), u"www.example.com:8443"_s);
        QCOMPARE(links::hostAndPort(u"http://me:secret@127.0.0.1:8787/upload"_s), u"127.0.0.1:8787"_s);
    }

    void legalLines_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        using K = legal::LineKind;
        QTest::newRow("title") << u"# Privacy policy"_s << int(K::gap) << QString();
        QTest::newRow("blank") << u"   "_s << int(K::gap) << QString();
        QTest::newRow("empty") << QString() << int(K::gap) << QString();
        QTest::newRow("heading") << u"## What we keep"_s << int(K::heading) << u"What we keep"_s;
        QTest::newRow("bullet") << u"- Your playlists"_s << int(K::bullet) << u"Your playlists"_s;
        QTest::newRow("hash without blank") << u"#Not a title"_s << int(K::paragraph) << u"#Not a title"_s;
        QTest::newRow("third level") << u"### Small"_s << int(K::paragraph) << u"### Small"_s;
        QTest::newRow("dash without blank") << u"-5 degrees"_s << int(K::paragraph) << u"-5 degrees"_s;
        QTest::newRow("inline marks kept") << u"Read **this** [link](x)"_s << int(K::paragraph)
                                           << u"Read **this** [link](x)"_s;
        QTest::newRow("indented heading") << u" ## Not a heading"_s << int(K::paragraph) << u" ## Not a heading"_s;
        QTest::newRow("carriage return") << u"## Title\r"_s << int(K::heading) << u"Title"_s;
    }
    void legalLines()
    {
        QFETCH(QString, line);
        QFETCH(int, kind);
        QFETCH(QString, text);
        QCOMPARE(legal::classify(line), (legal::Line{legal::LineKind(kind), text}));
    }

    void headingInsideBulletList()
    {
        const auto lines = legal::render(u"- one\n## Between\n- two"_s);
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines[1], (legal::Line{legal::LineKind::heading, u"Between"_s}));
        QCOMPARE(lines[2].kind, legal::LineKind::bullet);
    }

    void legalDocumentsShipInEveryLanguage()
    {
        for (size_t d = 0; d < enumCount<LegalDoc>(); ++d) {
            for (size_t l = 0; l < enumCount<AppLanguage>(); ++l) {
                const auto doc = LegalDoc(d);
                const auto language = AppLanguage(l);
                QVERIFY2(QFile::exists(legal::assetPath(doc, language)),
                         qPrintable(legal::assetPath(doc, language)));
            }
        }
        QCOMPARE(legal::assetPath(LegalDoc::terms, AppLanguage::ar), u":/assets/legal/terms_ar.md"_s);
        const OptString arabic = legal::load(LegalDoc::terms, AppLanguage::ar);
        QVERIFY(arabic && arabic->contains(QChar(0x0627))); // Arabic letters
    }

    void legalFallsBackToEnglish()
    {
        QTemporaryDir dir;
        writeFile(dir.filePath(u"privacy_en.md"_s), "# Privacy\n## English\n");
        writeFile(dir.filePath(u"privacy_fr.md"_s), "# Confidentialité\n");
        QCOMPARE(legal::load(LegalDoc::privacy, AppLanguage::fr, dir.path()), u"# Confidentialité\n"_s);
        QCOMPARE(legal::load(LegalDoc::privacy, AppLanguage::es, dir.path()), u"# Privacy\n## English\n"_s);
        QCOMPARE(legal::load(LegalDoc::terms, AppLanguage::es, dir.path()), OptString());
        // A device in German following the phone runs in English and reads the English terms.
        const AppLanguage german = l10n::resolveLanguage(std::nullopt, QLocale(u"de_DE"_s));
        QCOMPARE(legal::assetPath(LegalDoc::terms, german), u":/assets/legal/terms_en.md"_s);
    }
};

QTEST_GUILESS_MAIN(TestShellText)
#include "tst_shell_text.moc"
