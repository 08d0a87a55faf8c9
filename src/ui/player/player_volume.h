#pragma once
// The player's sound level and mute, shared by every player screen and kept across restarts
// in the plain settings. A change shows the level briefly (noticeVisible).

#include <QObject>
#include <QQmlEngine>
#include <QTimer>

#include <chrono>

class PlayerVolume : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("every player has its own")
    Q_PROPERTY(int level READ level WRITE setLevel NOTIFY changed) // percent, 0-100
    Q_PROPERTY(bool muted READ muted WRITE setMuted NOTIFY changed)
    Q_PROPERTY(bool noticeVisible READ noticeVisible NOTIFY noticeVisibleChanged)

public:
    static constexpr int step = 5;

    explicit PlayerVolume(QObject *parent = nullptr);

    int level() const { return _level; }
    bool muted() const { return _muted; }
    bool noticeVisible() const { return _noticeVisible; }

    void setLevel(int percent);
    void setMuted(bool muted);
    Q_INVOKABLE void up() { setLevel(_level + step); }
    Q_INVOKABLE void down() { setLevel(_level - step); }
    Q_INVOKABLE void toggleMute() { setMuted(!_muted); }
    void setNoticeDuration(std::chrono::milliseconds duration) { _noticeTimer.setInterval(duration); }

    // The keys that change the sound: Volume Up/Down/Mute and + - M. False for any other key.
    bool handleKey(int key);

signals:
    void changed();
    void noticeVisibleChanged();

private:
    void changedByUser();
    void setNoticeVisible(bool visible);

    int _level = 100;
    bool _muted = false;
    bool _noticeVisible = false;
    QTimer _noticeTimer;
};
