// The inbox client against the fake inbox service over loopback HTTP, made by the application
// state over real storage.

#include "inbox_fixture.h"
#include "inbox_sealer.h"
#include "inbox/playlist_inbox.h"
#include "test_playlists.h"

#include <QJsonDocument>
#include <QSemaphore>
#include <QTest>
#include <QThread>

#include <atomic>

using namespace std::chrono_literals;

namespace {

// Only the inbox's own request kind is short and small, so a failure shows it is the one used.
HttpLimitTable tightInboxLimits()
{
    // Start from the ordinary test limits, so every other request kind keeps its usual allowance.
    // The inbox entry gets 400 ms and 2048, which the slow and the padded rows of
    // registerAnswers_data() are built to exceed.
    HttpLimitTable limits = testLimits();
    limits[size_t(RequestKind::inbox)] = {400ms, 2048};
    return limits;
}

// A body that is not a JSON object comes out as an empty object, so a malformed request fails the
// comparison in the test.
QJsonObject bodyOf(const FakeRequest &request)
{
    return QJsonDocument::fromJson(request.body).object();
}

// A worker probe that records its thread and holds the worker until released. On the UI thread
// it only records, so that opening there fails the test instead of hanging it.
class WorkerHold {
public:
    // Null until the probe has run. It is atomic because the worker writes it while the UI thread
    // polls it, and shared because the probe keeps its own reference.
    std::shared_ptr<std::atomic<QThread *>> openedOn = std::make_shared<std::atomic<QThread *>>(nullptr);

    ~WorkerHold() { release(); } // a failed check must not leave the worker waiting
    // Call this on the UI thread, as the calling thread is the one the probe will refuse to block.
    // The probe copies the shared pointers and not this object, so it can still run after the hold
    // is gone.
    std::function<void()> probe() const
    {
        return [gate = _gate, openedOn = openedOn, ui = QThread::currentThread()] {
            *openedOn = QThread::currentThread();
            // The thread is recorded before this wait, so reached() turns true while the worker is
            // still held.
            if (QThread::currentThread() != ui)
                gate->acquire();
        };
    }
    bool reached() const { return *openedOn != nullptr; }
    // Each call adds one permit. A test that releases by hand gets a second one from the
    // destructor, which merely stays unused.
    void release() const { _gate->release(); }

private:
    // Starts with no permits, so the first acquire() waits until release() is called.
    std::shared_ptr<QSemaphore> _gate = std::make_shared<QSemaphore>();
};

} // namespace

// Lets Qt Test carry a FakeResponse in a data column, as registerAnswers_data() does.
Q_DECLARE_METATYPE(FakeResponse)

class TestPlaylistInbox : public QObject {
    Q_OBJECT

    std::unique_ptr<InboxFixture> fixture;

    // The result is unwrapped unchecked, so the state must have been made with a machine
    // identifier.
    QString deviceHash(AppState &state) { return await(state.deviceIdentity().deviceHash()).value(); }
    QByteArray publicKey(AppState &state)
    {
        // Derived from the private key in storage and not from what the service was told, so
        // comparing the two is a real check. Storage must already hold a valid key, which is why
        // the tests call open() first.
        return InboxKeyPair::fromPrivate(*decodeBase64Strictly(*state.storage().inboxPrivateKey())).publicKey;
    }

    // Registers and has the website leave one m3u playlist in the inbox.
    void deliverOnePlaylist(AppState &state)
    {
        // Opening comes first, because publicKey() below needs a stored key to read.
        QVERIFY(await(state.inbox()->open()));
        fixture->service.deliverItem(deviceHash(state), envelopeJson(sealEnvelope(
            publicKey(state), QJsonDocument(inboxM3uPayload("TV", "http://tv.example/l.m3u")).toJson())));
    }

private slots:
    void initTestCase()
    {
        // An empty text means no problem. Failing in initTestCase() makes Qt Test skip the test
        // functions, so the cause is reported once instead of as a failure in each of them.
        const QString problem = secretServiceProblem();
        if (!problem.isEmpty())
            QFAIL(qPrintable(problem));
    }

    // Each test gets a new fixture, so the requests and deliveries recorded by one test are not
    // counted in the next.
    void init() { fixture = std::make_unique<InboxFixture>(); }

