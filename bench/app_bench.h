#pragma once
// Shared by the sections that drive the program's own controllers: the application state they
// read, over settings in a temporary folder (the secure store kept in memory, since what is
// measured never reads it), and the spread of a series of timings.

#include "shell/app_scope.h"
#include "app_state.h"
#include "storage_support.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QList>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <functional>

struct BenchState {
    QTemporaryDir dir;
    std::unique_ptr<AppState> state;

    explicit BenchState(SourceFactory sources = &PlaylistSource::from)
    {
        state = std::make_unique<AppState>(
            await(AppStorage::open(temporarySettings(dir), std::make_unique<MemorySecureStore>())), std::move(sources),
            InboxSetup::none());
        AppScope::setState(state.get());
    }
    ~BenchState() { AppScope::setState(nullptr); }
};

// Runs the event loop until `done` holds, at most `timeout`. Unlike QTest::qWaitFor it looks
// after every batch of events and never sleeps in between, so it adds nothing to what is timed.
inline bool runUntil(const std::function<bool()> &done, std::chrono::milliseconds timeout)
{
    const QDeadlineTimer deadline(timeout);
    QTimer tick; // wakes the loop now and then to look at the deadline
    tick.start(50);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return done();
}

// How long `work` takes, in milliseconds.
inline double timeMs(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e6;
}

// How long `work` takes in wall time and in CPU time of the calling thread, in milliseconds.
// On a shared, loaded machine the wall time also holds the moments other processes had the
// core; the thread's CPU time is the work itself. (Wall time only where the platform has no
// per-thread clock at hand.)
struct WallAndCpu {
    double wallMs = 0;
    double cpuMs = 0;
};

inline double threadCpuMs()
{
#if defined(Q_OS_UNIX)
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
#else
    return double(QDateTime::currentMSecsSinceEpoch());
#endif
}

inline WallAndCpu timeWallAndCpu(const std::function<void()> &work)
{
    const double cpuStart = threadCpuMs();
    const double wall = timeMs(work);
    return {wall, threadCpuMs() - cpuStart};
}

struct Spread {
    double median = 0;
    double worst = 0;
};

// Median and worst of the timings (any unit).
inline Spread spreadOf(QList<double> values)
{
    if (values.isEmpty())
        return {};
    std::sort(values.begin(), values.end());
    return {values[values.size() / 2], values.last()};
}

// The longest gap between ticks of a 1 ms timer on the UI thread, less the tick itself, in wall
// time and in the thread's own CPU time: the first also holds the moments other processes had
// the core (this machine is shared), the second is how long the thread itself was busy.
class UiThreadWatch {
public:
    UiThreadWatch()
    {
        _tick.setTimerType(Qt::PreciseTimer);
        QObject::connect(&_tick, &QTimer::timeout, [this] {
            const qint64 now = _clock.nsecsElapsed();
            const double cpu = threadCpuMs();
            _worst.wallMs = std::max(_worst.wallMs, double(now - _last) / 1e6 - 1.0);
            _worst.cpuMs = std::max(_worst.cpuMs, cpu - _lastCpu);
            _last = now;
            _lastCpu = cpu;
        });
    }
    void start()
    {
        _worst = {};
        _clock.start();
        _last = 0;
        _lastCpu = threadCpuMs();
        _tick.start(1);
    }
    WallAndCpu stop()
    {
        _tick.stop();
        return _worst;
    }

private:
    QTimer _tick;
    QElapsedTimer _clock;
    qint64 _last = 0;
    double _lastCpu = 0;
    WallAndCpu _worst;
};
