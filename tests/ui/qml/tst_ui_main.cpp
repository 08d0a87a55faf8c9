// Runs one tst_*.qml file against the real screens: the application state over a private
// settings file and the real keyring, playlists whose logins the tests script. With
// KAVRIN_UI_E2E set (the end-to-end journeys), the playlists are the demo provider program's,
// read by the program's own sources, and the players play them through libmpv without sound.

#include "shell/app_scope.h"
#include "shell/image_network.h"
#include "demo_provider_process.h"
#include "inbox_website.h"
#include "player/mpv_engine.h"
#include "storage_support.h"
#include "shell/tv_navigation.h"
#include "ui_harness.h"
#include "shell/ui_language.h"

#include <QQmlEngine>
#include <QQuickStyle>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest>

Q_IMPORT_QML_PLUGIN(KavrinPlugin)

class Setup : public QObject {
    Q_OBJECT
public slots:
    void applicationAvailable()
    {
        QQuickStyle::setStyle(QStringLiteral("Material"));
        TvNavigation::install();
        if (_endToEnd) {
            MpvEngine::prepareApplication(); // as the program starts
            MpvEngine::setSharedOverrides({{"ao", "null"}});
        }
    }

    void qmlEngineAvailable(QQmlEngine *engine)
    {
        const QString problem = secretServiceProblem();
        if (!problem.isEmpty())
            qFatal("%s", qPrintable(problem));
        engine->addImportPath(QStringLiteral("qrc:/"));
        engine->setNetworkAccessManagerFactory(&_imageNetwork); // as the program does
        // Only the inbox screen's tests run with an inbox service; other screens hide its entries.
        const bool withInbox = qEnvironmentVariableIsSet("KAVRIN_UI_INBOX");
        _website = std::make_unique<InboxWebsite>(); // its server needs the application's event loop
        _harness = std::make_unique<UiHarness>(_dir, withInbox ? _website->inboxSetup() : InboxSetup::none(),
                                               _endToEnd ? UiHarness::Sources::real : UiHarness::Sources::scripted);
        AppScope::setState(_harness->state());
        _language = std::make_unique<UiLanguage>(engine, _harness->state());
        qmlRegisterSingletonInstance("KavrinTest", 1, 0, "Harness", _harness.get());
        qmlRegisterSingletonInstance("KavrinTest", 1, 0, "InboxWebsite", _website.get());
        if (_endToEnd) {
            _demo = std::make_unique<DemoProviderProcess>(QStringLiteral(KAVRIN_DEMO_PROVIDER));
            qmlRegisterSingletonInstance("KavrinTest", 1, 0, "DemoProvider", _demo.get());
        }
    }

    void cleanupTestCase()
    {
        _harness->captureLinks(false);
        _harness->clearStorage();
        _language.reset();
        _demo.reset();
    }

private:
    const bool _endToEnd = qEnvironmentVariableIsSet("KAVRIN_UI_E2E");
    ImageNetworkFactory _imageNetwork;
    QTemporaryDir _dir;
    std::unique_ptr<DemoProviderProcess> _demo;
    std::unique_ptr<InboxWebsite> _website;
    std::unique_ptr<UiHarness> _harness;
    std::unique_ptr<UiLanguage> _language;
};

QUICK_TEST_MAIN_WITH_SETUP(kavrin_ui, Setup)

#include "tst_ui_main.moc"
