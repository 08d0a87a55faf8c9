// The secure store layers: pieces for large values over a store with Credential Manager's
// entry limit, the real keyring, and bounded waits when the keyring hangs or is missing.

#include "json_util.h"
#include "models.h"
#include "storage_support.h"
#include "storage/app_storage.h"
#include "storage/chunked_secure_store.h"
#include "storage/keychain_secure_store.h"
#include "test_support.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_LINUX
#include <QDBusConnection>
#include <QDBusVirtualObject>
#endif

using namespace std::chrono_literals;

namespace {
constexpr qsizetype limit = ChunkedSecureStore::credentialManagerLimit;
const QString key = QStringLiteral("playlists");

// A saved-playlists value of about `count` * 300 bytes, in the stored layout.
QString playlistsJson(int count)
{
    QList<OrderedJsonObject> elements;
    for (int i = 0; i < count; ++i) {
        PlaylistConfig config;
        config.name = QStringLiteral("Provider %1 Ø").arg(i);
        config.m3uUrl = QStringLiteral("http://line.example.test:8080/get.php?username=user%1&password=secret%1"
                                       "&type=m3u_plus&output=ts&padding=%2")
                            .arg(i)
                            .arg(QString(120, QLatin1Char('p')));
        config.epgUrl = QStringLiteral("http://line.example.test:8080/xmltv.php?username=user%1").arg(i);
        elements.append(config.toJson());
    }
    return QString::fromUtf8(writeOrderedJsonArray(elements));
}

std::shared_ptr<MemorySecureStore::State> limitedState()
{
    auto state = std::make_shared<MemorySecureStore::State>();
    state->maxEntryBytes = limit;
    return state;
}

// A store that sees the entries for the first time, as after a restart.
std::unique_ptr<ChunkedSecureStore> reopened(const std::shared_ptr<MemorySecureStore::State> &state)
{
    return std::make_unique<ChunkedSecureStore>(std::make_unique<MemorySecureStore>(state));
}

QString reasonName(SecureStoreError::Reason reason)
{
    switch (reason) {
    case SecureStoreError::Reason::failed: return QStringLiteral("failed");
    case SecureStoreError::Reason::timedOut: return QStringLiteral("timedOut");
    case SecureStoreError::Reason::unreadable: return QStringLiteral("unreadable");
    }
    return {};
}

QString readOutcome(const QString &service)
{
    try {
        await(KeychainSecureStore(service, 300ms).read(key));
        return QStringLiteral("answered");
    } catch (const SecureStoreError &error) {
        return reasonName(error.reason());
    }
}

// ---- The child process of the bounded-wait tests: opens the storage over the keyring of the
// session bus it was given and reports what happened as JSON lines on its standard output. Given
// a line on its input, it then waits for the keyring to end the stuck request and reports again.
int runKeyringProbe()
{
    QTemporaryDir dir;
    const QString service = testKeychainService();
    QJsonObject report;
    auto storage = await(AppStorage::open(
        temporarySettings(dir),
        std::make_unique<ChunkedSecureStore>(std::make_unique<KeychainSecureStore>(service, 300ms))));
    report[QStringLiteral("unreadable")] = QJsonArray::fromStringList(storage->unreadableSecrets());
    report[QStringLiteral("playlists")] = int(storage->playlists().size());

    PlaylistConfig config;
    config.name = QStringLiteral("Sport");
    config.m3uUrl = QStringLiteral("http://example.test/list.m3u");
    try {
        await(storage->addPlaylist(config));
        report[QStringLiteral("addPlaylist")] = QStringLiteral("saved");
    } catch (const SecureStoreError &error) {
        report[QStringLiteral("addPlaylist")] = reasonName(error.reason());
        report[QStringLiteral("message")] = QString::fromStdString(error.what());
    }
    report[QStringLiteral("read")] = readOutcome(service);
    QTextStream out(stdout);
    out << QJsonDocument(report).toJson(QJsonDocument::Compact) << Qt::endl;

    QTextStream in(stdin);
    if (in.readLine().isNull())
        return 0;
    // Requests are refused at once while the stuck one runs; once it ends they are tried again.
    QString outcome;
    for (int attempt = 0; attempt < 100 && (outcome.isEmpty() || outcome == QLatin1String("timedOut")); ++attempt) {
        QTest::qWait(100);
        outcome = readOutcome(service);
    }
    out << QJsonDocument(QJsonObject{{QStringLiteral("afterRelease"), outcome}}).toJson(QJsonDocument::Compact) << Qt::endl;
    return 0;
}

#ifdef Q_OS_LINUX
// Owns nothing but swallows every call, like a keyring waiting on a prompt that nobody answers.
class SilentService : public QDBusVirtualObject {
public:
    QString introspect(const QString &) const override { return {}; }
    bool handleMessage(const QDBusMessage &, const QDBusConnection &) override { return true; }
};
#endif
} // namespace

