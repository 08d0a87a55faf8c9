#pragma once
// The settings screen's view of the state: saved playlists, the provider account, language,
// subtitle size and parental lock, and the operations behind its rows.

#include "models.h"

#include <QAbstractListModel>
#include <QQmlEngine>
#include <qcoro/qcoroqmltask.h>

class AppState;

// The saved playlists in stored order. `active` marks the entry at the raw stored index, so an
// index beyond the list marks none.
class SavedPlaylistsModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { NameRole = Qt::UserRole + 1, KindRole, ActiveRole };
    using QAbstractListModel::QAbstractListModel;

    void reset(const QList<PlaylistConfig> &playlists, int activeIndex);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QList<PlaylistConfig> _playlists;
    int _activeIndex = -1;
};

class SettingsController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QAbstractItemModel *playlists READ playlists CONSTANT)
    Q_PROPERTY(bool hasAccount READ hasAccount NOTIFY changed)
    Q_PROPERTY(QString maskedUsername READ maskedUsername NOTIFY changed)
    Q_PROPERTY(QString accountStatus READ accountStatus NOTIFY changed)
    // "2026-03-09", empty when the account does not expire.
    Q_PROPERTY(QString accountExpiry READ accountExpiry NOTIFY changed)
    Q_PROPERTY(QString connections READ connections NOTIFY changed)
    Q_PROPERTY(bool parentalLock READ parentalLock NOTIFY changed)
    // The stored language code, empty for "Same as phone" (also when the code is unknown).
    Q_PROPERTY(QString language READ language NOTIFY changed)
    // [{code, label}] for the four languages, each in its own name.
    Q_PROPERTY(QVariantList languages READ languages CONSTANT)
    // "small", "medium" or "large".
    Q_PROPERTY(QString subtitleSize READ subtitleSize NOTIFY subtitleSizeChanged)
    Q_PROPERTY(bool inboxAvailable READ inboxAvailable NOTIFY changed)
    Q_PROPERTY(QString versionText READ versionText CONSTANT)
    Q_PROPERTY(QString logFile READ logFile CONSTANT)
    // A switch to another playlist is under way (its login); further switches are ignored.
    Q_PROPERTY(bool switching READ switching NOTIFY switchingChanged)
    // The position of the playlist being switched to, -1 when none.
    Q_PROPERTY(int switchingIndex READ switchingIndex NOTIFY switchingChanged)

public:
    explicit SettingsController(QObject *parent = nullptr);

    QAbstractItemModel *playlists() { return &_playlists; }
    bool hasAccount() const;
    QString maskedUsername() const;
    QString accountStatus() const;
    QString accountExpiry() const;
    QString connections() const;
    bool parentalLock() const;
    QString language() const;
    QVariantList languages() const;
    QString subtitleSize() const;
    bool inboxAvailable() const;
    QString versionText() const;
    QString logFile() const; // where warnings and errors are written, for support
    // Shows the log file's folder in the system's file manager; false when that failed.
    Q_INVOKABLE bool openLogFolder() const;
    bool switching() const { return _switchingIndex >= 0; }
    int switchingIndex() const { return _switchingIndex; }

    // Resolves with an empty text, or the translated failure of the new playlist's login, which
    // is remembered for the home and settings screens (AppScope.failedPlaylist). While a switch
    // is under way, another resolves at once with an empty text and changes nothing.
    Q_INVOKABLE QCoro::QmlTask switchTo(int index);
    // Stores the interface language ("" follows the device). Resolves with an empty text, or a
    // translated notice when it could not be stored (it then lasts until the program closes).
    Q_INVOKABLE QCoro::QmlTask setLanguage(const QString &code);
    // Font size of a subtitle size's preview label: 0.6 times the player's size.
    Q_INVOKABLE qreal subtitlePreviewSize(const QString &size) const;
    Q_INVOKABLE void setSubtitleSize(const QString &size);
    // The trimmed PIN when it is 4 to 6 digits, else an empty text.
    Q_INVOKABLE QString acceptablePin(const QString &typed) const;
    // Stores the PIN (an empty text removes it), then reloads the playlist so that every screen
    // sees the new lock state. Resolves with an empty text, or a translated notice when the
    // change could not be stored (it then lasts until the program closes).
    Q_INVOKABLE QCoro::QmlTask setParentalPin(const QString &pin);
    // Removes the active playlist (and its imported file). Resolves with an empty text or the
    // translated failure.
    Q_INVOKABLE QCoro::QmlTask logout();

    // Reads the saved playlists again.
    void refresh();
    void setSwitchingIndex(int index);

signals:
    void changed();
    void subtitleSizeChanged();
    void switchingChanged();

private:
    AppState *_state;
    SavedPlaylistsModel _playlists;
    int _switchingIndex = -1;
};
