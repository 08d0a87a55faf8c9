#pragma once
// The live player's "last channel": the channel watched before the current one, whether it was
// left by zapping or by tuning from the channel list over the video. Going back to it makes the
// current one the last, so the key flips between two channels as on a TV.

#include "playback/player_logic.h"

#include <QObject>
#include <QQmlEngine>

class ChannelHistory : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool hasLast READ hasLast NOTIFY changed)

public:
    using QObject::QObject;

    bool hasLast() const { return _last.has_value(); }

    // The player shows entry `index` of `playlist` (a PlayerPlaylist); only live channels count.
    Q_INVOKABLE void watching(const QVariant &playlist, int index);
    // The playlist to open for the last channel, starting at it; nothing when there is none.
    Q_INVOKABLE QVariant last() const;

    // Whether `key` is the last-channel key: Backspace, or a remote's Last (Recall) key.
    Q_INVOKABLE static bool isLastChannelKey(int key);

signals:
    void changed();

private:
    struct Watched {
        PlayerPlaylist playlist;
        int index = 0;
        QString key() const { return playlist.at(index).item.favoriteKey(); }
    };
    std::optional<Watched> _current;
    std::optional<Watched> _last;
};
