#pragma once
// Everything kept between runs: the plain settings store and the secure store.

#include "models.h"
#include "storage/secure_store.h"

#include <QCoroTask>
#include <QSet>
#include <QSettings>

#include <chrono>
#include <memory>
#include <stdexcept>

// The plain settings store could not save a change.
class SettingsWriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Resume positions of films and episodes, shared by all playlists.
class ResumeStore {
public:
    explicit ResumeStore(QSettings *settings) : _settings(settings) {}

    // Keeps the position only for media of 180 s or more, past 30 s and before the last 90 s;
    // otherwise forgets the key. At most maxEntries keys, the oldest saved dropped first.
    QCoro::Task<void> save(QString key, std::chrono::milliseconds position, std::chrono::milliseconds duration);
    std::optional<std::chrono::seconds> positionFor(const QString &key) const;

    static constexpr int maxEntries = 200;

private:
    QSettings *_settings;
};

class AppStorage {
public:
    // Opens both stores, reads every secret once and moves old plain secrets into the secure store.
    // Never fails and never waits longer than the secure store's bounded requests. A secret that
    // could not be read is treated as absent, but is read again before anything replaces it.
    static QCoro::Task<std::unique_ptr<AppStorage>> open(std::unique_ptr<QSettings> settings,
                                                          std::unique_ptr<SecureStore> secureStore);
    // The platform's stores for this user.
    static QCoro::Task<std::unique_ptr<AppStorage>> open();

    ~AppStorage();

    // Keys of the secure store, in the order old plain copies are moved.
    static const QStringList &secureKeys();

    QList<PlaylistConfig> playlists() const;
    int activeIndex() const;
    std::optional<PlaylistConfig> activePlaylist() const;
    QCoro::Task<void> savePlaylists(QList<PlaylistConfig> list);
    // Replaces a saved playlist of the same name and source, else makes the name unique
    // ("Sport (2)"); the stored config becomes the active one and is given back.
    QCoro::Task<PlaylistConfig> addPlaylist(PlaylistConfig config);
    // Throws std::out_of_range for an index outside the saved list.
    QCoro::Task<void> removePlaylist(int index);
    QCoro::Task<void> setActiveIndex(int index);

    // Scoped by the active playlist's name.
    QStringList favorites() const; // insertion order, no duplicates
    QCoro::Task<bool> toggleFavorite(MediaItem item);
    QStringList recent() const;    // newest first, at most maxRecent
    QCoro::Task<void> markWatched(MediaItem item);

    OptString language() const;
    QCoro::Task<void> setLanguage(OptString code);
    SubtitleSize subtitleSize() const;
    QCoro::Task<void> setSubtitleSize(SubtitleSize size);

    OptString parentalPin() const;
    QCoro::Task<void> setParentalPin(OptString pin);

    // The add-playlist form: the keys of loginDraftKeys(), each a text. Other keys, the
    // password among them, are never stored.
    static const QStringList &loginDraftKeys();
    QMap<QString, QString> loginDraft() const;
    QCoro::Task<void> saveLoginDraft(QMap<QString, QString> draft);
    QCoro::Task<void> clearLoginDraft();

    OptString inboxPrivateKey() const;
    QCoro::Task<void> setInboxPrivateKey(QString key);

    ResumeStore resume() const { return ResumeStore(_settings.get()); }

    // Secure keys whose stored value could not be read; a write to one of them first reads it
    // again and fails with SecureStoreError (reason unreadable) when it still cannot.
    QStringList unreadableSecrets() const;

    static constexpr int maxRecent = 50;

private:
    AppStorage(std::unique_ptr<QSettings> settings, std::unique_ptr<SecureStore> secureStore);
    QString scope() const;
    QCoro::Task<void> secureWrite(QString key, OptString value);
    // Reads a key again when its value could not be read before; throws when it still cannot.
    QCoro::Task<void> ensureReadable(QString key);
    // Moves an old plain copy of a secret into the secure store; a failure leaves it for next time.
    QCoro::Task<void> moveOldSecret(QString key);
    OptString oldPlainSecret(const QString &key) const;

    std::unique_ptr<QSettings> _settings;
    std::unique_ptr<SecureStore> _secureStore;
    QMap<QString, QString> _secrets;
    QSet<QString> _unreadable;
};
