#pragma once
// Keeps the display awake while the player is shown. Windows: the thread's execution state;
// Linux: the desktop's org.freedesktop.ScreenSaver inhibition over D-Bus. Where neither is
// available it does nothing.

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

signals:
    // The platform confirmed the lock (tests wait for it; nobody else needs to).
    void held();

private:
    void inhibited(quint32 cookie);

    bool _wanted = false;
    QPointer<QObject> _request;      // an inhibition request not answered yet
    std::optional<quint32> _cookie;  // the desktop's receipt of the inhibition
};
