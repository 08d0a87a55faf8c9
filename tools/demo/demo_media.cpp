#include "demo_media.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include <atomic>
#include <cmath>
#include <numeric>

namespace {

// A live loop lasts a whole number of video frames (25 per second) and of AAC frames (1024
// samples at 48 kHz), so that its rounds follow each other without a gap or an overlap.
constexpr int liveSeconds = 16;
constexpr int sampleRate = 48000;
constexpr int aacFrame = 1024;
constexpr int filmSeconds = 30;
constexpr int longFilmSeconds = 200; // long enough for the player to keep where it was left
constexpr int episodeSeconds = 20;
constexpr int windowSegments = 5; // segments listed in a live playlist
constexpr int width = 426; // small: quick to make, and enough to see
constexpr int height = 240;

// A clip is made under this prefix and renamed when ffmpeg is done, so a half-made clip is never served.
const QString makingPrefix = QStringLiteral(".making-");

// A clip being made is a file or, for a live clip, a folder of pieces.
void removeMaking(const QFileInfo &making)
{
    if (making.isDir())
        QDir(making.filePath()).removeRecursively();
    else
        QFile::remove(making.filePath());
}

QStringList lavfi(const QString &graph)
{
    return {"-f", "lavfi", "-i", graph};
}

QStringList pattern(const QString &source, int seconds)
{
    return lavfi(QStringLiteral("%1=s=%2x%3:r=25:d=%4").arg(source).arg(width).arg(height).arg(seconds));
}

QStringList tone(int frequency, int seconds)
{
    return lavfi(QStringLiteral("sine=frequency=%1:beep_factor=2:sample_rate=%2:duration=%3")
                     .arg(frequency).arg(sampleRate).arg(seconds));
}

// The encoder puts one frame of silence in front: leave that frame out at the end.
QStringList loopTone(int frequency, int seconds)
{
    return lavfi(QStringLiteral("sine=frequency=%1:beep_factor=2:sample_rate=%2:duration=%3,atrim=end_sample=%4")
                     .arg(frequency).arg(sampleRate).arg(seconds).arg(seconds * sampleRate - aacFrame));
}

QStringList encoding()
{
    // Short, small and fast: a key frame every segment so HLS cuts evenly.
    return {"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-g", "50", "-keyint_min", "50",
            "-sc_threshold", "0", "-c:a", "aac", "-b:a", "64k", "-ac", "1"};
}

// The picture of a live clip: a different test pattern for each look.
QStringList liveVideo(int look, int seconds)
{
    static const QStringList patterns{"testsrc2", "smptehdbars", "testsrc", "rgbtestsrc", "smptebars"};
    if (look < patterns.size())
        return pattern(patterns[look], seconds);
    // The game of life, grown on a small board and scaled up without blurring.
    return QStringList{"-t", QString::number(seconds)}
        + lavfi(QStringLiteral("life=s=213x120:r=25:mold=10:ratio=0.1:death_color=#202040:life_color=#40d080,"
                               "scale=%1:%2:flags=neighbor").arg(width).arg(height));
}

void writeSubtitles(const QString &path, const QStringList &lines)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    for (int i = 0; i < lines.size(); ++i) {
        file.write(QStringLiteral("%1\n00:00:%2,000 --> 00:00:%3,500\n%4\n\n")
                       .arg(i + 1).arg(i * 5, 2, 10, QLatin1Char('0')).arg(i * 5 + 4, 2, 10, QLatin1Char('0'))
                       .arg(lines[i]).toUtf8());
    }
}

// Film and episode clips with one sound track: test pattern and length, by file name.
const QMap<QString, std::pair<QString, int>> &plainClips()
{
    static const QMap<QString, std::pair<QString, int>> clips{
        {"film-1.mp4", {"testsrc2", longFilmSeconds}},   {"film-2.mp4", {"smptehdbars", filmSeconds}},
        {"film-3.mp4", {"rgbtestsrc", filmSeconds}}, {"episode-1.mp4", {"testsrc", episodeSeconds}},
        {"episode-2.mp4", {"smptebars", episodeSeconds}},
    };
    return clips;
}

const QString languagesClip = QStringLiteral("film-languages.mkv");

