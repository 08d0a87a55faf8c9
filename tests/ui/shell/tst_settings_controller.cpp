// The settings screen's operations when something goes wrong: a PIN or a language that could not
// be stored says so, a switch under way ignores further presses, and a failed switch names the
// playlist that failed instead of keeping the previous account.

#include "app_state.h"
#include "l10n/l10n.h"
#include "shell/app_scope.h"
#include "shell/settings_controller.h"
#include "scripted_source.h"
#include "storage_support.h"
#include "test_support.h"

#include <QFile>
#include <QJSEngine>
#include <QSignalSpy>
#include <QTest>

namespace {
// A scripted login that waits at the gate first.
class GatedSource : public ScriptedSource {
public:
    GatedSource(PlaylistConfig config, Gate *gate, Login login)
        : ScriptedSource(std::move(config), std::move(login)), _gate(gate)
    {
    }
    QCoro::Task<std::optional<AccountInfo>> login() override
    {
        co_await _gate->pass();
        co_return co_await ScriptedSource::login();
    }

private:
    Gate *_gate;
};

// Xtream Codes accounts log in as their user name, except the playlist named "Broken".
std::optional<AccountInfo> scriptedLogin(const PlaylistConfig &config)
{
    if (config.name == QLatin1String("Broken"))
        throw PlaylistException("Wrong username or password.");
    return AccountInfo{.username = config.username, .status = QStringLiteral("Active")};
}

PlaylistConfig xtream(const QString &name, const QString &user)
{
    return {.name = name, .server = QStringLiteral("http://127.0.0.1:9"), .username = user, .password = QStringLiteral("p")};
}

// The outcome of a controller operation, as QML would receive it.
class Outcome {
public:
    explicit Outcome(QCoro::QmlTask task) : _holder(engine().newObject())
    {
        task.then(engine().evaluate(QStringLiteral("(function (h) { return function (v) { h.done = true; h.value = v } })"))
                      .call({_holder}));
    }
    bool done() const { return _holder.property(QStringLiteral("done")).toBool(); }
    QString text() const
    {
        if (!QTest::qWaitFor([this] { return done(); }, 5000))
            qFatal("the operation did not end");
        return _holder.property(QStringLiteral("value")).toString();
    }

private:
    static QJSEngine &engine()
    {
        static QJSEngine instance;
        return instance;
    }
    QJSValue _holder;
};

QString result(QCoro::QmlTask task)
{
    return Outcome(std::move(task)).text();
}
} // namespace

class TestSettingsController : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    std::shared_ptr<MemorySecureStore::State> secrets;
    Gate gate;
    std::unique_ptr<AppState> state;

    // A state over the in-memory secure store of `secrets` and the settings file at `settingsPath`.
    void open(const QString &settingsPath)
    {
        AppScope::setState(nullptr);
        state.reset();
        auto settings = std::make_unique<QSettings>(settingsPath, QSettings::IniFormat);
        state = std::make_unique<AppState>(
            await(AppStorage::open(std::move(settings), std::make_unique<MemorySecureStore>(secrets))),
            [this](const PlaylistConfig &config) { return std::make_shared<GatedSource>(config, &gate, &scriptedLogin); });
        AppScope::setState(state.get());
    }
    void open() { open(dir.filePath(QStringLiteral("settings.ini"))); }

