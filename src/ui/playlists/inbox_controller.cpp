/*
 * Obtains a code for this device, polls the inbox for playlists sent to it and holds them as an
 * offer until the user decides. _open() gets the code and starts the timer; each tick runs
 * _check(), which renews an expired code or fetches. A non-empty result stops the timer and
 * becomes _offer, which acceptOffer() passes to _use() and declineOffer() drops. The coroutines
 * can outlive the controller, so they check a QPointer before touching members after a wait.
 */
#include "playlists/inbox_controller.h"

#include "shell/app_scope.h"
#include "app_state.h"
#include "l10n/l10n.h"
#include "inbox/playlist_inbox.h"
#include "shell/website.h"

#include <QPointer>

InboxController::InboxController(QObject *parent)
    : InboxController(AppScope::state(), parent)
{
}

InboxController::InboxController(AppState *state, QObject *parent)
    : QObject(parent)
    , _state(state)
{
    _pollTimer.setInterval(5000);
    connect(&_pollTimer, &QTimer::timeout, this, [this] { _check(); });
    _registeredAt.start();
}

QString InboxController::spacedCode() const
{
    // A code "ABCDEF" is shown as "ABC DEF".
    return _code.isEmpty() ? QString() : _code.left(3) + QLatin1Char(' ') + _code.mid(3);
}

QString InboxController::uploadAddress() const
{
    return links::hostAndPort(ProductAddresses::current().website) + QStringLiteral("/upload");
}

void InboxController::setPollInterval(int milliseconds)
{
    if (milliseconds == _pollTimer.interval())
        return;
    _pollTimer.setInterval(milliseconds);
    emit intervalsChanged();
}

void InboxController::setCodeLifetime(int milliseconds)
{
    if (milliseconds == _codeLifetime)
        return;
    _codeLifetime = milliseconds;
    emit intervalsChanged();
}

void InboxController::registerDevice()
{
    _open();
}

QVariantList InboxController::offer() const
{
    QVariantList list;
    for (const PlaylistConfig &playlist : _offer) {
        // The server wins over the M3U link, and only the host is passed on, so login details in a
        // link's query stay out of the list.
        const QUrl address(playlist.server.value_or(playlist.m3uUrl.value_or(QString())));
        list.append(QVariantMap{{QStringLiteral("name"), playlist.name}, {QStringLiteral("host"), address.host()}});
    }
    return list;
}

void InboxController::acceptOffer()
{
    if (_offer.isEmpty())
        return;
    // Emptying _offer first makes a second accept return early.
    _use(std::exchange(_offer, {}));
}

void InboxController::declineOffer()
{
    if (_offer.isEmpty())
        return;
    _offer.clear();
    emit changed();
    // The code kept ageing while the offer was shown, so the next tick may renew it instead of
    // fetching.
    _pollTimer.start();
}

QCoro::Task<void> InboxController::_open()
{
    const QPointer<InboxController> self(this);
    // Tells overlapping calls apart: if a second call raises the counter from 1 to 2, the first
    // finds 1 != 2 after its wait and leaves the result to the second.
    const quint64 registration = ++_registration;
    // No polls while there is no code: a renewal must not start another renewal.
    _pollTimer.stop();
    _failed = false;
    _code.clear();
    emit changed();

    const OptString deviceId = co_await _state->deviceIdentity().displayDeviceId();
    OptString code;
    // Not in a conditional expression: g++ 12 destroys a co_await result there too early.
    if (PlaylistInbox *inbox = self ? _state->inbox() : nullptr)
        code = co_await inbox->open();
    if (!self || registration != _registration)
        co_return;

    _deviceId = deviceId.value_or(QString());
    _code = code.value_or(QString());
    _failed = !code;
    // The lifetime counts from the code's arrival, not from the request.
    _registeredAt.restart();
    emit changed();
    if (code)
        _pollTimer.start();
}

QCoro::Task<void> InboxController::_check()
{
    // A fetch may take longer than the poll interval; _fetching keeps ticks from starting a second
    // one.
    if (!_receivedName.isEmpty() || !_offer.isEmpty() || _fetching)
        co_return;
    if (_registeredAt.hasExpired(_codeLifetime)) {
        _open();
        co_return;
    }
    const QPointer<InboxController> self(this);
    _fetching = true;
    const QList<PlaylistConfig> playlists = co_await _state->inbox()->fetch();
    if (!self)
        co_return;
    _fetching = false;
    if (playlists.isEmpty() || !_offer.isEmpty())
        co_return;
    // Whoever knows the code can send a playlist: nothing is added before the user has seen it.
    _pollTimer.stop();
    _offer = playlists;
    emit changed();
}

QCoro::Task<void> InboxController::_use(QList<PlaylistConfig> playlists)
{
    const QPointer<InboxController> self(this);
    // A local copy, so storing and connecting can go on after the controller is gone.
    AppState *state = _state;
    // last() needs a non-empty list, which acceptOffer() ensures. Of three playlists, 0 and 1 are
    // only stored and 2 is connected.
    _receivedName = playlists.last().name;
    emit changed();
    try {
        // The others are kept without a login; the last one is connected and becomes active.
        for (qsizetype i = 0; i + 1 < playlists.size(); ++i)
            co_await state->storage().addPlaylist(playlists[i]);
        co_await state->connect(playlists.last());
    } catch (...) {
        if (!self)
            co_return;
        _receivedName.clear();
        emit changed();
        emit loadFailed(l10n::errorMessage(std::current_exception()));
        co_return;
    }
    // _receivedName stays set after success, which keeps _check() from fetching again.
    if (self)
        emit playlistConnected();
}