// ffmpeg's arguments that make `clip` at `target` (a folder for live clips).
QStringList recipe(const QString &folder, const QString &clip, const QString &target)
{
    static const QRegularExpression live(QStringLiteral("^live-(\\d)\\z"));
    if (const auto match = live.match(clip); match.hasMatch()) {
        const int look = match.captured(1).toInt();
        return liveVideo(look, liveSeconds) + loopTone(440 + look * 60, liveSeconds) + encoding()
            + QStringList{"-f", "hls", "-hls_time", QString::number(DemoMedia::segmentSeconds), "-hls_playlist_type",
                          "vod", "-hls_segment_filename", target + "/%d.ts", target + "/index.m3u8"};
    }
    if (clip == languagesClip) {
        const QString english = folder + "/subtitles-eng.srt";
        const QString french = folder + "/subtitles-fra.srt";
        writeSubtitles(english, {"This film has two audio tracks.", "English is the first one.",
                                 "French is the second one.", "Pick them in the player's track menu.",
                                 "These are the English subtitles.", "The end."});
        writeSubtitles(french, {QString::fromUtf8("Ce film a deux pistes audio."), QString::fromUtf8("L'anglais est la première."),
                                QString::fromUtf8("Le français est la seconde."),
                                QString::fromUtf8("Choisissez-les dans le menu des pistes."),
                                QString::fromUtf8("Voici les sous-titres français."), QString::fromUtf8("Fin.")});
        return pattern("testsrc2", filmSeconds) + tone(440, filmSeconds) + tone(660, filmSeconds)
            + QStringList{"-i", english, "-i", french, "-map", "0:v", "-map", "1:a", "-map", "2:a", "-map", "3:s",
                          "-map", "4:s"}
            + encoding()
            + QStringList{"-c:s", "srt", "-metadata:s:a:0", "language=eng", "-metadata:s:a:0", "title=English",
                          "-metadata:s:a:1", "language=fra", "-metadata:s:a:1", "title=Français",
                          "-metadata:s:s:0", "language=eng", "-metadata:s:s:1", "language=fra", "-f", "matroska", target};
    }
    const auto [source, seconds] = plainClips().value(clip);
    return pattern(source, seconds) + tone(523, seconds) + encoding()
        + QStringList{"-movflags", "+faststart", "-f", "mp4", target};
}

QByteArray contentTypeOf(const QString &clip)
{
    if (clip.endsWith(QLatin1String(".mkv")))
        return "video/x-matroska";
    return "video/mp4";
}

FakeResponse notReady()
{
    FakeResponse response = FakeResponse::withStatus(503, "The demo clips are still being made. Try again in a few seconds.\n");
    return response.withHeader("Retry-After", "5");
}

FakeResponse hlsPlaylist(QByteArray text)
{
    return FakeResponse::text(std::move(text), "application/vnd.apple.mpegurl");
}

} // namespace

QStringList DemoMedia::fileClips()
{
    return plainClips().keys() + QStringList{languagesClip};
}

