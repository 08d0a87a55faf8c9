// The "Add from website" screen's state machine against the fake inbox service and a fake
// Xtream Codes panel over loopback HTTP, with real storage. Intervals are shortened.

#include "playlists/inbox_controller.h"
#include "inbox_fixture.h"
#include "l10n/l10n.h"
#include "shell/website.h"

#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;

namespace {
constexpr int patience = 5000;
}

class TestInboxController : public QObject {
    Q_OBJECT

    std::unique_ptr<InboxFixture> fixture;
    std::unique_ptr<AppState> state;
    std::unique_ptr<InboxController> controller;

    // The controller of a freshly shown screen, polling every 50 ms.
    void show()
    {
        controller = std::make_unique<InboxController>(state.get());
        controller->setPollInterval(50);
        controller->registerDevice();
    }

    void waitForCode()
    {
        QTRY_VERIFY_WITH_TIMEOUT(!controller->code().isEmpty() || controller->failed(), patience);
        QVERIFY(!controller->failed());
    }

    QString registeredCode() const
    {
        const QString hash = await(state->deviceIdentity().deviceHash()).value();
        return fixture->service.devices().value(hash).code;
    }

    FakeInboxService::Delivery send(const QJsonObject &payload)
    {
        return fixture->service.deliver(controller->deviceId(), controller->spacedCode(), payload);
    }

    QJsonObject account(const QString &name, const QString &password = QStringLiteral("demo")) const
    {
        return inboxXtreamPayload(name, fixture->provider.baseUrl(), QStringLiteral("demo"), password);
    }

    // Waits for the playlists of a fetch to be offered and gives their names and hosts (none
    // when nothing came in time).
    QList<QStringList> waitForOffer()
    {
        QTest::qWaitFor([this] { return !controller->offer().isEmpty(); }, patience);
        QList<QStringList> offered;
        for (const QVariant &entry : controller->offer())
            offered.append({entry.toMap().value("name").toString(), entry.toMap().value("host").toString()});
        return offered;
    }

    QStringList savedNames() const
    {
        QStringList names;
        for (const PlaylistConfig &playlist : state->storage().playlists())
            names.append(playlist.name);
        return names;
    }

private slots:
    void initTestCase()
    {
        const QString problem = secretServiceProblem();
        if (!problem.isEmpty())
            QFAIL(qPrintable(problem));
    }

    void init()
    {
        fixture = std::make_unique<InboxFixture>();
        fixture->provider.loadDemoCatalog();
        state = fixture->makeState();
    }

    void cleanup()
    {
        controller.reset();
        // Polls already sent finish before the state they report to goes.
        QTest::qWait(int((fixture->service.answerDelay() + 300ms).count()));
        state.reset();
        fixture.reset();
    }

    void showsTheDeviceIdAndARegisteredCode()
    {
        show();
        QVERIFY(controller->code().isEmpty());
        QVERIFY(!controller->failed());
        waitForCode();
        QCOMPARE(controller->code(), registeredCode());
        QCOMPARE(controller->spacedCode(), controller->code().left(3) + ' ' + controller->code().mid(3));
        QCOMPARE(controller->deviceId(), await(state->deviceIdentity().displayDeviceId()).value());
        QCOMPARE(controller->uploadAddress(), links::hostAndPort(ProductAddresses::current().website) + "/upload");
        // The website given at start is the one shown, with its port: without it the page is not found.
        const ProductAddresses before = ProductAddresses::current();
        ProductAddresses::use({QStringLiteral("http://127.0.0.1:8787"), before.inboxService});
        QCOMPARE(controller->uploadAddress(), QStringLiteral("127.0.0.1:8787/upload"));
        ProductAddresses::use(before);
        QTRY_VERIFY_WITH_TIMEOUT(fixture->service.fetches() >= 2, patience);
    }

    // No inbox in the build, no device identifier, or no answer: the failed form; "Retry" shows the
    // spinner at once and registers again.
    void failsAndRetries_data()
    {
        QTest::addColumn<QString>("serviceAddress");
        QTest::addColumn<OptString>("machineId");
        QTest::addColumn<QString>("deviceId");
        QTest::newRow("no inbox service") << QString() << OptString("0123456789abcdef0123456789abcdef") << "shown";
        QTest::newRow("no device identifier") << "fake" << OptString() << "";
        QTest::newRow("service unreachable") << "http://127.0.0.1:1/inbox" << OptString("machine") << "shown";
    }

