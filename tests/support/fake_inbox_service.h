#pragma once
// The product's playlist inbox service and its website upload, served by a FakeProvider:
// devices register a public key and a code, the website seals a playlist for the device named by
// its Device ID and code, and the device fetches what waits for it (each item once).

#include "fake_provider.h"
#include "inbox/playlist_inbox_crypto.h"

#include <QDateTime>
#include <QJsonArray>

#include <memory>

class FakeInboxService {
public:
    struct Device {
        QByteArray publicKey; // 65-byte SEC1 point
        QString code;         // six digits
        QDateTime registeredAt;
        QJsonArray items;     // envelopes waiting to be fetched
    };

    enum class Delivery { delivered, unknownDevice, wrongCode, codeExpired, unsealable };

    // Serves the inbox at "/inbox" and the upload form at "/upload" of the provider. The routes
    // share this service's state, so they stay valid whichever of the two goes first.
    explicit FakeInboxService(FakeProvider &provider, QByteArray label = inboxLabel());

    // The build's service address for this inbox (its endpoint is the same link).
    QUrl serviceAddress() const;
    QUrl uploadAddress() const;

    // The website: seals the payload for the device whose Device ID ("AB:CD:EF:01:23:45", case and
    // colons not minded) and code ("123 456" or "123456") the user typed, and leaves it in its inbox.
    Delivery deliver(const QString &deviceId, const QString &code, const QJsonObject &payload);
    // Leaves any item, sealed or not, in a registered device's inbox.
    void deliverItem(const QString &deviceHash, const QJsonValue &item);

    // Registered devices by device hash.
    const QMap<QString, Device> &devices() const;
    // How long a registered code is accepted by the website.
    void setCodeLifetime(std::chrono::seconds lifetime);
    // Silence before each inbox answer goes out (a slow service).
    void setAnswerDelay(std::chrono::milliseconds delay);
    std::chrono::milliseconds answerDelay() const;

    // "register" and "fetch" requests answered so far.
    int registrations() const;
    int fetches() const;

private:
    struct State;
    std::shared_ptr<State> _state;
    FakeProvider &_provider;
};

// The payload the website puts into an envelope for an Xtream Codes account or an M3U link.
QJsonObject inboxXtreamPayload(const QString &name, const QString &server, const QString &username,
                               const QString &password);
QJsonObject inboxM3uPayload(const QString &name, const QString &url, const QString &epg = {});
