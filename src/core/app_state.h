#pragma once
// The one application-wide state: storage, the active playlist's source and its account.
// Screens rebuild whenever it emits changed().

#include "models.h"
#include "services/app_storage.h"
#include "services/playlist_source.h"

#include <QObject>

class PlaylistInbox;

class AppState : public QObject {
    Q_OBJECT
public:
    explicit AppState(std::unique_ptr<AppStorage> storage, SourceFactory sourceFactory = &PlaylistSource::from,
                      QObject *parent = nullptr);
    ~AppState() override;

    AppStorage &storage() const { return *_storage; }
    std::shared_ptr<PlaylistSource> source() const { return _source; }
    const std::optional<AccountInfo> &account() const { return _account; }

    std::optional<PlaylistConfig> playlist() const { return _storage->activePlaylist(); }
    std::optional<AppLanguage> language() const;
    QCoro::Task<void> setLanguage(std::optional<AppLanguage> language);

    // Makes the saved active playlist's source and tries its login; never fails.
    QCoro::Task<bool> restore();
    // Adds a playlist; a refused Xtream get.php link whose account works is retried through Xtream Codes.
    QCoro::Task<ConnectResult> connect(PlaylistConfig config);
    QCoro::Task<void> switchTo(int index);
    void reload();
    QCoro::Task<void> logout();

    bool isFavorite(const MediaItem &item) const;
    QCoro::Task<void> toggleFavorite(MediaItem item);
    bool isLocked(const Category &category) const;

    // The playlist inbox client, when the product has an inbox service.
    PlaylistInbox *inbox();

signals:
    void changed();

private:
    QCoro::Task<void> connectExactly(PlaylistConfig config);

    std::unique_ptr<AppStorage> _storage;
    SourceFactory _sourceFactory;
    std::shared_ptr<PlaylistSource> _source;
    std::optional<AccountInfo> _account;
};
