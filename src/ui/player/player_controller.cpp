#include "player/player_controller.h"

#include "freed_memory.h"

#include "shell/screen_mode.h"

#include "shell/app_scope.h"
#include "app_state.h"
#include "player/mpv_engine.h"
#include "player/track_memory.h"
#include "playback/playback.h"

#include <QLoggingCategory>
#include <QQuickWindow>

namespace {
// Off unless QT_LOGGING_RULES turns kavrin.player.info on: for whoever follows a session from
// outside (support logs, the memory benchmark).
Q_LOGGING_CATEGORY(playerLog, "kavrin.player", QtWarningMsg)

// Resume saving is not awaited: the copy of the store lives in the coroutine.
QCoro::Task<void> saveResume(ResumeStore store, QString key, milliseconds position, milliseconds duration,
                             OptString seriesKey)
{
    co_await store.save(std::move(key), position, duration, std::move(seriesKey));
}

// Saves and marks run on their own; the screen never waits for them.
void detached(QCoro::Task<void> task)
{
    Q_UNUSED(task);
}

} // namespace

PlayerController::PlayerController(QObject *parent)
    : QObject(parent)
{
    for (QTimer *timer : {&_hideTimer, &_startTimer, &_resumeNoticeTimer, &_zapTimer})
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
    connect(&_zapTimer, &QTimer::timeout, this, [this] { openCurrent(); });
    connect(&_reconnect, &ReconnectSchedule::attempt, this, [this] {
        if (_shown)
            openStream(_streamUrl, _timings.reconnectStart.value_or(milliseconds(10000)));
    });
    connect(&_number, &NumberEntry::digitsChanged, this, &PlayerController::typedNumberChanged);
    connect(&_number, &NumberEntry::chosen, this, [this](int number) {
        if (number >= 1 && number <= _playlist.size() && number - 1 != _index)
            goTo(number - 1);
    });
    connect(&_countdown, &Countdown::changed, this, &PlayerController::countdownChanged);
    connect(&_countdown, &Countdown::finished, this, &PlayerController::playNextNow);
    connect(&_volume, &PlayerVolume::changed, this, &PlayerController::applyVolume);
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
    _current.forget();
    emit entryChanged();
    emit favoriteChanged();
}

void PlayerController::setPlaylistVariant(const QVariant &playlist)
{
    setPlaylist(playlist.value<PlayerPlaylist>());
}

const PlayerEntry *PlayerController::current() const
{
    if (_index < 0 || _index >= _playlist.size())
        return nullptr;
    return &_current.at(_index, [this](qsizetype index) { return _playlist.at(index); });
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
    if (!_timings.reconnectPauses.isEmpty())
        _reconnect.setPauses(_timings.reconnectPauses);
    _number.setPause(_timings.numberEntry);
    applyVolume();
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
        connect(engine, &PlayerEngine::endReached, this, &PlayerController::onEnd),
    };
}

void PlayerController::tearDown()
{
    if (!_shown)
        return;
    for (QTimer *timer : {&_hideTimer, &_startTimer, &_saveTimer, &_resumeNoticeTimer, &_zapTimer})
        timer->stop();
    _reconnect.stop();
    _number.clear();
    _countdown.stop();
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
    // The engine's threads freed their decoders' and buffers' memory into heaps of their own.
    returnFreedMemory();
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
    _zapTimer.stop();
    _reconnect.stop();
    _countdown.stop();
    _ended = false;
    _resumeChecked = false;
    setResumedAt(std::nullopt);
    if (!url)
        _triedTsFallback = false;
    preferRememberedLanguages();
    openStream(url.value_or(current()->url), startTimeout());
    scheduleHide();
}

// One open of a link: the start timeout runs until its first frame or its failure.
void PlayerController::openStream(const QString &url, milliseconds timeout)
{
    _failed = false;
    _started = false;
    _streamUrl = url;
    emit stateChanged();
    _startTimer.start(timeout);
    _engine->open(url);
}