DemoMedia::DemoMedia(const QString &cache, QObject *parent)
    : QObject(parent)
    , _folder(cache + QStringLiteral("/clips-2")) // a new number when a recipe changes
    , _started(QDateTime::currentMSecsSinceEpoch())
{
    static std::atomic<int> made = 0;
    _maker = QStringLiteral("%1-%2").arg(QCoreApplication::applicationPid()).arg(++made);
    QDir().mkpath(_folder);
    // Leftovers of a run that stopped half-way. Another provider may share the folder and be
    // making clips right now: only what nobody touched for an hour is a leftover.
    const QDir dir(_folder);
    const QDateTime stale = QDateTime::currentDateTime().addSecs(-3600);
    for (const QFileInfo &entry : dir.entryInfoList({makingPrefix + '*'}, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
        if (entry.lastModified() <= stale)
            removeMaking(entry);
    }
}

DemoMedia::~DemoMedia()
{
    if (_running) {
        _running->disconnect(this);
        _running->kill();
        _running->waitForFinished(2000);
    }
}

bool DemoMedia::isReady(const QString &clip) const
{
    const QFileInfo info(_folder + QLatin1Char('/') + clip);
    return info.isDir() ? QFileInfo::exists(info.filePath() + "/index.m3u8") : info.isFile();
}

QStringList DemoMedia::missing() const
{
    QStringList clips;
    for (int look = 0; look < liveLooks; ++look)
        clips.append(liveClip(look));
    clips += fileClips();
    clips.removeIf([this](const QString &clip) { return isReady(clip); });
    return clips;
}

void DemoMedia::make(const QStringList &clips, const QString &ffmpeg)
{
    _ffmpeg = ffmpeg;
    const bool idle = _queue.isEmpty();
    _queue += clips;
    if (idle)
        makeNext();
}

void DemoMedia::makeNext()
{
    if (_queue.isEmpty()) {
        emit done();
        return;
    }
    const QString clip = _queue.first();
    if (isReady(clip)) { // made meanwhile by another provider sharing the folder
        _queue.removeFirst();
        emit clipMade(clip);
        makeNext();
        return;
    }
    // Each provider makes its clips under a name of its own.
    const QString target = QStringLiteral("%1/%2%3-%4").arg(_folder, makingPrefix, _maker, clip);
    if (clip.startsWith(QLatin1String("live-")))
        QDir().mkpath(target);

    _running = new QProcess(this);
    _running->setProcessChannelMode(QProcess::MergedChannels);
    connect(_running, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        _running->deleteLater();
        _running = nullptr;
        _queue.clear();
        emit failed(QStringLiteral("ffmpeg could not be started (%1); films and channels will not play.").arg(_ffmpeg));
        emit done();
    });
    connect(_running, &QProcess::finished, this, [this, clip, target](int code, QProcess::ExitStatus status) {
        const QString output = QString::fromLocal8Bit(_running->readAll()).trimmed();
        _running->deleteLater();
        _running = nullptr;
        _queue.removeFirst();
        if (status == QProcess::NormalExit && code == 0 && moveIntoPlace(target, clip))
            emit clipMade(clip);
        else
            emit failed(QStringLiteral("ffmpeg could not make %1: %2").arg(clip, output.right(400)));
        makeNext();
    });
    _running->start(_ffmpeg, QStringList{"-hide_banner", "-loglevel", "error", "-nostdin", "-y"} + recipe(_folder, clip, target));
}

// False when the made clip could not take its name; when another provider sharing the folder
// put the same clip there first, that one is kept and this copy dropped.
bool DemoMedia::moveIntoPlace(const QString &made, const QString &clip) const
{
    if (QFile::rename(made, _folder + QLatin1Char('/') + clip))
        return true;
    if (!isReady(clip))
        return false;
    removeMaking(QFileInfo(made));
    return true;
}

const DemoMedia::Live *DemoMedia::liveOf(int look) const
{
    if (const auto known = _live.constFind(look); known != _live.cend())
        return &*known;
    if (look < 0 || look >= liveLooks || !isReady(liveClip(look)))
        return nullptr;
    const QString dir = _folder + QLatin1Char('/') + liveClip(look) + QLatin1Char('/');
    QFile playlist(dir + "index.m3u8");
    if (!playlist.open(QIODevice::ReadOnly))
        return nullptr;
    QList<double> lengths;
    QList<QByteArray> pieces;
    double seconds = 0;
    for (const QByteArray &raw : playlist.readAll().split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.startsWith("#EXTINF:")) {
            seconds = line.mid(8, line.indexOf(',') - 8).toDouble();
        } else if (!line.isEmpty() && !line.startsWith('#')) {
            QFile piece(dir + QString::fromUtf8(line));
            if (!piece.open(QIODevice::ReadOnly))
                return nullptr;
            pieces.append(piece.readAll());
            lengths.append(seconds > 0 ? seconds : segmentSeconds);
        }
    }
    if (pieces.isEmpty())
        return nullptr;
    const double total = std::accumulate(lengths.cbegin(), lengths.cend(), 0.0);
    return &*_live.insert(look, Live{lengths, TsLoop(pieces, std::llround(total * 90000))});
}

QString DemoMedia::segmentPath(int look, qint64 index)
{
    return QStringLiteral("/hls/%1/%2.ts").arg(liveClip(look)).arg(index);
}

