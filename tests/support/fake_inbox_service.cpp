/*
 * Plays the playlist inbox on a FakeProvider, from a device's registration to the pickup of what
 * was sent to it. A device registers its hash, code and public key; a payload from the upload form
 * or from a test's own call is then sealed with that key and queued, and the next fetch takes the
 * whole queue. Deliveries by Device ID need an earlier registration, while deliverItem can queue
 * for any hash. The HTTP routes and the public methods work on one shared State, so each sees the
 * other's changes at once.
 */
#include "fake_inbox_service.h"

#include "inbox_sealer.h"
#include "inbox/device_identity.h"

#include <QJsonDocument>
#include <QRegularExpression>

// Kept apart from FakeInboxService so that the route handlers can share ownership of it.
struct FakeInboxService::State {
    QByteArray label;
    QMap<QString, Device> devices;
    std::chrono::seconds codeLifetime{30 * 60};
    std::chrono::milliseconds answerDelay{0};
    int registrations = 0;
    int fetches = 0;

    FakeResponse inbox(const FakeRequest &request);
    FakeResponse registerDevice(const QJsonObject &body);
    FakeResponse fetch(const QJsonObject &body);
    FakeResponse upload(const FakeRequest &request);
    Delivery deliver(const QString &deviceId, const QString &code, const QJsonObject &payload);
};

namespace {

FakeResponse refusal(int status, const QString &error)
{
    FakeResponse response = FakeResponse::json(QJsonObject{{"ok", false}, {"error", error}});
    response.status = status;
    return response;
}

bool isDeviceHash(const QString &text)
{
    // \z matches only at the very end, where $ would also let a trailing newline through.
    // Upper-case digits are refused.
    static const QRegularExpression hash(QStringLiteral("^[0-9a-f]{64}\\z"));
    return hash.match(text).hasMatch();
}

bool isCode(const QString &text)
{
    // The code stays text throughout, so leading zeros count: "012345" is valid and "12345" is
    // not.
    static const QRegularExpression code(QStringLiteral("^[0-9]{6}\\z"));
    return code.match(text).hasMatch();
}

// What the user typed, without the separators people put in or leave out.
QString typedForm(QString text)
{
    // "ab:cd ef" and "AB:CD:EF" both become "ABCDEF", and "123 456" becomes "123456".
    static const QRegularExpression separators(QStringLiteral("[\\s:]"));
    return text.remove(separators).toUpper();
}

// The fields of an application/x-www-form-urlencoded body.
QMap<QString, QString> formFields(const QByteArray &body)
{
    QMap<QString, QString> fields;
    for (QByteArray pair : body.split('&')) {
        // Must come before percent-decoding: a typed plus arrives as %2B and would turn into a
        // space if the order were reversed.
        pair.replace('+', ' ');
        const qsizetype equals = pair.indexOf('=');
        // Only the first equals sign splits, so "url=a?b=c" gives url the value "a?b=c". Pairs
        // without a name or without an equals sign are dropped, and the last of several equal
        // names wins.
        if (equals > 0)
            fields.insert(QUrl::fromPercentEncoding(pair.left(equals)), QUrl::fromPercentEncoding(pair.mid(equals + 1)));
    }
    return fields;
}

// The input names are the keys upload() looks up, and the option values go into the payload's type
// unchanged, so the two have to change together.
const QByteArray uploadForm = R"(<!doctype html>
<html><head><meta charset="utf-8"><title>Send a playlist to your device</title></head>
<body style="font-family:sans-serif;max-width:32em;margin:2em auto">
<h1>Send a playlist to your device</h1>
<form method="post" action="/upload">
<p><label>Device ID <input name="device_id" placeholder="AB:CD:EF:01:23:45" required></label></p>
<p><label>Code <input name="code" placeholder="123 456" required></label></p>
<p><label>Name <input name="name"></label></p>
<p><label>Type <select name="type"><option value="xtream">Xtream Codes</option><option value="m3u">M3U link</option></select></label></p>
<fieldset><legend>Xtream Codes</legend>
<p><label>Server <input name="server"></label></p>
<p><label>Username <input name="username"></label></p>
<p><label>Password <input name="password" type="password"></label></p></fieldset>
<fieldset><legend>M3U</legend>
<p><label>Playlist link <input name="url"></label></p>
<p><label>Guide link <input name="epg"></label></p></fieldset>
<p><button type="submit">Send</button></p>
</form></body></html>
)";

