#include "player/player_controller.h"

#include "shell/screen_mode.h"

#include "shell/app_scope.h"
#include "app_state.h"
#include "player/mpv_engine.h"
#include "playback/playback.h"

#include <QQuickWindow>

namespace {
// Resume saving is not awaited: the copy of the store lives in the coroutine.
QCoro::Task<void> saveResume(ResumeStore store, QString key, milliseconds position, milliseconds duration)
{
    co_await store.save(std::move(key), position, duration);
}

// Saves and marks run on their own; the screen never waits for them.
void detached(QCoro::Task<void> task)
{
    Q_UNUSED(task);
}

QVariantList trackRows(const QList<player::Track> &tracks, const QString &selectedId, const QString &trackName)
{
    QVariantList rows;
    for (qsizetype i = 0; i < tracks.size(); ++i) {
        const player::Track &track = tracks[i];
        const QString fallback = fillPlaceholders(trackName, {{QStringLiteral("n"), i + 1}});
        rows.append(QVariantMap{{QStringLiteral("id"), track.id},
                                {QStringLiteral("label"), trackLabel(fallback, track.language, track.title)},
                                {QStringLiteral("selected"), track.id == selectedId}});
    }
    return rows;
}
} // namespace

PlayerController::PlayerController(QObject *parent)
    : QObject(parent)
{
    for (QTimer *timer : {&_hideTimer, &_startTimer, &_resumeNoticeTimer})
        timer->setSingleShot(true);
    connect(&_hideTimer, &QTimer::timeout, this, [this] {
        // A paused video keeps its controls until the next action.
        if (_shown && playing())
            setControlsVisible(false);
    });
    connect(&_startTimer, &QTimer::timeout, this, [this] { onError(QStringLiteral("timeout")); });
    connect(&_saveTimer, &QTimer::timeout, this, &PlayerController::savePosition);
    connect(&_resumeNoticeTimer, &QTimer::timeout, this, [this] {
        if (_shown)
            setResumedAt(std::nullopt);
    });
}

PlayerController::~PlayerController()
{
    tearDown();
}

void PlayerController::setEngine(std::unique_ptr<PlayerEngine> engine)
{
    Q_ASSERT_X(!_shown, "PlayerController", "the engine is chosen before the screen is set up");
    _engine = std::move(engine);
    emit engineChanged();
}

void PlayerController::setPlaylist(const PlayerPlaylist &playlist)
{
    _playlist = playlist;
    _index = playlist.startIndex;
    emit entryChanged();
    emit favoriteChanged();
}

void PlayerController::setPlaylistVariant(const QVariant &playlist)
{
    setPlaylist(playlist.value<PlayerPlaylist>());
}

const PlayerEntry *PlayerController::current() const
{
    return _index >= 0 && _index < _playlist.entries.size() ? &_playlist.entries[_index] : nullptr;
}

AppState *PlayerController::state() const
{
    return AppScope::state();
}

milliseconds PlayerController::startTimeout() const
{
    return _timings.start.value_or(player::startTimeout(isLive()));
}

// ---- lifecycle

void PlayerController::setUp()
{
    if (_shown)
        return;
    _shown = true;
    setPlayerScreenMode(true);
    _wakeLock.acquire();
    if (!_engine) {
        _engine = std::make_unique<MpvEngine>();
        emit engineChanged();
    }
    subscribe();
    connect(state(), &AppState::changed, this, [this] {
        emit favoriteChanged();
        emit settingsChanged();
    });
    _saveTimer.start(_timings.save);
}

void PlayerController::subscribe()
{
    PlayerEngine *engine = _engine.get();
    const auto refresh = [this] {
        if (_shown)
            emit stateChanged();
    };
    _subscriptions = {
        connect(engine, &PlayerEngine::playingChanged, this, refresh),
        connect(engine, &PlayerEngine::bufferingChanged, this, refresh),
        connect(engine, &PlayerEngine::tracksChanged, this, refresh),
        connect(engine, &PlayerEngine::videoWidthChanged, this,
                [this](int width) {
                    if (width > 0)
                        onStarted();
                }),
        connect(engine, &PlayerEngine::durationChanged, this,
                [this](milliseconds duration) {
                    maybeResume(duration);
                    emit durationChanged();
                }),
        connect(engine, &PlayerEngine::positionChanged, this, &PlayerController::positionChanged),
        connect(engine, &PlayerEngine::subtitleTextChanged, this, &PlayerController::subtitleTextChanged),
        connect(engine, &PlayerEngine::errorReported, this, &PlayerController::onError),
    };
}

