#include "services/keychain_secure_store.h"

#include <QCoroSignal>
#include <qt6keychain/keychain.h>

#include <memory>

namespace {
// Jobs that outlived their time limit and still run. QtKeychain serves one job at a time for the
// whole process, so while one waits on a prompt or a stuck service, every later job would only
// queue behind it: those fail at once instead, until it ends.
int stalledJobs = 0;

struct DeleteLater {
    void operator()(QKeychain::Job *job) const { job->deleteLater(); }
};
using JobPtr = std::unique_ptr<QKeychain::Job, DeleteLater>;

SecureStoreError refused(const QKeychain::Job &job, const QString &what)
{
    return SecureStoreError(SecureStoreError::Reason::failed,
                            QStringLiteral("The secure credential store refused to %1 \"%2\": %3")
                                .arg(what, job.key(), job.errorString()));
}
} // namespace

KeychainSecureStore::KeychainSecureStore(QString service, std::chrono::milliseconds timeout)
    : _service(std::move(service))
    , _timeout(timeout)
{
}

QCoro::Task<void> KeychainSecureStore::run(QKeychain::Job *job)
{
    const QString key = job->key();
    if (stalledJobs > 0) {
        delete job;
        throw SecureStoreError(SecureStoreError::Reason::timedOut,
                               QStringLiteral("The secure credential store is still busy with an earlier "
                                              "request (\"%1\" was not tried)").arg(key));
    }
    job->setAutoDelete(false);
    // Listen before starting, so that an early answer cannot be missed.
    auto finished = qCoro(job, &QKeychain::Job::finished, _timeout);
    job->start();
    if (co_await std::move(finished))
        co_return;

    // The job cannot be cancelled and its backend still refers to it: let it end on its own.
    ++stalledJobs;
    QObject::connect(job, &QKeychain::Job::finished, job, [job] {
        --stalledJobs;
        job->deleteLater();
    });
    throw SecureStoreError(SecureStoreError::Reason::timedOut,
                           QStringLiteral("The secure credential store did not answer within %1 ms (\"%2\")")
                               .arg(_timeout.count())
                               .arg(key));
}

QCoro::Task<std::optional<QString>> KeychainSecureStore::read(QString key)
{
    auto *job = new QKeychain::ReadPasswordJob(_service);
    job->setKey(key);
    co_await run(job);
    const JobPtr done(job);
    if (job->error() == QKeychain::EntryNotFound)
        co_return std::nullopt;
    if (job->error() != QKeychain::NoError)
        throw refused(*job, QStringLiteral("read"));
    co_return job->textData();
}

QCoro::Task<void> KeychainSecureStore::write(QString key, QString value)
{
    auto *job = new QKeychain::WritePasswordJob(_service);
    job->setKey(key);
    job->setTextData(value);
    co_await run(job);
    const JobPtr done(job);
    if (job->error() != QKeychain::NoError)
        throw refused(*job, QStringLiteral("store"));
}

QCoro::Task<void> KeychainSecureStore::remove(QString key)
{
    auto *job = new QKeychain::DeletePasswordJob(_service);
    job->setKey(key);
    co_await run(job);
    const JobPtr done(job);
    if (job->error() != QKeychain::NoError && job->error() != QKeychain::EntryNotFound)
        throw refused(*job, QStringLiteral("delete"));
}