class TestSecureStore : public QObject {
    Q_OBJECT
private slots:
    void chunkedRoundTrip_data();
    void chunkedRoundTrip();
    void replacingLeavesNoStaleEntries();
    void interruptedWriteKeepsPreviousValue_data();
    void interruptedWriteKeepsPreviousValue();
    void damagedValueIsAFailure_data();
    void damagedValueIsAFailure();
    void unreadablePieceIsAFailure();
    void readAllReportsUnreadableKeys();

    void keychainRoundTrip();
    void largeValueOverRealKeyring();
    void answerSurvivesEarlyDeferredDeletes();
    void storeGoneBeforeTheAnswer();

    void boundedWhenKeyringFails_data();
    void boundedWhenKeyringFails();

private:
    // Why the real keyring cannot be used, or an empty text; asked once.
    QString keyringProblem();
    std::optional<QString> _keyringProblem;
};

void TestSecureStore::chunkedRoundTrip_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("storedAsIs");

    QTest::newRow("empty") << QString() << true;
    QTest::newRow("PIN") << QStringLiteral("1234") << true;
    QTest::newRow("exactly the limit") << QString(limit, QLatin1Char('x')) << true;
    QTest::newRow("one byte over") << QString(limit + 1, QLatin1Char('x')) << false;
    // Two-byte letters after an odd prefix, so that the limit falls inside a character.
    QTest::newRow("Arabic across borders") << QStringLiteral("x") + QStringLiteral("قناة رياضية ").repeated(500) << false;
    QTest::newRow("four-byte characters") << QStringLiteral("yy") + QStringLiteral("📺").repeated(2000) << false;
    QTest::newRow("looks like a manifest")
        << QStringLiteral("kavrin-chunked/1 a 1 4 ") + QString(64, QLatin1Char('0')) << false;
    QTest::newRow("many playlists") << playlistsJson(400) << false;
}

void TestSecureStore::chunkedRoundTrip()
{
    QFETCH(QString, value);
    QFETCH(bool, storedAsIs);
    auto state = limitedState(); // refuses any entry over the limit
    await(reopened(state)->write(key, value));

    QCOMPARE(await(reopened(state)->read(key)), std::optional<QString>(value));
    if (storedAsIs)
        QCOMPARE(state->entries, (QMap<QString, QString>{{key, value}}));
    else
        QVERIFY(state->entries.size() > 1);
}

void TestSecureStore::replacingLeavesNoStaleEntries()
{
    auto state = limitedState();
    auto store = reopened(state);
    const struct Step {
        QString value;
        qsizetype entries; // the key and its pieces
    } steps[] = {
        {QString(3 * limit, QLatin1Char('a')), 4},
        {QString(5 * limit, QLatin1Char('b')), 6},
        {QString(2 * limit, QLatin1Char('c')), 3},
        {QStringLiteral("small"), 1},
        {QString(4 * limit, QLatin1Char('d')), 5},
    };
    for (const Step &step : steps) {
        await(store->write(key, step.value));
        QCOMPARE(await(reopened(state)->read(key)), std::optional<QString>(step.value));
        QCOMPARE(state->entries.size(), step.entries);
    }
    await(store->remove(key));
    QVERIFY(state->entries.isEmpty());
    QCOMPARE(await(reopened(state)->read(key)), std::nullopt);
}

void TestSecureStore::interruptedWriteKeepsPreviousValue_data()
{
    QTest::addColumn<int>("writesBeforeCrash");
    // The new value takes five pieces and the manifest: six writes, then the old pieces go.
    for (int n = 0; n <= 8; ++n)
        QTest::addRow("crash after %d writes", n) << n;
}

