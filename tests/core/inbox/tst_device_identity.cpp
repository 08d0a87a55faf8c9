#include "inbox/device_identity.h"
#include "test_support.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono_literals;

namespace {

const QString guid = QStringLiteral("6f9619ff-8b86-d011-b42d-00c04fc964ff");
const QString prefix = QStringLiteral("test-device:");
// sha256("test-device:6f9619ff-8b86-d011-b42d-00c04fc964ff"), computed independently.
const QString guidHash = QStringLiteral("7d48530040a3a1a4495a13fd47b3982ce37c829952194ef8ebab1ef1788ebd6b");

// What "reg query" prints on Windows (CRLF lines, four-space separators).
const QByteArray regOutput = "\r\nHKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Cryptography\r\n"
                             "    MachineGuid    REG_SZ    6F9619FF-8B86-D011-B42D-00C04FC964FF\r\n\r\n";

// Hands out the given answers one per call and counts the calls.
struct MachineIds {
    QList<OptString> answers;
    int calls = 0;
};

QCoro::Task<OptString> nextId(MachineIds *ids)
{
    ++ids->calls;
    co_return ids->answers.takeFirst();
}

QCoro::Task<OptString> unreadableId()
{
    throw std::runtime_error("access denied");
    co_return std::nullopt;
}

QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &content, bool executable = false)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        throw std::runtime_error("cannot write " + path.toStdString());
    if (executable)
        file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
    return path;
}

} // namespace

class TestDeviceIdentity : public QObject {
    Q_OBJECT
private slots:
    void parseMachineGuid_data()
    {
        QTest::addColumn<QString>("output");
        QTest::addColumn<OptString>("guid");
        QTest::newRow("reg output, upper case") << QString::fromLatin1(regOutput) << OptString(guid);
        QTest::newRow("tabs, lower case")
            << QStringLiteral("MachineGuid\tREG_SZ\t%1\n").arg(guid) << OptString(guid);
        QTest::newRow("first of two") << QStringLiteral("MachineGuid REG_SZ %1\nMachineGuid REG_SZ %2")
                                                .arg(guid, QString(36, QLatin1Char('a')))
                                         << OptString(guid);
        QTest::newRow("error text")
            << QStringLiteral("ERROR: The system was unable to find the specified registry key or value.\r\n")
            << OptString();
        QTest::newRow("other value type") << QStringLiteral("MachineGuid    REG_DWORD    0x1") << OptString();
        QTest::newRow("too short") << QStringLiteral("MachineGuid REG_SZ 6f9619ff-8b86-d011-b42d-00c04fc964f")
                                   << OptString();
        QTest::newRow("empty") << QString() << OptString();
    }

    void parseMachineGuid()
    {
        QFETCH(QString, output);
        QFETCH(OptString, guid);
        QCOMPARE(DeviceIdentity::parseMachineGuid(output), guid);
    }

    // A stand-in for the Windows registry tool, run as a real process.
    void windowsMachineGuid_data()
    {
        QTest::addColumn<QByteArray>("script");
        QTest::addColumn<OptString>("guid");
        // Answers only to exactly the expected arguments, like the real tool.
        const QByteArray checkArguments =
            "#!/bin/sh\n"
            "[ $# -eq 5 ] && [ \"$1\" = query ] && [ \"$2\" = 'HKLM\\SOFTWARE\\Microsoft\\Cryptography' ] "
            "&& [ \"$3\" = /v ] && [ \"$4\" = MachineGuid ] && [ \"$5\" = /reg:64 ] "
            "|| { echo 'ERROR: Invalid syntax.' >&2; exit 1; }\n";
        QTest::newRow("answers") << checkArguments + "printf '" + QByteArray(regOutput).replace("\\", "\\\\") + "'\n"
                                 << OptString(guid);
        QTest::newRow("exit code 1 despite output")
            << checkArguments + "printf '    MachineGuid    REG_SZ    " + guid.toLatin1() + "\\r\\n'; exit 1\n"
            << OptString();
        QTest::newRow("no value") << checkArguments + "echo 'ERROR: unable to find the value.'\n" << OptString();
        QTest::newRow("killed by a signal") << checkArguments + "kill -9 $$\n" << OptString();
        QTest::newRow("never finishes") << checkArguments + "exec sleep 30\n" << OptString();
    }

