#pragma once
// Storage for tests: the real keyring under a service name of its own, an in-memory secure
// store for what the keyring cannot be made to do (the Credential Manager's size limit, a
// failure at a chosen moment), and a ready AppStorage for tests of what is built on it.

#include "storage/app_storage.h"
#include "storage/chunked_secure_store.h"
#include "storage/keychain_secure_store.h"
#include "storage/secure_store.h"
#include "test_support.h"

#include <QCryptographicHash>
#include <QSet>
#include <QUuid>

#include <memory>

// A fresh service name, so that tests never meet each other's entries or the user's.
inline QString testKeychainService()
{
    return QStringLiteral("KAVRIN 4K test ") + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// Why the real keyring cannot be used here, or an empty text when it works. Tests that need it
// fail with this text: scripts/test always provides one.
inline QString secretServiceProblem()
{
    const QString hint = QStringLiteral(" (run the tests through scripts/test, which starts one)");
#ifdef Q_OS_LINUX
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return QStringLiteral("no D-Bus session bus, so no Secret Service") + hint;
#endif
    KeychainSecureStore store(testKeychainService());
    try {
        await(store.write(QStringLiteral("probe"), QStringLiteral("ok")));
        const auto back = await(store.read(QStringLiteral("probe")));
        await(store.remove(QStringLiteral("probe")));
        if (back != QStringLiteral("ok"))
            return QStringLiteral("the keyring did not give back what was stored") + hint;
    } catch (const SecureStoreError &error) {
        return QStringLiteral("the keyring does not work: ") + QString::fromStdString(error.what()) + hint;
    }
    return {};
}

class MemorySecureStore : public SecureStore {
public:
    // Kept apart from the store, so that a test can look inside and reopen over the same entries.
    struct State {
        QMap<QString, QString> entries;
        qsizetype maxEntryBytes = 0;   // refuse values of more UTF-8 bytes; 0 means no limit
        QMap<QString, int> failingReads; // key -> how many reads of it still fail
        QSet<QString> failingWrites;     // keys whose writes and removals fail
        int writesBeforeCrash = -1;      // after this many more writes every request fails
        int reads = 0;
    };

    explicit MemorySecureStore(std::shared_ptr<State> state = std::make_shared<State>())
        : state(std::move(state))
    {
    }

    QCoro::Task<std::optional<QString>> read(QString key) override
    {
        ++state->reads;
        checkAlive(key);
        if (int &failures = state->failingReads[key]; failures > 0) {
            --failures;
            throw SecureStoreError(SecureStoreError::Reason::failed, QStringLiteral("read refused: ") + key);
        }
        const auto found = state->entries.constFind(key);
        co_return found == state->entries.cend() ? std::nullopt : std::optional<QString>(*found);
    }

    QCoro::Task<void> write(QString key, QString value) override
    {
        checkWritable(key);
        if (state->maxEntryBytes > 0 && value.toUtf8().size() > state->maxEntryBytes)
            throw SecureStoreError(SecureStoreError::Reason::failed, QStringLiteral("value too large: ") + key);
        state->entries.insert(key, value);
        co_return;
    }

    QCoro::Task<void> remove(QString key) override
    {
        checkWritable(key);
        state->entries.remove(key);
        co_return;
    }

    std::shared_ptr<State> state;

private:
    void checkAlive(const QString &key) const
    {
        if (state->writesBeforeCrash == 0)
            throw SecureStoreError(SecureStoreError::Reason::failed, QStringLiteral("crashed before: ") + key);
    }
    void checkWritable(const QString &key)
    {
        checkAlive(key);
        if (state->failingWrites.contains(key))
            throw SecureStoreError(SecureStoreError::Reason::failed, QStringLiteral("write refused: ") + key);
        if (state->writesBeforeCrash > 0)
            --state->writesBeforeCrash;
    }
};

// The storage of a test folder: settings.ini inside it and the real keyring under a service
// named after the folder, so that reopening finds what the previous storage saved.
inline QString testStorageService(const QTemporaryDir &dir)
{
    return QStringLiteral("KAVRIN 4K test ")
        + QString::fromLatin1(QCryptographicHash::hash(dir.path().toUtf8(), QCryptographicHash::Sha256).toHex().left(16));
}

inline std::unique_ptr<AppStorage> openTestStorage(const QTemporaryDir &dir)
{
    return await(AppStorage::open(temporarySettings(dir), std::make_unique<ChunkedSecureStore>(
                                                              std::make_unique<KeychainSecureStore>(testStorageService(dir)))));
}

// Forgets everything the storage of `dir` saved.
inline void clearTestStorage(const QTemporaryDir &dir)
{
    auto settings = temporarySettings(dir);
    settings->clear();
    settings->sync();
    ChunkedSecureStore secrets(std::make_unique<KeychainSecureStore>(testStorageService(dir)));
    for (const QString &key : AppStorage::secureKeys())
        await(secrets.remove(key));
}
