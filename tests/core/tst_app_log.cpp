// The log file a user sends to support: warnings and errors only, rotated, and never a
// password, an account link or a PIN, also after a real connect against the fake provider.

#include "app_log.h"
#include "app_state.h"
#include "fake_provider.h"
#include "storage_support.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
QString readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}
} // namespace

class TestAppLog : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

    QString logFolder() const { return dir.filePath(u"logs"_s); }

private slots:
    void cleanup()
    {
        AppLog::uninstall();
        QDir(logFolder()).removeRecursively();
    }

    void scrubsSecrets_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("expected");
        QTest::newRow("user and password in the link")
            << u"GET http://joe:Pa55w0rd@tv.example.com:8080/list.m3u failed"_s
            << u"GET http://•••@tv.example.com:8080/list.m3u failed"_s;
        QTest::newRow("get.php link")
            << u"http://tv.example.com/get.php?username=joe&password=Pa55w0rd&type=m3u_plus"_s
            << u"http://tv.example.com/get.php?username=•••&password=•••&type=m3u_plus"_s;
        QTest::newRow("player API, any case")
            << u"http://h/player_api.php?USERNAME=joe&Password=a%2Bb%23c&action=get_live_streams"_s
            << u"http://h/player_api.php?USERNAME=•••&Password=•••&action=get_live_streams"_s;
        QTest::newRow("live stream path") << u"mpv: Failed to open http://h:80/live/joe/Pa55w0rd/101.ts."_s
                                          << u"mpv: Failed to open http://h:80/live/•••/•••/101.ts."_s;
        QTest::newRow("catch-up path") << u"http://h/timeshift/joe/Pa55w0rd/60/2026-01-01:10-00/7.ts"_s
                                       << u"http://h/timeshift/•••/•••/60/2026-01-01:10-00/7.ts"_s;
        QTest::newRow("PIN parameter") << u"unlock?pin=1234 refused"_s << u"unlock?pin=••• refused"_s;
        QTest::newRow("JSON values") << uR"({"username":"joe","password":"Pa55w0rd","pin": "1234"})"_s
                                     << uR"({"username":"joe","password":"•••","pin": "•••"})"_s;
        QTest::newRow("nothing secret") << u"QML Image: Cannot open: http://h/images/logo/7.png"_s
                                        << u"QML Image: Cannot open: http://h/images/logo/7.png"_s;
    }
    void scrubsSecrets()
    {
        QFETCH(QString, line);
        QFETCH(QString, expected);
        QCOMPARE(applog::scrubbed(line), expected);
    }

    void keepsWarningsAndErrorsOnly()
    {
        AppLog::install(logFolder());
        QCOMPARE(AppLog::filePath(), logFolder() + u"/kavrin4k.log"_s);
        qDebug("debug line");
        qInfo("info line");
        qWarning("warning line");
        qCritical("error line");
        const QString log = readAll(AppLog::filePath());
        QVERIFY(!log.contains(u"debug line"_s));
        QVERIFY(!log.contains(u"info line"_s));
        QVERIFY(log.contains(u" warning [default] warning line\n"_s));
        QVERIFY(log.contains(u" error [default] error line\n"_s));
    }

    void rotatesAndKeepsThreeOldFiles()
    {
        constexpr qint64 limit = 4096;
        AppLog::install(logFolder(), limit);
        const QString line = u"a warning line that fills the log: "_s + QString(60, u'x');
        for (int i = 0; i < 400; ++i) // about ten files' worth
            qWarning("%d %s", i, qPrintable(line));
        QStringList files = QDir(logFolder()).entryList(QDir::Files, QDir::Name);
        QCOMPARE(files, (QStringList{u"kavrin4k.1.log"_s, u"kavrin4k.2.log"_s, u"kavrin4k.3.log"_s, u"kavrin4k.log"_s}));
        for (const QString &file : files)
            QVERIFY2(QFileInfo(QDir(logFolder()).filePath(file)).size() <= limit, qPrintable(file));
        // The newest line is in the current file; the oldest ones are gone.
        QVERIFY(readAll(AppLog::filePath()).contains(u" 399 a warning"_s));
        QVERIFY(!readAll(QDir(logFolder()).filePath(u"kavrin4k.3.log"_s)).contains(u"] 0 a warning"_s));
    }

    void noAccountAfterAConnect()
    {
        const QString problem = secretServiceProblem();
        if (!problem.isEmpty())
            QFAIL(qPrintable(problem));
        const QString user = u"zq7viewer"_s;
        const QString password = u"Pa55+w#rd"_s;
        FakeProvider provider;
        QVERIFY(provider.listen());
        provider.loadDemoCatalog();
        provider.xtream.accounts.insert(user, password);
        clearTestStorage(dir);
        AppLog::install(logFolder());
        {
            AppState state(openTestStorage(dir), &PlaylistSource::from);
            const PlaylistConfig account{.name = u"Mine"_s, .server = provider.baseUrl(), .username = user, .password = password};
            QCOMPARE(await(state.connect(account)), ConnectResult::connected);
            // What the player and the image loader write when a stream or a logo fails: the links
            // the source made, which carry the account.
            const QList<MediaItem> channels = await(state.source()->items(ContentType::live));
            QVERIFY(!channels.isEmpty());
            for (const MediaItem &channel : channels) {
                const QString url = channel.url.value_or(QString());
                QVERIFY(url.contains(provider.baseUrl()));
                qWarning().noquote() << "mpv: Failed to open" << url << "(" << QUrl(url).toString(QUrl::FullyEncoded) << ")";
            }
            const QUrl link = provider.url(u"/get.php"_s);
            qCritical().noquote() << "refused:" << link.toString() + u"?username="_s + user + u"&password="_s
                                                         + QString::fromLatin1(QUrl::toPercentEncoding(password));
            await(state.logout());
        }
        clearTestStorage(dir);

        const QString log = readAll(AppLog::filePath());
        QVERIFY(log.contains(u"mpv: Failed to open"_s));
        QVERIFY(log.contains(provider.baseUrl()));
        for (const QString &secret : {user, password, QString::fromLatin1(QUrl::toPercentEncoding(password)), u"Pa55"_s})
            QVERIFY2(!log.contains(secret), qPrintable(secret + u" in:\n"_s + log));
    }
};

QTEST_GUILESS_MAIN(TestAppLog)
#include "tst_app_log.moc"