void TestSecureStore::interruptedWriteKeepsPreviousValue()
{
    QFETCH(int, writesBeforeCrash);
    auto state = limitedState();
    const QString previous = QString(3 * limit, QLatin1Char('o'));
    const QString next = QString(5 * limit - 7, QLatin1Char('n'));
    await(reopened(state)->write(key, previous));

    state->writesBeforeCrash = writesBeforeCrash;
    try {
        await(reopened(state)->write(key, next));
    } catch (const SecureStoreError &) {
    }
    state->writesBeforeCrash = -1; // the next start

    const auto found = await(reopened(state)->read(key));
    QCOMPARE(found, std::optional<QString>(writesBeforeCrash < 6 ? previous : next));
    // And the store recovers: the next write succeeds and reads back whole.
    await(reopened(state)->write(key, next + QLatin1Char('!')));
    QCOMPARE(await(reopened(state)->read(key)), std::optional<QString>(next + QLatin1Char('!')));
}

void TestSecureStore::damagedValueIsAFailure_data()
{
    QTest::addColumn<QString>("damage");
    QTest::newRow("missing piece") << QStringLiteral("missing");
    QTest::newRow("changed piece") << QStringLiteral("changed");
    QTest::newRow("shortened piece") << QStringLiteral("shortened");
    QTest::newRow("extra text in piece") << QStringLiteral("longer");
    QTest::newRow("wrong checksum") << QStringLiteral("checksum");
    QTest::newRow("malformed manifest") << QStringLiteral("malformed");
    QTest::newRow("size beyond its pieces") << QStringLiteral("oversized");
    QTest::newRow("a billion pieces") << QStringLiteral("billion");
}

void TestSecureStore::damagedValueIsAFailure()
{
    QFETCH(QString, damage);
    auto state = limitedState();
    await(reopened(state)->write(key, QString(3 * limit, QLatin1Char('v'))));
    QString &piece = state->entries[ChunkedSecureStore::pieceKey(key, QLatin1Char('a'), 1)];
    QString &manifest = state->entries[key];

    if (damage == QLatin1String("missing"))
        state->entries.remove(ChunkedSecureStore::pieceKey(key, QLatin1Char('a'), 1));
    else if (damage == QLatin1String("changed"))
        piece[10] = QLatin1Char('w');
    else if (damage == QLatin1String("shortened"))
        piece.chop(1);
    else if (damage == QLatin1String("longer"))
        piece.append(QLatin1Char('v'));
    else if (damage == QLatin1String("checksum"))
        manifest[manifest.size() - 1] = manifest.endsWith(QLatin1Char('0')) ? QLatin1Char('1') : QLatin1Char('0');
    else if (damage == QLatin1String("oversized"))
        manifest.replace(QStringLiteral(" 3 %1 ").arg(3 * limit), QStringLiteral(" 3 %1 ").arg(3 * limit + 1));
    else if (damage == QLatin1String("billion"))
        manifest.replace(QStringLiteral(" 3 %1 ").arg(3 * limit), QStringLiteral(" 999999999 %1 ").arg(999999999 * limit));
    else
        manifest.replace(QStringLiteral(" 3 "), QStringLiteral(" x "));
    const auto stored = state->entries;

    // Never a shortened value, nor none that a write would then replace.
    QVERIFY_THROWS_EXCEPTION(SecureStoreError, await(reopened(state)->read(key)));
    QCOMPARE(state->entries, stored);
}

void TestSecureStore::unreadablePieceIsAFailure()
{
    // A piece the store cannot give right now is not a damaged value: callers must not treat
    // the value as absent and write over it.
    auto state = limitedState();
    await(reopened(state)->write(key, QString(3 * limit, QLatin1Char('v'))));
    state->failingReads[ChunkedSecureStore::pieceKey(key, QLatin1Char('a'), 2)] = 1;
    QVERIFY_THROWS_EXCEPTION(SecureStoreError, await(reopened(state)->read(key)));
}

void TestSecureStore::readAllReportsUnreadableKeys()
{
    auto state = limitedState();
    auto store = reopened(state);
    await(store->write(QStringLiteral("playlists"), playlistsJson(30)));
    await(store->write(QStringLiteral("parental_pin"), QStringLiteral("4321")));
    state->failingReads[QStringLiteral("login_draft")] = 1;

    const SecureEntries entries = await(reopened(state)->readAll(AppStorage::secureKeys()));
    QCOMPARE(entries.values, (QMap<QString, QString>{{QStringLiteral("playlists"), playlistsJson(30)},
                                                     {QStringLiteral("parental_pin"), QStringLiteral("4321")}}));
    QCOMPARE(entries.unreadable, QStringList{QStringLiteral("login_draft")});
}