    void theInboxExistsOnlyWithAServiceAddress()
    {
        const auto state = fixture->makeState();
        PlaylistInbox *inbox = state->inbox();
        QVERIFY(inbox);
        // Repeated calls must give the same object: other tests set a worker probe through one
        // inbox() call and fetch through another.
        QCOMPARE(state->inbox(), inbox);
        QCOMPARE(inbox->endpoint(), fixture->service.serviceAddress());

        // Without a service address inbox() returns null, so callers have to check the pointer
        // before using it.
        AppState withoutService(fixture->openStorage(), &PlaylistSource::from, InboxSetup::none());
        QVERIFY(!withoutService.inbox());
    }

    // The whole road: register, the website seals two playlists for the typed Device ID and code,
    // one fetch gives both in order, and they are not given again.
    void registersAndReceives()
    {
        const auto state = fixture->makeState();
        const OptString code = await(state->inbox()->open());
        QVERIFY(code);
        // The pattern ends in \z because $ would also accept a line break after the sixth digit.
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9]{6}\\z")).match(*code).hasMatch());

        QCOMPARE(fixture->provider.requests.size(), 1);
        // This refers into the recorded list, so it is read before the fetches below append to
        // that list.
        const FakeRequest &request = fixture->provider.requests.first();
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.path, QStringLiteral("/inbox"));
        QCOMPARE(request.header("content-type"), QByteArray("application/json"));
        const QString hash = deviceHash(*state);
        QCOMPARE(bodyOf(request), PlaylistInbox::registerBody(hash, publicKey(*state), *code));
        QCOMPARE(fixture->service.devices().value(hash).code, *code);

        // The displayed ID is what a person types on the website, while requests from the device
        // carry only the hash.
        const QString deviceId = await(state->deviceIdentity().displayDeviceId()).value();
        // A code such as 123456 is typed here as "123 456".
        const QString typedCode = code->left(3) + ' ' + code->mid(3);
        QString otherCode = *code;
        // Adds one to the last digit and wraps at ten, so 123456 becomes 123457 and 123459 becomes
        // 123450. The result keeps six digits and always differs from the real code.
        otherCode[5] = QChar('0' + (otherCode[5].digitValue() + 1) % 10);
        QCOMPARE(fixture->service.deliver(deviceId, otherCode, {}), FakeInboxService::Delivery::wrongCode);
        // A lower-case Device ID and a code with a space must both be accepted. The blanks around
        // the name are deliberate: the playlist is expected below without them.
        QCOMPARE(fixture->service.deliver(deviceId.toLower(), typedCode,
                                          inboxXtreamPayload(" Living Room ", "http://line.example:8080", "alice", "pw")),
                 FakeInboxService::Delivery::delivered);
        QCOMPARE(fixture->service.deliver(deviceId, *code,
                                          inboxM3uPayload("Sport", "http://example.net/l.m3u", "http://example.net/g.xml")),
                 FakeInboxService::Delivery::delivered);

        const QList<PlaylistConfig> received = await(state->inbox()->fetch());
        QCOMPARE(received, (QList<PlaylistConfig>{
                               xtreamPlaylist("Living Room", "http://line.example:8080", "alice", "pw"),
                               m3uPlaylist("Sport", "http://example.net/l.m3u", "http://example.net/g.xml"),
                           }));
        // The last request has to be the fetch, and its body is built from the hash alone.
        QCOMPARE(bodyOf(fixture->provider.requests.last()), PlaylistInbox::fetchBody(hash));
        QVERIFY(await(state->inbox()->fetch()).isEmpty());
    }

    // The demo's website form reaches the device the same way.
    void theUploadFormDelivers()
    {
        const auto state = fixture->makeState();
        const OptString code = await(state->inbox()->open());
        QVERIFY(code);
        const QString deviceId = await(state->deviceIdentity().displayDeviceId()).value();
        HttpClient browser(testLimits());
        const auto post = [&](const QString &typedCode) {
            // The same encoding a browser uses for a form, so the space in the typed code and in
            // the name travels encoded.
            const QByteArray form = encodeQuery({{"device_id", deviceId}, {"code", typedCode}, {"type", "m3u"},
                                                 {"name", "Demo TV"}, {"url", "http://demo.example/l.m3u"}});
            return await(browser.post(fixture->service.uploadAddress(), form, "application/x-www-form-urlencoded",
                                      RequestKind::inbox)).status;
        };
        QCOMPARE(await(browser.get(fixture->service.uploadAddress(), RequestKind::inbox)).status, 200);
        // Five digits are refused. The single playlist fetched at the end shows that this attempt
        // left nothing behind.
        QCOMPARE(post(QStringLiteral("12345")), 400);
        QCOMPARE(post(code->left(3) + ' ' + code->mid(3)), 200);
        QCOMPARE(await(state->inbox()->fetch()), QList<PlaylistConfig>{m3uPlaylist("Demo TV", "http://demo.example/l.m3u")});
    }

    // One key per installation: a new code, and a new run over the same storage, keep it.
    void theKeyIsKeptAcrossRegistrationsAndRuns()
    {
        auto state = fixture->makeState();
        QVERIFY(await(state->inbox()->open()));
        const QByteArray key = publicKey(*state);
        QVERIFY(await(state->inbox()->open()));
        // The new state is built before the assignment destroys the old one, so both exist for a
        // moment over the same fixture.
        state = fixture->makeState();
        QVERIFY(await(state->inbox()->open()));

        // Three open() calls make three registrations but one device entry, since the hash stays
        // the same and a later registration replaces the earlier one.
        QCOMPARE(fixture->service.registrations(), 3);
        QCOMPARE(fixture->service.devices().size(), 1);
        QCOMPARE(fixture->service.devices().first().publicKey, key);
        QCOMPARE(publicKey(*state), key);
    }

    void withoutDeviceIdentifierNothingIsSent()
    {
        // With no machine identifier there is no hash to send: open() gives no code and fetch() an
        // empty list, and the request list shows that neither used the network.
        const auto state = fixture->makeState(&PlaylistSource::from, std::nullopt);
        QCOMPARE(await(state->inbox()->open()), OptString());
        QVERIFY(await(state->inbox()->fetch()).isEmpty());
        QVERIFY(fixture->provider.requests.isEmpty());
    }

    // The status is not looked at; only a JSON object whose "ok" is the value true registers.
    void registerAnswers_data()
    {
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<bool>("registered");
        const auto withStatus = [](int status, const QJsonValue &json) {
            FakeResponse response = FakeResponse::json(json);
            response.status = status;
            return response;
        };
        QTest::newRow("ok") << FakeResponse::json(QJsonObject{{"ok", true}}) << true;
        QTest::newRow("ok with an error status") << withStatus(500, QJsonObject{{"ok", true}}) << true;
        QTest::newRow("refused") << withStatus(400, QJsonObject{{"ok", false}}) << false;
        // The text "true" is not the JSON value true, so a loose conversion would show up here.
        QTest::newRow("ok as text") << FakeResponse::json(QJsonObject{{"ok", "true"}}) << false;
        QTest::newRow("array") << FakeResponse::json(QJsonArray{QJsonObject{{"ok", true}}}) << false;
        QTest::newRow("not JSON") << FakeResponse::text("ok") << false;
        QTest::newRow("empty") << FakeResponse::withStatus(200) << false;
        QTest::newRow("HTML error page") << FakeResponse::withStatus(502, "<html>Bad Gateway</html>") << false;
        FakeResponse slow = FakeResponse::json(QJsonObject{{"ok", true}});
        // The answer itself is good, so only the 400 ms limit from tightInboxLimits() can turn it
        // down.
        slow.delay = 1500ms;
        QTest::newRow("past the time limit") << slow << false;
        // Again a good answer, but its 4096 padding characters alone exceed the ceiling of 2048.
        QTest::newRow("past the size ceiling")
            << FakeResponse::json(QJsonObject{{"ok", true}, {"padding", QString(4096, 'x')}}) << false;
    }

    void registerAnswers()
    {
        QFETCH(FakeResponse, answer);
        QFETCH(bool, registered);
        // Set before open(), so the registration request receives this answer.
        fixture->provider.serve(QStringLiteral("/inbox"), answer);
        const auto state = fixture->makeState(&PlaylistSource::from, QStringLiteral("machine"), tightInboxLimits());
        QCOMPARE(await(state->inbox()->open()).has_value(), registered);
    }

    void fetchAnswers_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("playlists");
        // ITEM is replaced by a sealed envelope in fetchAnswers(). The envelope needs the public
        // key of a state that does not exist yet when the rows are made.
        QTest::newRow("one item") << QByteArray(R"({"items":[ITEM]})") << 200 << 1;
        // Neither the error status nor the "error" key keeps the item from being read.
        QTest::newRow("one item, error status") << QByteArray(R"({"items":[ITEM],"error":"x"})") << 503 << 1;
        QTest::newRow("no items") << QByteArray(R"({"items":[]})") << 200 << 0;
        QTest::newRow("items not an array") << QByteArray(R"({"items":ITEM})") << 200 << 0;
        QTest::newRow("no items key") << QByteArray(R"({"item":[ITEM]})") << 200 << 0;
        QTest::newRow("array answer") << QByteArray(R"([ITEM])") << 200 << 0;
        // The closing brace is missing, so the answer is not valid JSON and the complete item
        // inside it is not used.
        QTest::newRow("cut off") << QByteArray(R"({"items":[ITEM])") << 200 << 0;
    }

    void fetchAnswers()
    {
        QFETCH(QByteArray, answer);
        QFETCH(int, status);
        QFETCH(int, playlists);
        const auto state = fixture->makeState();
        // Register before the fixed answer is installed below: it covers the same path and has no
        // "ok", so a later open() would fail.
        QVERIFY(await(state->inbox()->open()));
        const QByteArray item = QJsonDocument(envelopeJson(sealEnvelope(
            publicKey(*state), QJsonDocument(inboxM3uPayload("TV", "http://tv.example/l.m3u")).toJson())))
                                    .toJson(QJsonDocument::Compact);
        FakeResponse response = FakeResponse::text(answer.replace("ITEM", item), "application/json");
        response.status = status;
        fixture->provider.serve(QStringLiteral("/inbox"), response);
        QCOMPARE(await(state->inbox()->fetch()).size(), playlists);
    }

    // Every item that fails at any step is skipped; the others keep their order.
    void fetchSkipsWhatCannotBeOpened()
    {
        const auto state = fixture->makeState();
        QVERIFY(await(state->inbox()->open()));
        const QByteArray key = publicKey(*state);
        const auto sealed = [](const QByteArray &recipient, const QByteArray &payload) {
            return QJsonValue(envelopeJson(sealEnvelope(recipient, payload)));
        };
        const auto payload = [](const QJsonObject &json) { return QJsonDocument(json).toJson(); };
        // A properly sealed envelope with only its "iv" spoiled, so nothing else can be the reason
        // for skipping it.
        QJsonObject badBase64 = sealed(key, payload(inboxM3uPayload("A", "a"))).toObject();
        badBase64[QLatin1String("iv")] = QStringLiteral("not base64!");
        QJsonObject version2 = inboxM3uPayload("B", "b");
        // The envelope opens normally; it is the payload's version number that must get it
        // skipped.
        version2[QLatin1String("v")] = 2;

        const QString hash = deviceHash(*state);
        // Of the seven items only the first and the last are usable. Between them stand an
        // envelope for another key, a plain number, the spoiled "iv", the version 2 payload and a
        // payload whose byte 0xff is not valid UTF-8.
        const QList<QJsonValue> items{
            sealed(key, payload(inboxM3uPayload("First", "http://one.example/l.m3u"))),
            sealed(InboxKeyPair::generate().publicKey, payload(inboxM3uPayload("Other device", "x"))),
            QJsonValue(42),
            badBase64,
            sealed(key, payload(version2)),
            sealed(key, "{\"v\":1,\"type\":\"m3u\",\"url\":\"http://bad.example/\xff\"}"),
            sealed(key, payload(inboxXtreamPayload("Second", "http://two.example", "u", "p"))),
        };
        for (const QJsonValue &item : items)
            fixture->service.deliverItem(hash, item);

        const QList<PlaylistConfig> received = await(state->inbox()->fetch());
        QCOMPARE(received, (QList<PlaylistConfig>{m3uPlaylist("First", "http://one.example/l.m3u"),
                                                  xtreamPlaylist("Second", "http://two.example", "u", "p")}));
    }

    // A flood of envelopes gives the first five playlists; the rest is never opened.
    void fetchTakesAtMostFivePlaylists()
    {
        const auto state = fixture->makeState();
        QVERIFY(await(state->inbox()->open()));
        const QString hash = deviceHash(*state);
        QList<PlaylistConfig> expected;
        // All eight envelopes are valid, so only the limit can drop any: lists 0 to 4 are expected
        // and 5 to 7 are not.
        for (int i = 0; i < 8; ++i) {
            const QString name = QStringLiteral("List %1").arg(i);
            const QString url = QStringLiteral("http://tv.example/%1.m3u").arg(i);
            fixture->service.deliverItem(hash, envelopeJson(sealEnvelope(
                publicKey(*state), QJsonDocument(inboxM3uPayload(name, url)).toJson())));
            if (i < 5)
                expected.append(m3uPlaylist(name, url));
        }
        QCOMPARE(await(state->inbox()->fetch()), expected);
    }

    // The envelopes are opened on the worker, and the UI thread keeps turning while they are.
    void envelopesAreOpenedOnTheWorker()
    {
        const auto state = fixture->makeState();
        deliverOnePlaylist(*state);
        // Declared after the state, so when a check fails the hold is destroyed first and frees
        // the worker before the state is torn down.
        const WorkerHold hold;
        state->inbox()->setWorkerProbe(hold.probe());

        QCoro::Task<QList<PlaylistConfig>> fetching = state->inbox()->fetch();
        // The macro runs the event loop while it waits, which lets the HTTP answer arrive and
        // needs a UI thread that is not blocked. The 60 seconds are only an upper bound.
        QTRY_VERIFY_WITH_TIMEOUT(hold.reached(), 60000);
        QVERIFY(*hold.openedOn != QThread::currentThread());
        // Until this point the worker waits in the probe, so awaiting the fetch any earlier would
        // not end.
        hold.release();
        QCOMPARE(await(std::move(fetching)), QList<PlaylistConfig>{m3uPlaylist("TV", "http://tv.example/l.m3u")});
    }

    // An inbox that goes while its envelopes are being opened is not touched afterwards: the
    // fetch ends with nothing.
    void inboxGoneWhileOpening()
    {
        auto state = fixture->makeState();
        deliverOnePlaylist(*state);
        const WorkerHold hold;
        state->inbox()->setWorkerProbe(hold.probe());

        QCoro::Task<QList<PlaylistConfig>> fetching = state->inbox()->fetch();
        QTRY_VERIFY_WITH_TIMEOUT(hold.reached(), 60000);
        // The worker is still held here, so destroying the state must not wait for it, or the test
        // would hang. Releasing only afterwards makes sure the inbox is gone when the opening goes
        // on.
        state.reset();
        hold.release();
        // A valid playlist was waiting, so the empty result comes from the missing inbox and not
        // from an empty service.
        QVERIFY(await(std::move(fetching)).isEmpty());
    }

    void unreachableServiceGivesNothing()
    {
        InboxSetup setup;
        setup.serviceAddress = QStringLiteral("http://127.0.0.1:1/api/register");
        setup.http = std::make_shared<HttpClient>(testLimits());
        // A fixed identifier is supplied so that the empty results below come from the connection
        // and not from a missing identity.
        setup.machineId = [] { return fixedMachineId(QStringLiteral("machine")); };
        AppState state(fixture->openStorage(), &PlaylistSource::from, std::move(setup));
        // The endpoint is derived from the register address by replacing its last segment:
        // /api/register becomes /api/inbox.
        QCOMPARE(state.inbox()->endpoint(), QUrl(QStringLiteral("http://127.0.0.1:1/api/inbox")));
        QCOMPARE(await(state.inbox()->open()), OptString());
        QVERIFY(await(state.inbox()->fetch()).isEmpty());
    }

    // A damaged stored key is left in place; the inbox then neither registers nor opens anything.
    void damagedStoredKeyRegistersNothing()
    {
        const auto state = fixture->makeState();
        // The space and the exclamation mark are outside the Base64 alphabet, so this text cannot
        // be decoded to a key.
        await(state->storage().setInboxPrivateKey(QStringLiteral("not a key!")));
        QCOMPARE(await(state->inbox()->open()), OptString());
        QVERIFY(fixture->provider.requests.isEmpty());

        fixture->service.deliverItem(deviceHash(*state), QJsonObject{{"epk", "BA=="}, {"iv", "AA=="}, {"ct", "AA=="}});
        QVERIFY(await(state->inbox()->fetch()).isEmpty());
        // Equal text shows that neither open() nor fetch() put a newly made key over the stored
        // one.
        QCOMPARE(state->storage().inboxPrivateKey(), QStringLiteral("not a key!"));
    }
};

// Creates a core application without a GUI, which supplies the event loop that timers and sockets
// need.
QTEST_GUILESS_MAIN(TestPlaylistInbox)
#include "tst_playlist_inbox.moc"
