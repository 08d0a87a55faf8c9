/*
 * Turns each lock's wish to keep the display on into a platform request and counts the locks
 * wanted. Each acquire() and release() flips _wanted with std::exchange, so repeated calls on one
 * lock count once. Over D-Bus the answer comes later: acquire() parks a watcher in _request, and
 * its handler passes the cookie to inhibited(), which keeps it or hands it back through release().
 */
#include "player/wake_lock.h"

#include <QGuiApplication>

#ifdef Q_OS_WIN
#include <windows.h>
#elif defined(KAVRIN_HAS_DBUS)
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#endif

namespace {
#if !defined(Q_OS_WIN) && defined(KAVRIN_HAS_DBUS)
const QString service = QStringLiteral("org.freedesktop.ScreenSaver");
const QString path = QStringLiteral("/org/freedesktop/ScreenSaver");

QDBusMessage screenSaverCall(const QString &method)
{
    return QDBusMessage::createMethodCall(service, path, service, method);
}

void uninhibit(quint32 cookie)
{
    QDBusMessage call = screenSaverCall(QStringLiteral("UnInhibit"));
    call << cookie;
    QDBusConnection::sessionBus().asyncCall(call);
}
#endif
} // namespace

WakeLock::WakeLock(QObject *parent)
    : QObject(parent)
{
}

WakeLock::~WakeLock()
{
    release();
#if !defined(Q_OS_WIN) && defined(KAVRIN_HAS_DBUS)
    // An answer still on its way is undone when it comes.
    if (auto *request = qobject_cast<QDBusPendingCallWatcher *>(_request.data())) {
        // Without a parent the watcher survives this object's destruction; the new handler uses
        // the watcher itself as context, captures nothing and frees it.
        request->setParent(nullptr);
        request->disconnect(this);
        connect(request, &QDBusPendingCallWatcher::finished, request, [](QDBusPendingCallWatcher *w) {
            w->deleteLater();
            const QDBusPendingReply<quint32> reply = *w;
            if (!reply.isError())
                uninhibit(reply.value());
        });
    }
#endif
}

int &WakeLock::holders()
{
    // One plain int shared by all locks without synchronisation, so they must be used from one
    // thread.
    static int count = 0;
    return count;
}

#ifdef Q_OS_WIN

// The execution state belongs to the thread, not to a lock: a player opened over another
// (a replay from the guide) must not clear the first one's when it closes.
void WakeLock::acquire()
{
    if (std::exchange(_wanted, true))
        return;
    if (holders()++ == 0)
        SetThreadExecutionState(ES_CONTINUOUS | ES_DISPLAY_REQUIRED | ES_SYSTEM_REQUIRED);
    emit held();
}

void WakeLock::release()
{
    // The && skips the decrement for a lock that was not held. With two locks the count goes 2, 1,
    // 0, and only the last step clears the state.
    if (std::exchange(_wanted, false) && --holders() == 0)
        SetThreadExecutionState(ES_CONTINUOUS);
}

void WakeLock::inhibited(quint32) {}

#elif defined(KAVRIN_HAS_DBUS)

void WakeLock::acquire()
{
    if (std::exchange(_wanted, true))
        return;
    ++holders();
    // Reacquired before the answer came: the pending request serves again, since inhibited() looks
    // at _wanted only on arrival.
    if (_request || _cookie)
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    QDBusMessage call = screenSaverCall(QStringLiteral("Inhibit"));
    call << QGuiApplication::applicationDisplayName() << QStringLiteral("Playing video");
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    _request = watcher;
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *w) {
        w->deleteLater();
        _request = nullptr;
        const QDBusPendingReply<quint32> reply = *w;
        if (!reply.isError()) // no such service: nothing to do
            inhibited(reply.value());
    });
}

void WakeLock::inhibited(quint32 cookie)
{
    // Stored before the check because release() needs the cookie to undo the inhibition; _wanted
    // is already false there, so the count does not drop twice.
    _cookie = cookie;
    if (_wanted) {
        emit held();
        return;
    }
    // Released while the request was on its way.
    release();
}

void WakeLock::release()
{
    if (std::exchange(_wanted, false))
        --holders();
    if (!_cookie)
        return;
    // Emptying _cookie first means a second release() sends nothing and a later acquire() asks
    // anew.
    uninhibit(*std::exchange(_cookie, std::nullopt));
}

#else

void WakeLock::acquire()
{
    if (!std::exchange(_wanted, true))
        ++holders();
}

void WakeLock::release()
{
    if (std::exchange(_wanted, false))
        --holders();
}

void WakeLock::inhibited(quint32) {}

#endif