void PlayerController::tearDown()
{
    if (!_shown)
        return;
    for (QTimer *timer : {&_hideTimer, &_startTimer, &_saveTimer, &_resumeNoticeTimer})
        timer->stop();
    for (const auto &subscription : std::as_const(_subscriptions))
        disconnect(subscription);
    _subscriptions.clear();
    disconnect(state(), nullptr, this, nullptr);
    try {
        savePosition();
    } catch (...) {
        // The engine is let go of all the same.
    }
    _shown = false;
    if (_engine)
        _engine->dispose();
    _wakeLock.release();
    setPlayerScreenMode(false);
}

// The window mode of the full-screen player and of the rest of the application.
void PlayerController::setPlayerScreenMode(bool player)
{
    if (player)
        ScreenMode::instance()->player();
    else
        ScreenMode::instance()->app();
}

// ---- opening and the engine's reports

void PlayerController::openAfterFirstFrame(QQuickWindow *window)
{
    if (!window) {
        open();
        return;
    }
    // Emitted on the render thread; the open runs on ours, once.
    auto done = std::make_shared<bool>(false);
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = connect(window, &QQuickWindow::frameSwapped, this, [this, done, connection] {
        if (std::exchange(*done, true))
            return;
        disconnect(*connection);
        open();
    }, Qt::QueuedConnection);
    window->update();
}

void PlayerController::openCurrent(const OptString &url)
{
    if (!_shown)
        return;
    // Nothing to play was passed in, or a link the player must not open: say so rather than wait forever.
    if (!current() || !isNetworkStream(url.value_or(current()->url))) {
        _failed = true;
        emit stateChanged();
        return;
    }
    _failed = false;
    _started = false;
    _resumeChecked = false;
    setResumedAt(std::nullopt);
    if (!url)
        _triedTsFallback = false;
    emit stateChanged();
    _startTimer.start(startTimeout());
    _engine->open(url.value_or(current()->url));
    scheduleHide();
}

void PlayerController::onError(const QString &message)
{
    Q_UNUSED(message); // never shown: the user sees one plain text
    if (!_shown || _started || _failed || !current())
        return;
    _startTimer.stop();
    const OptString fallback = isLive() && !_triedTsFallback ? player::tsFallbackUrl(current()->url) : std::nullopt;
    if (fallback) {
        _triedTsFallback = true;
        openCurrent(fallback);
        return;
    }
    _failed = true;
    emit stateChanged();
}

void PlayerController::onStarted()
{
    if (_started || !_shown)
        return;
    _startTimer.stop();
    detached(state()->storage().markWatched(current()->item));
    _started = true;
    _failed = false;
    emit stateChanged();
}

void PlayerController::maybeResume(milliseconds duration)
{
    if (_resumeChecked || !current() || !current()->resumeKey || duration <= milliseconds(0) || !_shown)
        return;
    _resumeChecked = true;
    const auto target = player::resumeTarget(state()->storage().resume().positionFor(*current()->resumeKey), duration);
    if (!target)
        return;
    _engine->seek(*target);
    setResumedAt(target);
    _resumeNoticeTimer.start(_timings.resumeNotice);
}

void PlayerController::startOver()
{
    if (!_shown)
        return;
    _engine->seek(milliseconds(0));
    setResumedAt(std::nullopt);
}

void PlayerController::savePosition()
{
    if (!current() || !current()->resumeKey || !_started)
        return;
    detached(saveResume(state()->storage().resume(), *current()->resumeKey, _engine->position(), _engine->duration()));
}

// ---- zapping and the guide

void PlayerController::jump(int delta)
{
    if (!_shown || _playlist.entries.size() < 2)
        return;
    savePosition();
    _index = player::wrapIndex(_index, delta, int(_playlist.entries.size()));
    emit entryChanged();
    emit favoriteChanged();
    openCurrent();
}

void PlayerController::swipe(qreal velocity)
{
    if (!isLive())
        return;
    if (const int delta = player::swipeDelta(velocity))
        jump(delta);
}

void PlayerController::openGuide()
{
    if (!_shown || !isLive() || !_guideAvailable)
        return;
    _engine->setPaused(true);
    _guideOpen = true;
    emit guideRequested();
}