    void windowsMachineGuid()
    {
        QFETCH(QByteArray, script);
        QFETCH(OptString, guid);
        QTemporaryDir dir;
        const QString reg = writeFile(dir, QStringLiteral("reg"), script, true);
        QCOMPARE(await(DeviceIdentity::windowsMachineGuid(reg, 2s)), guid);
    }

    void missingRegistryTool()
    {
        QTemporaryDir dir;
        QCOMPARE(await(DeviceIdentity::windowsMachineGuid(dir.filePath(QStringLiteral("reg")))), OptString());
    }

    void machineIdFile()
    {
        QTemporaryDir dir;
        const QString missing = dir.filePath(QStringLiteral("missing"));
        const QString early = writeFile(dir, QStringLiteral("early"), "uninitialized\n");
        const QString empty = writeFile(dir, QStringLiteral("empty"), "");
        const QString good = writeFile(dir, QStringLiteral("good"), "0123456789ABCDEF0123456789abcdef\n");
        const QString other = writeFile(dir, QStringLiteral("other"), "ffffffffffffffffffffffffffffffff\n");
        QCOMPARE(DeviceIdentity::machineIdFile({missing, early, empty, good, other}),
                 OptString(QStringLiteral("0123456789abcdef0123456789abcdef")));
        QCOMPARE(DeviceIdentity::machineIdFile({missing, early, empty}), OptString());
    }

    void nativeIdOfThisMachine()
    {
        if (!QFile::exists(QStringLiteral("/etc/machine-id")) && !QFile::exists(QStringLiteral("/var/lib/dbus/machine-id")))
            QSKIP("this machine has no machine-id");
        const OptString id = await(DeviceIdentity::nativeDeviceId());
        QVERIFY(id);
        QCOMPARE(await(DeviceIdentity::nativeDeviceId()), id);
    }

    void deviceHashAndDisplayForm()
    {
        MachineIds ids{{guid}};
        DeviceIdentity identity([&ids] { return nextId(&ids); }, prefix);
        QCOMPARE(await(identity.deviceHash()), OptString(guidHash));
        QCOMPARE(await(identity.displayDeviceId()), OptString(QStringLiteral("7D:48:53:00:40:A3")));
        QCOMPARE(ids.calls, 1); // kept once obtained
    }

    void absentIdIsAskedForAgain()
    {
        MachineIds ids{{std::nullopt, QString(), guid}};
        DeviceIdentity identity([&ids] { return nextId(&ids); }, prefix);
        QCOMPARE(await(identity.displayDeviceId()), OptString());
        QCOMPARE(await(identity.deviceHash()), OptString()); // an empty identifier is none
        QCOMPARE(await(identity.deviceHash()), OptString(guidHash));
        QCOMPARE(ids.calls, 3);
    }

    void unreadableIdIsNone()
    {
        DeviceIdentity identity(&unreadableId, prefix);
        QCOMPARE(await(identity.deviceHash()), OptString());
    }

    void productPrefixIsUsedByDefault()
    {
        MachineIds ids{{guid}};
        DeviceIdentity identity([&ids] { return nextId(&ids); });
        const OptString hash = await(identity.deviceHash());
        QVERIFY(hash);
        static const QRegularExpression hex64(QStringLiteral("^[0-9a-f]{64}\\z"));
        QVERIFY(hex64.match(*hash).hasMatch());
        QVERIFY(*hash != guidHash); // hashed under the product's prefix, not the test's
    }

    void formatDeviceId()
    {
        QCOMPARE(DeviceIdentity::formatDeviceId(guidHash), QStringLiteral("7D:48:53:00:40:A3"));
        QCOMPARE(DeviceIdentity::formatDeviceId(QStringLiteral("abcdef0123456789")),
                 QStringLiteral("AB:CD:EF:01:23:45"));
    }
};

QTEST_GUILESS_MAIN(TestDeviceIdentity)
#include "tst_device_identity.moc"
