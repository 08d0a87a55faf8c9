#pragma once
// The "Add from website" screen's state: registers this device with the inbox, shows the Device ID
// and code, polls the inbox, and connects a playlist when one arrives.

#include <QElapsedTimer>
#include <QObject>
#include <QQmlEngine>
#include <QTimer>
#include <QVariantList>

#include <QCoroTask>

#include "models.h"

class AppState;

class InboxController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The Device ID to type on the website; empty when this device has none.
    Q_PROPERTY(QString deviceId READ deviceId NOTIFY changed)
    // The registered code; empty while registering and after a failure.
    Q_PROPERTY(QString code READ code NOTIFY changed)
    // "123 456"
    Q_PROPERTY(QString spacedCode READ spacedCode NOTIFY changed)
    // The last registration gave no code.
    Q_PROPERTY(bool failed READ failed NOTIFY changed)
    // The playlists of the last fetch, waiting for the user to add them: [{name, host}], the one
    // that becomes active last. While not empty, the screen asks and nothing is polled.
    Q_PROPERTY(QVariantList offer READ offer NOTIFY changed)
    // Name of the playlist being loaded; while set, the screen shows the receiving view.
    Q_PROPERTY(QString receivedName READ receivedName NOTIFY changed)
    // Where to go on a phone or computer: the website's host and "/upload".
    Q_PROPERTY(QString uploadAddress READ uploadAddress CONSTANT)
    // Milliseconds between two polls, and how long a code is used before a new one replaces it.
    Q_PROPERTY(int pollInterval READ pollInterval WRITE setPollInterval NOTIFY intervalsChanged)
    Q_PROPERTY(int codeLifetime READ codeLifetime WRITE setCodeLifetime NOTIFY intervalsChanged)

public:
    // Over the application's state (AppScope).
    explicit InboxController(QObject *parent = nullptr);
    InboxController(AppState *state, QObject *parent = nullptr);

    QString deviceId() const { return _deviceId; }
    QString code() const { return _code; }
    QString spacedCode() const;
    bool failed() const { return _failed; }
    QVariantList offer() const;
    QString receivedName() const { return _receivedName; }
    QString uploadAddress() const;
    int pollInterval() const { return _pollTimer.interval(); }
    void setPollInterval(int milliseconds);
    int codeLifetime() const { return _codeLifetime; }
    void setCodeLifetime(int milliseconds);

    // Registers: when the screen has first been drawn, on "Retry", and after a load failure was shown.
    Q_INVOKABLE void registerDevice();
    // The user's answer to the offer: the playlists are added (the last one connected and made
    // active), or dropped and the inbox polled again.
    Q_INVOKABLE void acceptOffer();
    Q_INVOKABLE void declineOffer();

signals:
    void changed();
    void intervalsChanged();
    // The received playlist is connected and active: the screen leads to the home screen.
    void playlistConnected();
    // Loading the received playlist failed; message is the translated failure text.
    void loadFailed(const QString &message);

private:
    QCoro::Task<void> _open();
    QCoro::Task<void> _check();
    QCoro::Task<void> _use(QList<PlaylistConfig> playlists);

    AppState *_state;
    QString _deviceId;
    QString _code;
    bool _failed = false;
    // One fetch at a time: a second one answering while the first one's offer is shown would lose its playlists.
    bool _fetching = false;
    QList<PlaylistConfig> _offer;
    QString _receivedName;
    QTimer _pollTimer;
    int _codeLifetime = 25 * 60 * 1000;
    QElapsedTimer _registeredAt;
    // Only the latest registration's answer is shown.
    quint64 _registration = 0;
};
