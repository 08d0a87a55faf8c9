#pragma once
// Hands the one AppState to every screen. QML binds to its properties; every change of
// the state is announced through changed(), so screens redraw from it.

#include "app_state.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <qcoro/qcoroqmltask.h>

class AppScope : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool hasPlaylist READ hasPlaylist NOTIFY changed)
    Q_PROPERTY(QString playlistName READ playlistName NOTIFY changed)
    Q_PROPERTY(bool isXtream READ isXtream NOTIFY changed)
    Q_PROPERTY(QString languageCode READ languageCode NOTIFY changed)
    Q_PROPERTY(bool rtl READ rtl NOTIFY changed)
    Q_PROPERTY(QString productName READ productName CONSTANT)

public:
    // The state is made at start-up before the first screen exists.
    static void setState(AppState *state);
    static AppState *state();
    static AppScope *create(QQmlEngine *engine, QJSEngine *);

    bool hasPlaylist() const;
    QString playlistName() const;
    bool isXtream() const;
    QString languageCode() const; // stored language, empty when following the device
    bool rtl() const;
    QString productName() const { return QStringLiteral("KAVRIN 4K"); }

    // Resolves true when a saved playlist was restored (its login may have failed).
    Q_INVOKABLE QCoro::QmlTask restore();
    Q_INVOKABLE QCoro::QmlTask setLanguage(const QString &code);
    // Fills "{name}" placeholders of an already translated text: fill(qsTr("Season {n}"), {n: 2}).
    Q_INVOKABLE QString fill(const QString &text, const QVariantMap &args) const;

signals:
    void changed();

private:
    explicit AppScope(AppState *state, QObject *parent = nullptr);
    AppState *_state;
};
