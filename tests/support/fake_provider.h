#pragma once
// A real HTTP/1.1 server on 127.0.0.1 (random port) that plays an IPTV provider for the
// tests and the demo: the Xtream Codes player API, M3U downloads (plain, gzip, slow,
// refused by Cloudflare or by the provider) and whatever route a test adds.

#include "fake_guides.h"
#include "net/http_client.h"

#include <QDateTime>
#include <QEventLoop>
#include <QJsonObject>
#include <QJsonValue>
#include <QMap>
#include <QObject>
#include <QTcpServer>
#include <QUrl>
#include <QUrlQuery>

#include <chrono>
#include <functional>

struct FakeRequest {
    QByteArray method;
    QByteArray target; // path and query exactly as sent, still percent-encoded
    QString path;      // decoded
    HttpHeaders headers;
    QByteArray body;

    std::optional<QByteArray> header(QByteArrayView name) const;
    // A decoded query parameter ("+" read as a space); empty when missing.
    QString queryValue(const QString &name) const;
};

struct FakeResponse {
    int status = 200;
    HttpHeaders headers;
    QByteArray body;

    // Timing, for the time limits of the client.
    std::chrono::milliseconds delay{0}; // silence before anything is sent
    bool neverAnswer = false;           // keeps the connection open and says nothing
    qsizetype trickleBytes = 0;         // > 0: the body goes out this many bytes at a time,
    std::chrono::milliseconds trickleInterval{0}; //   one piece per interval
    bool breakOff = false;              // announces the whole body, sends half, hangs up
    bool announceLength = true;         // false: no Content-Length, the body ends when the connection does

    FakeResponse &withHeader(QByteArray name, QByteArray value);

    static FakeResponse text(QByteArray body, QByteArray contentType = "text/plain; charset=utf-8");
    static FakeResponse json(const QJsonValue &value);
    static FakeResponse m3u(QByteArray text);
    static FakeResponse withStatus(int status, QByteArray body = {});
};

using FakeHandler = std::function<FakeResponse(const FakeRequest &)>;

// Client limits for tests: every request kind gets the same short total time and ceiling.
HttpLimitTable testLimits(std::chrono::milliseconds totalTime = std::chrono::seconds(5),
                          qint64 maxBodyBytes = 64 * 1024 * 1024);

// ---- Ready-made answers ----

QByteArray gzipBytes(const QByteArray &data);
// The same answer sent with "Content-Encoding: gzip".
FakeResponse gzipEncoded(FakeResponse response);
// Cloudflare's managed challenge ("Just a moment..."), 403 with cf-mitigated: challenge.
FakeResponse cloudflareChallenge(const QByteArray &rayId = "8a1b2c3d4e5f6a7b");
// Cloudflare's firewall block page, 403; with an error number (1020, ...) or without.
FakeResponse cloudflareBlock(const QByteArray &rayId = "8a1b2c3d4e5f6a7b", std::optional<int> errorCode = 1020);
// A refusal by the provider's own web server (nginx), with its small error page.
FakeResponse plainRefusal(int status);

// ---- The Xtream Codes panel behind /player_api.php and /get.php ----

struct FakeXtream {
    QMap<QString, QString> accounts;     // username -> password
    QJsonObject userInfo;                // merged into the user_info of a successful login
    std::optional<QJsonValue> serverInfo; // the login answer's server_info; the clock of now when unset
    QMap<QString, QJsonValue> answers;   // action -> answer ("get_live_streams" ...)
    QMap<QString, QByteArray> rawAnswers; // action -> answer as sent, ahead of `answers` (big lists)
    QMap<QString, QJsonValue> seriesInfo; // series_id -> get_series_info answer
    std::optional<FakeResponse> m3uRefusal; // when set, every get.php download gets it
};

class FakeProvider : public QObject {
    Q_OBJECT
public:
    explicit FakeProvider(QObject *parent = nullptr);

    // Listens on 127.0.0.1 at a port of the system's choice.
    bool listen(quint16 port = 0);
    quint16 port() const;
    QString baseUrl() const; // "http://127.0.0.1:<port>"
    QUrl url(const QString &pathAndQuery) const;

    // A path ending in "*" matches every path that begins with the rest; an exact path
    // wins over a prefix. A later route for the same path replaces the earlier one.
    void route(const QString &path, FakeHandler handler);
    void serve(const QString &path, FakeResponse response);

    FakeXtream xtream;
    FakeGuides guides; // short guides and /xmltv.php
    // A demo account ("demo" / "demo") with categories, channels, films and series
    // (one with episodes per season, one with a flat episode list).
    void loadDemoCatalog();

    // Every request received, in order.
    QList<FakeRequest> requests;
    qsizetype requestCount(const QString &path) const;
    // Requests received whose answer has not gone out yet, and the most there ever were at once.
    int unanswered() const { return _unanswered; }
    int mostUnanswered() const { return _mostUnanswered; }

    // ---- Live streams and the connections they hold (the player keeps one at a time)
    // A live channel at `path`: `stream` sent at about `bytesPerSecond`, without a length, so
    // that the connection stays open while it plays. With `cutFirstAfter` > 0 the first
    // connection is cut after that many bytes, as a provider that drops a stream does.
    void serveLive(const QString &path, const QByteArray &stream, qsizetype bytesPerSecond, qsizetype cutFirstAfter = 0);
    // Connections open now, and the most there were at once since the last reset.
    int openConnections() const { return _openConnections; }
    int mostOpenConnections() const { return _mostOpenConnections; }
    void resetMostOpenConnections() { _mostOpenConnections = _openConnections; }
    // An outage of the streams: for `length`, every request under /live/ and /hls/ has its
    // connection reset. The journeys (which run the provider as a program) ask for it with
    // GET /_test/outage?seconds=N.
    void startOutage(std::chrono::milliseconds length);

private:
    void accept();
    void answer(class QTcpSocket *socket, const FakeRequest &request);
    FakeResponse playerApi(const FakeRequest &request) const;
    FakeResponse getPhp(const FakeRequest &request) const;
    bool knownAccount(const FakeRequest &request) const;

    QTcpServer _server;
    QMap<QString, FakeHandler> _routes;
    int _unanswered = 0;
    int _mostUnanswered = 0;
    int _openConnections = 0;
    int _mostOpenConnections = 0;
    QDateTime _outageUntil;
};
