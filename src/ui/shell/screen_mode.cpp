/*
 * Moves the application window between its normal state and full screen, and passes the matching
 * bar and orientation requests to `window_mode`. A count of open players and a flag for who caused
 * the full screen decide whether closing the last player restores the window. The state to return
 * to is noted just before entering full screen and on window changes, and is written to the
 * settings at the same time. While the class itself switches modes, that noting is suspended, so
 * passing sizes never replace the remembered ones.
 */
#include "shell/screen_mode.h"

#include "shell/platform_window_mode.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QWindow>

#include <cmath>

namespace {
const QString geometryKey = QStringLiteral("window/geometry");
const QString maximizedKey = QStringLiteral("window/maximized");

// A partial overlap with one screen is enough. A place on a monitor that has since been unplugged
// overlaps none.
bool onSomeScreen(const QRect &geometry)
{
    for (const QScreen *screen : QGuiApplication::screens()) {
        if (screen->availableGeometry().intersects(geometry))
            return true;
    }
    return false;
}
} // namespace

ScreenMode *ScreenMode::instance()
{
    static ScreenMode *mode = new ScreenMode(QCoreApplication::instance());
    return mode;
}

ScreenMode *ScreenMode::create(QQmlEngine *, QJSEngine *)
{
    ScreenMode *mode = instance();
    // The QML engine would otherwise take ownership of the returned singleton and delete an object
    // that C++ still holds.
    QJSEngine::setObjectOwnership(mode, QJSEngine::CppOwnership);
    return mode;
}

void ScreenMode::app()
{
    using namespace window_mode;
    // The window first, so that its own size says whether this is a phone.
    if (_players > 0 && --_players == 0 && std::exchange(_fullScreenByPlayer, false))
        leaveFullScreen();
    // These requests go out on each call, even while another player remains open; only the
    // window's return depends on the count.
    requestSystemUi(SystemUi::normal);
    requestOrientations(isPhone() ? QList<Orientation>{Orientation::portraitUp} : QList<Orientation>{});
    emit requested();
}

void ScreenMode::player()
{
    using namespace window_mode;
    requestSystemUi(SystemUi::immersiveSticky);
    requestOrientations({Orientation::landscapeLeft, Orientation::landscapeRight});
    // The count rises even when the window is already full screen, so each `player()` needs its
    // own `app()`. With a replay over live TV the count goes 1, 2; the first `app()` brings it to
    // 1 and changes nothing, the second reaches 0 and leaves full screen if the player caused it.
    if (_players++ == 0 && !fullScreen()) {
        enterFullScreen();
        _fullScreenByPlayer = true;
    }
    emit requested();
}

void ScreenMode::toggleFullScreen()
{
    // Left by hand, the window stays as it is when the player closes; entered by hand while a
    // player is shown, it returns to where it was like the player's own full screen.
    if (fullScreen()) {
        _fullScreenByPlayer = false;
        leaveFullScreen();
    } else {
        _fullScreenByPlayer = _players > 0;
        enterFullScreen();
    }
}

QWindow *ScreenMode::window() const
{
    // The pointer clears itself when the attached window is destroyed, and the search below then
    // takes over.
    if (_window)
        return _window;
    const auto windows = QGuiApplication::topLevelWindows();
    for (QWindow *window : windows) {
        if (window->isVisible())
            return window;
    }
    return nullptr;
}

bool ScreenMode::fullScreen() const
{
    const QWindow *shown = window();
    return shown && shown->windowStates().testFlag(Qt::WindowFullScreen);
}

void ScreenMode::enterFullScreen()
{
    QWindow *shown = window();
    if (!shown || fullScreen())
        return;
    // Must come before the switch: once the window is full screen, `keepWindowState` refuses to
    // note anything.
    keepWindowState();
    _switching = true;
    shown->showFullScreen();
    _switching = false;
    emit fullScreenChanged();
}

void ScreenMode::leaveFullScreen()
{
    QWindow *shown = window();
    if (!shown || !fullScreen())
        return;
    // The window passes through sizes of no interest on its way back.
    const bool maximized = _wasMaximized;
    const QRect geometry = _normalGeometry;
    _switching = true;
    if (maximized) {
        shown->showMaximized();
    } else {
        shown->showNormal();
        // With no noted geometry, the place and size chosen by `showNormal` stand.
        if (geometry.isValid())
            shown->setGeometry(geometry);
    }
    _switching = false;
    emit fullScreenChanged();
}

// Notes the normal or maximised state of the window, to return to it and to start with it
// next time. Full screen itself is never kept: the program starts in a window.
void ScreenMode::keepWindowState()
{
    QWindow *shown = window();
    if (_switching || !shown || shown->windowStates().testFlag(Qt::WindowFullScreen)
        || shown->windowStates().testFlag(Qt::WindowMinimized))
        return;
    _wasMaximized = shown->windowStates().testFlag(Qt::WindowMaximized);
    // While maximised, the last normal geometry is left alone, so both are stored and
    // un-maximising can still return to a sensible size.
    if (!_wasMaximized)
        _normalGeometry = shown->geometry();
    QSettings settings;
    settings.setValue(maximizedKey, _wasMaximized);
    if (_normalGeometry.isValid())
        settings.setValue(geometryKey, _normalGeometry);
}

void ScreenMode::attachWindow(QWindow *window)
{
    // Attaching the same window twice would connect every signal twice and put the saved geometry
    // back over the current one.
    if (!window || window == _watched)
        return;
    _window = window;
    _watched = window;
    const QSettings settings;
    const QRect saved = settings.value(geometryKey).toRect();
    if (saved.isValid() && onSomeScreen(saved)) {
        // Set before maximising, so that the window has its normal size to fall back to.
        window->setGeometry(saved);
        _normalGeometry = saved;
    }
    if (settings.value(maximizedKey, false).toBool())
        window->showMaximized();
    // Connected only after the restore, so signals raised directly by the restore are not written
    // back as new changes.
    const auto keep = [this] { keepWindowState(); };
    connect(window, &QWindow::xChanged, this, keep);
    connect(window, &QWindow::yChanged, this, keep);
    connect(window, &QWindow::widthChanged, this, keep);
    connect(window, &QWindow::heightChanged, this, keep);
    connect(window, &QWindow::windowStateChanged, this, [this] {
        keepWindowState();
        // The window system can change the state by itself, without `enterFullScreen` or
        // `leaveFullScreen`, and QML bindings must follow that too.
        emit fullScreenChanged();
    });
}

bool ScreenMode::isPhoneSize(std::optional<QSizeF> logicalSize)
{
    if (!logicalSize)
        return true;
    // The shorter side makes the answer independent of rotation: 800 by 500 gives 500, a phone;
    // 600 by 960 gives 600, not a phone.
    const qreal shorter = std::min(logicalSize->width(), logicalSize->height());
    if (std::isnan(shorter))
        return false;
    return shorter < 600;
}

bool ScreenMode::isPhone() const
{
    const auto windows = QGuiApplication::topLevelWindows();
    if (!windows.isEmpty())
        return isPhoneSize(QSizeF(windows.first()->size()));
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        return isPhoneSize(QSizeF(screen->size()));
    return isPhoneSize(std::nullopt);
}

QString ScreenMode::systemUi() const
{
    return window_mode::name(window_mode::lastRequests().systemUi);
}

QStringList ScreenMode::orientations() const
{
    QStringList names;
    for (const auto orientation : window_mode::lastRequests().orientations)
        names.append(window_mode::name(orientation));
    return names;
}
