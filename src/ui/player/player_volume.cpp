/*
 * Holds the sound level and mute, saves each user change and shows a short notice. Keys and
 * property writes both end in changedByUser(), which stores the values before announcing them.
 * Nothing here reaches the engine, so whoever applies the sound has to follow the changed signal.
 */
#include "player/player_volume.h"

#include <QSettings>

#include <algorithm>

namespace {
const QString levelKey = QStringLiteral("player/volume");
const QString mutedKey = QStringLiteral("player/muted");
} // namespace

PlayerVolume::PlayerVolume(QObject *parent)
    : QObject(parent)
{
    const QSettings settings;
    // The fields are set directly, not through the setters, so loading neither saves nor shows the
    // notice. A stored 250 becomes 100.
    _level = std::clamp(settings.value(levelKey, 100).toInt(), 0, 100);
    _muted = settings.value(mutedKey, false).toBool();
    _noticeTimer.setSingleShot(true);
    _noticeTimer.setInterval(std::chrono::milliseconds(1500));
    connect(&_noticeTimer, &QTimer::timeout, this, [this] { setNoticeVisible(false); });
}

void PlayerVolume::setLevel(int percent)
{
    // From 98, up() asks for 103 and gets 100; another up() changes nothing, so a mute set at 100
    // stays.
    percent = std::clamp(percent, 0, 100);
    // Turning the sound up or down is meant to be heard; at either end the notice still
    // says where it stands.
    if (percent != _level) {
        _level = percent;
        _muted = false;
    }
    changedByUser();
}

void PlayerVolume::setMuted(bool muted)
{
    _muted = muted;
    changedByUser();
}

void PlayerVolume::changedByUser()
{
    QSettings settings;
    settings.setValue(levelKey, _level);
    settings.setValue(mutedKey, _muted);
    emit changed();
    setNoticeVisible(true);
    // Starting a running timer begins the pause again, so repeated presses keep the notice up.
    _noticeTimer.start();
}

void PlayerVolume::setNoticeVisible(bool visible)
{
    if (std::exchange(_noticeVisible, visible) != visible)
        emit noticeVisibleChanged();
}

bool PlayerVolume::handleKey(int key)
{
    switch (key) {
    case Qt::Key_VolumeUp:
    case Qt::Key_Plus:
    case Qt::Key_Equal: // "+" without Shift
        up();
        return true;
    case Qt::Key_VolumeDown:
    case Qt::Key_Minus:
        down();
        return true;
    case Qt::Key_VolumeMute:
    case Qt::Key_M:
        toggleMute();
        return true;
    default:
        return false;
    }
}
