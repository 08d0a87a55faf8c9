#pragma once
// Window mode and orientation of the normal application and of the full-screen player. On a
// desktop the player's request is full screen: the window returns to its earlier state (normal
// or maximised, same size and place) when the last player closes. F11 toggles full screen on
// any screen. The window's size, place and maximised state are kept across restarts.

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QRect>
#include <QSizeF>
#include <QWindow>

#include <optional>

class ScreenMode : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool isPhone READ isPhone NOTIFY requested)
    // What was asked of the platform last (desktop windows show no effect of it).
    Q_PROPERTY(QString systemUi READ systemUi NOTIFY requested)
    Q_PROPERTY(QStringList orientations READ orientations NOTIFY requested)
    Q_PROPERTY(bool fullScreen READ fullScreen NOTIFY fullScreenChanged)

public:
    static ScreenMode *instance();
    static ScreenMode *create(QQmlEngine *, QJSEngine *);

    // Both system bars shown; portrait only on a phone, otherwise any orientation. When the
    // last player closes, a window the player made full screen returns to its earlier state.
    Q_INVOKABLE void app();
    // System bars hidden (a swipe shows them briefly); landscape either way up; full screen.
    Q_INVOKABLE void player();
    // F11: full screen on or off, on any screen.
    Q_INVOKABLE void toggleFullScreen();

    // The application window: its saved size, place and maximised state are put back, and
    // kept from now on. Without it the requests act on the first top-level window.
    Q_INVOKABLE void attachWindow(QWindow *window);

    // The first window's size stands for the display view; before a window exists, the primary
    // screen's. No view at all counts as a phone.
    bool isPhone() const;
    static bool isPhoneSize(std::optional<QSizeF> logicalSize);

    QString systemUi() const;
    QStringList orientations() const;
    bool fullScreen() const;

signals:
    void requested();
    void fullScreenChanged();

private:
    using QObject::QObject;
    QWindow *window() const;
    void enterFullScreen();
    void leaveFullScreen();
    void keepWindowState();

    QPointer<QWindow> _window;
    QPointer<QWindow> _watched;
    int _players = 0;               // player screens shown (a replay may open over live TV)
    bool _fullScreenByPlayer = false;
    bool _switching = false;          // entering or leaving full screen
    // The state to return to from full screen.
    bool _wasMaximized = false;
    QRect _normalGeometry;
};
