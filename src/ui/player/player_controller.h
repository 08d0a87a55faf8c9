#pragma once
// The state and actions of one player screen: it opens the current entry in its own engine,
// gives up on a stream that does not start in time (retrying a live HLS link once as
// MPEG-TS), resumes films and episodes, records what was watched, saves positions while
// playing, zaps, and turns keys into actions. The screen (PlayerScreen.qml) draws it.

#include "player/player_engine.h"
#include "player/player_schedules.h"
#include "player/player_volume.h"
#include "playback/player_logic.h"
#include "player/wake_lock.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTimer>
#include <QVariant>

#include <memory>

class AppState;

class PlayerController : public QObject {
    Q_OBJECT
    QML_ELEMENT

    // What to play: a PlayerPlaylist in a QVariant, made by the screen that opens the player.
    Q_PROPERTY(QVariant playlist READ playlistVariant WRITE setPlaylistVariant NOTIFY entryChanged)
    Q_PROPERTY(PlayerEngine *engine READ engine NOTIFY engineChanged)
    // Set by the screen when a guide screen can be opened from the player.
    Q_PROPERTY(bool guideAvailable MEMBER _guideAvailable NOTIFY guideAvailableChanged)

    // The current entry.
    Q_PROPERTY(QString title READ title NOTIFY entryChanged)
    Q_PROPERTY(bool isLive READ isLive NOTIFY entryChanged)
    Q_PROPERTY(int currentIndex READ currentIndex NOTIFY entryChanged)
    Q_PROPERTY(int channelNumber READ channelNumber NOTIFY entryChanged) // 0 unless live
    Q_PROPERTY(bool canSkip READ canSkip NOTIFY entryChanged)
    Q_PROPERTY(QString itemId READ itemId NOTIFY entryChanged)
    Q_PROPERTY(QString logo READ logo NOTIFY entryChanged)
    Q_PROPERTY(QVariant currentItem READ currentItem NOTIFY entryChanged) // the MediaItem, for the guide
    Q_PROPERTY(bool isFavorite READ isFavorite NOTIFY favoriteChanged)