QByteArray uploadOutcome(FakeInboxService::Delivery delivery)
{
    switch (delivery) {
    case FakeInboxService::Delivery::delivered: return "Sent. Your playlist appears on your device in a few seconds.";
    case FakeInboxService::Delivery::unknownDevice: return "No device with this Device ID is waiting.";
    case FakeInboxService::Delivery::wrongCode: return "The code does not match.";
    case FakeInboxService::Delivery::codeExpired: return "The code has expired. Your device shows a new one.";
    case FakeInboxService::Delivery::unsealable: return "The device's key is not usable.";
    }
    return {};
}

} // namespace

FakeResponse FakeInboxService::State::inbox(const FakeRequest &request)
{
    if (request.method != "POST")
        return FakeResponse::withStatus(405);
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(request.body, &error);
    // A top-level array parses without an error, so the type is checked as well.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return refusal(400, QStringLiteral("not a JSON object"));
    const QJsonObject body = document.object();
    const QString action = body.value(QLatin1String("action")).toString();
    if (action == QLatin1String("register"))
        return registerDevice(body);
    if (action == QLatin1String("fetch"))
        return fetch(body);
    return refusal(400, QStringLiteral("unknown action"));
}

FakeResponse FakeInboxService::State::registerDevice(const QJsonObject &body)
{
    // Counted before the checks, so refused registrations are included.
    ++registrations;
    const QString hash = body.value(QLatin1String("device_hash")).toString();
    const QString code = body.value(QLatin1String("code")).toString();
    const std::optional<QByteArray> publicKey = decodeBase64Strictly(body.value(QLatin1String("public_key")).toString());
    // Only the key's length and first byte are checked here; if sealing with it fails later,
    // deliver answers unsealable. The test for a missing key must stand before those that read it.
    if (!isDeviceHash(hash) || !isCode(code) || !publicKey || publicKey->size() != 65 || publicKey->at(0) != '\x04')
        return refusal(400, QStringLiteral("invalid registration"));
    // A device registering again keeps what waits for it; the new code replaces the old one.
    Device &device = devices[hash];
    device.publicKey = *publicKey;
    device.code = code;
    // Registering again also restarts the code's lifetime, which deliver measures from this
    // moment.
    device.registeredAt = QDateTime::currentDateTimeUtc();
    return FakeResponse::json(QJsonObject{{"ok", true}});
}

FakeResponse FakeInboxService::State::fetch(const QJsonObject &body)
{
    ++fetches;
    const QString hash = body.value(QLatin1String("device_hash")).toString();
    if (!isDeviceHash(hash))
        return refusal(400, QStringLiteral("invalid device"));
    QJsonArray items;
    // Uses find rather than operator[], so that asking for an unknown hash creates no device; the
    // answer is then an empty list, as for a device with nothing waiting. The exchange empties the
    // queue, so each item is handed out once.
    if (const auto device = devices.find(hash); device != devices.end())
        items = std::exchange(device->items, {});
    return FakeResponse::json(QJsonObject{{"items", items}});
}

FakeInboxService::Delivery FakeInboxService::State::deliver(const QString &deviceId, const QString &code,
                                                            const QJsonObject &payload)
{
    const QString typedId = typedForm(deviceId);
    for (auto it = devices.begin(); it != devices.end(); ++it) {
        // Devices are stored by hash, while the user types the ID formatted from it, so every key
        // is formatted and compared. Both sides pass through typedForm because the formatted ID
        // may carry separators too.
        if (typedForm(DeviceIdentity::formatDeviceId(it.key())) != typedId)
            continue;
        Device &device = it.value();
        // Checked before the age, so an expired code is reported as expired only when it was typed
        // correctly.
        if (typedForm(code) != device.code)
            return Delivery::wrongCode;
        // With the default of 1800 seconds a code still works at 1800 and fails at 1801. A
        // delivery does not use the code up, so several can follow within its lifetime.
        if (device.registeredAt.secsTo(QDateTime::currentDateTimeUtc()) > codeLifetime.count())
            return Delivery::codeExpired;
        SealOptions options;
        options.salt = options.associatedData = label;
        try {
            const QByteArray plaintext = QJsonDocument(payload).toJson(QJsonDocument::Compact);
            // Sealing finishes before anything is appended, so a failure leaves the queue as it
            // was.
            device.items.append(envelopeJson(sealEnvelope(device.publicKey, plaintext, options)));
        } catch (const std::runtime_error &) {
            return Delivery::unsealable;
        }
        return Delivery::delivered;
    }
    return Delivery::unknownDevice;
}

