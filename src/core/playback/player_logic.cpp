/*
 * Holds the player's decisions as functions of their arguments: what a playlist contains, where
 * playback starts or seeks to, which tracks are offered and what a key does. A PlayerPlaylist
 * comes from one of its factory functions and stores either finished entries or, for live
 * channels, the channel list with the rows to play; at() hides that difference. The resume keys
 * placed in entries come from the playback helpers, and seriesKeyOf later relies on their prefix.
 */
#include "playback/player_logic.h"

#include "playback/playback.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {
// std::clamp needs an upper bound no lower than the lower one, so an empty list is handled apart
// and gives 0.
int clampedIndex(int index, qsizetype count)
{
    return count > 0 ? std::clamp(index, 0, int(count) - 1) : 0;
}
} // namespace

PlayerEntry PlayerPlaylist::at(qsizetype index) const
{
    // An index outside the list gives a default-constructed entry rather than an error.
    if (index < 0 || index >= size())
        return {};
    if (!_entries.isEmpty())
        return _entries.at(index);
    // A live entry is made only when asked for, so a long channel list is not expanded up front.
    // The row leads from the playlist's position to the channel's position in the full list.
    MediaItem channel = _channels.at(_rows.at(index));
    // Title and link are copied out before the channel is moved into the entry. A channel without
    // a link gets an empty one.
    QString title = channel.name;
    QString url = channel.url.value_or(QString());
    return {std::move(title), std::move(url), std::move(channel), std::nullopt};
}

PlayerPlaylist PlayerPlaylist::single(const MediaItem &item, const QString &title, const QString &url)
{
    PlayerPlaylist playlist;
    playlist._entries = {{title, url, item, movieResumeKey(item.id)}};
    return playlist;
}

PlayerPlaylist PlayerPlaylist::live(const ItemList &channels, const QList<int> &rows, int index)
{
    PlayerPlaylist playlist;
    playlist.isLive = true;
    playlist._channels = channels;
    // Positions in `channels`; startIndex below counts within these rows, not within the channel
    // list.
    playlist._rows = rows;
    playlist.startIndex = clampedIndex(index, rows.size());
    return playlist;
}

PlayerPlaylist PlayerPlaylist::live(const QList<MediaItem> &channels, int index)
{
    QList<int> rows(channels.size());
    // Every channel is shown in its own order, so row n is simply n.
    std::iota(rows.begin(), rows.end(), 0);
    return live(ItemList(channels), rows, index);
}

PlayerPlaylist PlayerPlaylist::replay(const MediaItem &channel, const EpgProgram &programme, const QString &url)
{
    PlayerPlaylist playlist;
    playlist._entries = {{channel.name + QStringLiteral(" · ") + programme.title, url, channel, std::nullopt}};
    return playlist;
}

PlayerPlaylist PlayerPlaylist::episodes(const QList<Episode> &episodes, int index, const MediaItem &series)
{
    PlayerPlaylist playlist;
    playlist._entries.reserve(episodes.size());
    for (const Episode &episode : episodes) {
        const QString title = QStringLiteral("%1 · S%2 E%3").arg(series.name).arg(episode.season).arg(episode.number);
        // The item stored with an episode is its series; seriesKeyOf depends on that when it reads
        // entry.item.id.
        playlist._entries.append({title, episode.url, series, episodeResumeKey(series.id, episode.id)});
    }
    playlist.startIndex = clampedIndex(index, episodes.size());
    return playlist;
}