void PlayerController::onError(const QString &message)
{
    if (!_shown || _started || _failed || !current())
        return;
    qCInfo(playerLog) << "playback failed:" << message; // never shown: the user sees one plain text
    _startTimer.stop();
    if (_reconnect.active()) {
        if (!_reconnect.next()) { // every try failed: the error and Retry
            _failed = true;
            emit stateChanged();
        }
        return;
    }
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
    if (_reconnect.active())
        _reconnect.stop(); // back again: watched already
    else
        detached(state()->storage().markWatched(current()->item));
    _started = true;
    _failed = false;
    qCInfo(playerLog, "playback started");
    emit stateChanged();
}

// The end of the file: a live stream was lost, a film or an episode was watched to the end.
void PlayerController::onEnd()
{
    if (!_shown || !current())
        return;
    if (!_started) { // a reconnect try that ended at once
        onError(QStringLiteral("ended before it started"));
        return;
    }
    if (isLive()) {
        reconnect();
        return;
    }
    savePosition(); // watched to the end: the resume position goes
    if (nextIsEpisode()) {
        _countdown.start(_timings.nextEpisode);
    } else {
        _ended = true;
        emit stateChanged();
    }
    showControlsNow();
}

// A live stream that stopped after it started is opened again a few times. Its connection
// is gone already; the engine keeps showing the last frame until the first try.
void PlayerController::reconnect()
{
    _started = false;
    _reconnect.begin();
    emit stateChanged();
}

bool PlayerController::nextIsEpisode() const
{
    return _index + 1 < _playlist.size() && player::seriesKeyOf(*current()).has_value();
}

void PlayerController::playNextNow()
{
    if (!_shown || !nextIsEpisode())
        return;
    _countdown.stop();
    goTo(_index + 1);
}

void PlayerController::cancelNextEpisode()
{
    if (!_countdown.active())
        return;
    _countdown.stop();
    _ended = true;
    emit stateChanged();
}

void PlayerController::watchAgain()
{
    if (!_shown || !_ended)
        return;
    _ended = false;
    emit stateChanged();
    _engine->seek(milliseconds(0));
    _engine->setPaused(false);
    scheduleHide();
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
    detached(saveResume(state()->storage().resume(), *current()->resumeKey, _engine->position(), _engine->duration(),
                        player::seriesKeyOf(*current())));
}

// ---- zapping and the guide

// Zapping shows the next channel at once but opens it only once the keys settle, so that a
// held key does not open (and the provider does not count) one stream per step.
void PlayerController::jump(int delta)
{
    if (!_shown || _playlist.size() < 2)
        return;
    leaveCurrent();
    _index = player::wrapIndex(_index, delta, int(_playlist.size()));
    emit entryChanged();
    emit favoriteChanged();
    if (_timings.zapSettle <= milliseconds(0))
        openCurrent();
    else
        _zapTimer.start(_timings.zapSettle);
}

void PlayerController::goTo(int index)
{
    if (!_shown || index < 0 || index >= _playlist.size())
        return;
    leaveCurrent();
    _index = index;
    emit entryChanged();
    emit favoriteChanged();
    openCurrent();
}

// The entry being left: its position is saved and its stream stopped (its connection closed)
// before another one opens.
void PlayerController::leaveCurrent()
{
    savePosition();
    _startTimer.stop();
    _reconnect.stop();
    _countdown.stop();
    _ended = false;
    setResumedAt(std::nullopt);
    if (!_zapTimer.isActive())
        _engine->stop();
    _started = false;
    _failed = false;
    emit stateChanged();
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
    // Paused and closed: a replay chosen in the guide is the provider's only connection.
    _engine->setPaused(true);
    _startTimer.stop();
    _reconnect.stop();
    _engine->stop();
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
    return !_failed && !_ended && !_reconnect.active() && (!_started || (_engine && _engine->buffering()));
}

void PlayerController::applyVolume()
{
    if (!_engine)
        return;
    _engine->setVolume(_volume.level());
    _engine->setMuted(_volume.muted());
}

int PlayerController::subtitleFontSize() const
{
    return ::subtitleFontSize(state()->storage().subtitleSize());
}

void PlayerController::preferRememberedLanguages()
{
    // Live channels keep the provider's own choice.
    if (isLive())
        _engine->setPreferredLanguages({}, {});
    else
        _engine->setPreferredLanguages(track_memory::audioLanguage(), track_memory::subtitleLanguage());
}
