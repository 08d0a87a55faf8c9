#pragma once
// Everything kept between runs: the plain settings store and the secure store.

#include "models.h"
#include "storage/item_keys.h"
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

class AppStorage;

// One stored resume position, as Continue watching lists it.
struct ResumeEntry {
    QString key; // the stored form (ItemKeys::resume)
    std::chrono::seconds position{};
    qint64 savedAt = 0;                          // ms since the epoch
    int savedOrder = 0;                          // place among the stored entries: later saves higher
    std::optional<std::chrono::seconds> duration; // none in entries of older versions
    QString series; // an episode's: the stored key of its series; empty for films and older entries
};

// A series whose episode was watched to its end, so that Continue watching can offer the next.
struct FinishedSeries {
    QString key;     // the stored form of the series key, under which the marker is kept
    QString episode; // the stored resume key of the episode watched to its end
    qint64 savedAt = 0;
    int savedOrder = 0; // as in ResumeEntry: what orders equal times
};

// Resume positions of films and episodes, shared by all playlists; each entry remembers the
// playlist that saved it, so that removing the playlist removes it too.
class ResumeStore {
public:
    explicit ResumeStore(AppStorage *storage) : _storage(storage) {}

    // Keeps the position only for media of 180 s or more, past 30 s and before the last 90 s;
    // otherwise forgets the key. At most maxEntries keys, the oldest saved dropped first.
    // An episode names its series: a kept position is tagged with it, and a position in the last
    // 90 s (the last half of shorter media) marks the series as finished at that episode.
    QCoro::Task<void> save(QString key, std::chrono::milliseconds position, std::chrono::milliseconds duration,
                           OptString seriesKey = std::nullopt);
    std::optional<std::chrono::seconds> positionFor(const QString &key) const;
    // The entries saved under the active playlist, newest first; entries of other playlists and
    // damaged ones are left out.
    QList<ResumeEntry> entries() const;
    // The active playlist's finished-series markers, newest first.
    QList<FinishedSeries> finishedSeries() const;
    // Forgets the entry or marker under a stored key (one that entries() or finishedSeries() gave).
    void forget(const QString &storedKey);

    static constexpr int maxEntries = 200;

private:
    template <typename T, typename Read> QList<T> scopedNewestFirst(Read read) const;

    AppStorage *_storage;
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
    // The saved playlists could not be read or understood: none are shown, and the first write
    // of the list first keeps the stored text aside verbatim (under "playlists_backup"), or
    // fails when it cannot.
    bool playlistsUnreadable() const;
    int activeIndex() const;
    std::optional<PlaylistConfig> activePlaylist() const;
    QCoro::Task<void> savePlaylists(QList<PlaylistConfig> list);
    // Replaces a saved playlist of the same name and source, else makes the name unique
    // ("Sport (2)"); the stored config becomes the active one and is given back.
    QCoro::Task<PlaylistConfig> addPlaylist(PlaylistConfig config);
    // Throws std::out_of_range for an index outside the saved list.
    QCoro::Task<void> removePlaylist(int index);
    QCoro::Task<void> setActiveIndex(int index);

    // Scoped by the active playlist's name, in stored form (ItemKeys::stored): an item whose
    // key holds a link is listed under an HMAC of it, so compare with storedKey().
    QStringList favorites() const; // insertion order, no duplicates
    QCoro::Task<bool> toggleFavorite(MediaItem item);
    bool isFavorite(const MediaItem &item) const;
    QStringList recent() const;    // newest first, at most maxRecent
    QCoro::Task<void> markWatched(MediaItem item);
    // The installation's keys; none until a playlist is saved, or while the secure store
    // cannot give the secret back.
    const std::optional<ItemKeys> &itemKeys() const { return _itemKeys; }
    // The form favorites() and recent() list `item` in.
    QString storedKey(const MediaItem &item) const;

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

    ResumeStore resume() { return ResumeStore(this); }

    // Secure keys whose stored value could not be read; a write to one of them first reads it
    // again and fails with SecureStoreError (reason unreadable) when it still cannot.
    QStringList unreadableSecrets() const;

    static constexpr int maxRecent = 50;

private:
    friend class ResumeStore;

    AppStorage(std::unique_ptr<QSettings> settings, std::unique_ptr<SecureStore> secureStore);
    // The settings group of the active playlist's lists; empty without keys or playlist.
    QString scope() const;
    QString listKey(const QString &kind) const;
    // The installation's keys, made and saved on first need; throws SecureStoreError when the
    // secure store cannot give back or keep the secret.
    QCoro::Task<void> ensureItemKeys();
    // Moves lists and resume positions of older versions, kept under the raw keys, to their
    // stored form; what cannot be moved stays for the next start.
    void migrateOldKeys();
    void migrateOldLists();
    void migrateOldResumeKeys();
    // Drops the favorites, recently watched entries and resume positions of a playlist.
    void forgetPlaylistLists(const QString &name);
    void checkPlaylistsParse();
    QCoro::Task<void> keepDamagedPlaylists();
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
    std::optional<ItemKeys> _itemKeys;
    OptString _damagedPlaylists; // the stored text that is no list of playlists
};
