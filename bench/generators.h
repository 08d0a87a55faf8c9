#pragma once
// Provider-shaped test files for the benchmarks: the same bytes for the same arguments.

#include <QByteArray>
#include <QDateTime>

// An M3U playlist: live channels with catch-up, films and series (Arabic and French names),
// each group's entries listed together, about 340 bytes an entry. `seed` varies the mix and
// the order of the groups.
QByteArray generatePlaylist(int entries, quint32 seed = 0);

// An XMLTV guide of about `targetBytes`: `channels` channels first, then each channel's
// half-hour programmes, four fifths of them before `now`, the order real guides use. Titles and
// descriptions carry entities, CDATA and non-ASCII text. With `channels` 0, one channel per
// ten days of programmes.
QByteArray generateGuide(qint64 targetBytes, const QDateTime &now, int &channels, quint32 seed = 0);

// The id of channel `index` in the generated guide.
QByteArray guideChannelId(int index);
