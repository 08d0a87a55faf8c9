/*
 * Derives the identifier a device registers and displays from the operating system's own machine
 * identifier. The reader given to the constructor supplies the raw value, by default from the
 * Windows registry or a machine-id file, each accepted only in its exact format. deviceHash hashes
 * that value and keeps the digest, and displayDeviceId shortens the digest for people to read.
 */
#include "inbox/device_identity.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>

DeviceIdentity::DeviceIdentity(MachineIdReader machineId, QString prefix)
    : _machineId(std::move(machineId)), _prefix(std::move(prefix))
{
}

QCoro::Task<OptString> DeviceIdentity::deviceHash()
{
    // QCoro 0.8 moves from a non-const lvalue given to co_return: hand it a copy of the kept hash.
    if (_hash)
        co_return OptString(_hash);
    OptString id;
    try {
        id = co_await _machineId();
    } catch (...) {
        // A machine whose identifier cannot be read has none; the next call tries again.
    }
    if (!id || id->isEmpty())
        co_return std::nullopt;
    // The prefix is part of the hashed text, so the same machine gives an unrelated hash under a
    // different prefix.
    const QByteArray digest = QCryptographicHash::hash((_prefix + *id).toUtf8(), QCryptographicHash::Sha256);
    _hash = QString::fromLatin1(digest.toHex());
    co_return OptString(_hash);
}

QCoro::Task<OptString> DeviceIdentity::displayDeviceId()
{
    const OptString hash = co_await deviceHash();
    if (!hash)
        co_return std::nullopt;
    co_return formatDeviceId(*hash);
}

QString DeviceIdentity::formatDeviceId(const QString &hash)
{
    // A hash of fewer than twelve digits gives fewer pairs: "abc" becomes "AB:C", and an empty
    // hash an empty string.
    const QString digits = hash.left(12).toUpper();
    QStringList pairs;
    for (qsizetype i = 0; i < digits.size(); i += 2)
        pairs.append(digits.mid(i, 2));
    return pairs.join(QLatin1Char(':'));
}

QCoro::Task<OptString> DeviceIdentity::nativeDeviceId()
{
#ifdef Q_OS_WIN
    co_return windowsMachineGuid();
#else
    co_return machineIdFile();
#endif
}

#ifdef Q_OS_WIN
OptString DeviceIdentity::windowsMachineGuid()
{
    const QSettings key(QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Cryptography"),
                        QSettings::Registry64Format);
    return machineGuidOf(key);
}
#endif

OptString DeviceIdentity::machineGuidOf(const QSettings &cryptographyKey)
{
    // Unlike $, \z does not match before a final newline, so a value with a trailing line break is
    // refused.
    static const QRegularExpression guid(
        QStringLiteral("^[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}\\z"));
    const QVariant value = cryptographyKey.value(QStringLiteral("MachineGuid"));
    if (value.typeId() != QMetaType::QString || !guid.match(value.toString()).hasMatch())
        return std::nullopt;
    return value.toString().toLower();
}

OptString DeviceIdentity::machineIdFile(const QStringList &paths)
{
    // The pattern leaves no room for the newline after the digits, so the text is trimmed before
    // it is matched.
    static const QRegularExpression wellFormed(QStringLiteral("^[0-9a-fA-F]{32}\\z"));
    for (const QString &path : paths) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        // Early in boot the file may still read "uninitialized": fall through to the next one.
        const QString id = QString::fromLatin1(file.read(64)).trimmed();
        if (wellFormed.match(id).hasMatch())
            return id.toLower();
    }
    return std::nullopt;
}
