/*
 * Checks how a refused playlist download is explained to the user, from single helpers up to the
 * whole diagnosis. The table tests feed hand-made answers into the functions that sort a refusal,
 * name the body, label a size and write the details line. The last two tests download from a fake
 * provider on loopback, pass the answer to refused() and inspect the exception it returns. The
 * provider is rebuilt for each data row, so request counts start at zero and no refusal is left
 * over from the row before.
 */
#include "fake_provider.h"
#include "test_support.h"
#include "sources/http_refusal.h"

#include <QTest>

Q_DECLARE_METATYPE(FakeResponse)
Q_DECLARE_METATYPE(HttpResponse)
Q_DECLARE_METATYPE(Refusal)

char *toString(const Refusal &refusal)
{
    // QCOMPARE finds this overload and prints its text when two refusals differ, for example
    // "code=1020 ray=-" with "-" for an absent value. Qt Test frees the text with delete[], so it
    // must come from qstrdup.
    return qstrdup(QStringLiteral("{%1 code=%2 ray=%3}")
                       .arg(enumName(refusal.source), refusal.errorCode ? QString::number(*refusal.errorCode) : "-",
                            refusal.rayId.value_or("-"))
                       .toUtf8()
                       .constData());
}

namespace {
// Turns a prepared server answer into a received one, so that the pages of the fake provider can
// be classified without a download.
HttpResponse answerOf(const FakeResponse &response)
{
    return {response.status, response.headers, response.body};
}

HttpResponse answer(int status, HttpHeaders headers, const QByteArray &body)
{
    return {status, std::move(headers), body};
}

// Code and Ray ID are absent unless given, so a row that leaves them out also demands that none is
// found.
Refusal refusal(RefusalSource source, std::optional<int> code = std::nullopt, OptString ray = std::nullopt)
{
    return {source, code, std::move(ray)};
}

// A middle dot between spaces. It must equal the one used in the details text, because
// refusedDownload splits that text at it.
const QString separator = QStringLiteral(" \u00B7 ");
} // namespace

class TestHttpRefusal : public QObject {
    Q_OBJECT
    std::unique_ptr<FakeProvider> provider;

private slots:
    void init()
    {
        provider = std::make_unique<FakeProvider>();
        QVERIFY(provider->listen());
        provider->loadDemoCatalog();
    }

    void classify_data()
    {
        QTest::addColumn<HttpResponse>("answer");
        QTest::addColumn<Refusal>("expected");
        const QString ray = "8a1b2c3d4e5f6a7b";
        using S = RefusalSource;

        // The header alone is enough, even with an empty body, and upper or lower case does not
        // matter in its value.
        QTest::newRow("challenge header, empty body") << answer(403, {{"CF-Mitigated", "Challenge"}}, "")
                                                      << refusal(S::cloudflareChallenge);
        // The expected Ray ID has the "-FRA" suffix, which the header carries.
        QTest::newRow("challenge page") << answerOf(cloudflareChallenge()) << refusal(S::cloudflareChallenge, {}, ray + "-FRA");
        // Real challenge scripts carry the texts of block pages; the challenge test comes first.
        QTest::newRow("challenge script with block texts")
            << answer(403, {{"Server", "cloudflare"}},
                      R"(<html><head><title>Checking</title></head><body><script src="/cdn-cgi/challenge-platform/scripts/jsd/main.js"></script>
                         <script>var t={"b":"Sorry, you have been blocked","d":"cf-error-details","e":"error code: 1020"};</script></body></html>)")
            << refusal(S::cloudflareChallenge);
        QTest::newRow("block page 1020") << answerOf(cloudflareBlock(ray.toLatin1(), 1020)) << refusal(S::cloudflareBlock, 1020, ray + "-FRA");
        QTest::newRow("block page without number") << answerOf(cloudflareBlock(ray.toLatin1(), std::nullopt))
                                                   << refusal(S::cloudflareBlock, {}, ray + "-FRA");
        // The title is recognised in any case, and the number after it is still picked up.
        QTest::newRow("block title in capitals") << answer(403, {}, "<TITLE>ATTENTION REQUIRED! | CLOUDFLARE</TITLE> Error code 1020")
                                                 << refusal(S::cloudflareBlock, 1020);
        // There is no block page title here: an error code counts because the page also names
        // Cloudflare.
        QTest::newRow("error code on a Cloudflare page") << answer(429, {}, "<p>Error code: 1015</p><p>Rate limited by Cloudflare</p>")
                                                         << refusal(S::cloudflareBlock, 1015);
        // Cloudflare is named here as well, but 1200 is not accepted as one of its error numbers,
        // so neither the code nor the source is taken from it.
        QTest::newRow("error number out of range") << answer(403, {}, "error code: 1200, served by Cloudflare")
                                                   << refusal(S::providerServer);
        QTest::newRow("plain web server") << answerOf(plainRefusal(403)) << refusal(S::providerServer);
        // A Ray ID is kept even when the provider's own server refused, and it is valid without a
        // suffix.
        QTest::newRow("ray header without suffix") << answer(403, {{"cf-ray", "0123456789abcdef"}}, "denied")
                                                   << refusal(S::providerServer, {}, "0123456789abcdef");
        // The header value is in capitals and is not accepted, so the one in the page is used. It
        // has no suffix, which shows where the result came from.
        QTest::newRow("ray header in capitals, ray in page")
            << answer(403, {{"cf-ray", "8A1B2C3D4E5F6A7B-FRA"}}, "Ray ID: <strong class=\"x\">" + ray.toLatin1() + "</strong>")
            << refusal(S::providerServer, {}, ray);
        // Tags, spaces and the no-break space between the label and the number are skipped.
        QTest::newRow("ray after tags and a no-break space")
            << answer(403, {}, QString("Ray ID:\u00A0<span><b> 0123456789abcdef</b></span>").toUtf8())
            << refusal(S::providerServer, {}, "0123456789abcdef");
        // Only the first 32768 bytes are searched. The spaces fill them exactly, so the title
        // begins at the first byte that is no longer looked at.
        QTest::newRow("markers past the first 32 KiB") << answer(403, {}, QByteArray(32768, ' ') + "<title>Just a moment...</title>")
                                                       << refusal(S::providerServer);
    }
    void classify()
    {
        QFETCH(HttpResponse, answer);
        QFETCH(Refusal, expected);
        QCOMPARE(classifyRefusal(answer), expected);
    }

