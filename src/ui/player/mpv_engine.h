#pragma once
// The player's engine on libmpv. Its events are drained on the UI thread (the wakeup
// callback queues one drain at a time) and turned into the reports of PlayerEngine.

#include "player/player_engine.h"

#include <QByteArray>

#include <atomic>
#include <memory>
#include <optional>

struct mpv_handle;
struct mpv_event;
struct mpv_event_property;

// Owns one libmpv instance. The engine and the video item's renderer share it: the
// renderer must free its render context before the instance goes, on whichever thread
// lets go of it last.
class MpvHandle {
public:
    explicit MpvHandle(mpv_handle *handle) : _handle(handle) {}
    ~MpvHandle();
    MpvHandle(const MpvHandle &) = delete;
    MpvHandle &operator=(const MpvHandle &) = delete;

    mpv_handle *get() const { return _handle; }

private:
    mpv_handle *_handle;
};

class MpvEngine : public PlayerEngine {
    Q_OBJECT

public:
    // Options set after the player's own, e.g. {"ao", "null"} in tests.
    using Options = QList<std::pair<QByteArray, QByteArray>>;

    explicit MpvEngine(const Options &overrides = {}, QObject *parent = nullptr);

    // Once the application object exists and before the first window: libmpv draws through
    // OpenGL inside the scene and refuses a numeric locale other than C.
    static void prepareApplication();

    // Options that every engine made from now on sets before its own overrides: the end-to-end
    // tests play the players the screens make themselves without sound ({"ao", "null"}).
    static void setSharedOverrides(const Options &overrides);
    ~MpvEngine() override;

    void open(const QString &url) override;
    void stop() override;
    void setVolume(int percent) override;
    void setMuted(bool muted) override;
    void setPreferredLanguages(const QString &audio, const QString &subtitle) override;
    void setPaused(bool paused) override;
    void seek(milliseconds position) override;
    void setAudioTrack(const QString &id) override;
    void setSubtitleTrack(const QString &id) override;
    OptString audioTrackId() override;
    OptString subtitleTrackId() override;
    void dispose() override;

    // For the video item: the instance to render from (null once disposed or when libmpv failed).
    std::shared_ptr<MpvHandle> handle() const { return _mpv; }
    // Called once the render context exists: from now on the video is decoded and drawn.
    void enableVideoOutput();
    // Cover the item, cropping the video, instead of fitting inside it.
    void setFill(bool fill);

    // Options libmpv refused while starting (an empty list is the healthy case; a missing
    // subs-fallback is made up for and not listed).
    const QStringList &rejectedOptions() const { return _rejectedOptions; }

    // Whether a log message of error level says that the stream failed.
    static bool isStreamError(QStringView prefix, QStringView text);

private:
    static void wakeup(void *context);
    void drain();
    void handleEvent(const mpv_event &event);
    void handleProperty(quint64 which, const mpv_event_property &property);
    void setOption(const char *name, const QByteArray &value);
    void command(std::initializer_list<const char *> args);
    void setProperty(const char *name, const QByteArray &value);
    void reportBufferingState();
    void pickFirstSubtitle();
    void observeFile();
    OptString readTrackId(const char *property);

    std::shared_ptr<MpvHandle> _mpv;
    std::atomic<bool> _drainQueued{false};
    QStringList _rejectedOptions;
    // Reports of files left behind are dropped until the file opened last has started.
    qint64 _awaitedEntry = -1;
    // libmpv refuses a seek until the file is loaded; one asked for earlier waits here.
    bool _fileLoaded = false;
    std::optional<milliseconds> _pendingSeek;
    bool _pickFirstSubtitle = false;
    bool _paused = true;
    bool _coreIdle = true;
    bool _pausedForCache = false;
};
