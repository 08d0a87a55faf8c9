#pragma once
// Puts the interface language into effect: our own texts (through qsTr), Qt's own texts of
// dialogs and controls, the default locale and the layout direction.

#include "models.h"

#include <QObject>
#include <QTranslator>

#include <memory>

class AppState;
class QQmlEngine;

// Answers qsTr() of QML from the program's own table; unknown texts fall through to Qt's.
class TableTranslator : public QTranslator {
public:
    QString translate(const char *context, const char *sourceText, const char *disambiguation, int n) const override;
    bool isEmpty() const override { return false; }
};

class UiLanguage : public QObject {
    Q_OBJECT
public:
    UiLanguage(QQmlEngine *engine, AppState *state, QObject *parent = nullptr);
    ~UiLanguage() override;

    // Resolves the language (stored, else the device's) and applies it when it changed.
    void apply();

private:
    QQmlEngine *_engine;
    AppState *_state;
    std::optional<AppLanguage> _applied;
    TableTranslator _table;
    std::vector<std::unique_ptr<QTranslator>> _qtTranslators;
};
