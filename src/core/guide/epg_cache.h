#pragma once
// The per-channel now/next cache of a source that asks its provider channel by channel, and
// the limit on how many of those requests run at once.

#include "models.h"
#include "shared_task.h"

#include <QCoroTask>
#include <QHash>

#include <coroutine>
#include <deque>
#include <chrono>
#include <functional>

// The present time; sources take one so that tests can move it.
using Clock = std::function<QDateTime()>;
QDateTime systemNow();

// Runs at most `maxActive` tasks at a time; the others wait and start first come, first served,
// one for each task that ends.
class RequestLimiter {
public:
    explicit RequestLimiter(int maxActive = 4) : _maxActive(maxActive) {}

    // `start` is called once a slot is free; its task's result or failure is passed on.
    template <typename T> QCoro::Task<T> run(std::function<QCoro::Task<T>()> start)
    {
        co_await _acquire();
        try {
            T result = co_await start();
            _release();
            co_return result;
        } catch (...) {
            _release();
            throw;
        }
    }

    int active() const { return _active; }
    qsizetype waiting() const { return qsizetype(_waiting.size()); }

private:
    struct Turn {
        RequestLimiter *limiter;
        bool await_ready() const noexcept;
        void await_suspend(std::coroutine_handle<> waiter);
        void await_resume() const noexcept {}
    };

    // Waits for a slot and takes it.
    Turn _acquire() { return Turn{this}; }
    // Frees the slot, or hands it straight to the first waiting task.
    void _release();

    int _maxActive;
    int _active = 0;
    std::deque<std::coroutine_handle<>> _waiting;
};

// Now/next of each channel (keyed by stream id) from its last loaded programme list. A list
// with a programme running now is used however old it is; one without (empty, run out, a gap)
// is loaded again once it is five minutes old. Callers asking for the same channel during a load
// share it. Entries are never evicted: the cache lives as long as its source.
class ChannelEpgCache {
public:
    using Loader = std::function<QCoro::Task<QList<EpgProgram>>(QString streamId)>;

    ChannelEpgCache(Loader loader, Clock clock);

    // Only what is loaded; nothing for a channel never loaded.
    std::optional<NowNext> peek(const QString &streamId, const QDateTime &at) const;
    // Loads when the cached list is missing or stale.
    QCoro::Task<NowNext> nowNext(QString streamId, QDateTime at);

    static constexpr std::chrono::seconds staleAfter{300};

private:
    // Never fails: a failed load stores and gives the empty list.
    QCoro::Task<QList<EpgProgram>> _load(QString streamId);

    Loader _loader;
    Clock _clock;
    QHash<QString, QList<EpgProgram>> _programs;
    QHash<QString, QDateTime> _loadedAt;
    QHash<QString, SharedTask<QList<EpgProgram>>> _pending;
};
