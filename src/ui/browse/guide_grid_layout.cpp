/*
 * Rounds times down to half-hour slots, turns a raw guide into a gapped but non-overlapping list,
 * and answers what is drawn in a window or runs at a moment. Lookups search by stop time, so lists
 * must have gone through tidy first.
 */
#include "browse/guide_grid_layout.h"

#include <QTimeZone>

#include <algorithm>

namespace grid {

QDateTime slotStart(const QDateTime &time)
{
    const QDateTime local = time.toLocalTime();
    const QTime clock = local.time();
    // Rounds in wall-clock time: 20:47 becomes 20:30, and 20:30 stays.
    QDateTime start(local.date(), QTime(clock.hour(), clock.minute() < 30 ? 0 : 30), local.timeZone());
    // A zone whose offset is not whole half hours, or a change of summer time inside the slot:
    // never start after the time itself.
    if (start > local)
        start = start.addSecs(-slotSeconds);
    return start;
}

QList<Placed> tidy(QList<EpgProgram> programmes)
{
    // Stable, so of two programmes with the same start the one listed first keeps its place and
    // the later one is trimmed or dropped.
    std::stable_sort(programmes.begin(), programmes.end(),
                     [](const EpgProgram &a, const EpgProgram &b) { return a.start < b.start; });
    QList<Placed> result;
    result.reserve(programmes.size());
    for (EpgProgram &programme : programmes) {
        QDateTime start = programme.start;
        // After 20:00-21:00, one of 20:30-21:30 is drawn 21:00-21:30, while one of 20:15-20:45 has
        // nothing left and is dropped.
        if (!result.isEmpty() && start < result.last().stop)
            start = result.last().stop;
        if (programme.stop <= start)
            continue;
        // Copied out before the programme is moved into the list.
        const QDateTime stop = programme.stop;
        result.append({std::move(programme), start, stop});
    }
    return result;
}

namespace {
// The first programme that ends after `time`.
QList<Placed>::const_iterator firstEndingAfter(const QList<Placed> &programmes, const QDateTime &time)
{
    // The binary search needs ascending stops, which tidy ensures; a programme ending exactly at
    // the time is skipped.
    return std::upper_bound(programmes.cbegin(), programmes.cend(), time,
                            [](const QDateTime &t, const Placed &p) { return t < p.stop; });
}
} // namespace

QList<Cell> cellsIn(const QList<Placed> &programmes, const QDateTime &from, const QDateTime &to)
{
    QList<Cell> cells;
    for (auto it = firstEndingAfter(programmes, from); it != programmes.cend() && it->start < to; ++it) {
        // For a window from 20:00, a 19:30-20:30 programme gets offset 0, length 1800 and
        // clippedStart.
        const QDateTime start = std::max(it->start, from);
        const QDateTime stop = std::min(it->stop, to);
        cells.append({.programme = int(it - programmes.cbegin()),
                      .offset = from.secsTo(start),
                      .length = start.secsTo(stop),
                      .clippedStart = it->start < from,
                      .clippedEnd = it->stop > to});
    }
    return cells;
}

int programmeAt(const QList<Placed> &programmes, const QDateTime &time)
{
    if (programmes.isEmpty())
        return -1;
    const auto it = firstEndingAfter(programmes, time);
    if (it == programmes.cend())
        return int(programmes.size()) - 1;
    return int(it - programmes.cbegin()); // running at `time`, or the first one after it
}

} // namespace grid
