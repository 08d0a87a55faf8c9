#pragma once
// Window mode and orientation of the normal application and of the full-screen player.

#include <QObject>
#include <QQmlEngine>
#include <QSizeF>

#include <optional>

class ScreenMode : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool isPhone READ isPhone NOTIFY requested)
    // What was asked of the platform last (desktop windows show no effect of it).
    Q_PROPERTY(QString systemUi READ systemUi NOTIFY requested)
    Q_PROPERTY(QStringList orientations READ orientations NOTIFY requested)

public:
    static ScreenMode *instance();
    static ScreenMode *create(QQmlEngine *, QJSEngine *);

    // Both system bars shown; portrait only on a phone, otherwise any orientation.
    Q_INVOKABLE void app();
    // System bars hidden (a swipe shows them briefly); landscape either way up.
    Q_INVOKABLE void player();

    // The first window's size stands for the display view; before a window exists, the primary
    // screen's. No view at all counts as a phone.
    bool isPhone() const;
    static bool isPhoneSize(std::optional<QSizeF> logicalSize);

    QString systemUi() const;
    QStringList orientations() const;

signals:
    void requested();

private:
    using QObject::QObject;
};
