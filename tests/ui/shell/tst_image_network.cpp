// The screens' images come only over http and https, within their time and size limits.

#include "fake_provider.h"
#include "shell/image_network.h"

#include <QNetworkReply>
#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;

Q_DECLARE_METATYPE(FakeResponse)

class TestImageNetwork : public QObject {
    Q_OBJECT

    FakeProvider provider;

    // What a request for `url` gives: the error and the bytes that arrived.
    std::pair<QNetworkReply::NetworkError, QByteArray> fetch(const QUrl &url)
    {
        ImageNetworkFactory factory({.totalTime = 500ms, .maxBytes = 10'000});
        std::unique_ptr<QNetworkAccessManager> manager(factory.create(nullptr));
        std::unique_ptr<QNetworkReply> reply(manager->get(QNetworkRequest(url)));
        QSignalSpy finished(reply.get(), &QNetworkReply::finished);
        if (!reply->isFinished() && !finished.wait(5000))
            return {QNetworkReply::UnknownNetworkError, "never finished"};
        return {reply->error(), reply->readAll()};
    }

private slots:
    void initTestCase() { QVERIFY(provider.listen()); }

    void limits_data()
    {
        QTest::addColumn<FakeResponse>("response");
        QTest::addColumn<bool>("arrives");
        const QByteArray logo(10'000, 'x');
        FakeResponse slow = FakeResponse::text(logo, "image/png");
        slow.trickleBytes = 500;
        slow.trickleInterval = 100ms; // two seconds in all, never idle for long
        FakeResponse unannounced = FakeResponse::text(logo + 'x', "image/png");
        unannounced.announceLength = false;
        QTest::newRow("at the size cap") << FakeResponse::text(logo, "image/png") << true;
        QTest::newRow("announced above the cap") << FakeResponse::text(logo + 'x', "image/png") << false;
        QTest::newRow("above the cap, not announced") << unannounced << false;
        QTest::newRow("past the time limit") << slow << false;
    }
    void limits()
    {
        QFETCH(FakeResponse, response);
        QFETCH(bool, arrives);
        provider.serve("/logo.png", response);
        const auto [error, body] = fetch(provider.url("/logo.png"));
        QCOMPARE(error == QNetworkReply::NoError, arrives);
        if (arrives)
            QCOMPARE(body.size(), 10'000);
    }

    void onlyHttpAndHttps_data()
    {
        QTest::addColumn<QString>("url");
        QTest::newRow("file") << "file:///etc/hostname";
        QTest::newRow("windows share") << "file://127.0.0.1/share/logo.png";
        QTest::newRow("ftp") << "ftp://127.0.0.1/logo.png";
        QTest::newRow("data") << "data:image/png;base64,iVBORw0KGgo=";
    }
    void onlyHttpAndHttps()
    {
        QFETCH(QString, url);
        const auto [error, body] = fetch(QUrl(url));
        QCOMPARE_NE(error, QNetworkReply::NoError);
        QVERIFY(body.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestImageNetwork)
#include "tst_image_network.moc"
