/*
 * Exercises the HTTP client over real loopback sockets against a fake provider that each test
 * programs with canned answers, route handlers, delays and broken replies. Test bodies run a
 * client coroutine to its end with await, or pass it to failureOf, which turns a thrown HttpError
 * into a comparable kind. Redirect tests put a TLS relay before the same provider, so one set of
 * routes answers over both schemes. The provider is renewed before every test function and data
 * row, while the download counter and the default TLS configuration are shared by the whole
 * process.
 */
#include "fake_provider.h"
#include "test_support.h"
#include "load_progress.h"
#include "net/http_client.h"

#include <QProcess>
#include <QSslKey>
#include <QSslServer>
#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono_literals;

// QTest data columns store their values as QVariant, which needs the type known to Qt's meta-type
// system. The macro has to stand in the global namespace, outside the anonymous one below.
Q_DECLARE_METATYPE(FakeResponse)

namespace {
// Runs the request to its end and discards a successful response. An empty result therefore means
// success, which lets data rows compare against either nullopt or an expected kind. Exceptions
// other than HttpError pass through and fail the test.
std::optional<HttpError::Kind> failureOf(QCoro::Task<HttpResponse> &&task)
{
    try {
        await(std::move(task));
    } catch (const HttpError &error) {
        return error.kind;
    }
    return std::nullopt;
}
// https in front of the fake provider: it decrypts and passes the bytes both ways, so the same
// routes answer over TLS. Its certificate is made with openssl and trusted by this process only.
class TlsFront : public QObject {
public:
    // Makes the certificate, adds it to the trusted ones and starts listening. It has to succeed
    // before url() is used, because the port is known only after listen(), and before a client
    // makes its first https request, because that relies on the trust set up here.
    bool start(quint16 backendPort)
    {
        const QString cert = _dir.filePath("cert.pem");
        const QString key = _dir.filePath("key.pem");
        QProcess openssl;
        // The subjectAltName entry matches the literal address in url(), so the client's host name
        // check passes. -nodes leaves the key without a passphrase, so QSslKey can read it as it
        // is.
        openssl.start("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1", "-subj", "/CN=127.0.0.1",
                                  "-addext", "subjectAltName=IP:127.0.0.1", "-keyout", key, "-out", cert});
        if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0)
            return false;
        QFile certFile(cert);
        QFile keyFile(key);
        if (!certFile.open(QIODevice::ReadOnly) || !keyFile.open(QIODevice::ReadOnly))
            return false;
        const QSslCertificate certificate(&certFile, QSsl::Pem);
        QSslConfiguration trusted = QSslConfiguration::defaultConfiguration();
        trusted.addCaCertificate(certificate);
        // The default configuration belongs to the process, not to this object, so the added
        // certificate stays trusted after the object is gone. Each start() adds a new one to those
        // already there.
        QSslConfiguration::setDefaultConfiguration(trusted);

        QSslConfiguration config = QSslConfiguration::defaultConfiguration();
        config.setLocalCertificate(certificate);
        config.setPrivateKey(QSslKey(&keyFile, QSsl::Rsa));
        _server.setSslConfiguration(config);
        // QSslServer queues a socket once its handshake is done, so what is relayed is already
        // decrypted. One signal may stand for several waiting connections, hence the loop until
        // the queue is empty.
        connect(&_server, &QTcpServer::pendingConnectionAvailable, this, [this, backendPort] {
            while (QTcpSocket *front = _server.nextPendingConnection())
                relay(front, backendPort);
        });
        // No port is given, so the system picks a free one and parallel runs don't collide.
        return _server.listen(QHostAddress::LocalHost);
    }

    QUrl url(const QString &path) const
    {
        // The path is filled in last, so percent escapes in it can't be mistaken for place
        // markers.
        return QUrl(QStringLiteral("https://127.0.0.1:%1%2").arg(_server.serverPort()).arg(path));
    }

