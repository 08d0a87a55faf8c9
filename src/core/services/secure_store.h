#pragma once
// The operating system's per-user credential store, behind a small interface so that
// values of any size can be kept and no read can hang start-up.

#include <QCoroTask>
#include <QMap>
#include <QString>

#include <optional>

class SecureStore {
public:
    virtual ~SecureStore() = default;
    // Every stored entry; nothing when the store could not be read (failure or time-out).
    virtual QCoro::Task<std::optional<QMap<QString, QString>>> readAll() = 0;
    // Both throw SecureStoreError when the store refuses.
    virtual QCoro::Task<void> write(QString key, QString value) = 0;
    virtual QCoro::Task<void> remove(QString key) = 0;
};

class SecureStoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
