/*
 * Keeps the running process in one language. The constructor and each change of the app state lead
 * to apply(), which resolves the language, replaces Qt's catalogs and then makes QML read its
 * texts again. The program's own table stays installed throughout, because it looks up the current
 * language on each call.
 */
#include "shell/ui_language.h"

#include "app_state.h"
#include "l10n/l10n.h"

#include <QGuiApplication>
#include <QLibraryInfo>
#include <QQmlEngine>

QString TableTranslator::translate(const char *, const char *sourceText, const char *, int) const
{
    const AppLanguage language = l10n::uiLanguage();
    if (language == AppLanguage::en || !sourceText)
        return {};
    return l10n::translations(language).value(QString::fromUtf8(sourceText));
}

UiLanguage::UiLanguage(QQmlEngine *engine, AppState *state, QObject *parent)
    : QObject(parent)
    , _engine(engine)
    , _state(state)
{
    QCoreApplication::installTranslator(&_table);
    connect(state, &AppState::changed, this, &UiLanguage::apply);
    apply();
}

UiLanguage::~UiLanguage()
{
    QCoreApplication::removeTranslator(&_table);
}

void UiLanguage::apply()
{
    const AppLanguage language = l10n::resolveLanguage(_state->language(), QLocale::system());
    // _applied is empty on the first call, so that call goes through even for English; later state
    // changes that leave the language alone stop here.
    if (_applied == language)
        return;
    _applied = language;
    l10n::setUiLanguage(language);
    const QString code = enumName(language);
    QLocale::setDefault(QLocale(code));

    for (auto &translator : _qtTranslators)
        QCoreApplication::removeTranslator(translator.get());
    _qtTranslators.clear();
    const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    for (const char *catalog : {"qtbase", "qtdeclarative"}) {
        auto translator = std::make_unique<QTranslator>();
        if (translator->load(QLocale(code), QString::fromLatin1(catalog), QStringLiteral("_"), dir)) {
            QCoreApplication::installTranslator(translator.get());
            _qtTranslators.push_back(std::move(translator));
        }
    }
    QGuiApplication::setLayoutDirection(l10n::isRtl() ? Qt::RightToLeft : Qt::LeftToRight);
    // Comes last, since the bindings it evaluates again read the language and translators set
    // above.
    _engine->retranslate();
}
