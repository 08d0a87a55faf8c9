#pragma once
// The now/next line of a channel. It never waits: it shows only what the active source already
// holds (peekNowNext) and asks the source to load in the background, then shows again. It looks
// again every minute, so the programme shown and its progress follow the clock, and it keeps at
// most one request of its own in flight.

#include "models.h"

#include <QObject>
#include <QQmlEngine>
#include <QTimer>

#include <chrono>
#include <functional>

// "07:05": hour and minute in local time, 24-hour clock.
QString timeOfDay(const QDateTime &time);

class NowNextLine : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The channel's MediaItem. A different channel looks at once.
    Q_PROPERTY(QVariant channel READ channel WRITE setChannel NOTIFY channelChanged)
    Q_PROPERTY(bool empty READ empty NOTIFY shown)
    Q_PROPERTY(bool hasNow READ hasNow NOTIFY shown)
    Q_PROPERTY(QString nowTitle READ nowTitle NOTIFY shown)
    Q_PROPERTY(QString nowTimes READ nowTimes NOTIFY shown)      // "20:30–21:15"
    Q_PROPERTY(QString nowDescription READ nowDescription NOTIFY shown)
    Q_PROPERTY(double progress READ progress NOTIFY shown)
    Q_PROPERTY(bool hasNext READ hasNext NOTIFY shown)
    Q_PROPERTY(QString nextStart READ nextStart NOTIFY shown)    // "21:15"
    Q_PROPERTY(QString nextTitle READ nextTitle NOTIFY shown)

public:
    explicit NowNextLine(QObject *parent = nullptr);

    // Tests: another clock, another interval between looks.
    void setClock(std::function<QDateTime()> clock) { _clock = std::move(clock); }
    void setInterval(std::chrono::milliseconds interval) { _timer.setInterval(interval); }

    QVariant channel() const { return QVariant::fromValue(_channel); }
    void setChannel(const QVariant &channel);

    bool empty() const { return !hasNow() && !hasNext(); }
    bool hasNow() const { return _shown.now.has_value(); }
    QString nowTitle() const;
    QString nowTimes() const;
    QString nowDescription() const;
    double progress() const;
    bool hasNext() const { return _shown.next.has_value(); }
    QString nextStart() const;
    QString nextTitle() const;

    // Shows what the source holds, and asks it to load when nothing runs now.
    Q_INVOKABLE void refresh();

signals:
    void channelChanged();
    void shown();

private:
    // Draws what the source already holds.
    void show();

    MediaItem _channel;
    bool _hasChannel = false;
    NowNext _shown;
    bool _loading = false;
    QTimer _timer;
    std::function<QDateTime()> _clock = [] { return QDateTime::currentDateTime(); };
};
