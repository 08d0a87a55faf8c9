#pragma once
// The device's client of the product's playlist inbox: it registers this device with a six-digit
// code and its public key, and turns the envelopes waiting for it into playlists.

#include "models.h"
#include "storage/app_storage.h"
#include "net/http_client.h"
#include "inbox/playlist_inbox_crypto.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QUrl>

#include <functional>
#include <memory>
#include <stdexcept>

// Where the device's private key is kept between runs (Base64 text, secure store key "inbox_key").
class InboxKeyStore {
public:
    virtual ~InboxKeyStore() = default;
    virtual OptString storedKey() const = 0;
    virtual QCoro::Task<void> storeKey(QString key) = 0;
};

// A storage facade (AppStorage) as the inbox key store. A template, so that it is only
// compiled where a store is actually made from a facade.
template <typename Storage> class StorageInboxKeys final : public InboxKeyStore {
public:
    explicit StorageInboxKeys(Storage &storage) : _storage(storage) {}
    OptString storedKey() const override { return _storage.inboxPrivateKey(); }
    QCoro::Task<void> storeKey(QString key) override { return _storage.setInboxPrivateKey(std::move(key)); }

private:
    Storage &_storage;
};
using AppStorageInboxKeys = StorageInboxKeys<AppStorage>;

// A stored key that is not a key any more. It is left in place: nothing replaces it behind the user's back.
class InboxKeyError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The stored key pair, or a new one made and stored on first use (one per installation). Throws
// InboxKeyError for a damaged stored key and passes on a failure to store a new one, so a key that
// would be lost on restart is never handed out.
QCoro::Task<InboxKeyPair> inboxKeys(InboxKeyStore &store);

class PlaylistInbox {
public:
    // Gives deviceHash of DeviceIdentity, or nothing.
    using DeviceHashSource = std::function<QCoro::Task<OptString>()>;

    PlaylistInbox(QUrl endpoint, std::shared_ptr<HttpClient> http, std::unique_ptr<InboxKeyStore> keyStore,
                  DeviceHashSource deviceHash, QRandomGenerator *random = QRandomGenerator::system(),
                  QByteArray label = inboxLabel());

    const QUrl &endpoint() const { return _endpoint; }

    // Registers this device under a new six-digit code; gives the code, or nothing when the device has
    // no identifier, its key cannot be had, the service cannot be reached or refuses.
    QCoro::Task<OptString> open();
    // The playlists waiting in the inbox, in their order; empty on any network or content failure.
    QCoro::Task<QList<PlaylistConfig>> fetch();

    // The service address with its last path segment replaced by "inbox"; all else unchanged.
    static QUrl endpointFrom(const QUrl &serviceAddress);

    // The playlist a decoded payload describes, or nothing when its version, type or required values are wrong.
    static std::optional<PlaylistConfig> playlistFromInbox(const QJsonValue &payload);
    // The same for the opened bytes of an envelope: strict UTF-8, then JSON.
    static std::optional<PlaylistConfig> playlistFromPayload(const QByteArray &plaintext);
    // At most this many playlists are taken from one fetch; the rest of a flood stays unopened.
    static constexpr qsizetype maxPlaylistsPerFetch = 5;
    // The playlists of the fetched items in their order, up to maxPlaylistsPerFetch; an item that
    // fails at any step is skipped. Opened on the background worker.
    static QCoro::Task<QList<PlaylistConfig>> playlistsFromItems(QJsonArray items, InboxKeyPair keys,
                                                                 QByteArray label = inboxLabel());
    // The same on the calling thread: what the worker runs.
    static QList<PlaylistConfig> playlistsFromItemsHere(const QJsonArray &items, const InboxKeyPair &keys,
                                                        const QByteArray &label);

    // For tests: called on the worker right before it opens the items of a fetch.
    void setWorkerProbe(std::function<void()> probe) { _workerProbe = std::move(probe); }

    // Request bodies and the reading of the register answer.
    static QJsonObject registerBody(const QString &deviceHash, const QByteArray &publicKey, const QString &code);
    static QJsonObject fetchBody(const QString &deviceHash);
    // Only the JSON value true counts as accepted.
    static bool registrationAccepted(const QJsonObject &answer);
    // Six decimal digits, each uniform over 0-9 (leading zeros possible).
    static QString registrationCode(QRandomGenerator &random);

private:
    QCoro::Task<InboxKeyPair> _keys() { return inboxKeys(*_keyStore); }
    // POSTs the body as JSON and gives the answer when it is a JSON object, whatever its status;
    // nothing on any failure.
    QCoro::Task<std::optional<QJsonObject>> _post(QJsonObject body);
    static QCoro::Task<QList<PlaylistConfig>> _openOnWorker(QJsonArray items, InboxKeyPair keys, QByteArray label,
                                                            std::function<void()> probe);

    QUrl _endpoint;
    std::shared_ptr<HttpClient> _http;
    std::unique_ptr<InboxKeyStore> _keyStore;
    DeviceHashSource _deviceHash;
    QRandomGenerator *_random;
    QByteArray _label;
    std::function<void()> _workerProbe;
    // Expires with the inbox: a call that resumes after it is gone touches nothing of it.
    std::shared_ptr<const bool> _alive = std::make_shared<const bool>(true);
};
