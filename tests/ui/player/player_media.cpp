/*
 * The code makes test clips by running ffmpeg in a temporary folder, and serves a folder's files
 * over HTTP on the loopback address. PlayerMedia::dir() triggers the making; if a step fails, the
 * path stays empty and problem() returns the message. MediaServer gathers the bytes of each
 * connection until the request header is complete, then answer() records the path, sends the file,
 * a part of it or an error, and closes. The server works through signals, so its thread needs a
 * running event loop.
 */
#include "player_media.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpSocket>

namespace {
// Blocks until ffmpeg ends, for at most two minutes. File names in args are relative to dir. The
// message is written only on failure; if ffmpeg cannot be started, nothing follows the colon.
bool runFfmpeg(const QString &dir, const QStringList &args, QString *message)
{
    QProcess ffmpeg;
    ffmpeg.setWorkingDirectory(dir);
    // -y keeps ffmpeg from asking before it overwrites a file, and the log level leaves only
    // errors for the message.
    ffmpeg.start(QStringLiteral("ffmpeg"), QStringList{"-hide_banner", "-loglevel", "error", "-y"} + args);
    if (!ffmpeg.waitForFinished(120'000) || ffmpeg.exitStatus() != QProcess::NormalExit || ffmpeg.exitCode() != 0) {
        *message = QStringLiteral("ffmpeg failed: ") + QString::fromLocal8Bit(ffmpeg.readAllStandardError());
        return false;
    }
    return true;
}

QString makeClips(QString *message)
{
    // Static because the returned path must stay valid after this function; the folder is removed
    // when the program exits.
    static QTemporaryDir dir;
    if (!dir.isValid()) {
        *message = QStringLiteral("no temporary folder");
        return {};
    }
    QFile subtitles(dir.filePath("captions.srt"));
    if (!subtitles.open(QIODevice::WriteOnly)) {
        *message = QStringLiteral("cannot write the subtitles");
        return {};
    }
    // One cue of 3:20, the 200 seconds of the film.
    subtitles.write("1\n00:00:00,000 --> 00:03:20,000\nHello from the subtitles\n");
    // Closing flushes the text to disk before ffmpeg reads it.
    subtitles.close();
    QFile garbage(dir.filePath(PlayerMedia::notMedia));
    if (!garbage.open(QIODevice::WriteOnly)) {
        *message = QStringLiteral("cannot write the text file");
        return {};
    }
    garbage.write(QByteArray("This is not a video.\n").repeated(200));
    garbage.close();
    // ffmpeg does not create the folder of its output file.
    QDir(dir.path()).mkpath("hls");

    const QString sine = QStringLiteral("sine=frequency=%1:sample_rate=8000:duration=%2");
    // A keyframe at least every 10 frames is one per second in the 10 fps test card, so HLS can
    // cut its 2 s segments.
    const QStringList video = {"-c:v", "libx264", "-preset", "ultrafast", "-g", "10"};
    const QStringList audio = {"-c:a", "aac", "-b:a", "16k", "-ac", "1"};
    const auto testCard = [&](int seconds) {
        return QStringList{"-f", "lavfi", "-i", QStringLiteral("testsrc=s=160x120:r=10:d=%1").arg(seconds),
                           "-f", "lavfi", "-i", sine.arg(440).arg(seconds)};
    };

    // The chain stops at the first failure, so the message belongs to that step. The film needs
    // its -map options because ffmpeg would otherwise pick a single audio stream: input 0 is the
    // picture, 1 the 440 Hz tone marked "eng", 2 the 880 Hz tone marked "ara", 3 the subtitles.
    const bool made =
        runFfmpeg(dir.path(),
                  QStringList{"-f", "lavfi", "-i",
                              "color=c=red:s=160x120:r=5:d=200,drawbox=x=0:y=60:w=160:h=60:color=blue:t=fill",
                              "-f", "lavfi", "-i", sine.arg(440).arg(200), "-f", "lavfi", "-i", sine.arg(880).arg(200),
                              "-i", "captions.srt", "-map", "0:v", "-map", "1:a", "-map", "2:a", "-map", "3:s"}
                      + video + audio
                      + QStringList{"-c:s", "srt", "-metadata:s:a:0", "language=eng", "-metadata:s:a:1", "language=ara",
                                    "-metadata:s:s:0", "language=eng", PlayerMedia::film},
                  message)
        && runFfmpeg(dir.path(), testCard(30) + video + audio + QStringList{"-f", "mpegts", PlayerMedia::channelTs}, message)
        && runFfmpeg(dir.path(),
                     testCard(12) + video + audio
                         + QStringList{"-f", "hls", "-hls_time", "2", "-hls_playlist_type", "vod", PlayerMedia::channelHls},
                     message)
        && runFfmpeg(dir.path(),
                     QStringList{"-f", "lavfi", "-i", sine.arg(440).arg(30)} + audio + QStringList{PlayerMedia::radio},
                     message);
    return made ? dir.path() : QString();
}
} // namespace

namespace {
// Stays empty when all clips were made.
QString g_problem;
}

QString PlayerMedia::dir()
{
    // Runs once; a failure is remembered too and not tried again.
    static const QString made = makeClips(&g_problem);
    return made;
}

QString PlayerMedia::problem()
{
    // Makes sure the clips were attempted, so the answer holds even if nobody called dir() before.
    dir();
    return g_problem;
}

MediaServer::MediaServer(const QString &root, QObject *parent)
    : QObject(parent)
    , _root(root)
{
    // Without a port the system picks a free one, which url() reads back.
    _server.listen(QHostAddress::LocalHost);
    connect(&_server, &QTcpServer::newConnection, this, [this] {
        // One signal can stand for several waiting connections, so all of them are taken.
        while (QTcpSocket *socket = _server.nextPendingConnection()) {
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { answer(socket); });
        }
    });
}

