#pragma once
// Real media for the player tests: small clips made with ffmpeg once per test run, and a
// loopback HTTP server that serves them (and answers 404 for anything else).

#include "models.h"

#include <QHostAddress>
#include <QStringList>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QUrl>

// The clips, by file name inside dir().
struct PlayerMedia {
    // 200 s, 4:3, red over blue; audio "eng" and "ara"; one English subtitle track that
    // shows "Hello from the subtitles" throughout.
    static constexpr char film[] = "film.mkv";
    // 30 s test card with one audio track and no subtitles, as MPEG-TS.
    static constexpr char channelTs[] = "channel.ts";
    // 12 s test card as HLS (playlist and segments).
    static constexpr char channelHls[] = "hls/channel.m3u8";
    // Sound only: never shows a frame.
    static constexpr char radio[] = "radio.mka";
    // Text under a media name.
    static constexpr char notMedia[] = "garbage.ts";

    // Makes the clips on first use; empty when ffmpeg failed (problem() says why).
    static QString dir();
    static QString problem();
    static QString path(const char *name) { return dir() + QLatin1Char('/') + QLatin1String(name); }
};

// Serves the files of one folder on 127.0.0.1, with byte ranges.
class MediaServer : public QObject {
    Q_OBJECT
public:
    explicit MediaServer(const QString &root, QObject *parent = nullptr);

    QUrl url(const QString &path) const;
    // A catalogue item whose stream is the file at `path` on this server.
    MediaItem item(ContentType type, const QString &id, const QString &name, const QString &path) const;
    // Paths asked for, in order.
    const QStringList &requests() const { return _requests; }

private:
    void answer(class QTcpSocket *socket);

    QString _root;
    QTcpServer _server;
    QStringList _requests;
};
