#pragma once
// The operating system's per-user credential store, behind a small interface so that
// values of any size can be kept and no request can hang start-up.

#include <QCoroTask>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>

class SecureStoreError : public std::runtime_error {
public:
    enum class Reason {
        failed,     // the store answered with an error (refused, no service, ...)
        timedOut,   // the store did not answer in time (a prompt, a stuck service)
        unreadable, // a value that could not be read at start must not be replaced blindly
    };

    using std::runtime_error::runtime_error; // reason failed
    SecureStoreError(Reason reason, const QString &message);
    Reason reason() const { return _reason; }

private:
    Reason _reason = Reason::failed;
};

// What a read of several keys found.
struct SecureEntries {
    QMap<QString, QString> values; // keys that hold a value
    QStringList unreadable;        // keys whose value could not be read
};

class SecureStore {
public:
    virtual ~SecureStore() = default;

    // The value under `key`, or nothing when none is stored.
    // Throws SecureStoreError when the store could not answer.
    virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
    // Both throw SecureStoreError when the store refuses. Removing an absent key succeeds.
    virtual QCoro::Task<void> write(QString key, QString value) = 0;
    virtual QCoro::Task<void> remove(QString key) = 0;

    // The store cannot list its entries, so "all" means the given keys. One key's failure
    // does not stop the others; it is reported in `unreadable`.
    QCoro::Task<SecureEntries> readAll(QStringList keys);
};
