/*
 * Stands in for a real playback engine: it keeps what the controller asks for in public fields and
 * turns the test's calls into base-class reports. Commands such as open(), seek() and setPaused()
 * report at once, inside the call, so a test sees their effect without running the event loop. A
 * stream counts as started only when the test calls start().
 */
#pragma once
// An engine whose reports the test decides, for the failures and timings real media cannot
// force. It records every command it was given.

#include "player/player_engine.h"

class ScriptedEngine : public PlayerEngine {
    Q_OBJECT
public:
    using PlayerEngine::PlayerEngine;

    // Reports playing but no width or length, so the controller keeps waiting for a first frame.
    void open(const QString &url) override
    {
        forgetMedia();
        opened.append(url);
        reportPlaying(true);
    }
    void stop() override
    {
        forgetMedia();
        ++stops;
    }
    void setVolume(int percent) override { volume = percent; }
    void setMuted(bool muted) override { this->muted = muted; }
    void setPreferredLanguages(const QString &audio, const QString &subtitle) override
    {
        languages = {audio, subtitle};
    }
    void setPaused(bool paused) override { reportPlaying(!paused); }
    void seek(milliseconds position) override
    {
        seeks.append(position);
        reportPosition(position);
    }
    void setAudioTrack(const QString &id) override { audioId = id; }
    void setSubtitleTrack(const QString &id) override { subtitleId = id; }
    OptString audioTrackId() override { return audioId; }
    OptString subtitleTrackId() override { return subtitleId; }
    void dispose() override { disposed = true; }

    // The reports of a playing stream.
    void start(int width = 1280) { reportVideoWidth(width); }
    void fail(const QString &message = QStringLiteral("stream: Failed to open")) { emit errorReported(message); }
    // The length goes out before the position, so a resume seek set off by the length comes first.
    void play(milliseconds position, milliseconds duration)
    {
        reportDuration(duration);
        reportPosition(position);
    }
    void finish()
    {
        reportPlaying(false);
        emit endReached();
    }
    void setTracks(const QList<player::Track> &tracks) { reportTracks(tracks); }
    void setBuffering(bool buffering) { reportBuffering(buffering); }
    void setSubtitle(const QString &text) { reportSubtitleText(text); }

    QStringList opened;
    QList<milliseconds> seeks;
    OptString audioId;
    OptString subtitleId;
    bool disposed = false;
    int stops = 0;
    // Lies outside the 0 to 100 range, which shows that no volume was set yet.
    int volume = -1;
    bool muted = false;
    std::pair<QString, QString> languages;
};
