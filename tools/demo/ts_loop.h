#pragma once
// Plays the pieces of one MPEG-TS loop again and again as one unbroken stream: the pieces of
// round r get their clocks (PTS, DTS, PCR) moved on by r loop lengths and their continuity
// counters by r times the packets of each stream, so a player sees no jump at the seams.
// The loop must be cut so that audio and video both last exactly its length.

#include <QByteArray>
#include <QHash>
#include <QList>

class TsLoop {
public:
    // The pieces in order and the loop's length in 90 kHz ticks.
    TsLoop(QList<QByteArray> pieces, qint64 ticks);

    qsizetype size() const { return _pieces.size(); }
    // Piece `index % size()` of round `index / size()`; index counts from 0.
    QByteArray piece(qint64 index) const;

private:
    QList<QByteArray> _pieces;
    qint64 _ticks;
    QHash<int, qint64> _packetsPerRound; // packets with a payload, by PID
};
