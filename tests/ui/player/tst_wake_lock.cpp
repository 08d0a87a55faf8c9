/*
 * Runs WakeLock, alone and through PlayerController, against a real D-Bus session bus and checks
 * that acquiring leads to an Inhibit call and releasing to an UnInhibit carrying the cookie that
 * came back. A fake object on a second bus connection receives these calls and logs them as
 * strings, which the tests compare. Tests that need it call startDesktop() first, and cleanup()
 * takes it off the bus again, so the next test finds the name free and the cookies starting over.
 * The calls arrive through the event loop, so the log is mostly polled with a timeout.
 */
#include "player/player_controller.h"
#include "player_state.h"
#include "scripted_engine.h"
#include "player/wake_lock.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QSignalSpy>
#include <QTest>

namespace {
const QString service = QStringLiteral("org.freedesktop.ScreenSaver");

// A desktop screen saver on its own bus connection, as the desktop would offer it. The tests
// share one session bus: players of other test processes inhibit too, and are not counted.
class FakeScreenSaver : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    QStringList calls;
    // Raised before it is handed out, so the first Inhibit of each test answers 42, the number
    // expected in "UnInhibit 42".
    quint32 nextCookie = 41;

public slots:
    quint32 Inhibit(const QString &application, const QString &reason)
    {
        if (!fromThisTest())
            return 0;
        calls.append(QStringLiteral("Inhibit %1 / %2").arg(application, reason));
        return ++nextCookie;
    }
    void UnInhibit(quint32 cookie)
    {
        if (fromThisTest())
            calls.append(QStringLiteral("UnInhibit %1").arg(cookie));
    }

private:
    // Valid only while a D-Bus call is being handled. The caller's unique bus name must be that of
    // this process's default session connection.
    bool fromThisTest() const { return message().service() == QDBusConnection::sessionBus().baseService(); }
};
} // namespace

class TestWakeLock : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeScreenSaver> desktop;
    // A placeholder that is not connected; startDesktop() assigns the real connection.
    QDBusConnection desktopBus{QString()};

    void startDesktop()
    {
        desktop = std::make_unique<FakeScreenSaver>();
        desktopBus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("desktop"));
        // The object is exported before the name is claimed, so a caller that finds the name can
        // already reach the slots.
        QVERIFY(desktopBus.registerObject(QStringLiteral("/org/freedesktop/ScreenSaver"), desktop.get(),
                                          QDBusConnection::ExportAllSlots));
        QVERIFY(desktopBus.registerService(service));
    }

private slots:
    void initTestCase()
    {
        if (!QDBusConnection::sessionBus().isConnected())
            QSKIP("no D-Bus session bus");
        // With another owner of the name, registerService() in startDesktop() would fail and the
        // test without a screen saver would prove nothing.
        QVERIFY(!QDBusConnection::sessionBus().interface()->isServiceRegistered(service));
    }

    void cleanup()
    {
        if (desktop) {
            desktopBus.unregisterService(service);
            desktopBus.unregisterObject(QStringLiteral("/org/freedesktop/ScreenSaver"));
            QDBusConnection::disconnectFromBus(QStringLiteral("desktop"));
            desktop.reset();
        }
    }

    void withoutScreenSaverNothingHappens()
    {
        WakeLock lock;
        QSignalSpy held(&lock, &WakeLock::held);
        lock.acquire();
        // Passes only if the wait times out: half a second without a held signal.
        QVERIFY(!held.wait(500));
        lock.release(); // and nothing to undo
    }

    void inhibitsWhileHeld()
    {
        startDesktop();
        QGuiApplication::setApplicationDisplayName(QStringLiteral("KAVRIN 4K"));
        WakeLock lock;
        QSignalSpy held(&lock, &WakeLock::held);
        lock.acquire();
        lock.acquire(); // once is enough
        QVERIFY(held.wait());
        QCOMPARE(desktop->calls, QStringList{"Inhibit KAVRIN 4K / Playing video"});
        lock.release();
        QTRY_COMPARE(desktop->calls.size(), 2);
        QCOMPARE(desktop->calls[1], QStringLiteral("UnInhibit 42"));
        lock.release();
        // Gives a surplus UnInhibit time to arrive; without the wait the unchanged count would
        // prove nothing.
        QTest::qWait(200);
        QCOMPARE(desktop->calls.size(), 2);
    }

    // The player may close before the desktop has answered: the inhibition is undone then.
    void releasedBeforeTheAnswer()
    {
        startDesktop();
        WakeLock lock;
        lock.acquire();
        // Runs before control returns to the event loop, so no cookie can have been delivered yet.
        // Both calls must still show up in the log.
        lock.release();
        QTRY_COMPARE(desktop->calls.size(), 2);
        QCOMPARE(desktop->calls[1], QStringLiteral("UnInhibit 42"));
    }

    void destroyedBeforeTheAnswer()
    {
        startDesktop();
        {
            WakeLock lock;
            lock.acquire();
        }
        QTRY_COMPARE(desktop->calls.size(), 2);
        QCOMPARE(desktop->calls[1], QStringLiteral("UnInhibit 42"));
    }

    void playerScreenKeepsTheDisplayAwakeWhileShown()
    {
        startDesktop();
        PlayerState app;
        PlayerController player;
        player.setEngine(std::make_unique<ScriptedEngine>());
        player.setPlaylist(PlayerPlaylist::live({{.id = "1", .name = "One", .url = "http://h/1.ts"}}, 0));
        player.setUp();
        QTRY_COMPARE(desktop->calls.size(), 1);
        player.tearDown();
        QTRY_COMPARE(desktop->calls.size(), 2);
        QCOMPARE(desktop->calls[1], QStringLiteral("UnInhibit 42"));
    }

    // A replay opened from the guide over a live channel: closing it leaves the live player's lock.
    void nestedPlayerLeavesTheFirstOnesLock()
    {
        startDesktop();
        PlayerState app;
        PlayerController live;
        PlayerController replay;
        for (PlayerController *player : {&live, &replay}) {
            player->setEngine(std::make_unique<ScriptedEngine>());
            player->setPlaylist(PlayerPlaylist::live({{.id = "1", .name = "One", .url = "http://h/1.ts"}}, 0));
            player->setUp();
        }
        // Counts the locks wanted, without waiting for the bus: 2 with both players up, 1 after
        // the replay closes, 0 after the live one.
        QCOMPARE(WakeLock::wantedInProcess(), 2);
        QTRY_COMPARE(desktop->calls.size(), 2);
        replay.tearDown();
        QCOMPARE(WakeLock::wantedInProcess(), 1);
        live.tearDown();
        QCOMPARE(WakeLock::wantedInProcess(), 0);
        // Two Inhibit and two UnInhibit calls, one pair for each player.
        QTRY_COMPARE(desktop->calls.size(), 4);
    }
};

QTEST_MAIN(TestWakeLock)
#include "tst_wake_lock.moc"
