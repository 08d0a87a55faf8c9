/*
 * Feeds the player screen's track sheet and turns key presses into playback commands. The sheet is
 * built on request from the engine's current tracks; a choice goes to the engine first and then,
 * outside live streams, to track_memory as a language, not an id. Keys pass along a chain where
 * the first taker wins: volume, typed channel number, countdown, then the general key table.
 * Choices and keys do nothing unless _shown is set.
 */
#include "player/player_controller.h"

#include "player/track_memory.h"
#include "playback/playback.h"
#include "user_error.h"

// The track sheet and the keys of the player screen.

namespace {
// The number counts every track, named or not, so the third row gets n = 3 whatever the first two
// are called. A selectedId that no track has leaves all rows unselected.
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

// The language of the chosen track, to prefer in later films; nothing for an unnamed one.
QString languageOf(const QList<player::Track> &tracks, const QString &id)
{
    // An unknown id, a missing language and "und" (undetermined) all end in an empty string, which
    // track_memory ignores, so the earlier preference stays.
    for (const player::Track &track : tracks) {
        if (track.id == id && track.language && *track.language != QLatin1String("und"))
            return *track.language;
    }
    return {};
}
} // namespace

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
    // A single audio track offers no choice, so its list is left empty; a single subtitle track is
    // still listed, as it can be switched off.
    return {
        {QStringLiteral("audio"), choice.audio.size() > 1 ? trackRows(choice.audio, audio, trackName) : QVariantList()},
        {QStringLiteral("subtitles"), trackRows(choice.subtitles, subtitle, trackName)},
        {QStringLiteral("subtitlesOff"), subtitle == QLatin1String("no")},
    };
}

void PlayerController::chooseAudioTrack(const QString &id)
{
    if (!_shown)
        return;
    _engine->setAudioTrack(id);
    if (!isLive())
        track_memory::rememberAudio(languageOf(player::TrackChoice::from(_engine->tracks()).audio, id));
}

void PlayerController::chooseSubtitleTrack(const QString &id)
{
    if (!_shown)
        return;
    _engine->setSubtitleTrack(id);
    if (!isLive()) {
        const auto &subtitles = player::TrackChoice::from(_engine->tracks()).subtitles;
        // "no" stands for no track, so languageOf would give an empty string and switching off
        // would not be remembered; it is passed on as it is.
        track_memory::rememberSubtitle(id == QLatin1String("no") ? id : languageOf(subtitles, id));
    }
}

// ---- keys

bool PlayerController::handleKey(int key)
{
    if (!_shown)
        return false;
    if (_volume.handleKey(key))
        return true;
    if (isLive() && _number.type(key)) {
        showControlsNow();
        return true;
    }
    // OK takes a typed number, or plays the next episode now.
    if (player::isOkKey(key) && key != Qt::Key_Space && _number.commit())
        return true;
    if (player::isOkKey(key) && _countdown.active()) {
        playNextNow();
        return true;
    }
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
        // Without a guide the key is reported as not handled, and the controls stay as they are.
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
    // The key is taken without an action, but the controls may still appear below.
    case KeyAction::nothing:
        break;
    }
    if (outcome.showControls)
        showControlsNow();
    return true;
}