QByteArray DemoMedia::Live::entry(int look, qint64 index) const
{
    return "#EXTINF:" + QByteArray::number(lengths[index % lengths.size()], 'f', 3) + ",\n"
        + segmentPath(look, index).toUtf8() + '\n';
}

FakeResponse DemoMedia::livePlaylist(int look, const QDateTime &now) const
{
    const Live *live = liveOf(look);
    if (!live)
        return notReady();
    // Segment numbers run on with the clock from the provider's start; each repeats a piece of the
    // loop, moved on in time (see TsLoop).
    const qint64 current = (now.toMSecsSinceEpoch() - _started) / (segmentSeconds * 1000) + windowSegments;
    const qint64 first = std::max<qint64>(0, current - windowSegments + 1);
    QByteArray text = "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:" + QByteArray::number(segmentSeconds)
        + "\n#EXT-X-MEDIA-SEQUENCE:" + QByteArray::number(first) + '\n';
    for (qint64 k = first; k <= current; ++k)
        text += live->entry(look, k);
    return hlsPlaylist(text);
}

FakeResponse DemoMedia::recordingPlaylist(int look) const
{
    const Live *live = liveOf(look);
    if (!live)
        return notReady();
    QByteArray text = "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:" + QByteArray::number(segmentSeconds)
        + "\n#EXT-X-MEDIA-SEQUENCE:0\n#EXT-X-PLAYLIST-TYPE:VOD\n";
    for (qint64 k = 0; k < live->loop.size(); ++k)
        text += live->entry(look, k);
    return hlsPlaylist(text + "#EXT-X-ENDLIST\n");
}

FakeResponse DemoMedia::liveTransportStream(int look) const
{
    const Live *live = liveOf(look);
    if (!live)
        return notReady();
    // The pieces come from one mux, so one after the other they are one valid stream.
    QByteArray body;
    for (qint64 k = 0; k < live->loop.size(); ++k)
        body += live->loop.piece(k);
    return FakeResponse::text(body, "video/mp2t");
}

FakeResponse DemoMedia::segment(int look, qint64 index) const
{
    const Live *live = liveOf(look);
    if (!live)
        return notReady();
    if (index < 0)
        return FakeResponse::withStatus(404, "not found");
    return FakeResponse::text(live->loop.piece(index), "video/mp2t");
}

FakeResponse DemoMedia::file(const QString &clip, const FakeRequest &request) const
{
    if (!fileClips().contains(clip))
        return FakeResponse::withStatus(404, "not found");
    QFile file(_folder + QLatin1Char('/') + clip);
    if (!isReady(clip) || !file.open(QIODevice::ReadOnly))
        return notReady();
    const qint64 size = file.size();

    // One range of the forms "a-b", "a-" and "-n"; anything else gets the whole file.
    static const QRegularExpression range(QStringLiteral("^\\s*bytes\\s*=\\s*(\\d*)\\s*-\\s*(\\d*)\\s*\\z"));
    const auto match = range.match(QString::fromLatin1(request.header("range").value_or(QByteArray())));
    if (!match.hasMatch() || (match.captured(1).isEmpty() && match.captured(2).isEmpty())) {
        FakeResponse whole = FakeResponse::text(file.readAll(), contentTypeOf(clip));
        return whole.withHeader("Accept-Ranges", "bytes");
    }
    qint64 from = 0;
    qint64 to = size - 1;
    if (match.captured(1).isEmpty()) {
        from = std::max<qint64>(0, size - match.captured(2).toLongLong());
    } else {
        from = match.captured(1).toLongLong();
        if (!match.captured(2).isEmpty())
            to = std::min(to, match.captured(2).toLongLong());
    }
    if (from >= size || from > to) {
        FakeResponse refused = FakeResponse::withStatus(416);
        return refused.withHeader("Content-Range", "bytes */" + QByteArray::number(size));
    }
    file.seek(from);
    FakeResponse part = FakeResponse::text(file.read(to - from + 1), contentTypeOf(clip));
    part.status = 206;
    return part.withHeader("Accept-Ranges", "bytes")
        .withHeader("Content-Range", QStringLiteral("bytes %1-%2/%3").arg(from).arg(to).arg(size).toLatin1());
}
