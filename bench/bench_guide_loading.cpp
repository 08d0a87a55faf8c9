// Guide loading section: an M3U playlist's live channels matched to a provider's XMLTV guide
// (tvg-id first, then channel-name keys) and the programmes of the wanted channels read, against
// reading the same programmes for ids already known (parseXmltv alone).

#include "bench.h"

#include "guide/epg_loader.h"

#include <cstdio>

namespace {

QByteArray xmltvTime(const QDateTime &at)
{
    return at.toUTC().toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1() + " +0000";
}

// `channels` channels with two display names each and a day of half-hour programmes around now.
QByteArray generateGuide(int channels, const QDateTime &now)
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tv>\n";
    for (int c = 0; c < channels; ++c) {
        const QByteArray n = QByteArray::number(c);
        xml += "<channel id=\"ch" + n + ".example\"><display-name>Channel " + n + "</display-name><display-name>UK: Channel "
            + n + " HD</display-name></channel>\n";
    }
    const QDateTime first = now.addSecs(-12 * 3600);
    for (int c = 0; c < channels; ++c) {
        const QByteArray id = "ch" + QByteArray::number(c) + ".example";
        for (int p = 0; p < 48; ++p) {
            const QDateTime start = first.addSecs(qint64(p) * 1800);
            xml += "<programme start=\"" + xmltvTime(start) + "\" stop=\"" + xmltvTime(start.addSecs(1800)) + "\" channel=\""
                + id + "\"><title>Programme " + QByteArray::number(p) + "</title><desc>About it.</desc></programme>\n";
        }
    }
    return xml + "</tv>\n";
}

// Half the entries carry the guide's tvg-id, a quarter only a name the guide knows, a quarter
// neither.
QList<M3uEntry> generateLive(int channels)
{
    QList<M3uEntry> live;
    for (int c = 0; c < channels; ++c) {
        M3uEntry entry;
        entry.url = QStringLiteral("http://tv.example/live/u/p/%1.ts").arg(c);
        entry.group = QStringLiteral("Live");
        if (c % 4 < 2) {
            entry.name = QStringLiteral("Channel %1").arg(c);
            entry.tvgId = QStringLiteral("ch%1.example").arg(c);
        } else if (c % 4 == 2) {
            entry.name = QStringLiteral("FR: Channel %1 FHD").arg(c);
        } else {
            entry.name = QStringLiteral("Unknown %1").arg(c);
        }
        live.append(entry);
    }
    return live;
}

void run(const QStringList &arguments)
{
    const int channels = intArgument(arguments, QStringLiteral("--channels"), 5000);
    const int repeats = intArgument(arguments, QStringLiteral("--repeats"), 3);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QByteArray guide = generateGuide(channels, now);
    const QList<M3uEntry> live = generateLive(channels);
    std::printf("  %d guide channels, %.1f MB of XMLTV, %lld live entries\n", channels, double(guide.size()) / 1e6,
                static_cast<long long>(live.size()));

    epg::GuideLinkMatch match;
    const double matching = bestSeconds([&] { match = epg::matchGuideChannels(guide, live, now); }, repeats);
    QSet<QString> wanted;
    for (const QString &id : match.guide.channelIds())
        wanted.insert(id);
    const double parseOnly = bestSeconds(
        [&] { epg::parseXmltv(guide, wanted, now.addDays(-epg::guideDaysBack), now.addSecs(epg::guideHoursAhead * 3600)); },
        repeats);
    const double names = bestSeconds([&] { epg::parseXmltvChannelNames(guide); }, repeats);

    std::printf("  matched %lld channels, %lld of them by name\n", static_cast<long long>(match.guide.size()),
                static_cast<long long>(match.nameMatches.size()));
    std::printf("  %-46s %7.3f s %6.2fx\n", "baseline: parseXmltv for the known ids", parseOnly, 1.0);
    std::printf("  %-46s %7.3f s %6.2fx\n", "channel-name index alone", names, names / parseOnly);
    std::printf("  %-46s %7.3f s %6.2fx\n", "matchGuideChannels (index, match, parse)", matching, matching / parseOnly);
}

const bool registered = registerBenchSection(
    {"guide-loading", "M3U channels matched to an XMLTV guide (--channels N, --repeats N)", &run});

} // namespace