// ---- The real keyring ----

QString TestSecureStore::keyringProblem()
{
    if (!_keyringProblem)
        _keyringProblem = secretServiceProblem();
    return *_keyringProblem;
}

void TestSecureStore::keychainRoundTrip()
{
    if (const QString problem = keyringProblem(); !problem.isEmpty())
        QFAIL(qPrintable(problem));
    KeychainSecureStore store(testKeychainService());
    const QString pin = QStringLiteral("كلمة ١٢٣٤ pin");
    QCOMPARE(await(store.read(key)), std::nullopt);
    await(store.write(key, pin));
    QCOMPARE(await(store.read(key)), std::optional<QString>(pin));
    await(store.write(key, QStringLiteral("9876")));
    QCOMPARE(await(store.read(key)), std::optional<QString>(QStringLiteral("9876")));
    await(store.remove(key));
    QCOMPARE(await(store.read(key)), std::nullopt);
    await(store.remove(key)); // already gone: not an error
}

void TestSecureStore::largeValueOverRealKeyring()
{
    if (const QString problem = keyringProblem(); !problem.isEmpty())
        QFAIL(qPrintable(problem));
    const QString service = testKeychainService();
    const QString value = playlistsJson(120);
    QVERIFY(value.toUtf8().size() > 10 * limit);

    await(ChunkedSecureStore(std::make_unique<KeychainSecureStore>(service)).write(key, value));
    ChunkedSecureStore afterRestart(std::make_unique<KeychainSecureStore>(service));
    QCOMPARE(await(afterRestart.read(key)), std::optional<QString>(value));

    // What the keyring holds: a manifest under the key and pieces within the limit.
    KeychainSecureStore raw(service);
    QVERIFY(await(raw.read(key)).value_or(QString()).toUtf8().size() <= limit);
    qsizetype total = 0;
    for (int i = 0;; ++i) {
        const auto piece = await(raw.read(ChunkedSecureStore::pieceKey(key, QLatin1Char('a'), i)));
        if (!piece)
            break;
        QVERIFY(piece->toUtf8().size() <= limit);
        total += piece->toUtf8().size();
    }
    QCOMPARE(total, value.toUtf8().size());

    await(afterRestart.remove(key));
    QCOMPARE(await(raw.read(key)), std::nullopt);
    QCOMPARE(await(raw.read(ChunkedSecureStore::pieceKey(key, QLatin1Char('a'), 0))), std::nullopt);
}

namespace {
QCoro::Task<void> writeThenMark(SecureStore &store, QString value, bool &ended)
{
    co_await store.write(key, std::move(value));
    ended = true;
}
} // namespace

// QTest::qWait (so every wait of a screen test) deletes deferred objects right after handling
// events: a request whose answer came in during that handling must still end.
void TestSecureStore::answerSurvivesEarlyDeferredDeletes()
{
    if (const QString problem = keyringProblem(); !problem.isEmpty())
        QFAIL(qPrintable(problem));
    KeychainSecureStore store(testKeychainService(), 3s);
    for (int i = 0; i < 5; ++i) {
        bool ended = false;
        auto write = writeThenMark(store, QString::number(i), ended);
        QDeadlineTimer deadline(10s);
        while (!ended && !deadline.hasExpired()) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        QVERIFY2(ended, "the request never ended, not even at its time limit");
    }
    await(store.remove(key));
}

// A write still on its way when its store goes (the program closing right after a save): its
// answer resumes nothing that went with the store.
void TestSecureStore::storeGoneBeforeTheAnswer()
{
    if (const QString problem = keyringProblem(); !problem.isEmpty())
        QFAIL(qPrintable(problem));
    const QString service = testKeychainService();
    bool ended = false;
    auto store = std::make_unique<ChunkedSecureStore>(std::make_unique<KeychainSecureStore>(service, 3s));
    const auto write = writeThenMark(*store, QString(3 * limit, QLatin1Char('w')), ended);
    store.reset();
    // QtKeychain serves one request at a time: once a later one has answered, the write has too.
    KeychainSecureStore later(service);
    await(later.read(key));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    QVERIFY(!ended);
    await(later.remove(key));
}

// ---- Bounded waits, with QtKeychain talking to a private session bus in a child process ----

