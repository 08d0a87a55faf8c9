#pragma once
// The platform credential store through QtKeychain (Credential Manager, Secret Service,
// Keychain), with a time limit on every request.

#include "storage/secure_store.h"

#include <chrono>
#include <memory>

namespace QKeychain {
class Job;
}

class KeychainSecureStore : public SecureStore {
public:
    static constexpr std::chrono::milliseconds defaultTimeout{5000};
    static QString defaultService() { return QStringLiteral("KAVRIN 4K"); }

    explicit KeychainSecureStore(QString service = defaultService(),
                                 std::chrono::milliseconds timeout = defaultTimeout);

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<void> write(QString key, QString value) override;
    QCoro::Task<void> remove(QString key) override;

private:
    // Starts the job and waits for it at most the time limit. The caller then owns the ended job;
    // on time-out this throws and the job is deleted whenever it ends.
    QCoro::Task<void> run(QKeychain::Job *job);

    QString _service;
    std::chrono::milliseconds _timeout;
    std::shared_ptr<const bool> _alive = std::make_shared<const bool>(true);
};