    // The current open.
    Q_PROPERTY(bool started READ started NOTIFY stateChanged)
    Q_PROPERTY(bool failed READ failed NOTIFY stateChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
    Q_PROPERTY(bool playing READ playing NOTIFY stateChanged)
    Q_PROPERTY(bool showPlayButton READ showPlayButton NOTIFY stateChanged)
    Q_PROPERTY(bool hasTracks READ hasTracks NOTIFY stateChanged)
    // A live stream lost after it started is being opened again.
    Q_PROPERTY(bool reconnecting READ reconnecting NOTIFY stateChanged)
    // A film, replay or last episode played to its end ("Watch again").
    Q_PROPERTY(bool ended READ ended NOTIFY stateChanged)
    // Seconds until the next episode plays; 0 when no countdown runs.
    Q_PROPERTY(int nextEpisodeIn READ nextEpisodeIn NOTIFY countdownChanged)
    // The channel number being typed with digit keys.
    Q_PROPERTY(QString typedNumber READ typedNumber NOTIFY typedNumberChanged)
    Q_PROPERTY(PlayerVolume *volume READ volume CONSTANT)
    Q_PROPERTY(bool resumeNoticeVisible READ resumeNoticeVisible NOTIFY resumeChanged)
    Q_PROPERTY(QString resumedAtText READ resumedAtText NOTIFY resumeChanged)
    Q_PROPERTY(qint64 position READ position NOTIFY positionChanged) // milliseconds
    Q_PROPERTY(qint64 duration READ duration NOTIFY durationChanged) // milliseconds
    Q_PROPERTY(QString subtitleText READ subtitleText NOTIFY subtitleTextChanged)
    Q_PROPERTY(int subtitleFontSize READ subtitleFontSize NOTIFY settingsChanged)

    // The screen.
    Q_PROPERTY(bool controlsVisible READ controlsVisible NOTIFY controlsVisibleChanged)
    Q_PROPERTY(bool fill READ fill NOTIFY fillChanged)

public:
    struct Timings {
        std::optional<milliseconds> start; // player::startTimeout unless set
        milliseconds hide{4000};
        milliseconds resumeNotice{8000};
        milliseconds save{10000};
        milliseconds zapSettle{350};     // a zapped channel opens once no zap key came for this long
        milliseconds numberEntry{1500};  // typed digits are taken after this pause
        milliseconds nextEpisode{10000}; // the countdown before the next episode
        QList<milliseconds> reconnectPauses; // the default schedule unless set
        std::optional<milliseconds> reconnectStart; // how long one reconnect try may take
    };

    explicit PlayerController(QObject *parent = nullptr);
    ~PlayerController() override;

    // Before setUp: the engine to use instead of libmpv, and shorter timers (tests).
    void setEngine(std::unique_ptr<PlayerEngine> engine);
    void setTimings(const Timings &timings) { _timings = timings; }
    void setPlaylist(const PlayerPlaylist &playlist);
    const PlayerPlaylist &playlist() const { return _playlist; }

    // Lifecycle: setUp when the screen is shown, open after its first frame, tearDown when it closes.
    Q_INVOKABLE void setUp();
    Q_INVOKABLE void open() { openCurrent(); }
    // Opens once `window` has shown its next frame (at once without a window).
    Q_INVOKABLE void openAfterFirstFrame(QQuickWindow *window);
    Q_INVOKABLE void tearDown();
    bool shown() const { return _shown; }

    // Actions of the controls and the surface.
    Q_INVOKABLE void jump(int delta);
    Q_INVOKABLE void seek(int deltaMs);
    Q_INVOKABLE void seekTo(qint64 positionMs);
    Q_INVOKABLE void togglePlay();
    Q_INVOKABLE void toggleFill();
    Q_INVOKABLE void toggleControls();
    Q_INVOKABLE void showControlsNow();
    Q_INVOKABLE void scheduleHide();
    Q_INVOKABLE void startOver();
    Q_INVOKABLE void watchAgain();
    Q_INVOKABLE void playNextNow();
    Q_INVOKABLE void cancelNextEpisode();
    Q_INVOKABLE void toggleFavorite();
    Q_INVOKABLE void swipe(qreal velocity);
    Q_INVOKABLE void openGuide();
    Q_INVOKABLE void returnFromGuide();
    // A key press (or auto-repeat) no focused control took; false lets it go on.
    Q_INVOKABLE bool handleKey(int key);
    // Keys that press a focused button: the OK keys other than Space (which buttons take themselves).
    Q_INVOKABLE bool isActivationKey(int key) const { return key != Qt::Key_Space && player::isOkKey(key); }

    // The track sheet: asks the screen to open it (tracksRequested) with trackSheet's choices.
    Q_INVOKABLE void showTracks();
    // {audio: [{id, label, selected}], subtitles: [...], subtitlesOff: bool}; `trackName` is the
    // translated "Track {n}".
    Q_INVOKABLE QVariantMap trackSheet(const QString &trackName);
    Q_INVOKABLE void chooseAudioTrack(const QString &id);
    Q_INVOKABLE void chooseSubtitleTrack(const QString &id);
    Q_INVOKABLE void trackSheetClosed() { scheduleHide(); }

    // Settings may have changed while another screen was on top.
    Q_INVOKABLE void refreshSettings() { emit settingsChanged(); }
    Q_INVOKABLE QString formatTime(qint64 ms) const { return player::formatTime(milliseconds(ms)); }

    QVariant playlistVariant() const { return QVariant::fromValue(_playlist); }
    void setPlaylistVariant(const QVariant &playlist);
    PlayerEngine *engine() const { return _engine.get(); }
    QString title() const { return current() ? current()->title : QString(); }
    bool isLive() const { return _playlist.isLive; }
    int currentIndex() const { return _index; }
    int channelNumber() const { return isLive() ? _index + 1 : 0; }
    bool canSkip() const { return _playlist.size() > 1; }
    QString itemId() const { return current() ? current()->item.id : QString(); }
    QString logo() const { return current() ? current()->item.image.value_or(QString()) : QString(); }
    QVariant currentItem() const { return current() ? QVariant::fromValue(current()->item) : QVariant(); }
    bool isFavorite() const;
    bool started() const { return _started; }
    bool failed() const { return _failed; }
    bool loading() const;
    bool playing() const { return _engine && _engine->playing(); }
    bool showPlayButton() const { return _started && !loading() && !_failed; }
    bool hasTracks() const;
    bool reconnecting() const { return _reconnect.active(); }
    bool ended() const { return _ended; }
    int nextEpisodeIn() const { return _countdown.secondsLeft(); }
    QString typedNumber() const { return _number.digits(); }
    PlayerVolume *volume() { return &_volume; }
    bool resumeNoticeVisible() const { return _resumedAt.has_value(); }
    QString resumedAtText() const { return _resumedAt ? player::formatTime(*_resumedAt) : QString(); }
    qint64 position() const { return _engine ? _engine->position().count() : 0; }
    qint64 duration() const { return _engine ? _engine->duration().count() : 0; }
    QString subtitleText() const { return _engine ? _engine->subtitleText() : QString(); }
    int subtitleFontSize() const;
    bool controlsVisible() const { return _controlsVisible; }
    bool fill() const { return _fill; }
    const std::optional<milliseconds> &resumedAt() const { return _resumedAt; }

signals:
    void entryChanged();
    void engineChanged();
    void guideAvailableChanged();
    void favoriteChanged();
    void stateChanged();
    void resumeChanged();
    void positionChanged();
    void durationChanged();
    void subtitleTextChanged();
    void settingsChanged();
    void controlsVisibleChanged();
    void fillChanged();
    void countdownChanged();
    void typedNumberChanged();
    // The screen pushes the guide for the current channel and calls returnFromGuide when it closes.
    void guideRequested();
    // The screen opens the track sheet.
    void tracksRequested();

private:
    const PlayerEntry *current() const;
    AppState *state() const;
    milliseconds startTimeout() const;
    void subscribe();
    void openCurrent(const OptString &url = std::nullopt);
    void openStream(const QString &url, milliseconds timeout);
    void goTo(int index);
    void leaveCurrent();
    void onError(const QString &message);
    void onEnd();
    void reconnect();
    void applyVolume();
    void preferRememberedLanguages();
    bool nextIsEpisode() const;
    void onStarted();
    void maybeResume(milliseconds duration);
    void savePosition();
    void setControlsVisible(bool visible);
    void setResumedAt(std::optional<milliseconds> at);
    void setPlayerScreenMode(bool player);

    PlayerPlaylist _playlist;
    int _index = 0;
    // The entry at _index, read from the playlist when _index last changed.
    LastRead<PlayerEntry> _current;
    std::unique_ptr<PlayerEngine> _engine;
    Timings _timings;
    WakeLock _wakeLock;
    QList<QMetaObject::Connection> _subscriptions;
    QTimer _hideTimer;
    QTimer _startTimer;
    QTimer _saveTimer;
    QTimer _resumeNoticeTimer;
    QTimer _zapTimer;
    ReconnectSchedule _reconnect;
    NumberEntry _number;
    Countdown _countdown;
    PlayerVolume _volume;
    QString _streamUrl; // the link opened last (the .ts fallback included)

    bool _shown = false;
    bool _controlsVisible = true;
    bool _fill = false;
    bool _started = false;
    bool _failed = false;
    bool _ended = false;
    bool _triedTsFallback = false;
    bool _resumeChecked = false;
    bool _guideOpen = false;
    bool _guideAvailable = false;
    std::optional<milliseconds> _resumedAt;
};