void TestSecureStore::boundedWhenKeyringFails_data()
{
    QTest::addColumn<bool>("silentService");
    QTest::addColumn<QString>("reason");
    QTest::newRow("keyring never answers") << true << QStringLiteral("timedOut");
    QTest::newRow("no keyring on the bus") << false << QStringLiteral("failed");
}

void TestSecureStore::boundedWhenKeyringFails()
{
#ifndef Q_OS_LINUX
    QSKIP("The Secret Service exists on Linux only");
#else
    QFETCH(bool, silentService);
    QFETCH(QString, reason);

    QTemporaryDir dir;
    QFile config(dir.filePath(QStringLiteral("bus.conf")));
    QVERIFY(config.open(QIODevice::WriteOnly));
    config.write(QStringLiteral("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                                " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                                "<busconfig><type>session</type><listen>unix:dir=%1</listen>"
                                "<auth>EXTERNAL</auth><policy context=\"default\">"
                                "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
                                "<allow own=\"*\"/></policy></busconfig>\n")
                     .arg(dir.path())
                     .toUtf8());
    config.close();

    QProcess bus;
    bus.start(QStringLiteral("dbus-daemon"),
              {QStringLiteral("--config-file=") + config.fileName(), QStringLiteral("--nofork"),
               QStringLiteral("--print-address=1")});
    QVERIFY2(bus.waitForReadyRead(10000), "dbus-daemon did not start");
    const QString address = QString::fromUtf8(bus.readLine().trimmed());
    const auto stopBus = qScopeGuard([&] {
        bus.terminate();
        bus.waitForFinished(5000);
    });

    const QString connectionName = QStringLiteral("silent-secrets-") + QString::number(silentService);
    SilentService silent;
    {
        QDBusConnection connection = QDBusConnection::connectToBus(address, connectionName);
        QVERIFY(connection.isConnected());
        if (silentService) {
            QVERIFY(connection.registerService(QStringLiteral("org.freedesktop.secrets")));
            QVERIFY(connection.registerVirtualObject(QStringLiteral("/"), &silent, QDBusConnection::SubPath));
        }
    }
    const auto dropConnection = qScopeGuard([&] { QDBusConnection::disconnectFromBus(connectionName); });

    QProcess probe;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
    env.insert(QStringLiteral("KAVRIN_KEYRING_PROBE"), QStringLiteral("1"));
    env.remove(QStringLiteral("XDG_CURRENT_DESKTOP"));
    probe.setProcessEnvironment(env);
    probe.start(QCoreApplication::applicationFilePath());
    const auto stopProbe = qScopeGuard([&] {
        probe.kill();
        probe.waitForFinished(5000);
    });
    // Our event loop must run meanwhile: the silent service lives in this process.
    QTRY_VERIFY_WITH_TIMEOUT(probe.canReadLine() || probe.state() == QProcess::NotRunning, 60000);

    const QJsonObject report = QJsonDocument::fromJson(probe.readLine()).object();
    QCOMPARE(report.value(QStringLiteral("unreadable")).toArray().toVariantList(),
             QJsonArray::fromStringList(AppStorage::secureKeys()).toVariantList());
    QCOMPARE(report.value(QStringLiteral("playlists")).toInt(-1), 0);
    QCOMPARE(report.value(QStringLiteral("addPlaylist")).toString(), QStringLiteral("unreadable"));
    QVERIFY(report.value(QStringLiteral("message")).toString().contains(QStringLiteral("\"playlists\" was left unchanged")));
    QCOMPARE(report.value(QStringLiteral("read")).toString(), reason);

    // The keyring goes away: the bus ends the stuck request with an error, and the next request
    // is really tried again (and fails for want of a keyring), instead of being refused for ever.
    QDBusConnection::disconnectFromBus(connectionName);
    probe.write("go\n");
    probe.closeWriteChannel();
    QTRY_VERIFY_WITH_TIMEOUT(probe.state() == QProcess::NotRunning, 60000);
    QCOMPARE(probe.exitCode(), 0);
    const QJsonObject after = QJsonDocument::fromJson(probe.readLine()).object();
    QCOMPARE(after.value(QStringLiteral("afterRelease")).toString(), QStringLiteral("failed"));
#endif
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsSet("KAVRIN_KEYRING_PROBE"))
        return runKeyringProbe();
    TestSecureStore test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_secure_store.moc"
