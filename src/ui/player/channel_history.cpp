/*
 * Remembers the live channel being watched and the one before it, compared by favourite key.
 */
#include "player/channel_history.h"

void ChannelHistory::watching(const QVariant &playlist, int index)
{
    if (!playlist.canConvert<PlayerPlaylist>())
        return;
    Watched now{playlist.value<PlayerPlaylist>(), index};
    if (!now.playlist.isLive || index < 0 || index >= now.playlist.size())
        return;
    if (_current && _current->key() == now.key()) {
        _current = std::move(now); // the same channel, perhaps in another list
        return;
    }
    // After A then B, returning to A makes B the last channel.
    if (_current)
        _last = std::move(_current);
    _current = std::move(now);
    emit changed();
}

QVariant ChannelHistory::last() const
{
    if (!_last)
        return {};
    PlayerPlaylist playlist = _last->playlist;
    // Set on a copy, so the remembered playlist keeps its own start index.
    playlist.startIndex = _last->index;
    return QVariant::fromValue(playlist);
}

bool ChannelHistory::isLastChannelKey(int key)
{
    return key == Qt::Key_Backspace || key == Qt::Key_LastNumberRedial;
}
