#include "storage/chunked_secure_store.h"

#include <QCryptographicHash>
#include <QRegularExpression>

#include <stdexcept>

namespace {
// Starts every manifest. A value that itself starts like this is always stored in pieces,
// so a manifest can never be mistaken for a value or the other way round.
QString manifestTag()
{
    return QStringLiteral("kavrin-chunked/1 ");
}

QByteArray sha256Hex(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

// Cuts UTF-8 text into pieces of at most `max` bytes, never inside a character.
QStringList splitUtf8(const QByteArray &bytes, qsizetype max)
{
    QStringList pieces;
    for (qsizetype pos = 0; pos < bytes.size();) {
        qsizetype end = std::min(pos + max, bytes.size());
        while (end < bytes.size() && (uchar(bytes[end]) & 0xC0) == 0x80)
            --end;
        pieces.append(QString::fromUtf8(bytes.constData() + pos, end - pos));
        pos = end;
    }
    return pieces;
}
} // namespace

QString ChunkedSecureStore::Manifest::text() const
{
    return manifestTag()
        + QStringLiteral("%1 %2 %3 %4").arg(slot).arg(count).arg(size).arg(QString::fromLatin1(sha256));
}

std::optional<ChunkedSecureStore::Manifest> ChunkedSecureStore::Manifest::parse(const QString &text, qsizetype maxPieceBytes)
{
    static const QRegularExpression form(QStringLiteral("^([ab]) ([1-9][0-9]{0,8}) ([1-9][0-9]{0,17}) ([0-9a-f]{64})\\z"));
    if (!text.startsWith(manifestTag()))
        return std::nullopt;
    const auto match = form.match(QStringView(text).mid(manifestTag().size()));
    if (!match.hasMatch())
        return std::nullopt;
    Manifest manifest{match.captured(1).at(0), match.captured(2).toInt(), match.captured(3).toLongLong(),
                      match.captured(4).toLatin1()};
    // Every piece holds at least one byte and at most a whole entry.
    if (manifest.count > manifest.size || manifest.size > manifest.count * maxPieceBytes)
        return std::nullopt;
    return manifest;
}

ChunkedSecureStore::ChunkedSecureStore(std::unique_ptr<SecureStore> backend, qsizetype maxEntryBytes)
    : _backend(std::move(backend))
    , _maxEntryBytes(maxEntryBytes)
{
    // A manifest must always fit into one entry.
    if (_maxEntryBytes < 256)
        throw std::invalid_argument("secure store entries of less than 256 bytes");
}

QString ChunkedSecureStore::pieceKey(const QString &key, QChar slot, int index)
{
    return key + QLatin1Char('#') + slot + QString::number(index);
}

QCoro::Task<ChunkedSecureStore::Layout> ChunkedSecureStore::layoutOf(QString key)
{
    if (const auto known = _layouts.constFind(key); known != _layouts.cend())
        co_return *known;
    const auto raw = co_await _backend->read(key);
    const Layout layout = raw ? Manifest::parse(*raw, _maxEntryBytes) : std::nullopt;
    _layouts.insert(key, layout);
    co_return layout;
}

QCoro::Task<std::optional<QString>> ChunkedSecureStore::read(QString key)
{
    const auto raw = co_await _backend->read(key);
    if (!raw || !raw->startsWith(manifestTag())) {
        _layouts.insert(key, std::nullopt);
        co_return raw;
    }
    const auto manifest = Manifest::parse(*raw, _maxEntryBytes);
    _layouts.insert(key, manifest);
    // A damaged value is not an absent one: the caller must not write over it unawares.
    const auto damaged = [&key] {
        return SecureStoreError(SecureStoreError::Reason::failed,
                                QStringLiteral("The value of \"%1\" in the secure credential store is damaged").arg(key));
    };
    if (!manifest)
        throw damaged();

    QByteArray bytes;
    bytes.reserve(std::min(manifest->size, qsizetype(1) << 24)); // the pieces may not be there
    for (int i = 0; i < manifest->count; ++i) {
        const auto piece = co_await _backend->read(pieceKey(key, manifest->slot, i));
        if (!piece)
            throw damaged();
        bytes += piece->toUtf8();
        if (bytes.size() > manifest->size)
            throw damaged();
    }
    if (bytes.size() != manifest->size || sha256Hex(bytes) != manifest->sha256)
        throw damaged();
    co_return QString::fromUtf8(bytes);
}

QCoro::Task<void> ChunkedSecureStore::write(QString key, QString value)
{
    Layout previous;
    try {
        previous = co_await layoutOf(key);
        const QByteArray bytes = value.toUtf8();
        if (bytes.size() <= _maxEntryBytes && !value.startsWith(manifestTag())) {
            co_await _backend->write(key, value);
            _layouts.insert(key, std::nullopt);
        } else {
            const QChar slot = previous && previous->slot == QLatin1Char('a') ? QLatin1Char('b') : QLatin1Char('a');
            const QStringList pieces = splitUtf8(bytes, _maxEntryBytes);
            for (int i = 0; i < pieces.size(); ++i)
                co_await _backend->write(pieceKey(key, slot, i), pieces[i]);
            const Manifest manifest{slot, int(pieces.size()), bytes.size(), sha256Hex(bytes)};
            co_await _backend->write(key, manifest.text());
            _layouts.insert(key, manifest);
        }
    } catch (const SecureStoreError &) {
        // A request that timed out may still be carried out later: ask the store next time.
        _layouts.remove(key);
        throw;
    }
    if (previous)
        co_await removePieces(key, *previous);
}

QCoro::Task<void> ChunkedSecureStore::remove(QString key)
{
    Layout previous;
    try {
        previous = co_await layoutOf(key);
        co_await _backend->remove(key);
        _layouts.insert(key, std::nullopt);
    } catch (const SecureStoreError &) {
        _layouts.remove(key);
        throw;
    }
    if (previous)
        co_await removePieces(key, *previous);
}

QCoro::Task<void> ChunkedSecureStore::removePieces(QString key, Manifest manifest)
{
    try {
        for (int i = 0; i < manifest.count; ++i)
            co_await _backend->remove(pieceKey(key, manifest.slot, i));
    } catch (const SecureStoreError &) {
        // Unused entries stay behind; the value in force is complete.
    }
}
