// The project's side of bench/compare: writes the generated files and reads them the way the
// program does, printing how long the body took to become entries or programmes.
//
//   kavrin_bench_files make-m3u ENTRIES FILE [SEED]           (FILE ending in .gz: gzip)
//   kavrin_bench_files make-xmltv MEGABYTES CHANNELS FILE [SEED]
//   kavrin_bench_files m3u FILE                               -> "entries N seconds S"
//   kavrin_bench_files xmltv FILE CHANNELS WANTED             -> "programmes N seconds S"
//   kavrin_bench_files xmltv-whole FILE CHANNELS WANTED       (a gzip body unpacked whole first,
//                                                              as before the stream; for comparison)
// The wanted channels are every (CHANNELS / WANTED)-th one; the window is three days around
// the generated guides' present.

#include "generators.h"

#include "guide/epg_loader.h"
#include "guide/epg_parser.h"
#include "guide/xmltv_stream.h"
#include "net/gzip.h"
#include "sources/m3u_parser.h"

#include <QElapsedTimer>
#include <QFile>

#include <cstdio>

namespace {

// The generated guides' present: the window is around it, whenever the file is read.
const QDateTime kGuideNow = QDateTime(QDate(2026, 1, 15), QTime(12, 0), Qt::UTC);

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    const QByteArray body = path.endsWith(QLatin1String(".gz")) ? gzipCompress(bytes) : bytes;
    return file.open(QIODevice::WriteOnly) && file.write(body) == body.size();
}

// The body as a download leaves it: a program writes what it receives, so every page is mapped
// for it before the parse. Pages the kernel filled from a file are not, and on virtual machines
// with shadow paging the first touch of each costs more than the parse of it. Every reader
// compared (bench/compare) touches its body so before its clock starts.
void touchPages(const QByteArray &body)
{
    volatile char sink = 0;
    for (qsizetype at = 0; at < body.size(); at += 4096)
        sink = sink + body.at(at);
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
        std::exit(2);
    }
    QByteArray body = file.readAll();
    touchPages(body);
    return body;
}

int readM3u(const QString &path)
{
    const QByteArray body = readFile(path);
    QElapsedTimer timer;
    timer.start();
    const M3uParseResult result = parseM3uBytes(body);
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    std::printf("entries %lld seconds %.4f\n", static_cast<long long>(result.entries.size()), seconds);
    return result.entries.isEmpty() ? 1 : 0;
}

// The channel names and the wanted programmes: a gzip body read as it unpacks, as the program
// does, unless `whole`.
epg::GuideMap readGuideBody(const QByteArray &body, const QSet<QString> &wanted, bool whole)
{
    const QDateTime from = kGuideNow.addDays(-1);
    const QDateTime to = kGuideNow.addDays(2);
    if (!whole && looksLikeGzip(body))
        return epg::readGzipXmltv(body, [&wanted](const epg::ChannelNameIndex &) { return wanted; }, from, to).guide;
    const QByteArray text = epg::decodeGuideBody(body, &epg::inflateGuide);
    const epg::ChannelNameIndex names = epg::parseXmltvChannelNames(text);
    return epg::parseXmltv(text, wanted, from, to);
}

int readXmltv(const QString &path, int channels, int wantedCount, bool whole)
{
    const QByteArray body = readFile(path);
    QElapsedTimer timer;
    timer.start();
    QSet<QString> wanted;
    for (int c = 0; c < channels; c += std::max(1, channels / std::max(1, wantedCount)))
        wanted.insert(QString::fromLatin1(guideChannelId(c)));
    const epg::GuideMap guide = readGuideBody(body, wanted, whole);
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    qint64 programmes = 0;
    for (const QString &id : guide.channelIds())
        programmes += guide.programs(id).size();
    std::printf("programmes %lld seconds %.4f\n", static_cast<long long>(programmes), seconds);
    return programmes ? 0 : 1;
}

int usage()
{
    std::fprintf(stderr, "usage: kavrin_bench_files make-m3u ENTRIES FILE [SEED] | make-xmltv MEGABYTES CHANNELS FILE [SEED]"
                         " | m3u FILE | xmltv[-whole] FILE CHANNELS WANTED\n");
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    const QString command = args.value(0);
    if (command == QLatin1String("make-m3u") && args.size() >= 3)
        return writeFile(args[2], generatePlaylist(args[1].toInt(), args.value(3).toUInt())) ? 0 : 1;
    if (command == QLatin1String("make-xmltv") && args.size() >= 4) {
        int channels = args[2].toInt();
        return writeFile(args[3], generateGuide(args[1].toLongLong() * 1000000, kGuideNow, channels, args.value(4).toUInt())) ? 0 : 1;
    }
    if (command == QLatin1String("m3u") && args.size() >= 2)
        return readM3u(args[1]);
    if ((command == QLatin1String("xmltv") || command == QLatin1String("xmltv-whole")) && args.size() >= 4)
        return readXmltv(args[1], args[2].toInt(), args[3].toInt(), command == QLatin1String("xmltv-whole"));
    return usage();
}
