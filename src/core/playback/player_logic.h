#pragma once
// The player's decisions that need no window and no engine: what a player screen plays,
// its start timeouts, the live HLS retry, zapping, resuming, relative seeks, time texts,
// the track choice and the meaning of each key.

#include "item_list.h"
#include "models.h"

#include <QMetaType>

#include <chrono>

using std::chrono::milliseconds;
using std::chrono::seconds;

// One playable entry of a player screen.
struct PlayerEntry {
    QString title;
    QString url;
    MediaItem item;     // favorites, recently watched, the guide and the now/next line use it
    OptString resumeKey; // none for live channels and replays, which are never resumed

    bool operator==(const PlayerEntry &) const = default;
};

// What a player screen is opened with: its entries (fixed for the screen's life) and where to start.
// A list's channels are read from it as they are reached: playing one of 100,000 copies none.
class PlayerPlaylist {
public:
    int startIndex = 0;
    bool isLive = false;

    qsizetype size() const { return _entries.isEmpty() ? _rows.size() : _entries.size(); }
    // An empty entry out of range.
    PlayerEntry at(qsizetype index) const;

    // A film: its poster's name and link.
    static PlayerPlaylist single(const MediaItem &item, const QString &title, const QString &url);
    // The channels of a list, to zap through: those of `channels` at `rows`, in that order.
    static PlayerPlaylist live(const ItemList &channels, const QList<int> &rows, int index);
    static PlayerPlaylist live(const QList<MediaItem> &channels, int index);
    // One catch-up programme of a channel.
    static PlayerPlaylist replay(const MediaItem &channel, const EpgProgram &programme, const QString &url);
    // The episodes of a season; the series is the item of each entry.
    static PlayerPlaylist episodes(const QList<Episode> &episodes, int index, const MediaItem &series);

private:
    QList<PlayerEntry> _entries; // films, episodes, replays
    ItemList _channels;          // live: the list, and the rows of it played
    QList<int> _rows;
};
Q_DECLARE_METATYPE(PlayerPlaylist)

namespace player {

// How long an open may take to show its first frame before it counts as failed.
milliseconds startTimeout(bool isLive);

// The one retry of a failed live link: its final ".m3u8" replaced by ".ts", when it has one.
OptString tsFallbackUrl(const QString &url);

// Zapping: the index `delta` steps away, wrapping at both ends.
int wrapIndex(int index, int delta, int count);

// Zapping by a vertical swipe that ends at `velocity` logical pixels per second (negative is
// upwards): +1 up, -1 down, 0 for a drag too slow to count.
int swipeDelta(double velocity);

// The key an episode's series is stored under (the series is the episode entry's item); none
// for other entries.
OptString seriesKeyOf(const PlayerEntry &entry);

// Where to resume: the stored position, unless it lies in the last 90 seconds (or past the end).
std::optional<milliseconds> resumeTarget(std::optional<seconds> stored, milliseconds duration);

// Relative seek from the current position, never before the start.
milliseconds seekTarget(milliseconds position, milliseconds delta);

// "01:05" below one hour, "1:02:05" from one hour on.
QString formatTime(milliseconds duration);

// A track as the engine lists it. Ids are the engine's ("1", "2" ...).
struct Track {
    enum class Kind { video, audio, subtitle };
    QString id;
    Kind kind = Kind::video;
    OptString language;
    OptString title;
    bool selected = false;

    bool operator==(const Track &) const = default;
};

// The choices of the track sheet: the engine's lists without the "auto" and "no" pseudo-tracks.
struct TrackChoice {
    QList<Track> audio;
    QList<Track> subtitles;

    static TrackChoice from(const QList<Track> &tracks);
    // A single audio track and no subtitles offers nothing to choose.
    bool hasChoice() const { return audio.size() > 1 || !subtitles.isEmpty(); }
    // The ids reported as selected, "no" when none is.
    QString selectedAudio() const;
    QString selectedSubtitle() const;
};

// What a key press does on the player screen.
enum class KeyAction { ignore, next, previous, seekBack, seekForward, guide, tracks, togglePlay, play, pause, nothing };

struct KeyOutcome {
    KeyAction action = KeyAction::ignore;
    bool showControls = false;

    bool handled() const { return action != KeyAction::ignore; }
    bool operator==(const KeyOutcome &) const = default;
};

// `started`: the current open has shown its first frame.
KeyOutcome keyOutcome(int qtKey, bool isLive, bool started);

// Keys that toggle play and pause.
bool isOkKey(int qtKey);

} // namespace player
