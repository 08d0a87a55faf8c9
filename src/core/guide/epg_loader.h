#pragma once
// Guide downloads and the matching of an M3U playlist's channels to the channels of an XMLTV
// guide. The heavy steps (unpacking, scanning a guide of a hundred megabytes) run on the
// background worker; what comes back is whole.

#include "models.h"
#include "guide/epg_parser.h"
#include "net/http_client.h"

#include <QCoroTask>
#include <QUrl>

#include <memory>

namespace epg {

// What a guide keeps of an XMLTV document, around the present time.
inline constexpr qint64 guideDaysBack = 7;
inline constexpr qint64 guideHoursAhead = 36;

// gunzip with the ceiling every download shares; nothing when the stream is broken.
std::optional<QByteArray> inflateGuide(const QByteArray &gzip);

// GET `url` within the time limit of `kind`: the body of a 200 answer, nothing for any other
// status. Network failures and the time limit fail with HttpError.
QCoro::Task<std::optional<QByteArray>> downloadXmltvBody(std::shared_ptr<HttpClient> client, QUrl url, RequestKind kind);

// The programmes of `channelIds` from the XMLTV at `url` (the full guide of an Xtream Codes
// account, 120 s): empty for a status other than 200. Network failures and a broken body fail.
QCoro::Task<GuideMap> downloadXmltv(std::shared_ptr<HttpClient> client, QUrl url, QSet<QString> channelIds,
                                    QDateTime now);

// One guide link read for an M3U playlist's live entries.
struct GuideLinkMatch {
    GuideMap guide; // the programmes of the wanted channels inside the window
    // Stream link -> guide channel id of each entry matched by its name, in playlist order.
    QList<std::pair<QString, QString>> nameMatches;
};

// Which channels of the guide the live entries want, and their programmes: an entry's tvg-id
// when the guide knows it (or names no channels at all), else the channel whose name key
// matches its tvg-name or name, else its tvg-id all the same. Pure; meant for the worker.
GuideLinkMatch matchGuideChannels(QByteArrayView utf8Xml, const QList<M3uEntry> &liveEntries, const QDateTime &now);

// matchGuideChannels over a downloaded body: a gzip body is read as it unpacks, never held
// unpacked. Throws std::runtime_error for a broken gzip body. Pure; meant for the worker.
GuideLinkMatch matchGuideBody(const QByteArray &body, const QList<M3uEntry> &liveEntries, const QDateTime &now);

// A downloaded body decoded and matched on the background worker. Fails for a broken gzip body.
QCoro::Task<GuideLinkMatch> readGuideLink(QByteArray body, QList<M3uEntry> liveEntries, QDateTime now);

} // namespace epg