private slots:
    void init()
    {
        QVERIFY(dir.isValid());
        QFile::remove(dir.filePath(QStringLiteral("settings.ini")));
        secrets = std::make_shared<MemorySecureStore::State>();
        gate.isOpen = true;
        AppScope::setFailedPlaylist({});
        l10n::setUiLanguage(AppLanguage::en);
        open();
    }

    void pinThatCannotBeStoredSaysSo()
    {
        SettingsController settings;
        secrets->failingWrites.insert(QStringLiteral("parental_pin"));
        QCOMPARE(result(settings.setParentalPin(QStringLiteral("1234"))),
                 "The PIN could not be saved. The lock lasts only until the program closes.");
        open(); // a restart: no lock was kept
        QVERIFY(!SettingsController().parentalLock());

        secrets->failingWrites.clear();
        QCOMPARE(result(SettingsController().setParentalPin(QStringLiteral("1234"))), QString());
        secrets->failingWrites.insert(QStringLiteral("parental_pin"));
        QCOMPARE(result(SettingsController().setParentalPin(QString())),
                 "The PIN could not be removed. The lock comes back when the program restarts.");
        open();
        QVERIFY(SettingsController().parentalLock());
    }

    void languageThatCannotBeStoredSaysSo()
    {
        // A settings file under a plain file can never be written, whoever runs the test.
        QFile blocker(dir.filePath(QStringLiteral("not-a-folder")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        open(dir.filePath(QStringLiteral("not-a-folder/settings.ini")));
        SettingsController settings;
        QSignalSpy changed(state.get(), &AppState::changed);
        QCOMPARE(result(settings.setLanguage(QStringLiteral("fr"))),
                 "The language could not be saved. It applies only until the program closes.");
        QCOMPARE(changed.count(), 1); // the interface follows the choice for this run
        QCOMPARE(settings.language(), QStringLiteral("fr"));

        open();
        QCOMPARE(result(SettingsController().setLanguage(QStringLiteral("fr"))), QString());
    }

    void switchUnderWayIgnoresFurtherPresses()
    {
        gate.isOpen = true;
        await(state->connect(xtream(QStringLiteral("A"), QStringLiteral("ann"))));
        await(state->connect(xtream(QStringLiteral("B"), QStringLiteral("bob"))));
        await(state->connect(xtream(QStringLiteral("C"), QStringLiteral("cid"))));
        SettingsController settings;
        QSignalSpy switching(&settings, &SettingsController::switchingChanged);
        gate.isOpen = false;

        Outcome first(settings.switchTo(0));
        QVERIFY(settings.switching());
        QCOMPARE(settings.switchingIndex(), 0);
        QCOMPARE(result(settings.switchTo(1)), QString()); // ignored at once
        QVERIFY(!first.done());
        QCOMPARE(state->storage().activeIndex(), 0);

        gate.open();
        QCOMPARE(first.text(), QString());
        QVERIFY(!settings.switching());
        QCOMPARE(settings.switchingIndex(), -1);
        QCOMPARE(switching.count(), 2);
        QCOMPARE(state->storage().activeIndex(), 0);
        QCOMPARE(state->account()->username, OptString("ann"));
    }

    void failedSwitchNamesThePlaylist()
    {
        await(state->connect(xtream(QStringLiteral("A"), QStringLiteral("ann"))));
        await(state->storage().addPlaylist(xtream(QStringLiteral("Broken"), QStringLiteral("bro"))));
        await(state->storage().setActiveIndex(0));
        AppScope *scope = AppScope::create(nullptr, nullptr);
        SettingsController settings;
        QSignalSpy changed(state.get(), &AppState::changed);

        QCOMPARE(result(settings.switchTo(1)), "Wrong username or password.");
        QCOMPARE(state->storage().activeIndex(), 1);
        QVERIFY(!state->account()); // ann's account is not shown under the name "Broken"
        QVERIFY(!settings.hasAccount());
        QCOMPARE(scope->failedPlaylist(), "Broken");
        QCOMPARE(changed.count(), 1); // home and settings redraw

        // Back to a playlist that logs in: the failure is forgotten.
        QCOMPARE(result(settings.switchTo(0)), QString());
        QCOMPARE(scope->failedPlaylist(), QString());
        QCOMPARE(state->account()->username, OptString("ann"));
        delete scope;
    }
};

QTEST_GUILESS_MAIN(TestSettingsController)
#include "tst_settings_controller.moc"
