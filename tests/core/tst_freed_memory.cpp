// A big catalogue let go on the interface thread is freed on a worker, whichever owner goes last.

#include "freed_memory.h"

#include <QAtomicPointer>
#include <QCoreApplication>
#include <QTest>
#include <QThread>

#include <utility>

namespace {
// Records the thread that frees it; a moved-from one records nothing.
struct Recorded {
    QAtomicPointer<QThread> *freedOn;
    explicit Recorded(QAtomicPointer<QThread> *record) : freedOn(record) {}
    Recorded(Recorded &&other) noexcept : freedOn(std::exchange(other.freedOn, nullptr)) {}
    ~Recorded()
    {
        if (freedOn)
            freedOn->storeRelease(QThread::currentThread());
    }
};
} // namespace

class TestFreedMemory : public QObject {
    Q_OBJECT

private slots:
    void theLastOwnerFreesOnAWorker()
    {
        QAtomicPointer<QThread> freedOn;
        auto first = sharedFreedOnWorker(Recorded(&freedOn));
        auto second = first;
        first.reset();
        QTest::qWait(0);
        QVERIFY(!freedOn.loadAcquire()); // another owner holds it
        second.reset();
        QTRY_VERIFY(freedOn.loadAcquire());
        QVERIFY(freedOn.loadAcquire() != QThread::currentThread());
    }
};

QTEST_GUILESS_MAIN(TestFreedMemory)
#include "tst_freed_memory.moc"