private:
    // Joins one decrypted client connection to a new plain connection to the provider. Everything
    // hangs on front: back is its child, so deleting front also closes the provider's side.
    static void relay(QTcpSocket *front, quint16 backendPort)
    {
        auto *back = new QTcpSocket(front);
        QObject::connect(front, &QIODevice::readyRead, back, [front, back] { back->write(front->readAll()); });
        QObject::connect(back, &QIODevice::readyRead, front, [front, back] { front->write(back->readAll()); });
        // When the provider closes, the front closes through disconnectFromHost, which first sends
        // what is still waiting to be written. Aborting here could cut off the end of an answer.
        QObject::connect(back, &QTcpSocket::disconnected, front, &QTcpSocket::disconnectFromHost);
        // Deletion is deferred because the socket is still emitting its own signal at this point.
        QObject::connect(front, &QTcpSocket::disconnected, front, &QObject::deleteLater);
        back->connectToHost(QHostAddress::LocalHost, backendPort);
        // Passes on bytes that arrived before readyRead was connected, for which no further signal
        // may come. The write must follow connectToHost, which opens the device; the bytes are
        // then buffered until the connection stands.
        back->write(front->readAll());
    }

    QTemporaryDir _dir;
    QSslServer _server;
};
} // namespace

// Each slot with a _data partner runs once per row of that partner. Since init() runs before each
// of these runs, routes and request counts never carry over from one row to the next.
class TestHttpClient : public QObject {
    Q_OBJECT
    std::unique_ptr<FakeProvider> provider;

private slots:
    void init()
    {
        // Replacing the pointer destroys the previous provider, and also restores one after a test
        // that has reset it.
        provider = std::make_unique<FakeProvider>();
        QVERIFY(provider->listen());
    }

    // Any status is an answer: refusals carry the page and headers the diagnosis reads.
    void answersOfEveryStatus_data()
    {
        QTest::addColumn<int>("status");
        for (int status : {200, 201, 204, 400, 401, 403, 404, 407, 418, 429, 500, 503, 521})
            QTest::addRow("%d", status) << status;
    }
    void answersOfEveryStatus()
    {
        QFETCH(int, status);
        // HTTP allows no body with 204, so that row expects an empty one.
        const QByteArray body = status == 204 ? QByteArray() : "page for " + QByteArray::number(status);
        provider->serve("/x", FakeResponse::withStatus(status, body).withHeader("X-Provider-Note", "Kept As Sent"));
        HttpClient client(testLimits());
        const HttpResponse answer = await(client.get(provider->url("/x"), RequestKind::playlist));
        QCOMPARE(answer.status, status);
        QCOMPARE(answer.body, body);
        // Header names are looked up without regard to case, while the value keeps its own. A
        // header that was not sent gives nullopt, not an empty value.
        QCOMPARE(answer.header("x-provider-note"), QByteArray("Kept As Sent"));
        QCOMPARE(answer.header("X-PROVIDER-NOTE"), QByteArray("Kept As Sent"));
        QCOMPARE(answer.header("x-missing"), std::nullopt);
    }

    void postsBodyAndContentType()
    {
        // The handler echoes what reached the server, so the single comparison below checks the
        // method, content type and body together.
        provider->route("/inbox", [](const FakeRequest &r) {
            return FakeResponse::text(r.method + ' ' + r.header("content-type").value_or("none") + ' ' + r.body);
        });
        HttpClient client(testLimits());
        const QByteArray payload = R"({"device":"abc","n":1})";
        const HttpResponse answer
            = await(client.post(provider->url("/inbox"), payload, "application/json", RequestKind::inbox));
        QCOMPARE(answer.status, 200);
        QCOMPARE(answer.body, "POST application/json " + payload);
    }

    void followsRedirects()
    {
        // The Location is relative and has to be resolved against the address of the request that
        // received it.
        provider->serve("/old", FakeResponse::withStatus(302).withHeader("Location", "/new"));
        provider->serve("/new", FakeResponse::m3u("#EXTM3U\n"));
        HttpClient client(testLimits());
        const HttpResponse answer = await(client.get(provider->url("/old"), RequestKind::playlist));
        QCOMPARE(answer.status, 200);
        QCOMPARE(answer.body, "#EXTM3U\n");
    }

