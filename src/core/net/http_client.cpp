#include "net/http_client.h"

#include "load_progress.h"

#include <QCoroNetworkReply>
#include <QDeadlineTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QMetaEnum>
#include <QTimer>

#include <algorithm>

using namespace std::chrono_literals;

HttpLimitTable defaultHttpLimits()
{
    constexpr qint64 MiB = 1024 * 1024;
    HttpLimitTable table{};
    // Player API lists of big providers reach tens of megabytes; M3U files and XMLTV
    // guides of hundreds of thousands of entries reach a few hundred.
    table[size_t(RequestKind::playerApi)] = {30s, 256 * MiB};
    table[size_t(RequestKind::playlist)] = {120s, 512 * MiB};
    table[size_t(RequestKind::guideLink)] = {90s, 512 * MiB};
    table[size_t(RequestKind::fullGuide)] = {120s, 512 * MiB};
    table[size_t(RequestKind::inbox)] = {15s, 1 * MiB};
    return table;
}

std::optional<QByteArray> HttpResponse::header(QByteArrayView name) const
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return std::nullopt;
}

namespace {
QByteArray errorText(HttpError::Kind kind, const QString &detail)
{
    static constexpr const char *names[] = {"timed out", "body too large", "unreachable"};
    return QByteArray(names[int(kind)]) + ": " + detail.toUtf8();
}

// Errors that QNetworkReply reports for an HTTP answer that did arrive whole with an
// error status; every other error means there is no complete answer.
bool isStatusError(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::ContentAccessDenied:
    case QNetworkReply::ContentOperationNotPermittedError:
    case QNetworkReply::ContentNotFoundError:
    case QNetworkReply::AuthenticationRequiredError:
    case QNetworkReply::ProxyAuthenticationRequiredError: // a 407 from the server itself
    case QNetworkReply::ContentConflictError:
    case QNetworkReply::ContentGoneError:
    case QNetworkReply::UnknownContentError:
    case QNetworkReply::ProtocolInvalidOperationError:
    case QNetworkReply::InternalServerError:
    case QNetworkReply::OperationNotImplementedError:
    case QNetworkReply::ServiceUnavailableError:
    case QNetworkReply::UnknownServerError:
        return true;
    default:
        return false;
    }
}

// The error's name: Qt's own error texts may quote the whole address, and with it the
// account an Xtream Codes query carries.
QString errorName(QNetworkReply::NetworkError error)
{
    return QString::fromLatin1(QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(error));
}

bool isHttpUrl(const QUrl &url)
{
    return url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https");
}

// The next address of a redirect answer, resolved against the address asked.
std::optional<QUrl> redirectTarget(const HttpResponse &response, const QUrl &asked)
{
    static constexpr int redirects[] = {301, 302, 303, 307, 308};
    const auto location = response.header("Location");
    if (!location || std::find(std::begin(redirects), std::end(redirects), response.status) == std::end(redirects))
        return std::nullopt;
    return asked.resolved(QUrl::fromEncoded(location->trimmed()));
}

constexpr qint64 kReadBufferBytes = 1 << 20;

struct DeleteLater {
    void operator()(QObject *object) const { object->deleteLater(); }
};

// Collects the body as it arrives and stops the reply when a limit is passed. The abort
// is queued: it finishes the reply, which resumes the awaiting coroutine, and that must
// not happen inside a signal of an object the coroutine is about to destroy.
class Transfer {
public:
    Transfer(QNetworkReply *reply, const HttpLimits &limits, bool reportsProgress)
        : _reply(reply)
        , _maxBody(limits.maxBodyBytes)
        , _reportsProgress(reportsProgress)
    {
        QObject::connect(reply, &QNetworkReply::metaDataChanged, &_context, [this] {
            const QVariant declared = _reply->header(QNetworkRequest::ContentLengthHeader);
            if (declared.isValid() && declared.toLongLong() > _maxBody)
                stop(HttpError::Kind::tooLarge);
            else if (declared.isValid() && declared.toLongLong() > body.capacity())
                body.reserve(declared.toLongLong()); // a big body is then never moved as it grows
        });
        QObject::connect(reply, &QIODevice::readyRead, &_context, [this] { collect(); });
        QTimer::singleShot(limits.totalTime, &_context, [this] { stop(HttpError::Kind::timedOut); });
    }

    void collect()
    {
        if (_stopped)
            return;
        // Straight into the body, without a copy of each piece in between.
        const qint64 available = _reply->bytesAvailable();
        if (available > 0) {
            const qsizetype at = body.size();
            body.resize(at + available);
            const qint64 read = _reply->read(body.data() + at, available);
            body.resize(at + std::max<qint64>(read, 0));
        }
        if (body.size() > _maxBody)
            stop(HttpError::Kind::tooLarge);
        else if (_reportsProgress)
            loadprogress::setDownloaded(body.size());
    }

    std::optional<HttpError::Kind> stopped() const { return _stopped; }
    QByteArray body;

private:
    void stop(HttpError::Kind kind)
    {
        if (_stopped)
            return;
        _stopped = kind;
        body = {};
        QMetaObject::invokeMethod(_reply, &QNetworkReply::abort, Qt::QueuedConnection);
    }

