/*
 * Keeps the current and next programme of one channel ready for display. What the source already
 * holds is shown at once; if it has no current programme, a load is started and the result is read
 * back from the source afterwards. A minute timer repeats the look, and one load at most runs at a
 * time per line.
 */
#include "browse/now_next_line.h"

#include "shell/app_scope.h"

#include <QPointer>

QString timeOfDay(const QDateTime &time)
{
    return time.toLocalTime().toString(QStringLiteral("HH:mm"));
}

namespace {
std::shared_ptr<PlaylistSource> activeSource()
{
    // Gives null when there is no application state, so callers check the result.
    AppState *state = AppScope::state();
    return state ? state->source() : nullptr;
}

// Asks the source to load the channel's now and next, then has the line look again.
QCoro::Task<void> loadNowNext(QPointer<NowNextLine> line, std::shared_ptr<PlaylistSource> source, MediaItem channel,
                              std::function<void(bool)> done)
{
    bool ok = true;
    try {
        // The returned value is not used: show() reads what the source holds once this has
        // finished.
        co_await source->nowNext(channel);
    } catch (...) {
        ok = false; // the next look tries again
    }
    // The line may be destroyed during the load, and done works on its members, so it is called
    // only while the line still exists.
    if (line)
        done(ok);
}
} // namespace

NowNextLine::NowNextLine(QObject *parent)
    : QObject(parent)
{
    _timer.setInterval(std::chrono::seconds(60));
    connect(&_timer, &QTimer::timeout, this, &NowNextLine::refresh);
}

void NowNextLine::setChannel(const QVariant &channel)
{
    if (!channel.canConvert<MediaItem>())
        return;
    const MediaItem item = channel.value<MediaItem>();
    const bool first = !_hasChannel;
    const bool other = first || item.id != _channel.id;
    _channel = item;
    _hasChannel = true;
    emit channelChanged();
    // Replaces the previous channel's programmes right away, with nothing if the source holds none
    // for this one.
    show();
    if (first) {
        _timer.start();
        // The first look once the line has been drawn.
        QTimer::singleShot(0, this, &NowNextLine::refresh);
    } else if (other) {
        refresh();
    }
}

void NowNextLine::show()
{
    const auto source = activeSource();
    const std::optional<NowNext> held = source && _hasChannel ? source->peekNowNext(_channel) : std::nullopt;
    // Without a source, a channel or a held entry the line becomes empty instead of keeping old
    // text.
    _shown = held.value_or(NowNext{});
    emit shown();
}

void NowNextLine::refresh()
{
    // A channel change during a load is not lost: the load's callback notices it.
    if (_loading || !_hasChannel)
        return;
    const auto source = activeSource();
    if (!source)
        return;
    const auto held = source->peekNowNext(_channel);
    // A held entry with only a next programme does not count and is loaded again. Otherwise show()
    // emits its signal even for the same programme, as progress moves with the clock.
    if (held && held->now) {
        show();
        return;
    }
    _loading = true;
    const QString asked = _channel.id;
    loadNowNext(this, source, _channel, [this, asked](bool ok) {
        // Cleared first, or the refresh() below would return at once. A failed load for the same
        // channel leaves the display alone until the next timer tick.
        _loading = false;
        if (_channel.id != asked)
            refresh(); // the channel changed meanwhile: look for the new one now
        else if (ok)
            show();
    });
}

QString NowNextLine::nowTitle() const
{
    return _shown.now ? _shown.now->title : QString();
}

QString NowNextLine::nowTimes() const
{
    return _shown.now ? timeOfDay(_shown.now->start) + QChar(0x2013) + timeOfDay(_shown.now->stop) : QString();
}

QString NowNextLine::nowDescription() const
{
    return _shown.now ? _shown.now->description.value_or(QString()) : QString();
}

double NowNextLine::progress() const
{
    return _shown.now ? _shown.now->progressAt(_clock()) : 0.0;
}

QString NowNextLine::nextStart() const
{
    return _shown.next ? timeOfDay(_shown.next->start) : QString();
}

QString NowNextLine::nextTitle() const
{
    return _shown.next ? _shown.next->title : QString();
}
