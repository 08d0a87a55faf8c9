#include "guide/epg_cache.h"

#include "guide/epg_parser.h"

#include <QTimer>

QDateTime systemNow()
{
    return QDateTime::currentDateTimeUtc();
}

// ---- RequestLimiter ----

bool RequestLimiter::Turn::await_ready() const noexcept
{
    if (limiter->_active >= limiter->_maxActive)
        return false;
    ++limiter->_active;
    return true;
}

void RequestLimiter::Turn::await_suspend(std::coroutine_handle<> waiter)
{
    limiter->_waiting.push_back(waiter);
}

void RequestLimiter::_release()
{
    if (_waiting.empty()) {
        --_active;
        return;
    }
    // The slot passes to the first waiting task as it is, so no newcomer can take it in
    // between. It starts from the event loop rather than inside the task that just ended:
    // a long queue of tasks that end at once would otherwise nest ever deeper.
    const std::coroutine_handle<> next = _waiting.front();
    _waiting.pop_front();
    QTimer::singleShot(0, [next] { next.resume(); });
}

// ---- ChannelEpgCache ----

ChannelEpgCache::ChannelEpgCache(Loader loader, Clock clock)
    : _loader(std::move(loader))
    , _clock(std::move(clock))
{
}

std::optional<NowNext> ChannelEpgCache::peek(const QString &streamId, const QDateTime &at) const
{
    const auto cached = _programs.constFind(streamId);
    if (cached == _programs.cend())
        return std::nullopt;
    return epg::nowNextFrom(*cached, at);
}

QCoro::Task<NowNext> ChannelEpgCache::nowNext(QString streamId, QDateTime at)
{
    if (const auto cached = _programs.constFind(streamId); cached != _programs.cend()) {
        NowNext known = epg::nowNextFrom(*cached, at);
        if (known.now || _loadedAt.value(streamId).secsTo(at) < staleAfter.count())
            co_return known;
    }
    SharedTask<QList<EpgProgram>> load = _pending.value(streamId);
    if (!load.isValid()) {
        load = SharedTask<QList<EpgProgram>>(_load(streamId));
        // A load that ended at once has already left nothing pending.
        if (!load.isFinished())
            _pending.insert(streamId, load);
    }
    const QList<EpgProgram> programs = co_await load.get();
    co_return epg::nowNextFrom(programs, at);
}

QCoro::Task<QList<EpgProgram>> ChannelEpgCache::_load(QString streamId)
{
    QList<EpgProgram> programs;
    try {
        programs = co_await _loader(streamId);
    } catch (...) {
        // A channel whose guide cannot be loaded has no programmes; it is asked again later.
    }
    _programs.insert(streamId, programs);
    _loadedAt.insert(streamId, _clock());
    _pending.remove(streamId);
    co_return programs;
}
