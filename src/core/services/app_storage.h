#pragma once
// Everything kept between runs: the plain settings store and the secure store.

#include "models.h"
#include "services/secure_store.h"

#include <QCoroTask>
#include <QSettings>

#include <chrono>
#include <memory>
#include <set>

class QSettings;

// Resume positions of films and episodes, shared by all playlists.
class ResumeStore {
public:
    explicit ResumeStore(QSettings *settings) : _settings(settings) {}

    // Keeps the position only for media of 180 s or more, past 30 s and before the last 90 s.
    QCoro::Task<void> save(QString key, std::chrono::milliseconds position, std::chrono::milliseconds duration);
    std::optional<std::chrono::seconds> positionFor(const QString &key) const;

    static constexpr int maxEntries = 200;

private:
    QSettings *_settings;
};

class AppStorage {
public:
    // Opens both stores, reads every secret once and moves old plain secrets into the secure store.
    // Never fails and never waits longer than the secure store's bounded read.
    static QCoro::Task<std::unique_ptr<AppStorage>> open(std::unique_ptr<QSettings> settings,
                                                          std::unique_ptr<SecureStore> secureStore);
    // The platform's stores for this user.
    static QCoro::Task<std::unique_ptr<AppStorage>> open();

    ~AppStorage();

    QList<PlaylistConfig> playlists() const;
    int activeIndex() const;
    std::optional<PlaylistConfig> activePlaylist() const;
    QCoro::Task<void> savePlaylists(QList<PlaylistConfig> list);
    QCoro::Task<PlaylistConfig> addPlaylist(PlaylistConfig config);
    QCoro::Task<void> removePlaylist(int index);
    QCoro::Task<void> setActiveIndex(int index);

    // Scoped by the active playlist's name.
    QStringList favorites() const; // insertion order, no duplicates
    QCoro::Task<bool> toggleFavorite(MediaItem item);
    QStringList recent() const;    // newest first, at most 50
    QCoro::Task<void> markWatched(MediaItem item);

    OptString language() const;
    QCoro::Task<void> setLanguage(OptString code);
    SubtitleSize subtitleSize() const;
    QCoro::Task<void> setSubtitleSize(SubtitleSize size);

    OptString parentalPin() const;
    QCoro::Task<void> setParentalPin(OptString pin);

    QMap<QString, QString> loginDraft() const;
    QCoro::Task<void> saveLoginDraft(OrderedJsonObject draft);
    QCoro::Task<void> clearLoginDraft();

    OptString inboxPrivateKey() const;
    QCoro::Task<void> setInboxPrivateKey(QString key);

    ResumeStore resume() const { return ResumeStore(_settings.get()); }

    static constexpr int maxRecent = 50;

private:
    AppStorage(std::unique_ptr<QSettings> settings, std::unique_ptr<SecureStore> secureStore);
    QString scope() const;
    QCoro::Task<void> secureWrite(QString key, OptString value);

    std::unique_ptr<QSettings> _settings;
    std::unique_ptr<SecureStore> _secureStore;
    QMap<QString, QString> _secrets;
    bool _secretsReadable = true;
};
