#pragma once
// The stable identifier this device registers under at the inbox service: a hash of the
// machine's own identifier, so the identifier itself never leaves the machine.

#include "build_config.h"
#include "models.h"

#include <QCoroTask>

class QSettings;

#include <functional>

class DeviceIdentity {
public:
    // Gives the machine's identifier, or nothing when it cannot be read.
    using MachineIdReader = std::function<QCoro::Task<OptString>()>;

    explicit DeviceIdentity(MachineIdReader machineId = &DeviceIdentity::nativeDeviceId,
                            QString prefix = QStringLiteral(KAVRIN_DEVICE_PREFIX));

    // SHA-256 of the prefix followed by the machine identifier, 64 lower-case hex digits. Kept once
    // obtained; when there is none, the next call reads the machine again.
    QCoro::Task<OptString> deviceHash();
    // formatDeviceId of deviceHash.
    QCoro::Task<OptString> displayDeviceId();

    // "AB:CD:EF:01:23:45": the first twelve hex digits, upper case, in pairs.
    static QString formatDeviceId(const QString &hash);

    // The platform's machine identifier: the Windows machine GUID, elsewhere the machine-id file.
    static QCoro::Task<OptString> nativeDeviceId();

    // The MachineGuid value of HKLM\SOFTWARE\Microsoft\Cryptography, read through the registry
    // API in its 64-bit view (a 32-bit build would otherwise be shown another key); Windows only.
#ifdef Q_OS_WIN
    static OptString windowsMachineGuid();
#endif
    // The MachineGuid value of that key when it is a well-formed GUID, lower case.
    static OptString machineGuidOf(const QSettings &cryptographyKey);

    // The first of the files holding a well-formed machine id (32 hex digits), lower case.
    static OptString machineIdFile(const QStringList &paths = {QStringLiteral("/etc/machine-id"),
                                                               QStringLiteral("/var/lib/dbus/machine-id")});

private:
    MachineIdReader _machineId;
    QString _prefix;
    OptString _hash;
};
