#pragma once
// Hands the one AppState to every screen. QML binds to its properties; every change of
// the state is announced through changed(), so screens redraw from it.

#include "app_state.h"
#include "shell/parental_pin.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <qcoro/qcoroqmltask.h>

class AppScope : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool hasPlaylist READ hasPlaylist NOTIFY changed)
    Q_PROPERTY(QString playlistName READ playlistName NOTIFY changed)
    Q_PROPERTY(bool isXtream READ isXtream NOTIFY changed)
    Q_PROPERTY(QString languageCode READ languageCode NOTIFY changed)
    Q_PROPERTY(bool rtl READ rtl NOTIFY changed)
    Q_PROPERTY(QString productName READ productName CONSTANT)
    Q_PROPERTY(bool hasAccount READ hasAccount NOTIFY changed)
    // The account's status is unknown or "active" (any letter case), or there is no account.
    Q_PROPERTY(bool accountStatusOk READ accountStatusOk NOTIFY changed)
    // "09/03/2026", empty when there is no account or it does not expire.
    Q_PROPERTY(QString accountExpiresOn READ accountExpiresOn NOTIFY changed)
    // The playlist inbox is offered only when the product has an inbox service.
    Q_PROPERTY(bool inboxAvailable READ inboxAvailable NOTIFY changed)
    // The saved playlists were there but could not be read; they are kept as they were.
    Q_PROPERTY(bool playlistsUnreadable READ playlistsUnreadable NOTIFY changed)
    // The active playlist's name when switching to it failed its login; empty otherwise.
    Q_PROPERTY(QString failedPlaylist READ failedPlaylist NOTIFY changed)

public:
    // The state is made at start-up before the first screen exists.
    static void setState(AppState *state);
    static AppState *state();
    static AppScope *create(QQmlEngine *engine, QJSEngine *);
    // Remembers that the login of the playlist of that name failed (an empty name forgets it).
    static void setFailedPlaylist(const QString &name);

    bool hasPlaylist() const;
    QString playlistName() const;
    bool isXtream() const;
    QString languageCode() const; // stored language, empty when following the device
    bool rtl() const;
    QString productName() const { return QStringLiteral("KAVRIN 4K"); }
    bool hasAccount() const;
    bool accountStatusOk() const;
    QString accountExpiresOn() const;
    bool inboxAvailable() const;
    bool playlistsUnreadable() const { return _state && _state->storage().playlistsUnreadable(); }
    QString failedPlaylist() const;

    // Resolves true when a saved playlist was restored (its login may have failed).
    Q_INVOKABLE QCoro::QmlTask restore();
    Q_INVOKABLE QCoro::QmlTask setLanguage(const QString &code);
    // Drops every cached catalogue and guide of the active playlist (a fresh source, no login).
    Q_INVOKABLE void reload();
    // True exactly when `typed` equals the stored parental PIN, character for character, and no
    // wait after wrong PINs runs (parentalPinWait).
    Q_INVOKABLE bool checkParentalPin(const QString &typed);
    // Seconds until a PIN may be tried again after too many wrong ones; 0 when it may now.
    Q_INVOKABLE int parentalPinWait() const;
    // Fills "{name}" placeholders of an already translated text: fill(qsTr("Season {n}"), {n: 2}).
    Q_INVOKABLE QString fill(const QString &text, const QVariantMap &args) const;
    // How far the playlist being loaded has come: {bytes: downloaded, entries: read so far}.
    Q_INVOKABLE QVariantMap loadProgress() const;
    // A provider's text (a playlist, category or channel name) marked with its own direction, so
    // that it keeps it in a right-to-left interface ("Adults 18+", never "+Adults 18").
    Q_INVOKABLE QString isolate(const QString &text) const;
    // The user confirmed leaving the program; the window's owner ends it.
    Q_INVOKABLE void requestExit() { emit exitRequested(); }

signals:
    void changed();
    void exitRequested();

private:
    explicit AppScope(AppState *state, QObject *parent = nullptr);
    AppState *_state;
    parental_pin::Throttle _pinThrottle;
};
