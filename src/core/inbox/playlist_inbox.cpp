/*
 * Registers this device at an inbox service and collects the playlists left there for it. open
 * posts the device hash, the public key and a fresh six-digit code, and returns the code once the
 * service accepts it. fetch posts the device hash and hands the returned items to a worker thread,
 * which decrypts each envelope with the private key and checks the payload before it becomes a
 * playlist. Both are coroutines that may outlive the inbox, so they test a weak reference to
 * _alive after each wait before using members again.
 */
#include "inbox/playlist_inbox.h"

#include <QCoroFuture>
#include <QJsonDocument>
#include <QStringDecoder>
#include <QtConcurrent>

namespace {

const QString fallbackName = QStringLiteral("My Playlist");

// The trimmed text under key when it is 1 to maxLength UTF-16 code units long.
OptString boundedText(const QJsonObject &payload, const char *key, qsizetype maxLength)
{
    // A missing key gives an undefined value, which is no string and so ends here as well.
    const QJsonValue value = payload.value(QLatin1String(key));
    if (!value.isString())
        return std::nullopt;
    QString text = value.toString().trimmed();
    // The length counts after trimming, so surrounding spaces never push a text over the limit. A
    // text that is too long is refused, not cut.
    if (text.isEmpty() || text.size() > maxLength)
        return std::nullopt;
    return text;
}

// Reports both kinds of damage, bad Base64 and bytes that form no key, as InboxKeyError, so that
// callers can tell an unusable key from an absent one.
InboxKeyPair storedKeyPair(const QString &stored)
{
    const std::optional<QByteArray> privateKey = decodeBase64Strictly(stored);
    if (!privateKey)
        throw InboxKeyError("the stored inbox key is not Base64");
    try {
        return InboxKeyPair::fromPrivate(*privateKey);
    } catch (const std::invalid_argument &) {
        throw InboxKeyError("the stored inbox key is not a P-256 private key");
    }
}

} // namespace

// Returns the stored pair, or creates and stores one when there is none. A damaged stored key
// throws instead of being replaced, since envelopes made for the old public key could not be
// opened with a new one.
QCoro::Task<InboxKeyPair> inboxKeys(InboxKeyStore &store)
{
    // An empty value holds no key, so writing over it loses nothing.
    const OptString stored = store.storedKey();
    if (stored && !stored->isEmpty())
        co_return storedKeyPair(*stored);
    InboxKeyPair keys = InboxKeyPair::generate();
    // Stored before it is returned: if the store fails, the exception leaves here and no caller
    // can register a public key whose private half was not kept.
    co_await store.storeKey(QString::fromLatin1(keys.privateKey.toBase64()));
    co_return keys;
}

PlaylistInbox::PlaylistInbox(QUrl endpoint, std::shared_ptr<HttpClient> http, std::unique_ptr<InboxKeyStore> keyStore,
                             DeviceHashSource deviceHash, QRandomGenerator *random, QByteArray label)
    : _endpoint(std::move(endpoint)),
      _http(std::move(http)),
      _keyStore(std::move(keyStore)),
      _deviceHash(std::move(deviceHash)),
      _random(random),
      _label(std::move(label))
{
}

QCoro::Task<OptString> PlaylistInbox::open()
{
    // Lives in the coroutine's own frame, so it can still be asked after a wait during which the
    // inbox was destroyed; reading a member then would touch freed memory.
    const std::weak_ptr<const bool> alive = _alive;
    const OptString deviceHash = co_await _deviceHash();
    if (!deviceHash || alive.expired())
        co_return std::nullopt;
    InboxKeyPair keys;
    try {
        keys = co_await _keys();
    } catch (...) {
        co_return std::nullopt; // a damaged stored key, or a new one the store would not keep
    }
    if (alive.expired())
        co_return std::nullopt;
    const QString code = registrationCode(*_random);
    const std::optional<QJsonObject> answer = co_await _post(registerBody(*deviceHash, keys.publicKey, code));
    // The code is handed out only after the service has confirmed it, so a code shown to the user
    // is one the service knows.
    if (!answer || !registrationAccepted(*answer) || alive.expired())
        co_return std::nullopt;
    co_return code;
}