FakeResponse FakeInboxService::State::upload(const FakeRequest &request)
{
    if (request.method == "GET")
        return FakeResponse::text(uploadForm, "text/html; charset=utf-8");
    if (request.method != "POST")
        return FakeResponse::withStatus(405);
    const QMap<QString, QString> fields = formFields(request.body);
    // These three are always present, even when empty; the fields below are added only when filled
    // in, so an M3U upload with blank account fields carries no server key.
    QJsonObject payload{{"v", 1}, {"name", fields.value("name")}, {"type", fields.value("type")}};
    for (const char *key : {"server", "username", "password", "url", "epg"}) {
        if (!fields.value(QLatin1String(key)).isEmpty())
            payload[QLatin1String(key)] = fields.value(QLatin1String(key));
    }
    const Delivery delivery = deliver(fields.value("device_id"), fields.value("code"), payload);
    FakeResponse response = FakeResponse::text(uploadOutcome(delivery) + "\n");
    // Every refusal is a 400; only the sentence in the body tells them apart.
    response.status = delivery == Delivery::delivered ? 200 : 400;
    return response;
}

FakeInboxService::FakeInboxService(FakeProvider &provider, QByteArray label)
    : _state(std::make_shared<State>())
    , _provider(provider)
{
    _state->label = std::move(label);
    // The handlers capture this copy instead of `this`, so they stay valid if the provider
    // outlives the service object.
    const std::shared_ptr<State> state = _state;
    provider.route(QStringLiteral("/inbox"), [state](const FakeRequest &request) {
        FakeResponse response = state->inbox(request);
        // Read for each request, so setAnswerDelay also affects routes already in place. The
        // request has taken effect by now; only its answer is held back. Uploads are not delayed.
        response.delay = state->answerDelay;
        return response;
    });
    provider.route(QStringLiteral("/upload"), [state](const FakeRequest &request) { return state->upload(request); });
}

QUrl FakeInboxService::serviceAddress() const
{
    return _provider.url(QStringLiteral("/inbox"));
}

QUrl FakeInboxService::uploadAddress() const
{
    return _provider.url(QStringLiteral("/upload"));
}

FakeInboxService::Delivery FakeInboxService::deliver(const QString &deviceId, const QString &code,
                                                     const QJsonObject &payload)
{
    return _state->deliver(deviceId, code, payload);
}

void FakeInboxService::deliverItem(const QString &deviceHash, const QJsonValue &item)
{
    // Queues the item as given, unsealed and with no check of code or age, so a test can send
    // malformed envelopes. An unknown hash gets a device entry here, and a later registration
    // keeps its items.
    _state->devices[deviceHash].items.append(item);
}

const QMap<QString, FakeInboxService::Device> &FakeInboxService::devices() const
{
    // A reference to the live map, not a snapshot: later requests change what the caller sees.
    return _state->devices;
}

void FakeInboxService::setCodeLifetime(std::chrono::seconds lifetime)
{
    // Applies to codes already registered too, since their age is compared with it at delivery.
    _state->codeLifetime = lifetime;
}

void FakeInboxService::setAnswerDelay(std::chrono::milliseconds delay)
{
    _state->answerDelay = delay;
}

std::chrono::milliseconds FakeInboxService::answerDelay() const
{
    return _state->answerDelay;
}

int FakeInboxService::registrations() const
{
    return _state->registrations;
}

int FakeInboxService::fetches() const
{
    return _state->fetches;
}

QJsonObject inboxXtreamPayload(const QString &name, const QString &server, const QString &username,
                               const QString &password)
{
    return {{"v", 1}, {"type", "xtream"}, {"name", name}, {"server", server}, {"username", username},
            {"password", password}};
}

QJsonObject inboxM3uPayload(const QString &name, const QString &url, const QString &epg)
{
    QJsonObject payload{{"v", 1}, {"type", "m3u"}, {"name", name}, {"url", url}};
    // The key is left out rather than sent empty, just as upload() does for a blank guide link.
    if (!epg.isEmpty())
        payload[QLatin1String("epg")] = epg;
    return payload;
}
