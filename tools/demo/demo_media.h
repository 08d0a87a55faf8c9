#pragma once
// The demo's video: short clips made with ffmpeg (test patterns and tones) into a folder kept
// between runs, and the answers that play them: live channels as an endless HLS stream (or one
// loop as MPEG-TS), recordings as a finished HLS stream, films and episodes as files with byte
// ranges. Until a clip exists its links answer 503, so the catalogue is usable at once.

#include "fake_provider.h"
#include "ts_loop.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QStringList>

class QProcess;

class DemoMedia : public QObject {
    Q_OBJECT
public:
    static constexpr int liveLooks = 6; // live clips "live-0" … "live-5"
    static constexpr int segmentSeconds = 2;

    // Film and episode clips, by file name.
    static QStringList fileClips();
    static QString liveClip(int look) { return QStringLiteral("live-%1").arg(look); }

    // The clips live in a folder of this recipe version inside `cache`; those already there are used
    // as they are, so only the first run makes them.
    explicit DemoMedia(const QString &cache, QObject *parent = nullptr);
    ~DemoMedia() override;

    QString folder() const { return _folder; }
    bool isReady(const QString &clip) const;
    QStringList missing() const;

    // Runs ffmpeg for each of these clips, one after the other, in the background.
    void make(const QStringList &clips, const QString &ffmpeg = QStringLiteral("ffmpeg"));

    // ---- Answers ----
    // A live playlist of the last segments by the clock: the loop repeats without end.
    FakeResponse livePlaylist(int look, const QDateTime &now) const;
    // The loop once as a finished playlist (a recording).
    FakeResponse recordingPlaylist(int look) const;
    // The loop once as one MPEG-TS body.
    FakeResponse liveTransportStream(int look) const;
    // Segment `index` of a live stream: a piece of the loop, moved on in time by its round.
    FakeResponse segment(int look, qint64 index) const;
    // A film or episode clip, honouring a "Range: bytes=…" request.
    FakeResponse file(const QString &clip, const FakeRequest &request) const;

    // The path a segment is served at (answered by segment()).
    static QString segmentPath(int look, qint64 index);

signals:
    void clipMade(const QString &clip);
    void failed(const QString &message); // ffmpeg missing, or refusing one clip
    void done();                         // the clips asked for were made or failed

private:
    struct Live {
        QList<double> lengths; // seconds of each piece
        TsLoop loop;
        QByteArray entry(int look, qint64 index) const; // the playlist lines of segment `index`
    };
    const Live *liveOf(int look) const; // nothing until the clip is made
    void makeNext();
    bool moveIntoPlace(const QString &made, const QString &clip) const;

    QString _folder;
    QString _maker; // this provider's part of the names of clips being made
    QString _ffmpeg;
    QStringList _queue;
    QProcess *_running = nullptr;
    qint64 _started; // segment numbers count from here
    mutable QHash<int, Live> _live; // read on first use
};
