#include "storage/keychain_secure_store.h"

#include <QTimer>
#include <qt6keychain/keychain.h>

#include <coroutine>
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

// co_await gives true when the job ended within the time limit, false when the limit came first.
// The coroutine is always resumed from the event loop, never from inside the job's signal. A job
// that ends late is deleted then; it cannot be cancelled, as its backend still refers to it.
// Once the store is gone (`alive` expired), nothing is resumed: the request's callers went with it.
class JobEnded {
public:
    JobEnded(QKeychain::Job *job, std::chrono::milliseconds limit, std::weak_ptr<const bool> alive)
        : _job(job)
        , _limit(limit)
    {
        _wait->alive = std::move(alive);
    }

    bool await_ready() const noexcept { return false; }

    void await_suspend(std::coroutine_handle<> awaiting)
    {
        _wait->awaiting = awaiting;
        auto *context = new QObject; // carries the time limit; goes when the job has ended
        QObject::connect(_job, &QKeychain::Job::finished, context, [wait = _wait, context, job = _job] {
            wait->ended = true;
            if (wait->resumed || wait->alive.expired()) {
                if (wait->resumed)
                    --stalledJobs;
                job->deleteLater();
            } else {
                // Not queued on `context`: deferred deletes can be flushed before queued calls
                // (QTest::qWait does), and the resumption would be dropped with it.
                QTimer::singleShot(0, [wait] { resume(*wait); });
            }
            context->deleteLater();
        });
        QTimer::singleShot(_limit, context, [wait = _wait] {
            if (wait->ended)
                return;
            ++stalledJobs;
            resume(*wait);
        });
        _job->start();
    }

    bool await_resume() const { return _wait->ended; }

private:
    struct Wait {
        std::coroutine_handle<> awaiting;
        std::weak_ptr<const bool> alive;
        bool ended = false;
        bool resumed = false;
    };
    static void resume(Wait &wait)
    {
        if (wait.resumed)
            return;
        wait.resumed = true;
        if (!wait.alive.expired())
            wait.awaiting.resume();
    }

    QKeychain::Job *_job;
    std::chrono::milliseconds _limit;
    std::shared_ptr<Wait> _wait = std::make_shared<Wait>();
};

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
    if (!co_await JobEnded(job, _timeout, _alive))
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
