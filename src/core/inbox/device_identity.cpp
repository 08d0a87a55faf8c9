#include "inbox/device_identity.h"

#include <QCoroSignal>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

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
    const QString digits = hash.left(12).toUpper();
    QStringList pairs;
    for (qsizetype i = 0; i < digits.size(); i += 2)
        pairs.append(digits.mid(i, 2));
    return pairs.join(QLatin1Char(':'));
}

QCoro::Task<OptString> DeviceIdentity::nativeDeviceId()
{
#ifdef Q_OS_WIN
    co_return co_await windowsMachineGuid();
#else
    co_return machineIdFile();
#endif
}

QCoro::Task<OptString> DeviceIdentity::windowsMachineGuid(QString regProgram, std::chrono::milliseconds timeout)
{
    QProcess process;
    process.setProgram(regProgram);
    process.setArguments({QStringLiteral("query"), QStringLiteral("HKLM\\SOFTWARE\\Microsoft\\Cryptography"),
                          QStringLiteral("/v"), QStringLiteral("MachineGuid"), QStringLiteral("/reg:64")});
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(QIODevice::ReadOnly);
    // Ended, failed to start or crashed: every outcome passes through the NotRunning state.
    const QDeadlineTimer deadline(timeout);
    while (process.state() != QProcess::NotRunning) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline.remainingTimeAsDuration());
        if (left.count() <= 0 || !co_await qCoro(&process, &QProcess::stateChanged, left)) {
            process.kill();
            process.waitForFinished(1000);
            co_return std::nullopt;
        }
    }
    if (process.error() == QProcess::FailedToStart || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0)
        co_return std::nullopt;
    co_return parseMachineGuid(QString::fromLocal8Bit(process.readAllStandardOutput()));
}

OptString DeviceIdentity::parseMachineGuid(const QString &output)
{
    static const QRegularExpression line(QStringLiteral("MachineGuid\\s+REG_SZ\\s+([0-9a-fA-F-]{36})"));
    const QRegularExpressionMatch match = line.match(output);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1).toLower();
}

OptString DeviceIdentity::machineIdFile(const QStringList &paths)
{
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
