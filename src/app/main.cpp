// Start-up: settings that must precede the window, storage, state, then the QML root.

#include "command_line.h"
#include "shell/app_scope.h"
#include "app_log.h"
#include "app_state.h"
#include "shell/image_network.h"
#include "app_version.h"
#include "player/mpv_engine.h"
#include "shell/qml_warnings.h"
#include "shell/screen_mode.h"
#include "sources/playlist_files.h"
#include "storage/app_storage.h"
#include "shell/tv_navigation.h"
#include "shell/ui_language.h"

#include <QGuiApplication>
#include <QLoggingCategory>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QQuickStyle>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(KavrinPlugin)

namespace {
Q_LOGGING_CATEGORY(startupLog, "kavrin.startup", QtWarningMsg)

// "first frame shown" once the window has drawn its first screen, for whoever waits on the start
// (the package test); off unless QT_LOGGING_RULES turns kavrin.startup.info on.
void reportFirstFrame(const QQmlApplicationEngine &engine)
{
    const QList<QObject *> roots = engine.rootObjects();
    auto *window = roots.isEmpty() ? nullptr : qobject_cast<QQuickWindow *>(roots.first());
    if (!window)
        return;
    auto once = std::make_shared<QMetaObject::Connection>();
    *once = QObject::connect(window, &QQuickWindow::frameSwapped, window, [once] {
        QObject::disconnect(*once);
        qCInfo(startupLog, "first frame shown");
    });
}

struct Application {
    ImageNetworkFactory imageNetwork; // outlives the engine that uses it
    std::unique_ptr<AppState> state;
    std::unique_ptr<QQmlApplicationEngine> engine;
    std::unique_ptr<UiLanguage> language;
};

QCoro::Task<void> startUpSteps(Application &app)
{
    // Moves old secrets out of the plain store; never fails and never waits without bound.
    auto storage = co_await AppStorage::open();
    removeUnfinishedImports();
    TvNavigation::install();
    ScreenMode::instance()->app();
    InboxSetup inbox;
    inbox.serviceAddress = ProductAddresses::current().inboxService;
    app.state = std::make_unique<AppState>(std::move(storage), &PlaylistSource::from, std::move(inbox));
    AppScope::setState(app.state.get());

    app.engine = std::make_unique<QQmlApplicationEngine>();
    app.engine->addImportPath(QStringLiteral("qrc:/"));
    app.engine->setNetworkAccessManagerFactory(&app.imageNetwork);
    forwardQmlWarnings(app.engine.get());
    app.language = std::make_unique<UiLanguage>(app.engine.get(), app.state.get());
    QObject::connect(app.engine.get(), &QQmlApplicationEngine::objectCreationFailed, qApp,
                     [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
    app.engine->load(QUrl(QStringLiteral("qrc:/Kavrin/qml/Main.qml")));
    reportFirstFrame(*app.engine);
}

// A failed start-up shows a window that says so, rather than leave a process without one.
void showStartUpFailure(Application &app, const QString &detail)
{
    app.language.reset();
    app.engine = std::make_unique<QQmlApplicationEngine>();
    app.engine->setInitialProperties({{QStringLiteral("detail"), detail}});
    app.engine->loadData(R"(
import QtQuick
import QtQuick.Window
Window {
    id: window
    required property string detail
    visible: true; width: 640; height: 260; color: "#0f1115"; title: "KAVRIN 4K"
    Text {
        anchors.fill: parent; anchors.margins: 24
        color: "white"; font.pixelSize: 16; wrapMode: Text.Wrap; textFormat: Text.PlainText
        text: qsTr("KAVRIN 4K could not start.") + "\n\n" + window.detail
    }
})");
}

QCoro::Task<void> startUp(Application &app)
{
    try {
        co_await startUpSteps(app);
    } catch (const std::exception &error) {
        showStartUpFailure(app, QString::fromUtf8(error.what()));
    } catch (...) {
        showStartUpFailure(app, QString());
    }
}
} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication::setOrganizationName(QStringLiteral("Kavrin"));
    QGuiApplication::setApplicationName(QStringLiteral("KAVRIN 4K"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("KAVRIN 4K"));
    QGuiApplication::setApplicationVersion(QStringLiteral(KAVRIN_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("kavrin4k"));
    answerHelpOrVersion(argc, argv);
    QGuiApplication application(argc, argv);
    const std::optional<ProductAddresses> addresses = productAddressesFrom(application.arguments());
    if (!addresses)
        return 2;
    ProductAddresses::use(*addresses);
    AppLog::install();
    MpvEngine::prepareApplication();
    QQuickStyle::setStyle(QStringLiteral("Material"));

    Application app;
    auto started = startUp(app);
    const int code = application.exec();
    // The engine goes before the state its screens bind to.
    app.language.reset();
    app.engine.reset();
    return code;
}