void PlayerController::returnFromGuide()
{
    // A live stream is opened afresh rather than resumed from where it was paused.
    if (std::exchange(_guideOpen, false) && _shown)
        openCurrent();
}

// ---- controls

void PlayerController::seek(int deltaMs)
{
    if (!_shown || !_started)
        return;
    _engine->seek(player::seekTarget(_engine->position(), milliseconds(deltaMs)));
    scheduleHide();
}

void PlayerController::seekTo(qint64 positionMs)
{
    if (!_shown || _engine->duration() <= milliseconds(0))
        return;
    _engine->seek(milliseconds(std::max<qint64>(0, positionMs)));
    scheduleHide();
}

void PlayerController::togglePlay()
{
    if (!_shown)
        return;
    _engine->setPaused(playing());
    scheduleHide();
}

void PlayerController::toggleFill()
{
    _fill = !_fill;
    emit fillChanged();
}

void PlayerController::setControlsVisible(bool visible)
{
    if (std::exchange(_controlsVisible, visible) != visible)
        emit controlsVisibleChanged();
}

void PlayerController::scheduleHide()
{
    if (_shown)
        _hideTimer.start(_timings.hide);
}

void PlayerController::toggleControls()
{
    setControlsVisible(!_controlsVisible);
    if (_controlsVisible)
        scheduleHide();
}

void PlayerController::showControlsNow()
{
    setControlsVisible(true);
    scheduleHide();
}

void PlayerController::setResumedAt(std::optional<milliseconds> at)
{
    if (at == _resumedAt)
        return;
    _resumedAt = at;
    emit resumeChanged();
}

bool PlayerController::isFavorite() const
{
    return current() && state()->isFavorite(current()->item);
}

void PlayerController::toggleFavorite()
{
    if (!current())
        return;
    detached(state()->toggleFavorite(current()->item)); // the state announces the change
    scheduleHide();
}

bool PlayerController::loading() const
{
    return !_failed && (!_started || (_engine && _engine->buffering()));
}

int PlayerController::subtitleFontSize() const
{
    return ::subtitleFontSize(state()->storage().subtitleSize());
}

// ---- tracks

bool PlayerController::hasTracks() const
{
    return _engine && player::TrackChoice::from(_engine->tracks()).hasChoice();
}

void PlayerController::showTracks()
{
    if (!_shown)
        return;
    _hideTimer.stop();
    emit tracksRequested();
}

QVariantMap PlayerController::trackSheet(const QString &trackName)
{
    if (!_engine)
        return {};
    const player::TrackChoice choice = player::TrackChoice::from(_engine->tracks());
    // The engine's own answer wins over what the track list last said.
    const QString audio = _engine->audioTrackId().value_or(choice.selectedAudio());
    const QString subtitle = _engine->subtitleTrackId().value_or(choice.selectedSubtitle());
    return {
        {QStringLiteral("audio"), choice.audio.size() > 1 ? trackRows(choice.audio, audio, trackName) : QVariantList()},
        {QStringLiteral("subtitles"), trackRows(choice.subtitles, subtitle, trackName)},
        {QStringLiteral("subtitlesOff"), subtitle == QLatin1String("no")},
    };
}

void PlayerController::chooseAudioTrack(const QString &id)
{
    if (_shown)
        _engine->setAudioTrack(id);
}

void PlayerController::chooseSubtitleTrack(const QString &id)
{
    if (_shown)
        _engine->setSubtitleTrack(id);
}

// ---- keys

bool PlayerController::handleKey(int key)
{
    const player::KeyOutcome outcome = player::keyOutcome(key, isLive(), _started);
    using player::KeyAction;
    switch (outcome.action) {
    case KeyAction::ignore:
        return false;
    case KeyAction::next:
        jump(+1);
        break;
    case KeyAction::previous:
        jump(-1);
        break;
    case KeyAction::seekBack:
        seek(-10'000);
        break;
    case KeyAction::seekForward:
        seek(+10'000);
        break;
    case KeyAction::guide:
        if (!_guideAvailable)
            return false;
        openGuide();
        break;
    case KeyAction::tracks:
        showTracks();
        break;
    case KeyAction::togglePlay:
        togglePlay();
        break;
    case KeyAction::play:
        if (_shown)
            _engine->setPaused(false);
        break;
    case KeyAction::pause:
        if (_shown)
            _engine->setPaused(true);
        break;
    case KeyAction::nothing:
        break;
    }
    if (outcome.showControls)
        showControlsNow();
    return true;
}
