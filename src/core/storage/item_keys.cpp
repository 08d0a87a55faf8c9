/*
 * Turns resume keys, playlist names and item keys that hold a link into keyed hashes. newSecret()
 * makes the secret as text, and fromSecret() turns that text into the object that holds it.
 * stored(), resume() and scope() all hash through mac(), so keys already saved can be found again
 * only under the same secret.
 */
#include "storage/item_keys.h"

#include <QMessageAuthenticationCode>

#include <openssl/rand.h>

#include <stdexcept>

namespace {
const QString resumePrefix = QStringLiteral("r:");
// Half of the HMAC is kept: 128 bits tell keys apart and keep the settings small.
constexpr qsizetype macHexDigits = 32;
} // namespace

QString ItemKeys::newSecret()
{
    QByteArray bytes(secretBytes, Qt::Uninitialized);
    if (RAND_bytes(reinterpret_cast<unsigned char *>(bytes.data()), secretBytes) != 1)
        throw std::runtime_error("no random bytes for the item key secret");
    return QString::fromLatin1(bytes.toHex());
}

std::optional<ItemKeys> ItemKeys::fromSecret(const QString &secret)
{
    // fromHex() skips characters that are not hex digits, so encoding again and comparing is what
    // rejects them. Upper-case digits fail too, as toHex() writes lower case.
    const QByteArray hex = secret.toLatin1();
    if (secret.size() != 2 * secretBytes || QByteArray::fromHex(hex).toHex() != hex)
        return std::nullopt;
    return ItemKeys(QByteArray::fromHex(hex));
}

QString ItemKeys::mac(const QString &domain, const QString &text) const
{
    // The domain keeps the three kinds of key from ever meeting.
    const QByteArray message = domain.toUtf8() + '\n' + text.toUtf8();
    const QByteArray digest = QMessageAuthenticationCode::hash(message, _secret, QCryptographicHash::Sha256);
    return QString::fromLatin1(digest.toHex().left(macHexDigits));
}

bool ItemKeys::holdsLink(const QString &itemKey)
{
    return itemKey.contains(QLatin1String("://"));
}

QString ItemKeys::stored(const QString &itemKey) const
{
    if (!holdsLink(itemKey))
        return itemKey;
    // The type stays readable: "live:#<hex>".
    const qsizetype colon = itemKey.indexOf(QLatin1Char(':'));
    return itemKey.left(colon + 1) + QLatin1Char('#') + mac(QStringLiteral("item"), itemKey);
}

QString ItemKeys::resume(const QString &resumeKey) const
{
    return resumePrefix + mac(QStringLiteral("resume"), resumeKey);
}

void ItemKeys::storeAll(const std::optional<ItemKeys> &keys, QStringList &itemKeys)
{
    if (!keys)
        return;
    for (QString &key : itemKeys)
        key = keys->stored(key);
}

// Tests the prefix and the length, 2 + 32 = 34 characters, not the digits themselves.
bool ItemKeys::isStoredResumeKey(const QString &key)
{
    return key.startsWith(resumePrefix) && key.size() == resumePrefix.size() + macHexDigits;
}

QString ItemKeys::scope(const QString &playlistName) const
{
    return mac(QStringLiteral("playlist"), playlistName);
}