    void failsAndRetries()
    {
        QFETCH(QString, serviceAddress);
        QFETCH(OptString, machineId);
        QFETCH(QString, deviceId);
        InboxSetup setup;
        setup.serviceAddress = serviceAddress == "fake" ? fixture->service.serviceAddress().toString() : serviceAddress;
        setup.http = std::make_shared<HttpClient>(testLimits());
        setup.machineId = [machineId] { return fixedMachineId(machineId); };
        state = std::make_unique<AppState>(fixture->openStorage(), &PlaylistSource::from, std::move(setup));

        show();
        QTRY_VERIFY_WITH_TIMEOUT(controller->failed(), patience);
        QVERIFY(controller->code().isEmpty());
        QCOMPARE(controller->deviceId().isEmpty(), deviceId.isEmpty());

        // The spinner shows first, however quickly the failure follows.
        QList<bool> registering;
        connect(controller.get(), &InboxController::changed, this,
                [&] { registering.append(!controller->failed() && controller->code().isEmpty()); });
        controller->registerDevice();
        QTRY_VERIFY_WITH_TIMEOUT(controller->failed(), patience);
        QCOMPARE(registering, (QList<bool>{true, false}));
        QVERIFY(fixture->service.fetches() == 0);
    }

    void aReceivedPlaylistIsConnected()
    {
        show();
        waitForCode();
        QSignalSpy connected(controller.get(), &InboxController::playlistConnected);
        QStringList shownNames;
        connect(controller.get(), &InboxController::changed, this,
                [&] { shownNames.append(controller->receivedName()); });

        QCOMPARE(send(account(" Living Room ")), FakeInboxService::Delivery::delivered);
        // Shown with its server and kept waiting until the user says yes.
        QCOMPARE(waitForOffer(), (QList<QStringList>{{"Living Room", "127.0.0.1"}}));
        QTest::qWait(300);
        QVERIFY(savedNames().isEmpty());
        QVERIFY(!state->source());
        QVERIFY(connected.isEmpty());
        controller->acceptOffer();
        QVERIFY(connected.wait(patience));
        QVERIFY(shownNames.contains(QStringLiteral("Living Room")));
        QCOMPARE(savedNames(), QStringList{"Living Room"});
        QCOMPARE(state->playlist()->username, QStringLiteral("demo"));
        QVERIFY(state->source());
        QVERIFY(state->account());

        // No more polls once a playlist has come.
        const int fetches = fixture->service.fetches();
        QTest::qWait(300);
        QCOMPARE(fixture->service.fetches(), fetches);
    }

    // The first is stored without a login, the last is connected and becomes the active playlist.
    void twoPlaylistsAtOnce()
    {
        show();
        waitForCode();
        QSignalSpy connected(controller.get(), &InboxController::playlistConnected);
        QString shownName;
        connect(controller.get(), &InboxController::changed, this, [&] {
            if (!controller->receivedName().isEmpty())
                shownName = controller->receivedName();
        });
        QCOMPARE(send(account("Bedroom", "wrong")), FakeInboxService::Delivery::delivered);
        QCOMPARE(send(account("Kitchen")), FakeInboxService::Delivery::delivered);

        QCOMPARE(waitForOffer(), (QList<QStringList>{{"Bedroom", "127.0.0.1"}, {"Kitchen", "127.0.0.1"}}));
        controller->acceptOffer();
        QVERIFY(connected.wait(patience));
        QCOMPARE(shownName, QStringLiteral("Kitchen"));
        QCOMPARE(savedNames(), (QStringList{"Bedroom", "Kitchen"}));
        QCOMPARE(state->playlist()->name, QStringLiteral("Kitchen"));
    }

