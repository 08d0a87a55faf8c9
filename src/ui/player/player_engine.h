#pragma once
// What the player screen needs of a media engine: a few commands and the reports it
// follows. The real one is libmpv (MpvEngine); tests force failures with a scripted one.
// The base keeps the last report of each kind and announces only real changes.

#include "playback/player_logic.h"

#include <QObject>
#include <QQmlEngine>

class PlayerEngine : public QObject {
    Q_OBJECT
    QML_ANONYMOUS

public:
    using QObject::QObject;

    // Stops what plays and plays `url` from its start.
    virtual void open(const QString &url) = 0;
    // Stops what plays and closes its connection; the next open starts afresh.
    virtual void stop() = 0;
    // Sound level in percent (0-100) and mute, kept across opens.
    virtual void setVolume(int percent) = 0;
    virtual void setMuted(bool muted) = 0;
    // Languages to prefer when a file opens (codes as the file lists them; empty: the
    // engine's own choice). A subtitle language "no" starts with subtitles off.
    virtual void setPreferredLanguages(const QString &audio, const QString &subtitle) = 0;
    virtual void setPaused(bool paused) = 0;
    virtual void seek(milliseconds position) = 0;
    virtual void setAudioTrack(const QString &id) = 0;
    virtual void setSubtitleTrack(const QString &id) = 0;
    // The engine's own view of the tracks in use ("1", "auto", "no" ...); nothing when it cannot say.
    virtual OptString audioTrackId() = 0;
    virtual OptString subtitleTrackId() = 0;
    // Stops playback for good; later commands do nothing and no report follows.
    virtual void dispose() = 0;

    bool playing() const { return _playing; }
    bool buffering() const { return _buffering; }
    int videoWidth() const { return _videoWidth; }
    milliseconds duration() const { return _duration; }
    milliseconds position() const { return _position; }
    const QList<player::Track> &tracks() const { return _tracks; }
    const QString &subtitleText() const { return _subtitleText; }

signals:
    void playingChanged();
    void bufferingChanged();
    void tracksChanged();
    void videoWidthChanged(int width);
    void durationChanged(milliseconds duration);
    void positionChanged(milliseconds position);
    void subtitleTextChanged();
    // An error the engine logged while opening or playing; the text is for diagnosis only.
    void errorReported(const QString &message);
    // The file played to its end (a live stream: the provider stopped sending).
    void endReached();

protected:
    void reportPlaying(bool playing) { update(_playing, playing, &PlayerEngine::playingChanged); }
    void reportBuffering(bool buffering) { update(_buffering, buffering, &PlayerEngine::bufferingChanged); }
    void reportTracks(const QList<player::Track> &tracks) { update(_tracks, tracks, &PlayerEngine::tracksChanged); }
    void reportSubtitleText(const QString &text) { update(_subtitleText, text, &PlayerEngine::subtitleTextChanged); }
    void reportVideoWidth(int width)
    {
        if (std::exchange(_videoWidth, width) != width)
            emit videoWidthChanged(width);
    }
    void reportDuration(milliseconds duration)
    {
        if (std::exchange(_duration, duration) != duration)
            emit durationChanged(duration);
    }
    void reportPosition(milliseconds position)
    {
        if (std::exchange(_position, position) != position)
            emit positionChanged(position);
    }
    // What belonged to the file that was just left.
    void forgetMedia()
    {
        reportVideoWidth(0);
        reportDuration(milliseconds(0));
        reportPosition(milliseconds(0));
        reportTracks({});
        reportSubtitleText({});
    }

private:
    template <typename T> void update(T &field, const T &value, void (PlayerEngine::*changed)())
    {
        if (field == value)
            return;
        field = value;
        emit (this->*changed)();
    }

    bool _playing = false;
    bool _buffering = false;
    int _videoWidth = 0;
    milliseconds _duration{0};
    milliseconds _position{0};
    QList<player::Track> _tracks;
    QString _subtitleText;
};