    void describeRefusal_data()
    {
        QTest::addColumn<Refusal>("refusal");
        QTest::addColumn<QString>("text");
        // The Ray ID is given but must not appear in the description.
        QTest::newRow("challenge") << refusal(RefusalSource::cloudflareChallenge, {}, "r")
                                   << "Cloudflare browser check (challenge page)";
        QTest::newRow("block") << refusal(RefusalSource::cloudflareBlock) << "Cloudflare firewall block page";
        QTest::newRow("block 1020") << refusal(RefusalSource::cloudflareBlock, 1020)
                                    << "Cloudflare firewall block page, error 1020";
        QTest::newRow("provider") << refusal(RefusalSource::providerServer)
                                  << "refused by the provider's server (not a Cloudflare page)";
    }
    void describeRefusal()
    {
        QFETCH(Refusal, refusal);
        QFETCH(QString, text);
        // The slot has the same name as the function under test and hides it inside the class, so
        // the leading :: is needed to reach the function. The other slots of this kind do the
        // same.
        QCOMPARE(::describeRefusal(refusal), text);
    }

    void bodyKind_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("kind");
        QTest::newRow("nothing") << QByteArray() << "empty";
        QTest::newRow("gzip") << gzipBytes("#EXTM3U\n") << "gzip";
        // Two magic bytes without anything after them are not yet a gzip file.
        QTest::newRow("gzip magic alone") << QByteArray("\x1f\x8b") << "text";
        QTest::newRow("page after white space") << QByteArray(" \r\n\t<!DOCTYPE html><html>") << "web page";
        // The html tag need not come first, and its case does not matter.
        QTest::newRow("html inside") << QByteArray("Error: <HTML>denied</HTML>") << "web page";
        // The counterpart of the row above: 600 characters push the tag beyond the 512 bytes that
        // are searched.
        QTest::newRow("html past 512 bytes") << QByteArray(600, 'x') + "<html>" << "text";
        QTest::newRow("object") << QByteArray(R"({"user_info":{}})") << "JSON";
        QTest::newRow("array") << QByteArray("\n[1,2]") << "JSON";
        QTest::newRow("header") << QByteArray("#EXTM3U url-tvg=\"x\"\n") << "M3U";
        // A list without its header line still counts as M3U, in lower case too.
        QTest::newRow("entry first") << QByteArray("#extinf:-1,News\nhttp://x/1.ts") << "M3U";
        // A byte order mark in front must not hide the header.
        QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBF#EXTM3U\n") << "M3U";
        QTest::newRow("text") << QByteArray("Invalid line") << "text";
    }
    void bodyKind()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, kind);
        QCOMPARE(::bodyKind(body), kind);
    }

    void sizeLabel_data()
    {
        QTest::addColumn<qint64>("count");
        QTest::addColumn<QString>("label");
        QTest::newRow("0") << qint64(0) << "0 B";
        QTest::newRow("1023") << qint64(1023) << "1023 B";
        QTest::newRow("1024") << qint64(1024) << "1.0 KB";
        QTest::newRow("1536") << qint64(1536) << "1.5 KB";
        // The unit is chosen from the exact count before rounding. One byte below a megabyte is
        // 1023.999 KB, which is printed as 1024.0 KB and not as 1.0 MB.
        QTest::newRow("1048575") << qint64(1048575) << "1024.0 KB";
        QTest::newRow("1048576") << qint64(1048576) << "1.0 MB";
        QTest::newRow("2097152") << qint64(2097152) << "2.0 MB";
    }
    void sizeLabel()
    {
        QFETCH(qint64, count);
        QFETCH(QString, label);
        QCOMPARE(::sizeLabel(count), label);
    }

    void describeResponse_data()
    {
        QTest::addColumn<HttpResponse>("answer");
        QTest::addColumn<QStringList>("pieces");
        // The pieces have a fixed order, and a missing header is spelled out instead of left out.
        QTest::newRow("nothing given") << answer(404, {}, "")
                                       << QStringList{"HTTP 404", "body: empty, 0 B", "content-type: none", "server: not given"};
        // The content type is cut at the semicolon. The size counts the line break: "#EXTM3U" is 7
        // bytes, with it 8.
        QTest::newRow("charset left out") << answer(200, {{"Content-Type", "audio/x-mpegurl; charset=utf-8"}, {"Server", "nginx"}}, "#EXTM3U\n")
                                          << QStringList{"HTTP 200", "body: M3U, 8 B", "content-type: audio/x-mpegurl", "server: nginx"};
        // The server name is compared without regard to case but printed as it was sent.
        QTest::newRow("Cloudflare server") << answer(403, {{"server", "CloudFlare"}}, QByteArray(1536, 'x'))
                                           << QStringList{"HTTP 403", "body: text, 1.5 KB", "content-type: none", "server: CloudFlare", "behind Cloudflare"};
        // The mere presence of a cf-ray header shows that Cloudflare is in front. Its value "bad"
        // is no Ray ID, so none is listed.
        QTest::newRow("ray header only") << answer(403, {{"Server", "nginx"}, {"CF-RAY", "bad"}}, "{}")
                                         << QStringList{"HTTP 403", "body: JSON, 2 B", "content-type: none", "server: nginx", "behind Cloudflare"};
    }
    void describeResponse()
    {
        QFETCH(HttpResponse, answer);
        QFETCH(QStringList, pieces);
        QCOMPARE(::describeResponse(answer), pieces.join(separator));
    }

    // The whole road: a real download refused by the fake provider, then the diagnosis,
    // with its own player API request when the link is a get.php link refused with 401 or 403.
    void refusedDownload_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<FakeResponse>("response");
        QTest::addColumn<bool>("playerApiBroken");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("code");
        QTest::addColumn<std::optional<bool>>("accountWorks");
        QTest::addColumn<QString>("lastDetail");
        using W = std::optional<bool>;
        // The path get.php together with an account is what allows the login check; the plain link
        // below has neither.
        const QString getPhp = "/get.php?username=demo&password=demo&type=m3u_plus&output=ts";
        const QString wrongPassword = "/get.php?username=demo&password=old&type=m3u_plus&output=ts";
        const QString plain = "/list.m3u";
        // The texts keep {code} unfilled, because they are compared with the message keys and not
        // with the finished message.
        const QString accessRefused = "Access refused (error {code}). Check your username and password, or ask your provider "
                                      "whether M3U is enabled for your line.";
        const QString blocked = "Your provider's Cloudflare firewall blocked the playlist download (error {code}). Send your "
                                "provider the Ray ID below and ask them to allow M3U downloads for your line.";
        const QString challenge = "Your provider's Cloudflare protection asks for a browser check before the playlist can be "
                                  "downloaded. Apps can't complete this check. Ask your provider to allow M3U downloads for "
                                  "playlist apps on your line.";
        const QString provider = "refused by the provider's server (not a Cloudflare page)";

        QTest::newRow("401, account works") << getPhp << plainRefusal(401) << false << accessRefused << 401 << W(true)
                                            << "same account via Xtream API: works";
        // The fake provider knows "demo" but not "old", so its player API turns this login down.
        QTest::newRow("403, login rejected") << wrongPassword << plainRefusal(403) << false << accessRefused << 403 << W(false)
                                             << "same account via Xtream API: login rejected";
        // A player API that fails proves nothing about the account, so the result stays empty and
        // not false.
        QTest::newRow("403, player API down") << getPhp << plainRefusal(403) << true << accessRefused << 403 << W()
                                              << "same account via Xtream API: could not check";
        QTest::newRow("plain link, no check") << plain << plainRefusal(403) << false << accessRefused << 403 << W() << provider;
        // The link has an account, but a 500 is no refusal of it, so no login is tried.
        QTest::newRow("500, no check") << getPhp << plainRefusal(500) << false
                                       << "The provider's server has a problem (error {code}). Try again later." << 500 << W()
                                       << provider;
        // This text has 404 written into it, yet the code is still expected among the arguments.
        QTest::newRow("404") << plain << plainRefusal(404) << false << "Playlist not found (error 404). Check the link." << 404
                             << W() << provider;
        QTest::newRow("429") << getPhp << FakeResponse::withStatus(429, "slow down") << false
                             << "The provider refused the request (error {code}). Your line may be blocked, expired, or not "
                                "allowed to download M3U."
                             << 429 << W() << provider;
        // The code shown is Cloudflare's own 1020 and not the HTTP status, since that is the
        // number to pass on to the provider.
        QTest::newRow("block 1020, account works") << getPhp << cloudflareBlock() << false << blocked << 1020 << W(true)
                                                   << "same account via Xtream API: works";
        QTest::newRow("challenge on a plain link") << plain << cloudflareChallenge() << false << challenge << 403 << W()
                                                   << "Ray ID: 8a1b2c3d4e5f6a7b-FRA";
    }
    void refusedDownload()
    {
        QFETCH(QString, link);
        QFETCH(FakeResponse, response);
        QFETCH(bool, playerApiBroken);
        QFETCH(QString, text);
        QFETCH(int, code);
        QFETCH(std::optional<bool>, accountWorks);
        QFETCH(QString, lastDetail);
        // The same answer is set for both addresses, so a row picks its case by the link alone.
        provider->xtream.m3uRefusal = response;
        provider->serve("/list.m3u", response);
        // Replaces the working player API of the demo catalogue, for the row where the check
        // itself fails.
        if (playerApiBroken)
            provider->serve("/player_api.php", FakeResponse::withStatus(500));

        PlaylistConfig config;
        config.name = "Refused";
        config.m3uUrl = provider->baseUrl() + link;
        const auto client = std::make_shared<HttpClient>(testLimits());
        // The answer is received like a real one first; refused() then gets it together with the
        // client for its own request.
        const HttpResponse download = await(client->get(QUrl(*config.m3uUrl), RequestKind::playlist));
        const PlaylistException failure = await(refused(download, config, client));

        QCOMPARE(failure.keys.first(), text);
        QCOMPARE(failure.args, (MessageArgs{{"code", code}}));
        QCOMPARE(failure.sameAccountWorksViaXtream, accountWorks);
        const QString works = "Your account itself works: the same server accepts it through Xtream Codes, so only the M3U "
                              "download is refused.";
        // An empty optional and false both compare unequal to true, so the extra sentence is
        // expected only when the login worked.
        QCOMPARE(failure.keys.mid(1), accountWorks == true ? QStringList{works} : QStringList{});
        QVERIFY(failure.details);
        const QStringList details = failure.details->split(separator);
        // The details always open with the HTTP status, even where the message shows a Cloudflare
        // number instead.
        QCOMPARE(details.first(), QStringLiteral("HTTP %1").arg(response.status));
        QCOMPARE(details.last(), lastDetail);
        // The player API is asked exactly once when the details report on the account and not at
        // all otherwise, so no login is sent for a refusal that it could not explain.
        QCOMPARE(provider->requestCount("/player_api.php"), lastDetail.startsWith("same account") ? 1 : 0);
    }

    // The tests above compare keys and arguments separately; this one checks that message() puts
    // them together and replaces {code} by 403.
    void messageFillsTheCode()
    {
        provider->serve("/list.m3u", plainRefusal(403));
        PlaylistConfig config;
        config.m3uUrl = provider->url("/list.m3u").toString();
        const auto client = std::make_shared<HttpClient>(testLimits());
        const HttpResponse download = await(client->get(provider->url("/list.m3u"), RequestKind::playlist));
        QCOMPARE(await(refused(download, config, client)).message(),
                 "Access refused (error 403). Check your username and password, or ask your provider whether M3U is "
                 "enabled for your line.");
    }
};

QTEST_GUILESS_MAIN(TestHttpRefusal)
#include "tst_http_refusal.moc"
