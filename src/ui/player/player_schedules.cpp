/*
 * Runs three independent timer sequences that report only through signals. Reconnecting and number
 * entry use single-shot timers started anew for each step, while the countdown repeats until
 * nothing is left.
 */
#include "player/player_schedules.h"

using std::chrono::milliseconds;

ReconnectSchedule::ReconnectSchedule(QObject *parent)
    : QObject(parent)
{
    _timer.setSingleShot(true);
    connect(&_timer, &QTimer::timeout, this, &ReconnectSchedule::attempt);
}

void ReconnectSchedule::begin()
{
    _active = true;
    _tries = 0;
    next();
}

bool ReconnectSchedule::next()
{
    if (!_active)
        return false;
    // With the default pauses, attempts come after 1, 2, 4, 8 and 15 s; the sixth call, counting
    // the one from begin(), finds _tries at 5, ends the schedule and returns false.
    if (_tries >= _pauses.size()) {
        stop();
        return false;
    }
    _timer.start(_pauses[_tries++]);
    return true;
}

void ReconnectSchedule::stop()
{
    _active = false;
    _tries = 0;
    _timer.stop();
}

NumberEntry::NumberEntry(QObject *parent)
    : QObject(parent)
{
    _timer.setSingleShot(true);
    _timer.setInterval(milliseconds(1500));
    connect(&_timer, &QTimer::timeout, this, &NumberEntry::commit);
}

bool NumberEntry::type(int qtKey)
{
    if (qtKey < Qt::Key_0 || qtKey > Qt::Key_9)
        return false;
    if (_digits.size() >= 4) // no list is that long; start again
        _digits.clear();
    // A leading zero is dropped, yet it counts as taken and restarts the pause. After "1234" a 5
    // leaves just "5".
    if (!(_digits.isEmpty() && qtKey == Qt::Key_0))
        _digits += QChar(u'0' + (qtKey - Qt::Key_0));
    _timer.start();
    emit digitsChanged();
    return true;
}

bool NumberEntry::commit()
{
    if (_digits.isEmpty())
        return false;
    const int number = _digits.toInt();
    // Cleared before the signal, so a slot on chosen already finds the entry empty.
    clear();
    emit chosen(number);
    return true;
}

void NumberEntry::clear()
{
    _timer.stop();
    if (!_digits.isEmpty()) {
        _digits.clear();
        emit digitsChanged();
    }
}

Countdown::Countdown(QObject *parent)
    : QObject(parent)
{
    connect(&_timer, &QTimer::timeout, this, &Countdown::tick);
}

void Countdown::start(milliseconds length)
{
    // At least 1 ms, so a zero or negative length still counts as active and finishes from the
    // timer, not inside this call.
    _left = std::max(length, milliseconds(1));
    _timer.start(std::min(_left, milliseconds(1000)));
    emit changed();
}

void Countdown::stop()
{
    _timer.stop();
    if (std::exchange(_left, milliseconds(0)) > milliseconds(0))
        emit changed();
}

int Countdown::secondsLeft() const
{
    return int((_left.count() + 999) / 1000);
}

void Countdown::tick()
{
    // The interval still holds the step that just ran out, so it is subtracted before a new one is
    // set: 2500 ms goes to 1500, 500 and 0, showing 3, 2, 1 on the way.
    _left -= milliseconds(_timer.interval());
    if (_left > milliseconds(0)) {
        _timer.setInterval(std::min(_left, milliseconds(1000)));
        emit changed();
        return;
    }
    stop();
    emit finished();
}
