#pragma once
// The time arithmetic of the TV guide grid: 30-minute slots of local time, a channel's
// programmes made fit for drawing side by side, the cells of a time window and the programme
// under a point in time. Pure functions over sorted lists, so that a row costs a binary search.

#include "models.h"

namespace grid {

inline constexpr qint64 slotSeconds = 30 * 60;

// The start of the 30-minute slot of local time that holds `time` (so 20:00 and 20:30 in the
// zone of the device, whatever its offset from UTC).
QDateTime slotStart(const QDateTime &time);

// A programme and the span the grid draws it over (the programme itself stays as the guide
// gave it: a replay link is made from its own times).
struct Placed {
    EpgProgram programme;
    QDateTime start;
    QDateTime stop;
};

// Sorted by start, without programmes of no length; a programme that starts before the one
// before it ends is drawn from that end, and dropped when nothing of it is left.
QList<Placed> tidy(QList<EpgProgram> programmes);

// One programme as drawn in a window.
struct Cell {
    int programme = -1;        // position in the tidied list
    qint64 offset = 0;         // seconds from the window start to the drawn start
    qint64 length = 0;         // seconds drawn
    bool clippedStart = false; // starts before the window
    bool clippedEnd = false;   // ends after it
    bool operator==(const Cell &) const = default;
};

// The cells of the tidied `programmes` that meet [from, to), clipped to it; gaps stay empty.
QList<Cell> cellsIn(const QList<Placed> &programmes, const QDateTime &from, const QDateTime &to);

// The programme running at `time`, else the first one after it, else the last one before it;
// -1 when there are none.
int programmeAt(const QList<Placed> &programmes, const QDateTime &time);

} // namespace grid