QCoro::Task<QList<PlaylistConfig>> PlaylistInbox::fetch()
{
    const std::weak_ptr<const bool> alive = _alive;
    const OptString deviceHash = co_await _deviceHash();
    if (!deviceHash || alive.expired())
        co_return {};
    const std::optional<QJsonObject> answer = co_await _post(fetchBody(*deviceHash));
    if (!answer || alive.expired())
        co_return {};
    const QJsonValue items = answer->value(QLatin1String("items"));
    // An empty inbox ends here, before the keys are asked for.
    if (!items.isArray() || items.toArray().isEmpty())
        co_return {};
    InboxKeyPair keys;
    try {
        keys = co_await _keys();
    } catch (...) {
        co_return {};
    }
    if (alive.expired())
        co_return {};
    QList<PlaylistConfig> playlists = co_await _openOnWorker(items.toArray(), std::move(keys), _label, _workerProbe);
    // The worker holds its own copies and runs to its end even if the inbox goes away meanwhile;
    // its result is then dropped.
    if (alive.expired())
        co_return {};
    co_return playlists;
}

QCoro::Task<std::optional<QJsonObject>> PlaylistInbox::_post(QJsonObject body)
{
    HttpResponse response;
    try {
        response = co_await _http->post(_endpoint, QJsonDocument(body).toJson(QJsonDocument::Compact),
                                        "application/json", RequestKind::inbox);
    } catch (...) {
        co_return std::nullopt; // unreachable, too slow, or an answer past the inbox's size ceiling
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(response.body, &error);
    // Valid JSON of another shape, such as an array at the top level, counts as no answer too.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        co_return std::nullopt;
    co_return document.object();
}

QUrl PlaylistInbox::endpointFrom(const QUrl &serviceAddress)
{
    // Work on the encoded path so that escapes in the kept segments stay exactly as written.
    const QString path = serviceAddress.path(QUrl::FullyEncoded);
    const qsizetype lastSlash = path.lastIndexOf(QLatin1Char('/'));
    // An address without a path ("https://host") has an empty last segment after the host.
    const QString kept = lastSlash >= 0 ? path.left(lastSlash + 1)
                                        : (serviceAddress.host().isEmpty() ? QString() : QStringLiteral("/"));
    QUrl endpoint = serviceAddress;
    // The default mode of setPath takes a percent sign literally and would turn a kept "%20" into
    // "%2520"; TolerantMode leaves the escape alone.
    endpoint.setPath(kept + QStringLiteral("inbox"), QUrl::TolerantMode);
    return endpoint;
}

std::optional<PlaylistConfig> PlaylistInbox::playlistFromInbox(const QJsonValue &payload)
{
    if (!payload.isObject())
        return std::nullopt;
    const QJsonObject json = payload.toObject();
    const QJsonValue version = json.value(QLatin1String("v"));
    // The version has to be the number 1; the string "1" or a missing version is refused.
    if (!version.isDouble() || version.toDouble() != 1)
        return std::nullopt;
    const QJsonValue type = json.value(QLatin1String("type"));

    PlaylistConfig config;
    // A missing, blank or overlong name does not cost the user the playlist; the fallback name
    // stands in.
    config.name = boundedText(json, "name", 60).value_or(fallbackName);
    if (type == QJsonValue(QLatin1String("xtream"))) {
        config.server = boundedText(json, "server", 2048);
        config.username = boundedText(json, "username", 256);
        config.password = boundedText(json, "password", 256);
        // All three are needed: one missing, blank or overlong field rejects the whole playlist.
        if (!config.server || !config.username || !config.password)
            return std::nullopt;
        return config;
    }
    if (type == QJsonValue(QLatin1String("m3u"))) {
        config.m3uUrl = boundedText(json, "url", 4096);
        // The guide address is optional: an unusable one is left empty and the playlist is still
        // accepted.
        config.epgUrl = boundedText(json, "epg", 2048);
        if (!config.m3uUrl)
            return std::nullopt;
        return config;
    }
    return std::nullopt;
}

// Turns decrypted bytes into a playlist, refusing malformed UTF-8 outright so that no replacement
// characters slip into a password or address.
std::optional<PlaylistConfig> PlaylistInbox::playlistFromPayload(const QByteArray &plaintext)
{
    // Stateless, so that a sequence cut off at the end is an error too.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(plaintext);
    if (utf8.hasError())
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return playlistFromInbox(document.object());
}

QCoro::Task<QList<PlaylistConfig>> PlaylistInbox::playlistsFromItems(QJsonArray items, InboxKeyPair keys,
                                                                      QByteArray label)
{
    return _openOnWorker(std::move(items), std::move(keys), std::move(label), {});
}

QCoro::Task<QList<PlaylistConfig>> PlaylistInbox::_openOnWorker(QJsonArray items, InboxKeyPair keys, QByteArray label,
                                                                std::function<void()> probe)
{
    // Owns its copies: the worker must not reach into this coroutine's frame or the inbox.
    auto openAll = [items = std::move(items), keys = std::move(keys), label = std::move(label),
                    probe = std::move(probe)]() {
        if (probe)
            probe();
        return playlistsFromItemsHere(items, keys, label);
    };
    // Decryption runs on a thread pool thread, and awaiting the future leaves the calling thread
    // free in the meantime.
    co_return co_await QtConcurrent::run(std::move(openAll));
}

// Opens the items in order, skipping each one that cannot be used so that a single bad item does
// not hide the rest.
QList<PlaylistConfig> PlaylistInbox::playlistsFromItemsHere(const QJsonArray &items, const InboxKeyPair &keys,
                                                            const QByteArray &label)
{
    QList<PlaylistConfig> playlists;
    for (const QJsonValue &item : items) {
        // Counts playlists gained, not items seen, so skipped items do not use up the limit.
        if (playlists.size() == maxPlaylistsPerFetch)
            break;
        if (!item.isObject())
            continue;
        const std::optional<InboxEnvelope> envelope = InboxEnvelope::fromJson(item.toObject());
        if (!envelope)
            continue;
        QByteArray plaintext;
        try {
            plaintext = openEnvelope(keys, *envelope, label);
        } catch (...) {
            continue; // made for another key, or damaged
        }
        if (std::optional<PlaylistConfig> playlist = playlistFromPayload(plaintext))
            playlists.append(std::move(*playlist));
    }
    return playlists;
}

QJsonObject PlaylistInbox::registerBody(const QString &deviceHash, const QByteArray &publicKey, const QString &code)
{
    return {
        {QStringLiteral("action"), QStringLiteral("register")},
        {QStringLiteral("device_hash"), deviceHash},
        {QStringLiteral("public_key"), QString::fromLatin1(publicKey.toBase64())},
        {QStringLiteral("code"), code},
    };
}

QJsonObject PlaylistInbox::fetchBody(const QString &deviceHash)
{
    return {
        {QStringLiteral("action"), QStringLiteral("fetch")},
        {QStringLiteral("device_hash"), deviceHash},
    };
}

bool PlaylistInbox::registrationAccepted(const QJsonObject &answer)
{
    // Only the JSON value true is acceptance; the string "true", the number 1 or a missing "ok" is
    // not.
    return answer.value(QLatin1String("ok")) == QJsonValue(true);
}

// Builds the code as text, digit by digit, so leading zeros stay and it is six characters long
// whatever is drawn.
QString PlaylistInbox::registrationCode(QRandomGenerator &random)
{
    // Draws at or above the largest multiple of 10 are redrawn, so every digit is exactly as likely.
    constexpr quint32 limit = std::numeric_limits<quint32>::max() / 10 * 10;
    QString code;
    for (int i = 0; i < 6; ++i) {
        quint32 draw = random.generate();
        // The limit is 4294967290, so only the six highest draws are repeated; kept, they would
        // make the digits 0 to 5 slightly more likely than 6 to 9.
        while (draw >= limit)
            draw = random.generate();
        code.append(QLatin1Char(char('0' + draw % 10)));
    }
    return code;
}