QUrl MediaServer::url(const QString &path) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1/%2").arg(_server.serverPort()).arg(path));
}

MediaItem MediaServer::item(ContentType type, const QString &id, const QString &name, const QString &path) const
{
    return {.id = id, .name = name, .type = type, .url = url(path).toString()};
}

void MediaServer::answer(QTcpSocket *socket)
{
    // One request per connection is all the player's client sends before reading.
    QByteArray request = socket->property("request").toByteArray() + socket->readAll();
    // A request can arrive in pieces. What has come so far stays on the socket until the blank
    // line that ends the header.
    socket->setProperty("request", request);
    if (!request.contains("\r\n\r\n"))
        return;
    socket->setProperty("request", QByteArray());

    // "GET /hls/channel.m3u8 HTTP/1.1" gives "hls/channel.m3u8"; a line without a second word
    // gives an empty path.
    const QList<QByteArray> line = request.left(request.indexOf("\r\n")).split(' ');
    const QString path = line.size() > 1 ? QUrl::fromPercentEncoding(line[1]).mid(1) : QString();
    // Recorded before the file is looked up, so paths answered with 404 are listed too.
    _requests.append(path);

    QFile file(QDir(_root).filePath(path));
    if (path.contains(QLatin1String("..")) || !file.open(QIODevice::ReadOnly)) {
        socket->write("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        socket->disconnectFromHost();
        return;
    }
    const qint64 size = file.size();
    qint64 from = 0;
    qint64 to = size - 1;
    // The start is required and the end optional. "bytes=-500" does not match and gets the whole
    // file.
    static const QRegularExpression range(QStringLiteral("\r\nRange: *bytes=(\\d+)-(\\d*)"),
                                          QRegularExpression::CaseInsensitiveOption);
    const auto match = range.match(QString::fromLatin1(request));
    if (match.hasMatch()) {
        // Both ends are inclusive. For a 1000-byte file, "bytes=200-299" reads 100 bytes, and
        // "bytes=200-5000" is cut to 200–999.
        from = match.captured(1).toLongLong();
        if (!match.captured(2).isEmpty())
            to = std::min(to, match.captured(2).toLongLong());
    }
    // "bytes=1000-" on a 1000-byte file gives 1000 > 999 and ends here. An empty file has 0 > -1
    // as well, and the size check lets a plain request for it get a 200 without a body.
    if (from > to && size > 0) {
        socket->write(QStringLiteral("HTTP/1.1 416 Range Not Satisfiable\r\nContent-Range: bytes */%1\r\n"
                                     "Content-Length: 0\r\nConnection: close\r\n\r\n").arg(size).toLatin1());
        socket->disconnectFromHost();
        return;
    }
    file.seek(from);
    const QByteArray body = file.read(to - from + 1);
    QByteArray head = match.hasMatch() ? "HTTP/1.1 206 Partial Content\r\n" : "HTTP/1.1 200 OK\r\n";
    head += "Accept-Ranges: bytes\r\nContent-Type: application/octet-stream\r\nConnection: close\r\n";
    if (match.hasMatch())
        head += QStringLiteral("Content-Range: bytes %1-%2/%3\r\n").arg(from).arg(to).arg(size).toLatin1();
    head += "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n";
    socket->write(head + body);
    // Closes only after the written data has gone out; the disconnected signal then deletes the
    // socket.
    socket->disconnectFromHost();
}
