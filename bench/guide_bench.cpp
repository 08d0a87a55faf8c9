// Guide reading on a full-size provider guide: a generated XMLTV document of 100+ MB in which
// the playlist wants only a few channels. Prints throughput and the extra peak memory of each
// step, against two baselines measured in the same run over the same bytes: a plain byte scan
// (the memory-bandwidth floor) and QXmlStreamReader tokenising the document. Then the same
// guide as a gzip body, read the way the program reads it (unpacked a slice at a time) against
// unpacking it whole first, in interleaved runs.
//
// Usage: kavrin_guide_bench [megabytes=120] [wanted channels=20] [gzip runs=3]

#include "generators.h"
#include "guide/epg_parser.h"
#include "guide/xmltv_stream.h"
#include "net/gzip.h"

#include <QElapsedTimer>
#include <QFile>
#include <QXmlStreamReader>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

// Resident memory in KiB from /proc (Linux); -1 where it cannot be read.
qint64 procStatusKb(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// Resets the peak-RSS mark so that the next step's own peak can be read.
void resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

struct Step {
    double ms = 0;
    qint64 extraPeakKb = -1;
};

Step measure(const std::function<void()> &step)
{
    const qint64 before = procStatusKb("VmRSS:");
    resetPeak();
    QElapsedTimer timer;
    timer.start();
    step();
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    const qint64 peak = procStatusKb("VmHWM:");
    return {ms, before < 0 || peak < 0 ? -1 : std::max<qint64>(0, peak - before)};
}

void report(const char *name, const Step &step, qint64 bytes, const Step &byteScan, const Step &xmlReader)
{
    const double mbPerSecond = double(bytes) / (1 << 20) / (step.ms / 1000.0);
    std::printf("%-34s %9.1f ms %9.1f MB/s %8.2fx %8.2fx %10s\n", name, step.ms, mbPerSecond, step.ms / byteScan.ms,
                step.ms / xmlReader.ms,
                step.extraPeakKb < 0 ? "n/a" : qPrintable(QString::number(step.extraPeakKb / 1024.0, 'f', 1) + " MB"));
}

} // namespace

int main(int argc, char **argv)
{
    const qint64 megabytes = argc > 1 ? std::max(1, atoi(argv[1])) : 120;
    const int wantedCount = argc > 2 ? std::max(1, atoi(argv[2])) : 20;
    const int gzipRuns = argc > 3 ? std::max(0, atoi(argv[3])) : 3;
    const QDateTime now = QDateTime::currentDateTime();

    int channelCount = 0; // one per ten days of programmes
    QByteArray xml = generateGuide(megabytes << 20, now, channelCount);
    const qint64 bytes = xml.size();
    std::printf("guide: %.1f MB, %d channels, %d wanted; resident after generating: %.1f MB\n\n", double(bytes) / (1 << 20),
                channelCount, std::min(wantedCount, channelCount), procStatusKb("VmRSS:") / 1024.0);

    // Baselines.
    qint64 sink = 0;
    const Step byteScan = measure([&] { sink += std::count(xml.cbegin(), xml.cend(), '<'); });
    const Step xmlReader = measure([&] {
        QXmlStreamReader reader(xml);
        while (!reader.atEnd())
            sink += reader.readNext();
    });

    // The guide path: decode the body, index the channel names, read the wanted programmes.
    QByteArray text;
    const Step decode = measure([&] { text = epg::decodeGuideBody(xml, {}); });
    epg::ChannelNameIndex index;
    const Step names = measure([&] { index = epg::parseXmltvChannelNames(text); });
    QSet<QString> wanted;
    for (int c = 0; c < channelCount; c += std::max(1, channelCount / wantedCount)) {
        if (wanted.size() < wantedCount)
            wanted.insert(QString::fromLatin1(guideChannelId(c)));
    }
    epg::GuideMap guide;
    const Step fewWanted = measure([&] { guide = epg::parseXmltv(text, wanted, now.addDays(-7), now.addSecs(36 * 3600)); });
    qint64 kept = 0;
    for (const QString &id : guide.channelIds())
        kept += guide.programs(id).size();
    guide = {};

    QSet<QString> everyChannel;
    for (int c = 0; c < channelCount; ++c)
        everyChannel.insert(QString::fromLatin1(guideChannelId(c)));
    qint64 keptAll = 0;
    const Step allWanted = measure([&] {
        const epg::GuideMap all = epg::parseXmltv(text, everyChannel, now.addDays(-7), now.addSecs(36 * 3600));
        for (const QString &id : all.channelIds())
            keptAll += all.programs(id).size();
    });

    std::printf("%-34s %12s %14s %9s %9s %10s\n", "step", "time", "throughput", "/scan", "/QXml", "extra peak");
    report("byte scan (baseline)", byteScan, bytes, byteScan, xmlReader);
    report("QXmlStreamReader (baseline)", xmlReader, bytes, byteScan, xmlReader);
    report("decodeGuideBody", decode, bytes, byteScan, xmlReader);
    report("parseXmltvChannelNames", names, bytes, byteScan, xmlReader);
    report("parseXmltv, few channels", fewWanted, bytes, byteScan, xmlReader);
    report("parseXmltv, every channel", allWanted, bytes, byteScan, xmlReader);
    std::printf("\nname keys: %lld; programmes kept: %lld of the few channels, %lld of every channel\n"
                "extra peak: resident memory a step added above what was resident before it (the guide text "
                "itself, %.1f MB, is already resident)\n",
                qint64(index.size()), kept, keptAll, double(bytes) / (1 << 20));

    if (gzipRuns == 0)
        return sink == 0 ? 1 : 0;
    // The gzip body: only it stays resident; each run's extra peak is what reading it adds.
    const QByteArray gzip = gzipCompress(xml);
    xml = QByteArray();
    text = QByteArray();
    std::printf("\ngzip body: %.1f MB; every channel's names, the programmes of %lld channels, %d interleaved runs\n",
                double(gzip.size()) / (1 << 20), qint64(wanted.size()), gzipRuns);
    std::printf("%-34s %12s %14s %9s %9s %10s\n", "step", "time", "throughput", "/scan", "/QXml", "extra peak");
    const auto choose = [&wanted](const epg::ChannelNameIndex &) { return wanted; };
    const QDateTime from = now.addDays(-7);
    const QDateTime to = now.addSecs(36 * 3600);
    for (int run = 0; run < gzipRuns; ++run) {
        epg::GuideMap wholeGuide;
        const Step whole = measure([&] {
            const QByteArray unpacked = epg::decodeGuideBody(gzip, [](const QByteArray &body) -> std::optional<QByteArray> {
                GunzipResult result = gunzip(body);
                return result.ok() ? std::optional(std::move(result.data)) : std::nullopt;
            });
            index = epg::parseXmltvChannelNames(unpacked);
            wholeGuide = epg::parseXmltv(unpacked, choose(index), from, to);
        });
        epg::XmltvRead streamed;
        const Step stream = measure([&] { streamed = epg::readGzipXmltv(gzip, choose, from, to); });
        report("gzip unpacked whole, then read", whole, bytes, byteScan, xmlReader);
        report("gzip read as it unpacks", stream, bytes, byteScan, xmlReader);
        if (!(streamed.guide == wholeGuide) || streamed.names != index) {
            std::printf("the two readings differ\n");
            return 1;
        }
    }
    std::printf("throughput and ratios over the unpacked size; extra peak above the resident gzip body\n");
    return sink == 0 ? 1 : 0;
}
