#pragma once
// The one HTTP client every source uses: GET and POST over QNetworkAccessManager,
// with a limit on the total time of each request and on the size of its body.

#include <QByteArray>
#include <QDeadlineTimer>
#include <QCoroTask>
#include <QList>
#include <QString>
#include <QUrl>

#include <array>
#include <chrono>
#include <exception>
#include <memory>
#include <optional>
#include <utility>

class QNetworkAccessManager;

using HttpHeaders = QList<std::pair<QByteArray, QByteArray>>;

// What a request is for; each kind has its own time limit and body ceiling.
enum class RequestKind {
    playerApi, // Xtream Codes player API
    playlist,  // M3U download
    guideLink, // a guide link of an M3U playlist
    fullGuide, // the full guide of an Xtream Codes account
    inbox,     // the playlist inbox service
};
inline constexpr size_t requestKindCount = 5;

struct HttpLimits {
    std::chrono::milliseconds totalTime; // from sending the request to the last body byte
    qint64 maxBodyBytes;                 // after transfer decoding (gzip)
};

using HttpLimitTable = std::array<HttpLimits, requestKindCount>;

// 30 s / 120 s / 90 s / 120 s / 15 s; bodies up to 256 MiB / 512 MiB / 512 MiB / 512 MiB / 1 MiB.
HttpLimitTable defaultHttpLimits();

struct HttpRequest {
    QUrl url;
    RequestKind kind = RequestKind::playerApi;
    QByteArray method = "GET";
    HttpHeaders headers;
    QByteArray body; // sent for POST
};

// A complete answer: whatever its status, the server answered and the body arrived whole.
struct HttpResponse {
    int status = 0;
    HttpHeaders headers;
    QByteArray body;

    // The value of the first header of that name, compared without regard to case.
    std::optional<QByteArray> header(QByteArrayView name) const;
};

class HttpError : public std::exception {
public:
    enum class Kind {
        timedOut,    // the total-time limit ran out
        tooLarge,    // the body passed the ceiling of its request kind
        unreachable, // no complete answer: name lookup, connection, TLS, broken transfer
    };

    HttpError(Kind kind, const QString &detail);

    Kind kind;
    QString detail; // technical, for diagnosis only
    const char *what() const noexcept override { return _what.constData(); }

private:
    QByteArray _what;
};

class HttpClient {
public:
    explicit HttpClient(HttpLimitTable limits = defaultHttpLimits());
    ~HttpClient();
    HttpClient(const HttpClient &) = delete;
    HttpClient &operator=(const HttpClient &) = delete;

    const HttpLimits &limits(RequestKind kind) const { return _limits[size_t(kind)]; }

    // Completes with the answer of any status, or fails with HttpError.
    QCoro::Task<HttpResponse> send(HttpRequest request);
    QCoro::Task<HttpResponse> get(QUrl url, RequestKind kind);
    QCoro::Task<HttpResponse> post(QUrl url, QByteArray body, QByteArray contentType, RequestKind kind);

private:
    QCoro::Task<HttpResponse> _sendOnce(const HttpRequest &request, QDeadlineTimer deadline);

    HttpLimitTable _limits;
    std::unique_ptr<QNetworkAccessManager> _manager;
};

// ---- URL text ----

// A URI query component: letters, digits and - . _ ~ stay, a space becomes "+",
// every other character the %XX escapes of its UTF-8 bytes.
QByteArray encodeQueryComponent(const QString &text);
// "name=value" pairs, each side encoded as a query component, joined by "&".
QByteArray encodeQuery(const QList<std::pair<QString, QString>> &parameters);
// encodeURIComponent: letters, digits and - _ . ! ~ * ' ( ) stay, every other character
// becomes the %XX escapes of its UTF-8 bytes (a space too).
QString encodeUriComponent(const QString &text);
