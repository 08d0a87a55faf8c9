/*
 * Fetches XMLTV guides and cuts them down to the wanted channels and to a window around `now`.
 * downloadXmltv already has the channel ids, so one worker step parses the body it gets.
 * readGuideLink has only playlist entries, so its worker step first reads the guide's channel
 * names, lets chooseChannels turn them into ids and then keeps those channels' programmes. The
 * worker functions get all they need as arguments and share no state. An answer other than 200
 * ends as an empty result, while a broken gzip body fails.
 */
#include "guide/epg_loader.h"

#include "guide/xmltv_stream.h"
#include "net/gzip.h"

#include <QCoroFuture>
#include <QtConcurrent>

namespace epg {

namespace {

// With `now` at 12:00 on 10 June the window opens at 12:00 on 3 June and closes at 00:00 on 12
// June.
QDateTime windowStart(const QDateTime &now)
{
    return now.addDays(-guideDaysBack);
}

QDateTime windowEnd(const QDateTime &now)
{
    return now.addSecs(guideHoursAhead * 3600);
}

struct ChannelChoice {
    QSet<QString> wanted;
    QList<std::pair<QString, QString>> nameMatches;
};

// The guide channels the live entries want, given the guide's channel names.
ChannelChoice chooseChannels(const ChannelNameIndex &names, const QList<M3uEntry> &liveEntries)
{
    // The index holds only ids with an unambiguous name, so an id the guide does carry can be
    // absent here; such an entry is tried by name before its tvg-id is taken.
    QSet<QString> namedIds;
    for (const QString &id : names)
        namedIds.insert(id);

    const auto byName = [&names](const QString &name) -> OptString {
        const auto found = names.constFind(channelNameKey(name));
        return found == names.cend() ? std::nullopt : OptString(*found);
    };

    ChannelChoice choice;
    for (const M3uEntry &entry : liveEntries) {
        if (entry.tvgId && (namedIds.isEmpty() || namedIds.contains(*entry.tvgId))) {
            choice.wanted.insert(*entry.tvgId);
            continue;
        }
        OptString id = byName(entry.tvgName.value_or(entry.name));
        // Without a tvg-name the first lookup already used the name, so a second one could find
        // nothing new.
        if (!id && entry.tvgName)
            id = byName(entry.name);
        if (id) {
            choice.wanted.insert(*id);
            choice.nameMatches.append({entry.url, *id});
        } else if (entry.tvgId) {
            choice.wanted.insert(*entry.tvgId);
        }
    }
    return choice;
}

// Worker steps (this one and matchGuideBody). A failure there (a broken gzip body) reaches the
// awaiting caller as QUnhandledException, which the guide loaders drop like any other failure.
GuideMap parseOnWorker(const QByteArray &body, const QSet<QString> &channelIds, const QDateTime &now)
{
    if (looksLikeGzip(body))
        return readGzipXmltvProgrammes(body, channelIds, windowStart(now), windowEnd(now));
    return parseXmltv(decodeGuideBody(body, &inflateGuide), channelIds, windowStart(now), windowEnd(now));
}

} // namespace

std::optional<QByteArray> inflateGuide(const QByteArray &gzip)
{
    GunzipResult result = gunzip(gzip);
    if (!result.ok())
        return std::nullopt;
    // result.data is a member, so a plain return would copy the whole unpacked guide.
    return std::move(result.data);
}

// Parameters are taken by value: a coroutine keeps its own copies across a suspension, where
// references could dangle.
QCoro::Task<std::optional<QByteArray>> downloadXmltvBody(std::shared_ptr<HttpClient> client, QUrl url, RequestKind kind)
{
    HttpResponse answer = co_await client->get(std::move(url), kind);
    if (answer.status != 200)
        co_return std::nullopt;
    co_return std::move(answer.body);
}

QCoro::Task<GuideMap> downloadXmltv(std::shared_ptr<HttpClient> client, QUrl url, QSet<QString> channelIds,
                                    QDateTime now)
{
    const std::optional<QByteArray> body = co_await downloadXmltvBody(client, std::move(url), RequestKind::fullGuide);
    if (!body)
        co_return GuideMap();
    co_return co_await QtConcurrent::run(parseOnWorker, *body, channelIds, now);
}

GuideLinkMatch matchGuideChannels(QByteArrayView utf8Xml, const QList<M3uEntry> &liveEntries, const QDateTime &now)
{
    ChannelChoice choice = chooseChannels(parseXmltvChannelNames(utf8Xml), liveEntries);
    GuideLinkMatch result;
    result.nameMatches = std::move(choice.nameMatches);
    // With no wanted channel the second scan of the document is skipped.
    if (!choice.wanted.isEmpty())
        result.guide = parseXmltv(utf8Xml, choice.wanted, windowStart(now), windowEnd(now));
    return result;
}

GuideLinkMatch matchGuideBody(const QByteArray &body, const QList<M3uEntry> &liveEntries, const QDateTime &now)
{
    if (!looksLikeGzip(body))
        return matchGuideChannels(decodeGuideBody(body, &inflateGuide), liveEntries, now);
    // The names seen at the first programme are nearly always the final ones: match a long
    // playlist against them once.
    std::optional<std::pair<ChannelNameIndex, ChannelChoice>> last;
    // The reference points into `last` and holds until a call with other names replaces it, so the
    // reader's callback copies `wanted` out.
    const auto choose = [&](const ChannelNameIndex &names) -> const ChannelChoice & {
        if (!last || last->first != names)
            last.emplace(names, chooseChannels(names, liveEntries));
        return last->second;
    };
    XmltvRead read = readGzipXmltv(
        body, [&choose](const ChannelNameIndex &names) { return choose(names).wanted; }, windowStart(now), windowEnd(now));
    return {std::move(read.guide), choose(read.names).nameMatches};
}

QCoro::Task<GuideLinkMatch> readGuideLink(QByteArray body, QList<M3uEntry> liveEntries, QDateTime now)
{
    co_return co_await QtConcurrent::run(matchGuideBody, body, liveEntries, now);
}

} // namespace epg