namespace player {

milliseconds startTimeout(bool isLive)
{
    return isLive ? seconds(25) : seconds(60);
}

OptString tsFallbackUrl(const QString &url)
{
    static const QLatin1String hls(".m3u8");
    // Only a link that ends in exactly this suffix has a fallback: "a/5.m3u8" gives "a/5.ts", but
    // one with a query after the suffix gives none.
    if (!url.endsWith(hls))
        return std::nullopt;
    return url.chopped(hls.size()) + QStringLiteral(".ts");
}

int wrapIndex(int index, int delta, int count)
{
    if (count <= 0)
        return 0;
    // In C++ the remainder takes the sign of the dividend: index 0 with delta -1 and count 5 gives
    // -1, which becomes 4.
    const int next = (index + delta) % count;
    return next < 0 ? next + count : next;
}

int swipeDelta(double velocity)
{
    constexpr double minimumSpeed = 300;
    // Written as a negated comparison so that NaN also counts as no swipe.
    if (!(std::abs(velocity) > minimumSpeed))
        return 0;
    return velocity < 0 ? +1 : -1;
}

OptString seriesKeyOf(const PlayerEntry &entry)
{
    // Film keys start with "movie:" and live entries have no key, so neither leads to a series
    // key.
    if (!entry.resumeKey || !entry.resumeKey->startsWith(QLatin1String("episode:")))
        return std::nullopt;
    return seriesResumeKey(entry.item.id);
}

std::optional<milliseconds> resumeTarget(std::optional<seconds> stored, milliseconds duration)
{
    // Nothing is resumed within the last 90 seconds: at a length of 690 s, a stored 599 s resumes
    // and 600 s does not. A duration of zero makes the limit negative, so playback starts from the
    // beginning.
    if (!stored || *stored >= duration - seconds(90))
        return std::nullopt;
    return milliseconds(*stored);
}

milliseconds seekTarget(milliseconds position, milliseconds delta)
{
    // Only the start is enforced here; the result may lie beyond the end, as no duration is passed
    // in.
    return std::max(milliseconds(0), position + delta);
}

QString formatTime(milliseconds duration)
{
    // Fractions of a second are cut off, and negative times show as zero.
    const qint64 total = std::max<qint64>(0, std::chrono::duration_cast<seconds>(duration).count());
    const qint64 hours = total / 3600;
    // For 3725 s this gives 62 - 60 = 2 minutes after 1 hour, and 5 seconds remain: "1:02:05".
    // Without a full hour the hour part is dropped, so 65 s is "01:05".
    const qint64 minutes = total / 60 - 60 * hours;
    const qint64 secs = total - 60 * (total / 60);
    const QString minSec = QStringLiteral("%1:%2").arg(minutes, 2, 10, QLatin1Char('0')).arg(secs, 2, 10, QLatin1Char('0'));
    return hours > 0 ? QString::number(hours) + QLatin1Char(':') + minSec : minSec;
}

TrackChoice TrackChoice::from(const QList<Track> &tracks)
{
    TrackChoice choice;
    for (const Track &track : tracks) {
        // These two ids do not stand for a track in the lists; selectedId itself answers "no" when
        // nothing is selected.
        if (track.id == QLatin1String("auto") || track.id == QLatin1String("no"))
            continue;
        if (track.kind == Track::Kind::audio)
            choice.audio.append(track);
        else if (track.kind == Track::Kind::subtitle)
            choice.subtitles.append(track);
    }
    return choice;
}

namespace {
QString selectedId(const QList<Track> &tracks)
{
    // Should several tracks be marked as selected, the first one counts.
    const auto it = std::find_if(tracks.cbegin(), tracks.cend(), [](const Track &t) { return t.selected; });
    return it != tracks.cend() ? it->id : QStringLiteral("no");
}
} // namespace

QString TrackChoice::selectedAudio() const
{
    return selectedId(audio);
}

QString TrackChoice::selectedSubtitle() const
{
    return selectedId(subtitles);
}

bool isOkKey(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Select:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_MediaTogglePlayPause:
    case Qt::Key_Space:
        return true;
    default:
        return false;
    }
}

KeyOutcome keyOutcome(int qtKey, bool isLive, bool started)
{
    // Most keys answer with true in the second field; guide and tracks carry false. A key without
    // a meaning here gets a default KeyOutcome instead.
    const auto shown = [](KeyAction action) { return KeyOutcome{action, true}; };
    switch (qtKey) {
    case Qt::Key_Up:
    case Qt::Key_ChannelUp:
        // Up moves forward through live channels and Down moves back. Outside live playback the
        // key has no action but still gets the outcome made by `shown`, unlike an unknown key.
        return shown(isLive ? KeyAction::next : KeyAction::nothing);
    case Qt::Key_Down:
    case Qt::Key_ChannelDown:
        return shown(isLive ? KeyAction::previous : KeyAction::nothing);
    case Qt::Key_Left:
    case Qt::Key_AudioRewind:
        return shown(isLive ? KeyAction::nothing : KeyAction::seekBack);
    case Qt::Key_Right:
    case Qt::Key_AudioForward:
        return shown(isLive ? KeyAction::nothing : KeyAction::seekForward);
    // A remote's skip keys: the only way to the next episode, since the arrows seek or zap.
    case Qt::Key_MediaNext:
        return shown(KeyAction::next);
    case Qt::Key_MediaPrevious:
        return shown(KeyAction::previous);
    case Qt::Key_Guide:
        return isLive ? KeyOutcome{KeyAction::guide, false} : KeyOutcome{};
    case Qt::Key_Menu:
    case Qt::Key_Info:
        // The tracks action is available only once playback has started.
        return started ? KeyOutcome{KeyAction::tracks, false} : shown(KeyAction::nothing);
    case Qt::Key_MediaPlay:
        return shown(KeyAction::play);
    case Qt::Key_MediaPause:
        return shown(KeyAction::pause);
    default:
        // Keys accepted by isOkKey toggle playback; the separate play and pause keys were handled
        // above and do not toggle.
        return isOkKey(qtKey) ? shown(KeyAction::togglePlay) : KeyOutcome{};
    }
}

} // namespace player
