/*
 * Reads several keys one after another through the virtual read() and sorts the outcomes.
 */
#include "storage/secure_store.h"

SecureStoreError::SecureStoreError(Reason reason, const QString &message)
    : std::runtime_error(message.toStdString())
    , _reason(reason)
{
}

QCoro::Task<SecureEntries> SecureStore::readAll(QStringList keys)
{
    SecureEntries entries;
    // An absent key lands in neither list; an exception of another type ends the whole read.
    for (const QString &key : keys) {
        try {
            if (const auto value = co_await read(key))
                entries.values.insert(key, *value);
        } catch (const SecureStoreError &) {
            entries.unreadable.append(key);
        }
    }
    co_return entries;
}
