#pragma once
// Programme guide readers: XMLTV documents and the Xtream Codes short guide, the channel-name
// keys used to match playlist channels to guide channels, and now/next over a programme list.
//
// XMLTV texts are handled as UTF-8 bytes: a full provider guide is easily 100 MB, and turning it
// into UTF-16 first would double that. Pass the output of decodeGuideBody, which guarantees
// well-formed UTF-8 (malformed sequences already replaced by U+FFFD).

#include "models.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QJsonValue>
#include <QSet>

#include <functional>

namespace epg {

// XMLTV channel id (raw, as it stands in the document) to its programmes sorted by start.
// Channels keep the order in which they were added.
class GuideMap {
public:
    bool contains(const QString &channelId) const { return _lists.contains(channelId); }
    // The channel's programmes; empty for an unknown channel.
    QList<EpgProgram> programs(const QString &channelId) const { return _lists.value(channelId); }
    const QStringList &channelIds() const { return _order; }
    qsizetype size() const { return _order.size(); }
    bool isEmpty() const { return _order.isEmpty(); }

    // Adds the channel unless it is already present (an existing list is never replaced).
    bool insert(const QString &channelId, QList<EpgProgram> programs);
    // Adds every channel of `other` that this map lacks, in `other`'s order.
    void addMissing(const GuideMap &other);

    bool operator==(const GuideMap &other) const { return _order == other._order && _lists == other._lists; }

private:
    QStringList _order;
    QHash<QString, QList<EpgProgram>> _lists;
};

// Channel-name key to XMLTV channel id.
using ChannelNameIndex = QHash<QString, QString>;

// The programmes of the wanted channels (exact ids) that overlap the window: stop after `from`,
// start not after `to`. One pass; a programme of another channel or outside the window costs
// only the scan of its start tag. Hostile input is skipped, never fatal.
GuideMap parseXmltv(QByteArrayView utf8Xml, const QSet<QString> &wantedChannelIds, const QDateTime &from,
                    const QDateTime &to);

// "YYYYMMDDhhmm[ss] [+-hhmm]" (offset optional, UTC without one) as a local date-time;
// nothing when the text is no such time or names an impossible date or time of day.
std::optional<QDateTime> parseXmltvTime(const QString &text);

// Element content to text: CDATA taken literally, else numeric references, the five
// predefined entities, "&amp;" last of all.
QString _unescapeXml(const QString &raw);

// Every display name of every channel, keyed by channelNameKey; keys that two channels with
// different ids share are left out.
ChannelNameIndex parseXmltvChannelNames(QByteArrayView utf8Xml);

// Country tag, quality words, case and punctuation removed: "UK: BBC One HD" -> "bbcone".
QString channelNameKey(const QString &name);

// The programmes of a get_short_epg / get_simple_data_table answer, sorted by start.
QList<EpgProgram> parseXtreamShortEpg(const QJsonValue &answer);

// The value's text, Base64-decoded when it is strict Base64 (either alphabet), trimmed.
QString _maybeBase64(const QJsonValue &value);

// The programme running at `at` and the one after it, from a list sorted by start.
NowNext nowNextFrom(const QList<EpgProgram> &sortedPrograms, const QDateTime &at);

// Decompresses a gzip stream; nothing when the stream is corrupt.
using GzipInflate = std::function<std::optional<QByteArray>(const QByteArray &gzip)>;

// A downloaded guide body as well-formed UTF-8: gunzipped first when it starts with the gzip
// magic bytes (and is at least 3 bytes long), malformed sequences replaced by U+FFFD.
// Throws std::runtime_error when the gzip stream is corrupt.
QByteArray decodeGuideBody(QByteArray body, const GzipInflate &inflate);

} // namespace epg
