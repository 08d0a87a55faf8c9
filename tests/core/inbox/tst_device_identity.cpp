/*
 * Checks how a device identifier is read, hashed and shown. The first tests hand files from a
 * temporary directory to the static readers, or ask the running machine itself. The later ones
 * build a DeviceIdentity from a callable that returns a coroutine task, so a test decides what the
 * source answers and can count how often it is asked. The expected hash comes from one lower-case
 * GUID and the test's own prefix.
 */
#include "inbox/device_identity.h"
#include "test_support.h"

#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono_literals;

namespace {

const QString guid = QStringLiteral("6f9619ff-8b86-d011-b42d-00c04fc964ff");
const QString prefix = QStringLiteral("test-device:");
// sha256("test-device:6f9619ff-8b86-d011-b42d-00c04fc964ff"), computed independently.
const QString guidHash = QStringLiteral("7d48530040a3a1a4495a13fd47b3982ce37c829952194ef8ebab1ef1788ebd6b");

// Hands out the given answers one per call and counts the calls.
struct MachineIds {
    // Answers are taken from the front, so a test lists as many as the calls it expects; takeFirst
    // must not meet an empty list.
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
    // Not reached, but its presence makes the function a coroutine: the exception is kept in the
    // task and comes out when that is awaited, not at the call.
    co_return std::nullopt;
}

QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &content)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        throw std::runtime_error("cannot write " + path.toStdString());
    // The file is closed when it goes out of scope here, which flushes the content before a reader
    // opens the path.
    return path;
}

} // namespace

class TestDeviceIdentity : public QObject {
    Q_OBJECT
private slots:
    // The registry key as the registry API gives it; here an INI file with the same value names.
    void machineGuidOfTheRegistryKey_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<OptString>("guid");
        QTest::newRow("upper case") << QByteArray("MachineGuid=6F9619FF-8B86-D011-B42D-00C04FC964FF\n") << OptString(guid);
        QTest::newRow("lower case") << "MachineGuid=" + guid.toLatin1() + "\n" << OptString(guid);
        QTest::newRow("missing") << QByteArray("Other=1\n") << OptString();
        QTest::newRow("too short") << QByteArray("MachineGuid=6f9619ff-8b86-d011-b42d-00c04fc964f\n") << OptString();
        QTest::newRow("trailing text") << "MachineGuid=" + guid.toLatin1() + "x\n" << OptString();
        // QSettings turns @Variant(...) into a typed value, so the key exists here but does not
        // hold a text.
        QTest::newRow("a number") << QByteArray("MachineGuid=@Variant(\\0\\0\\0\\x2\\0\\0\\0\\x1)\n") << OptString();
    }
    void machineGuidOfTheRegistryKey()
    {
        QFETCH(QByteArray, ini);
        QFETCH(OptString, guid);
        QTemporaryDir dir;
        // QSettings maps the [General] section to keys without a group, so the value is found
        // under plain MachineGuid.
        const QSettings key(writeFile(dir, QStringLiteral("key.ini"), "[General]\n" + ini), QSettings::IniFormat);
        QCOMPARE(DeviceIdentity::machineGuidOf(key), guid);
    }

    void machineIdFile()
    {
        QTemporaryDir dir;
        const QString missing = dir.filePath(QStringLiteral("missing"));
        const QString early = writeFile(dir, QStringLiteral("early"), "uninitialized\n");
        const QString empty = writeFile(dir, QStringLiteral("empty"), "");
        const QString good = writeFile(dir, QStringLiteral("good"), "0123456789ABCDEF0123456789abcdef\n");
        const QString other = writeFile(dir, QStringLiteral("other"), "ffffffffffffffffffffffffffffffff\n");
        // Candidates that are missing, hold other text or are empty are passed over. The first
        // usable file wins over the later one, with its line end dropped and its letters in lower
        // case.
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
        // The display form is the first six bytes of the hash: 7d48530040a3 becomes
        // 7D:48:53:00:40:A3.
        QCOMPARE(await(identity.displayDeviceId()), OptString(QStringLiteral("7D:48:53:00:40:A3")));
        QCOMPARE(ids.calls, 1); // kept once obtained
    }

    void absentIdIsAskedForAgain()
    {
        MachineIds ids{{std::nullopt, QString(), guid}};
        DeviceIdentity identity([&ids] { return nextId(&ids); }, prefix);
        // Neither a missing nor an empty answer is remembered, so the three awaits use up the
        // three answers and the last one gives the hash.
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
        // \z matches at the very end, whereas $ would let a final line break through.
        static const QRegularExpression hex64(QStringLiteral("^[0-9a-f]{64}\\z"));
        QVERIFY(hex64.match(*hash).hasMatch());
        QVERIFY(*hash != guidHash); // hashed under the product's prefix, not the test's
    }

    void formatDeviceId()
    {
        QCOMPARE(DeviceIdentity::formatDeviceId(guidHash), QStringLiteral("7D:48:53:00:40:A3"));
        // Twelve of the sixteen digits are used; the final 6789 is dropped.
        QCOMPARE(DeviceIdentity::formatDeviceId(QStringLiteral("abcdef0123456789")),
                 QStringLiteral("AB:CD:EF:01:23:45"));
    }
};

QTEST_GUILESS_MAIN(TestDeviceIdentity)
#include "tst_device_identity.moc"