    QNetworkReply *_reply;
    qint64 _maxBody;
    bool _reportsProgress;
    std::optional<HttpError::Kind> _stopped;
    QObject _context; // owns the connections and the timer: they end with the transfer
};
} // namespace

HttpError::HttpError(Kind kind, const QString &detail)
    : kind(kind)
    , detail(detail)
    , _what(errorText(kind, detail))
{
}

HttpClient::HttpClient(HttpLimitTable limits)
    : _limits(limits)
    , _manager(std::make_unique<QNetworkAccessManager>())
{
    _manager->setAutoDeleteReplies(false);
}

HttpClient::~HttpClient() = default;

// Redirects are followed here rather than by Qt: providers' load balancers send https to http
// and back (Qt refuses the way down), and Qt 6.4 loses a request after two redirects over
// connections the server closes. Ten hops at most, only to http or https, all within the
// request's time limit.
QCoro::Task<HttpResponse> HttpClient::send(HttpRequest request)
{
    constexpr int maxRedirects = 10;
    const QDeadlineTimer deadline(limits(request.kind).totalTime);
    if (request.kind == RequestKind::playlist)
        loadprogress::start();
    for (int hop = 0;; ++hop) {
        HttpResponse response = co_await _sendOnce(request, deadline);
        const std::optional<QUrl> target = redirectTarget(response, request.url);
        if (!target)
            co_return response;
        if (hop == maxRedirects || !target->isValid() || !isHttpUrl(*target))
            throw HttpError(HttpError::Kind::unreachable, QStringLiteral("redirect refused"));
        // As browsers do: a POST answered by 301, 302 or 303 goes on as a GET without its body.
        if (response.status == 303 || (request.method == "POST" && response.status <= 302)) {
            request.method = "GET";
            request.body.clear();
        }
        request.url = *target;
    }
}

QCoro::Task<HttpResponse> HttpClient::_sendOnce(const HttpRequest &request, QDeadlineTimer deadline)
{
    if (!request.url.isValid() || !isHttpUrl(request.url))
        throw HttpError(HttpError::Kind::unreachable, QStringLiteral("not an http or https address"));

    QNetworkRequest networkRequest(request.url);
    for (const auto &[name, value] : request.headers)
        networkRequest.setRawHeader(name, value);
    // Qt's own ratio check would refuse large, well-compressed guides; the body ceiling
    // below bounds what a compressed answer may unpack to.
    networkRequest.setDecompressedSafetyCheckThreshold(-1);
    networkRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);

    const std::unique_ptr<QNetworkReply, DeleteLater> reply(
        request.method == "GET" ? _manager->get(networkRequest)
                                : _manager->sendCustomRequest(networkRequest, request.method, request.body));
    // Qt reads the socket on this thread; unbounded, one turn of the event loop could take in
    // tens of megabytes of a fast download at once and hold the interface for a tenth of a
    // second. A bounded buffer keeps each turn to a few milliseconds.
    reply->setReadBufferSize(kReadBufferBytes);
    HttpLimits limits = this->limits(request.kind);
    limits.totalTime = std::chrono::ceil<std::chrono::milliseconds>(deadline.remainingTimeAsDuration());
    Transfer transfer(reply.get(), limits, request.kind == RequestKind::playlist);
    co_await reply.get();

    transfer.collect();
    if (const auto stopped = transfer.stopped())
        throw HttpError(*stopped, request.url.host()); // the path and query may hold the account
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QNetworkReply::NetworkError error = reply->error();
    if (!status.isValid() || (error != QNetworkReply::NoError && !isStatusError(error)))
        throw HttpError(HttpError::Kind::unreachable, errorName(error));

    co_return HttpResponse{status.toInt(), reply->rawHeaderPairs(), std::move(transfer.body)};
}

QCoro::Task<HttpResponse> HttpClient::get(QUrl url, RequestKind kind)
{
    HttpRequest request;
    request.url = std::move(url);
    request.kind = kind;
    return send(std::move(request));
}

QCoro::Task<HttpResponse> HttpClient::post(QUrl url, QByteArray body, QByteArray contentType, RequestKind kind)
{
    HttpRequest request;
    request.url = std::move(url);
    request.kind = kind;
    request.method = "POST";
    request.headers = {{"Content-Type", std::move(contentType)}};
    request.body = std::move(body);
    return send(std::move(request));
}

QByteArray encodeQueryComponent(const QString &text)
{
    // Every "%" of the result starts an escape, so "%20" can only stand for a space.
    return QUrl::toPercentEncoding(text).replace("%20", "+");
}

QByteArray encodeQuery(const QList<std::pair<QString, QString>> &parameters)
{
    QByteArray query;
    for (const auto &[name, value] : parameters) {
        if (!query.isEmpty())
            query += '&';
        query += encodeQueryComponent(name) + '=' + encodeQueryComponent(value);
    }
    return query;
}

QString encodeUriComponent(const QString &text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text, "!*'()"));
}
