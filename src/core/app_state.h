#pragma once
// The one application-wide state: storage, the active playlist's source and its account.
// Screens rebuild whenever it emits changed().

#include "build_config.h"
#include "models.h"
#include "storage/app_storage.h"
#include "inbox/device_identity.h"
#include "sources/playlist_source.h"

#include <QObject>

class HttpClient;
class PlaylistInbox;

// What the inbox client is made with; the defaults are the product's.
struct InboxSetup {
    QString serviceAddress = QStringLiteral(KAVRIN_INBOX_SERVICE_URL); // empty: this build has no inbox
    std::shared_ptr<HttpClient> http; // the application's client; none: one is made on first use
    DeviceIdentity::MachineIdReader machineId = &DeviceIdentity::nativeDeviceId;

    // No inbox, whatever the build says.
    static InboxSetup none()
    {
        InboxSetup setup;
        setup.serviceAddress.clear();
        return setup;
    }
};

class AppState : public QObject {
    Q_OBJECT
public:
    explicit AppState(std::unique_ptr<AppStorage> storage, SourceFactory sourceFactory = &PlaylistSource::from,
                      InboxSetup inboxSetup = {}, QObject *parent = nullptr);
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

    // The playlist inbox client, when the product has an inbox service: made on first use, then kept.
    PlaylistInbox *inbox();
    // The identifier this device registers under at the inbox.
    DeviceIdentity &deviceIdentity() { return _deviceIdentity; }

signals:
    void changed();

private:
    QCoro::Task<void> connectExactly(PlaylistConfig config);

    std::unique_ptr<AppStorage> _storage;
    SourceFactory _sourceFactory;
    std::shared_ptr<PlaylistSource> _source;
    std::optional<AccountInfo> _account;
    InboxSetup _inboxSetup;
    DeviceIdentity _deviceIdentity;
    std::unique_ptr<PlaylistInbox> _inbox;
};