    // Redirects are followed between http and https both ways, ten hops at most, and never to
    // another scheme.
    void redirects_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<int>("hops");
        QTest::addColumn<QString>("finalScheme"); // the scheme of the last hop's target
        QTest::addColumn<bool>("arrives");
        QTest::newRow("http to https") << "http" << 1 << "https" << true;
        QTest::newRow("https to http") << "https" << 1 << "http" << true;
        QTest::newRow("ten hops, back and forth") << "https" << 10 << "http" << true;
        QTest::newRow("eleven hops") << "http" << 11 << "http" << false;
        QTest::newRow("to ftp") << "http" << 1 << "ftp" << false;
        QTest::newRow("to a file") << "https" << 1 << "file" << false;
    }
    void redirects()
    {
        QFETCH(QString, start);
        QFETCH(int, hops);
        QFETCH(QString, finalScheme);
        QFETCH(bool, arrives);
        TlsFront tls;
        QVERIFY(tls.start(provider->port()));
        // /hop/N/scheme: the hop N steps before the end; each one alternates between http and https.
        const auto hopUrl = [&](int left, const QString &scheme) {
            const QString path = left == 0 ? QStringLiteral("/end") : QStringLiteral("/hop/%1").arg(left);
            if (scheme == "https")
                return tls.url(path);
            if (scheme == "http")
                return provider->url(path);
            return QUrl(scheme + "://127.0.0.1/end");
        };
        provider->route("/hop/*", [&](const FakeRequest &r) {
            // The number in the path counts the redirects still to come, this one included. For
            // the ten-hop row, https /hop/10 gives left = 9 and points to http /hop/9, which
            // points to https /hop/8, and so on until /hop/1 gives left = 0 and points to /end
            // with the final scheme.
            const int left = r.path.section('/', 2).toInt() - 1;
            const QString next = left == 0 ? finalScheme : (left % 2 ? "http" : "https");
            return FakeResponse::withStatus(302).withHeader("Location", hopUrl(left, next).toEncoded());
        });
        provider->serve("/end", FakeResponse::text("arrived"));
        HttpClient client(testLimits());
        const QUrl first = start == "https" ? tls.url(QStringLiteral("/hop/%1").arg(hops)) : provider->url(QStringLiteral("/hop/%1").arg(hops));
        if (arrives) {
            QCOMPARE(await(client.get(first, RequestKind::playerApi)).body, "arrived");
            QCOMPARE(provider->requestCount("/end"), 1);
        } else {
            QCOMPARE(failureOf(client.get(first, RequestKind::playlist)), HttpError::Kind::unreachable);
            // The refused redirect must not be requested at all. With eleven hops, the eleventh
            // redirect is the one leading to /end, so a count of zero shows that the client
            // stopped before it.
            QCOMPARE(provider->requestCount("/end"), 0);
        }
    }

    // The time limit covers every hop together.
    void redirectsShareTheTimeLimit()
    {
        // An endless chain in which each hop takes 150 ms, well within the 600 ms limit. A limit
        // restarted at each hop would never run out, and the ten-hop cap would end the request as
        // unreachable; a shared one expires after about four hops.
        provider->route("/slow/*", [this](const FakeRequest &r) {
            FakeResponse hop = FakeResponse::withStatus(302).withHeader(
                "Location", provider->url(QStringLiteral("/slow/%1").arg(r.path.section('/', 2).toInt() + 1)).toEncoded());
            hop.delay = 150ms;
            return hop;
        });
        HttpClient client(testLimits(600ms));
        QCOMPARE(failureOf(client.get(provider->url("/slow/1"), RequestKind::guideLink)), HttpError::Kind::timedOut);
    }

    void decodesGzipTransferEncoding()
    {
        const QByteArray playlist = "#EXTM3U\n" + QByteArray("#EXTINF:-1,Channel\nhttp://x/1.ts\n").repeated(2000);
        provider->serve("/list.m3u", gzipEncoded(FakeResponse::m3u(playlist)));
        HttpClient client(testLimits());
        QCOMPARE(await(client.get(provider->url("/list.m3u"), RequestKind::playlist)).body, playlist);
    }

    // Bodies many times the size Qt may hold unread arrive whole and in order, as sent or
    // unpacked from the transfer's gzip, with or without an announced length.
    void bigBodiesArriveWhole_data()
    {
        QTest::addColumn<FakeResponse>("response");
        QTest::addColumn<QByteArray>("expected");
        // Every entry carries its own line number and address, so a lost, repeated or swapped
        // piece changes the content even where the size still fits. The loop stops at the first
        // size of 6 MiB or more.
        QByteArray body;
        for (int line = 0; body.size() < (6 << 20); ++line)
            body += "#EXTINF:-1," + QByteArray::number(line) + "\nhttp://x/" + QByteArray::number(line * 7919) + ".ts\n";
        QTest::newRow("announced") << FakeResponse::m3u(body) << body;
        FakeResponse unannounced = FakeResponse::m3u(body);
        unannounced.announceLength = false;
        QTest::newRow("not announced") << unannounced << body;
        QTest::newRow("gzip") << gzipEncoded(FakeResponse::m3u(body)) << body;
    }
    void bigBodiesArriveWhole()
    {
        QFETCH(FakeResponse, response);
        QFETCH(QByteArray, expected);
        provider->serve("/big.m3u", response);
        // Default limits apply here, so the test also shows that they admit a playlist of this
        // size.
        HttpClient client;
        const QByteArray body = await(client.get(provider->url("/big.m3u"), RequestKind::playlist)).body;
        QCOMPARE(body.size(), expected.size());
        QVERIFY(body == expected);
    }

    // A playlist's download counts its bytes for the progress a long load shows; each new one
    // starts from nothing, and other downloads leave the count alone.
    void playlistDownloadsReportTheirProgress()
    {
        const QByteArray playlist = "#EXTM3U\n" + QByteArray("#EXTINF:-1,Channel\nhttp://x/1.ts\n").repeated(4000);
        FakeResponse trickled = FakeResponse::m3u(playlist);
        // The playlist has 8 + 4000 * 33 = 132008 bytes, so pieces of 16502 bytes make eight, the
        // last one slightly shorter. The count is thus built up from several arrivals.
        trickled.trickleBytes = playlist.size() / 8 + 1;
        trickled.trickleInterval = 5ms;
        provider->serve("/list.m3u", trickled);
        provider->serve("/guide.xml", FakeResponse::text(QByteArray(5000, 'x')));
        HttpClient client(testLimits());
        // A leftover value that has to vanish: if the playlist download added to it, the count
        // below would be 123 too high.
        loadprogress::setDownloaded(123);
        QCOMPARE(await(client.get(provider->url("/list.m3u"), RequestKind::playlist)).body.size(), playlist.size());
        QCOMPARE(loadprogress::downloadedBytes(), playlist.size());
        await(client.get(provider->url("/guide.xml"), RequestKind::guideLink));
        QCOMPARE(loadprogress::downloadedBytes(), playlist.size());
        provider->serve("/small.m3u", FakeResponse::m3u("#EXTM3U\n"));
        await(client.get(provider->url("/small.m3u"), RequestKind::playlist));
        // The 8 bytes of this short playlist replace the earlier 132008, which shows the reset
        // between two playlist downloads.
        QCOMPARE(loadprogress::downloadedBytes(), 8);
    }

    // The limit covers the whole answer: a server that keeps sending a little at a time
    // is stopped as surely as one that never answers.
    void totalTimeLimit_data()
    {
        QTest::addColumn<FakeResponse>("response");
        QTest::addColumn<bool>("fails");
        FakeResponse never;
        never.neverAnswer = true;
        FakeResponse late = FakeResponse::text("late");
        late.delay = 2s;
        FakeResponse trickle = FakeResponse::m3u(QByteArray(400, 'x'));
        trickle.trickleBytes = 4;
        trickle.trickleInterval = 40ms; // ~4 s for the whole body, never idle for long
        FakeResponse prompt = FakeResponse::text("prompt");
        prompt.delay = 50ms;
        QTest::newRow("never answers") << never << true;
        QTest::newRow("answers too late") << late << true;
        QTest::newRow("keeps trickling") << trickle << true;
        QTest::newRow("answers in time") << prompt << false;
    }
    void totalTimeLimit()
    {
        QFETCH(FakeResponse, response);
        QFETCH(bool, fails);
        provider->serve("/slow", response);
        HttpClient client(testLimits(600ms));
        const auto failure = failureOf(client.get(provider->url("/slow"), RequestKind::playlist));
        // Wrapping the kind in std::optional gives both branches a common type; the row that
        // answers in time expects nullopt, meaning no failure.
        QCOMPARE(failure, fails ? std::optional(HttpError::Kind::timedOut) : std::nullopt);
    }

    void limitsDependOnTheRequestKind()
    {
        FakeResponse late = FakeResponse::text("late");
        late.delay = 400ms;
        provider->serve("/late", late);
        HttpLimitTable limits = testLimits(5s);
        // The table is indexed by the numeric value of the request kind. The same 400 ms answer is
        // then too late for the inbox at 100 ms but in time for the guide link at 5 s, both
        // through one client.
        limits[size_t(RequestKind::inbox)].totalTime = 100ms;
        HttpClient client(limits);
        QCOMPARE(failureOf(client.get(provider->url("/late"), RequestKind::inbox)), HttpError::Kind::timedOut);
        QCOMPARE(await(client.get(provider->url("/late"), RequestKind::guideLink)).body, "late");
    }

    void defaultLimits()
    {
        const HttpClient client;
        QCOMPARE(client.limits(RequestKind::playerApi).totalTime, 30s);
        QCOMPARE(client.limits(RequestKind::playlist).totalTime, 120s);
        QCOMPARE(client.limits(RequestKind::guideLink).totalTime, 90s);
        QCOMPARE(client.limits(RequestKind::fullGuide).totalTime, 120s);
        QCOMPARE(client.limits(RequestKind::inbox).totalTime, 15s);
        QVERIFY(client.limits(RequestKind::inbox).maxBodyBytes < client.limits(RequestKind::playerApi).maxBodyBytes);
    }

    // A hostile server cannot make the client hold more than the ceiling, whether it
    // announces the size, sends it slowly or packs it into a small gzip stream.
    void bodyCeiling_data()
    {
        QTest::addColumn<FakeResponse>("response");
        QTest::addColumn<bool>("fails");
        // The ceiling is inclusive: 100000 bytes pass and 100001 fail. It must equal the limit
        // given to the client in bodyCeiling().
        constexpr qsizetype ceiling = 100'000;
        QTest::newRow("at the ceiling") << FakeResponse::text(QByteArray(ceiling, 'a')) << false;
        QTest::newRow("announced above") << FakeResponse::text(QByteArray(ceiling + 1, 'a')) << true;
        FakeResponse trickle = FakeResponse::text(QByteArray(4 * ceiling, 'a'));
        // Pieces of 25000 bytes reach the ceiling with the fourth and pass it with the fifth. All
        // sixteen would take about 160 ms, far below the 5 s limit, so the failure can't be a
        // timeout.
        trickle.trickleBytes = ceiling / 4;
        trickle.trickleInterval = 10ms;
        trickle.announceLength = false;
        QTest::newRow("sent slowly, size not announced") << trickle << true;
        // Five million equal bytes pack into a tiny stream, so the ceiling has to count unpacked
        // bytes, not those received.
        QTest::newRow("gzip bomb") << gzipEncoded(FakeResponse::text(QByteArray(50 * ceiling, '\0'))) << true;
    }
    void bodyCeiling()
    {
        QFETCH(FakeResponse, response);
        QFETCH(bool, fails);
        provider->serve("/big", response);
        HttpClient client(testLimits(5s, 100'000));
        const auto failure = failureOf(client.get(provider->url("/big"), RequestKind::playlist));
        QCOMPARE(failure, fails ? std::optional(HttpError::Kind::tooLarge) : std::nullopt);
    }

    void noCompleteAnswerIsUnreachable()
    {
        FakeResponse broken = FakeResponse::m3u(QByteArray(10'000, 'x'));
        broken.breakOff = true;
        provider->serve("/broken", broken);
        HttpClient client(testLimits());
        QCOMPARE(failureOf(client.get(provider->url("/broken"), RequestKind::playlist)), HttpError::Kind::unreachable);

        // The address has to be taken while the provider still exists, because it contains the
        // provider's port.
        const QUrl closed = provider->url("/x");
        provider.reset(); // nothing listens there any more
        QCOMPARE(failureOf(client.get(closed, RequestKind::playlist)), HttpError::Kind::unreachable);

        // An address that is not http or https, or that has no host, fails with the same kind as a
        // dead server, so callers need no separate case for it.
        QCOMPARE(failureOf(client.get(QUrl("file:///etc/hostname"), RequestKind::playlist)), HttpError::Kind::unreachable);
        QCOMPARE(failureOf(client.get(QUrl("http://"), RequestKind::playlist)), HttpError::Kind::unreachable);
    }

    // Failures may end up in a log: they never carry the account of the address.
    void failuresKeepTheAccountOut()
    {
        FakeResponse never;
        never.neverAnswer = true;
        provider->serve("/live/user/secret/1.ts", never);
        provider->serve("/player_api.php", FakeResponse::text(QByteArray(2000, 'x')));
        HttpLimitTable limits = testLimits(300ms, 1000);
        HttpClient client(limits);
        // The secret sits in the path of the first address and in the query of the others. The
        // three fail in different ways: the first runs into the 300 ms limit, the second sends
        // 2000 bytes against a ceiling of 1000, and the closed port refuses the connection.
        const QList<QUrl> urls{provider->url("/live/user/secret/1.ts"), provider->url("/player_api.php?username=user&password=secret")};
        QUrl closed = provider->url("/get.php?username=user&password=secret");
        closed.setPort(1); // nothing listens there
        for (const QUrl &url : urls + QList<QUrl>{closed}) {
            try {
                await(client.get(url, RequestKind::playerApi));
                QFAIL("no failure");
            } catch (const HttpError &error) {
                QVERIFY2(!QByteArray(error.what()).contains("secret"), error.what());
            }
        }
    }

    void queryComponent_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("query");
        QTest::addColumn<QString>("uri");
        QTest::newRow("plain") << "Abc-09._~" << QByteArray("Abc-09._~") << "Abc-09._~";
        // The query form writes a space as +, so a real plus sign must become %2B, as the next row
        // shows; the uri form uses %20 instead.
        QTest::newRow("space") << "a b" << QByteArray("a+b") << "a%20b";
        QTest::newRow("delimiters") << "a&b=c+d?e/f#g%h" << QByteArray("a%26b%3Dc%2Bd%3Fe%2Ff%23g%25h")
                                    << "a%26b%3Dc%2Bd%3Fe%2Ff%23g%25h";
        QTest::newRow("kept by uri only") << "!*'()" << QByteArray("%21%2A%27%28%29") << "!*'()";
        QTest::newRow("utf-8") << QString::fromUtf8("é€") << QByteArray("%C3%A9%E2%82%AC") << "%C3%A9%E2%82%AC";
        // Text that already looks encoded is encoded again: its percent sign becomes %25, so
        // decoding gives back the literal %20 and not a space.
        QTest::newRow("percent before 20") << "%20" << QByteArray("%2520") << "%2520";
    }
    void queryComponent()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, query);
        QFETCH(QString, uri);
        QCOMPARE(encodeQueryComponent(text), query);
        QCOMPARE(encodeUriComponent(text), uri);
    }
};

// Provides a main() with a QCoreApplication, whose event loop the sockets and timers need, without
// requiring a display.
QTEST_GUILESS_MAIN(TestHttpClient)
#include "tst_http_client.moc"
