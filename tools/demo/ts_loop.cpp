/*
 * Counts the payload packets of each PID once at construction, then builds a requested piece by
 * copying the stored one and patching its packets in place. The patch depends only on the index,
 * so pieces can be asked for in any order. Round 0 is returned as stored.
 */
#include "ts_loop.h"

namespace {

constexpr qsizetype packetSize = 188;
constexpr quint64 clockWrap = quint64(1) << 33; // PTS, DTS and the PCR base count 33 bits

int pidOf(const uchar *packet)
{
    return ((packet[1] & 0x1F) << 8) | packet[2];
}

bool hasPayload(const uchar *packet)
{
    return packet[3] & 0x10;
}

// A PTS or DTS: 33 bits spread over 5 bytes between marker bits; the prefix bits are kept.
void shiftTimestamp(uchar *field, quint64 ticks)
{
    // The top three bits sit in bits 3 to 1 of the first byte; the lowest bit of bytes 0, 2 and 4
    // is a marker.
    quint64 value = (quint64(field[0] >> 1) & 0x07) << 30 | quint64(field[1]) << 22 | quint64(field[2] >> 1) << 15
        | quint64(field[3]) << 7 | quint64(field[4] >> 1);
    value = (value + ticks) % clockWrap;
    field[0] = uchar((field[0] & 0xF1) | ((value >> 29) & 0x0E));
    field[1] = uchar(value >> 22);
    field[2] = uchar(((value >> 14) & 0xFE) | 1);
    field[3] = uchar(value >> 7);
    field[4] = uchar(((value << 1) & 0xFE) | 1);
}

// A PCR: a 33-bit base in 90 kHz ticks, 6 reserved bits and a 9-bit extension; only the base moves.
void shiftPcr(uchar *field, quint64 ticks)
{
    quint64 base = quint64(field[0]) << 25 | quint64(field[1]) << 17 | quint64(field[2]) << 9 | quint64(field[3]) << 1
        | quint64(field[4] >> 7);
    base = (base + ticks) % clockWrap;
    field[0] = uchar(base >> 25);
    field[1] = uchar(base >> 17);
    field[2] = uchar(base >> 9);
    field[3] = uchar(base >> 1);
    field[4] = uchar(((base & 1) << 7) | (field[4] & 0x7F));
}

void shiftPacket(uchar *packet, quint64 ticks, int counterStep)
{
    qsizetype payload = 4;
    if (packet[3] & 0x20) { // adaptation field
        const int length = packet[4];
        // A PCR needs the flags byte plus six bytes, hence at least 7.
        if (length >= 7 && (packet[5] & 0x10))
            shiftPcr(packet + 6, ticks);
        payload = 5 + length;
    }
    // Continuity counters advance only on packets with a payload, so this one keeps its counter.
    if (!hasPayload(packet))
        return;
    packet[3] = uchar((packet[3] & 0xF0) | ((packet[3] + counterStep) & 0x0F));
    // The start of a PES packet: 00 00 01, stream id, length, two flag bytes, header length, PTS, DTS.
    const bool unitStart = packet[1] & 0x40;
    // 19 is the end of a DTS: offset 14 plus 5 bytes.
    if (!unitStart || payload + 19 > packetSize || packet[payload] != 0 || packet[payload + 1] != 0
        || packet[payload + 2] != 1)
        return;
    const int timestamps = packet[payload + 7] >> 6;
    if (timestamps & 0x2)
        shiftTimestamp(packet + payload + 9, ticks);
    if (timestamps == 0x3)
        shiftTimestamp(packet + payload + 14, ticks);
}

} // namespace

TsLoop::TsLoop(QList<QByteArray> pieces, qint64 ticks)
    : _pieces(std::move(pieces))
    , _ticks(ticks)
{
    for (const QByteArray &piece : std::as_const(_pieces)) {
        const auto *bytes = reinterpret_cast<const uchar *>(piece.constData());
        for (qsizetype at = 0; at + packetSize <= piece.size(); at += packetSize) {
            if (bytes[at] == 0x47 && hasPayload(bytes + at))
                ++_packetsPerRound[pidOf(bytes + at)];
        }
    }
}

QByteArray TsLoop::piece(qint64 index) const
{
    // Also keeps the division below from dividing by zero.
    if (_pieces.isEmpty() || index < 0)
        return {};
    const qint64 round = index / _pieces.size();
    QByteArray piece = _pieces[index % _pieces.size()];
    if (round == 0)
        return piece;
    // Unsigned overflow in the product does no harm, because 2^33 divides 2^64.
    const quint64 ticks = quint64(round % qint64(clockWrap)) * quint64(_ticks) % clockWrap;
    // data() detaches the copy, so the stored piece keeps its original clocks for later rounds.
    auto *bytes = reinterpret_cast<uchar *>(piece.data());
    for (qsizetype at = 0; at + packetSize <= piece.size(); at += packetSize) {
        if (bytes[at] != 0x47)
            continue;
        const int pid = pidOf(bytes + at);
        // With 21 payload packets per round, round 3 steps by 63 % 16 = 15, so a counter of 5
        // becomes 4.
        shiftPacket(bytes + at, ticks, int(round * _packetsPerRound.value(pid) % 16));
    }
    return piece;
}