    // A playlist the user did not send is turned down: nothing is stored and the inbox is polled
    // again for the one that is wanted.
    void aDeclinedPlaylistIsDropped()
    {
        show();
        waitForCode();
        QSignalSpy connected(controller.get(), &InboxController::playlistConnected);
        QCOMPARE(send(inboxM3uPayload("Stranger", "http://stranger.example:8080/get.php")),
                 FakeInboxService::Delivery::delivered);
        QCOMPARE(waitForOffer(), (QList<QStringList>{{"Stranger", "stranger.example"}}));
        const int fetches = fixture->service.fetches();
        QTest::qWait(300);
        QCOMPARE(fixture->service.fetches(), fetches); // no polls while the user decides

        controller->declineOffer();
        QVERIFY(controller->offer().isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(fixture->service.fetches() > fetches, patience);
        QVERIFY(savedNames().isEmpty());
        QVERIFY(!state->source());

        QCOMPARE(send(account("Mine")), FakeInboxService::Delivery::delivered);
        QCOMPARE(waitForOffer(), (QList<QStringList>{{"Mine", "127.0.0.1"}}));
        controller->acceptOffer();
        QVERIFY(connected.wait(patience));
        QCOMPARE(savedNames(), QStringList{"Mine"});
    }

    // A playlist that does not load: back to the code view with the failure text; closing the
    // dialog registers again with a new code.
    void aFailedLoadRegistersAgain()
    {
        show();
        waitForCode();
        QSignalSpy failed(controller.get(), &InboxController::loadFailed);
        QSignalSpy connected(controller.get(), &InboxController::playlistConnected);
        QCOMPARE(send(account("Bad", "wrong")), FakeInboxService::Delivery::delivered);
        waitForOffer();
        controller->acceptOffer();

        QVERIFY(failed.wait(patience));
        QCOMPARE(failed.first().first().toString(),
                 l10n::errorMessage(PlaylistException(QStringLiteral("Wrong username or password."))));
        QVERIFY(controller->receivedName().isEmpty());
        QVERIFY(savedNames().isEmpty());
        QVERIFY(!state->source());
        const int fetches = fixture->service.fetches();
        QTest::qWait(300);
        QCOMPARE(fixture->service.fetches(), fetches); // no polls while the dialog shows

        controller->registerDevice();
        waitForCode();
        QCOMPARE(fixture->service.registrations(), 2);
        QCOMPARE(controller->code(), registeredCode());
        QCOMPARE(connected.size(), 0);
    }

    // A code older than its lifetime is replaced at the next poll; the screen always shows the code
    // the service holds.
    void anOldCodeIsReplaced()
    {
        show();
        controller->setCodeLifetime(400);
        waitForCode();
        QTRY_VERIFY_WITH_TIMEOUT(fixture->service.registrations() >= 3, patience);
        waitForCode();
        QCOMPARE(controller->code(), registeredCode());
    }

    // Polls keep their beat while an answer is slow; a renewal waits for its own answer.
    void aSlowServiceDoesNotStackRegistrations()
    {
        show();
        waitForCode();
        fixture->service.setAnswerDelay(600ms);
        controller->setCodeLifetime(0);
        QTRY_VERIFY_WITH_TIMEOUT(fixture->service.registrations() == 2, patience);
        QTest::qWait(400); // several poll periods while the new registration is answered
        QCOMPARE(fixture->service.registrations(), 2);
        controller->setCodeLifetime(60000);
        waitForCode();
        QCOMPARE(controller->code(), registeredCode());
    }

    // Leaving the screen while a fetch or a registration is under way: nothing is stored.
    void leavingDropsWhatIsInFlight()
    {
        show();
        waitForCode();
        // The next fetch takes the playlist, and its answer comes late.
        const int fetches = fixture->service.fetches();
        QCOMPARE(send(account("Late")), FakeInboxService::Delivery::delivered);
        fixture->service.setAnswerDelay(300ms);
        QTRY_VERIFY_WITH_TIMEOUT(fixture->service.fetches() > fetches, patience);
        controller.reset();
        QTest::qWait(800);
        QVERIFY(savedNames().isEmpty());
        QVERIFY(!state->source());

        // The registration goes out and is answered; the answer finds no screen.
        show();
        controller.reset();
        QTRY_VERIFY_WITH_TIMEOUT(fixture->service.registrations() == 2, patience);
    }
};

QTEST_GUILESS_MAIN(TestInboxController)
#include "tst_inbox_controller.moc"
