#include "freed_memory.h"

#include <QCoreApplication>
#include <QThreadPool>
#include <QtGlobal> // brings in the C library's own definitions, __GLIBC__ among them

void freeOnWorker(std::function<void()> release)
{
    QThreadPool *pool = QCoreApplication::instance() ? QThreadPool::globalInstance() : nullptr;
    if (!pool) {
        release();
        return;
    }
    pool->start([release = std::move(release)] {
        release();
        returnFreedMemory();
    });
}

#if defined(__GLIBC__)
#include <QPointer>
#include <QTimer>

#include <malloc.h>

void returnFreedMemory()
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return;
    // The timer lives on the application's thread, whichever thread asks.
    QMetaObject::invokeMethod(
        app,
        [app] {
            static QPointer<QTimer> timer;
            if (!timer) {
                timer = new QTimer(app);
                timer->setSingleShot(true);
                timer->setInterval(1000);
                QObject::connect(timer, &QTimer::timeout, [] { QThreadPool::globalInstance()->start([] { malloc_trim(0); }); });
            }
            timer->start();
        },
        Qt::QueuedConnection);
}
#else
void returnFreedMemory() {}
#endif
