#pragma once
// The player's timed sequences, each on its own timer: reconnecting a live stream that was
// lost, the channel number typed with digit keys, and the countdown to the next episode.

#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>

// A few tries with growing pauses; `attempt` asks for the next open.
class ReconnectSchedule : public QObject {
    Q_OBJECT
public:
    explicit ReconnectSchedule(QObject *parent = nullptr);

    // Pauses before each try: about half a minute in all.
    void setPauses(const QList<std::chrono::milliseconds> &pauses) { _pauses = pauses; }
    bool active() const { return _active; }
    // The stream was lost: the first try comes after the first pause.
    void begin();
    // The last try failed too: false when no tries are left (the schedule is then over).
    bool next();
    void stop();

signals:
    void attempt();

private:
    QList<std::chrono::milliseconds> _pauses{std::chrono::seconds(1), std::chrono::seconds(2), std::chrono::seconds(4),
                                             std::chrono::seconds(8), std::chrono::seconds(15)};
    QTimer _timer;
    int _tries = 0;
    bool _active = false;
};

// Digits typed on the remote make a channel number, taken after a pause or on OK.
class NumberEntry : public QObject {
    Q_OBJECT
public:
    explicit NumberEntry(QObject *parent = nullptr);

    void setPause(std::chrono::milliseconds pause) { _timer.setInterval(pause); }
    const QString &digits() const { return _digits; }
    // A digit key: true when taken.
    bool type(int qtKey);
    // OK: the number now (nothing when none is typed).
    bool commit();
    void clear();

signals:
    void digitsChanged();
    void chosen(int number);

private:
    QString _digits;
    QTimer _timer;
};

// "Next episode in 10 s": counts down whole seconds, then `finished`.
class Countdown : public QObject {
    Q_OBJECT
public:
    explicit Countdown(QObject *parent = nullptr);

    void start(std::chrono::milliseconds length);
    void stop();
    // Seconds left, rounded up; 0 when not counting.
    int secondsLeft() const;
    bool active() const { return _left.count() > 0; }

signals:
    void changed();
    void finished();

private:
    void tick();

    QTimer _timer;
    std::chrono::milliseconds _left{0};
};
