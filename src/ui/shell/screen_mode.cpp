#include "shell/screen_mode.h"

#include "shell/platform_window_mode.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include <cmath>

ScreenMode *ScreenMode::instance()
{
    static ScreenMode *mode = new ScreenMode(QCoreApplication::instance());
    return mode;
}

ScreenMode *ScreenMode::create(QQmlEngine *, QJSEngine *)
{
    ScreenMode *mode = instance();
    QJSEngine::setObjectOwnership(mode, QJSEngine::CppOwnership);
    return mode;
}

void ScreenMode::app()
{
    using namespace window_mode;
    requestSystemUi(SystemUi::normal);
    requestOrientations(isPhone() ? QList<Orientation>{Orientation::portraitUp} : QList<Orientation>{});
    emit requested();
}

void ScreenMode::player()
{
    using namespace window_mode;
    requestSystemUi(SystemUi::immersiveSticky);
    requestOrientations({Orientation::landscapeLeft, Orientation::landscapeRight});
    emit requested();
}

bool ScreenMode::isPhoneSize(std::optional<QSizeF> logicalSize)
{
    if (!logicalSize)
        return true;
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
