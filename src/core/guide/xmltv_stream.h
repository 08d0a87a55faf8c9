#pragma once
// A gzip XMLTV guide read as it unpacks, a slice at a time: a provider guide unpacks to
// hundreds of megabytes, and holding that text whole is most of what reading it costs. The
// answers are those of decodeGuideBody, parseXmltvChannelNames and parseXmltv over the whole
// text.

#include "guide/epg_parser.h"
#include "net/gzip.h"

#include <functional>

namespace epg {

// How much unpacked text is read at a time.
inline constexpr qsizetype kGuideSliceBytes = qsizetype(2) << 20;

// Which channels' programmes to keep, once the channel names of the guide are known.
using ChooseChannels = std::function<QSet<QString>(const ChannelNameIndex &names)>;

struct XmltvRead {
    ChannelNameIndex names;
    GuideMap guide; // the programmes in the window of the channels chosen from `names`
};

// The channel names of a gzip XMLTV body and the programmes in [from, to] of the channels
// `choose` picks from them. XMLTV lists its channels first, so the choice is made when the
// first programme comes; a channel listed after that may change it, and then the body is
// unpacked a second time. Throws std::runtime_error, as decodeGuideBody does, for a corrupt
// body or one that unpacks to more than `maxBytes`.
XmltvRead readGzipXmltv(QByteArrayView gzip, const ChooseChannels &choose, const QDateTime &from, const QDateTime &to,
                        qsizetype sliceBytes = kGuideSliceBytes, qsizetype maxBytes = kMaxGunzipBytes);

// Only the programmes of `wantedChannelIds`, as parseXmltv gives them.
GuideMap readGzipXmltvProgrammes(QByteArrayView gzip, const QSet<QString> &wantedChannelIds, const QDateTime &from,
                                 const QDateTime &to, qsizetype sliceBytes = kGuideSliceBytes,
                                 qsizetype maxBytes = kMaxGunzipBytes);

} // namespace epg
