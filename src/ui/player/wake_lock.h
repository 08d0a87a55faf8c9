#pragma once
// Keeps the display awake while a player is shown. Windows: the thread's execution state,
// set by the first lock and cleared by the last; Linux: one org.freedesktop.ScreenSaver
// inhibition per lock over D-Bus. Where neither is available it only counts.

#include <QObject>
#include <QPointer>

#include <optional>

class WakeLock : public QObject {
    Q_OBJECT

public:
    explicit WakeLock(QObject *parent = nullptr);
    ~WakeLock() override;

    void acquire();
    void release();
    bool wanted() const { return _wanted; }
    // Locks wanted in the whole process: the display may sleep only once none is.
    static int wantedInProcess() { return holders(); }

signals:
    // The platform confirmed the lock (tests wait for it; nobody else needs to).
    void held();

private:
    static int &holders();
    void inhibited(quint32 cookie);

    bool _wanted = false;
    QPointer<QObject> _request;      // an inhibition request not answered yet
    std::optional<quint32> _cookie;  // the desktop's receipt of the inhibition
};
