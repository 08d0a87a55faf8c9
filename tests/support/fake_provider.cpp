/*
 * Reads one HTTP request per connection from a local socket, finds the handler for its path and
 * writes the answer with the timing or breakage the FakeResponse asks for. accept() gathers bytes
 * until parseRequest() yields a request, records it in `requests` and passes it to answer(), which
 * looks at the outage first, then at exact routes, then at prefix routes, and leaves the writing
 * to sendResponse(). The built-in panel routes read `xtream` and `guides` when a request arrives,
 * so a test may change both between requests. Sockets, timers and counters are driven by Qt
 * signals, so nothing is answered unless the event loop runs.
 */
#include "fake_provider.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTcpSocket>
#include <QTimer>

#include <zlib.h>

#include <algorithm>
#include <memory>
#include <utility>

namespace {
// Bounds only a head whose closing blank line has not arrived; bodies are not held to it.
constexpr qsizetype maxRequestHead = 64 * 1024;

// Returns the first match, ignoring case. A header that is present but empty gives an empty value,
// a missing one gives nullopt.
std::optional<QByteArray> findHeader(const HttpHeaders &headers, QByteArrayView name)
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return std::nullopt;
}

// A status outside the table still makes a well-formed status line: 418 becomes "418 Status".
QByteArray reasonPhrase(int status)
{
    static const QMap<int, QByteArray> phrases{
        {200, "OK"}, {301, "Moved Permanently"}, {302, "Found"}, {400, "Bad Request"},
        {401, "Unauthorized"}, {403, "Forbidden"}, {404, "Not Found"}, {429, "Too Many Requests"},
        {500, "Internal Server Error"}, {502, "Bad Gateway"}, {503, "Service Unavailable"},
    };
    return phrases.value(status, "Status");
}

// Parses one request from the start of `buffer`; nothing while it is incomplete.
std::optional<FakeRequest> parseRequest(const QByteArray &buffer)
{
    // Each call starts over from the first byte, so the caller keeps the whole buffer and no
    // parser state survives between calls.
    const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return std::nullopt;
    // Splitting at "\n" leaves a "\r" at the end of lines, which the trimmed() calls below remove.
    const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
    const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
    FakeRequest request;
    // value() gives an empty array for a missing part, so a malformed first line ends up with an
    // empty target instead of an out-of-range access.
    request.method = requestLine.value(0);
    request.target = requestLine.value(1);
    // Decoding comes after the cut at "?", so an encoded question mark stays in the path:
    // "/a%3Fb?x=1" gives "/a?b".
    request.path = QUrl::fromPercentEncoding(request.target.split('?').first());
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        // Lines without a colon, or with nothing before it, are skipped.
        if (colon > 0)
            request.headers.append({lines[i].left(colon).trimmed(), lines[i].mid(colon + 1).trimmed()});
    }
    // A missing or non-numeric length counts as 0, so such a request is complete at the blank line
    // and its body stays empty.
    const qsizetype length = request.header("content-length").value_or("0").toLongLong();
    // The 4 is the size of the blank-line marker. With headEnd at 100 and a length of 10, the
    // request is complete once 114 bytes are there.
    if (buffer.size() - (headEnd + 4) < length)
        return std::nullopt;
    request.body = buffer.mid(headEnd + 4, length);
    return request;
}

// Builds everything up to and including the blank line. The announced length is that of the full
// body, even when sendResponse() will send just half of it.
QByteArray responseHead(const FakeResponse &response)
{
    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reasonPhrase(response.status) + "\r\n";
    for (const auto &[name, value] : response.headers)
        head += name + ": " + value + "\r\n";
    // A Content-Length already among the headers wins, so a test can announce a length that
    // differs from the body.
    if (response.announceLength && !findHeader(response.headers, "content-length"))
        head += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    // The server closes after each answer. When no length is announced, that close is how the
    // client learns where the body ends.
    return head + "Connection: close\r\n\r\n";
}

// Sends the head at once, then the body in one of three ways: half of it, all of it, or in timed
// pieces. breakOff is looked at first, so it wins over trickling.
void sendResponse(QTcpSocket *socket, const FakeResponse &response)
{
    socket->write(responseHead(response));
    if (response.breakOff) {
        // Of 1001 announced bytes 500 go out; a body of one byte sends none.
        socket->write(response.body.left(response.body.size() / 2));
        // disconnectFromHost() lets the bytes already written drain before it closes, whereas
        // abort() would drop them.
        socket->disconnectFromHost();
        return;
    }
    if (response.trickleBytes <= 0) {
        socket->write(response.body);
        socket->disconnectFromHost();
        return;
    }
    // The timer belongs to the socket, so a client that hangs up ends the trickle when its socket
    // is deleted.
    auto *timer = new QTimer(socket);
    // The count must outlive this function and change from inside a non-mutable lambda, hence the
    // shared pointer.
    auto sent = std::make_shared<qsizetype>(0);
    QObject::connect(timer, &QTimer::timeout, socket, [socket, timer, sent, response] {
        // The first piece leaves after one interval, not at once. mid() shortens the last piece:
        // 10 bytes in pieces of 4 go out as 4, 4 and 2. An empty body just closes at the first
        // tick.
        socket->write(response.body.mid(*sent, response.trickleBytes));
        *sent += response.trickleBytes;
        if (*sent >= response.body.size()) {
            timer->stop();
            socket->disconnectFromHost();
        }
    });
    timer->start(response.trickleInterval);
}

// A double quote would end the attribute early in the #EXTINF line, so it becomes a single one:
// Best "Of" turns into Best 'Of'.
QString m3uAttribute(const QString &text)
{
    QString value = text;
    return value.replace(QLatin1Char('"'), QLatin1Char('\''));
}

// Entries of `extra` are inserted last, so they replace a basic field of the same name.
QJsonObject demoStream(int id, const char *name, const char *category, const QJsonObject &extra = {})
{
    QJsonObject stream{{"num", id}, {"name", name}, {"stream_id", id}, {"category_id", category}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        stream.insert(it.key(), it.value());
    return stream;
}

// The id is a string while season and number are JSON numbers; getPhp() accepts either form by
// going through QVariant.
QJsonObject demoEpisode(const char *id, int season, int number, const char *title)
{
    return {{"id", id}, {"episode_num", number}, {"season", season}, {"title", title},
            {"container_extension", "mkv"}, {"info", QJsonObject{{"duration", "00:42:00"}}}};
}
} // namespace

// ---- Requests and responses ----

std::optional<QByteArray> FakeRequest::header(QByteArrayView name) const
{
    return findHeader(headers, name);
}

// The first pair with a matching name wins. The raw target is split before decoding, so an encoded
// "&" inside a value does not cut it.
QString FakeRequest::queryValue(const QString &name) const
{
    const qsizetype question = target.indexOf('?');
    if (question < 0)
        return {};
    for (QByteArray pair : target.mid(question + 1).split('&')) {
        // Must happen before percent-decoding, or an encoded plus would be lost too: "a+b%2Bc"
        // gives "a b+c".
        pair.replace('+', ' ');
        const qsizetype equals = pair.indexOf('=');
        if (QUrl::fromPercentEncoding(pair.left(equals)) == name)
            return equals < 0 ? QString() : QUrl::fromPercentEncoding(pair.mid(equals + 1));
    }
    return {};
}

// Appends without looking for an earlier header of that name, so two calls with one name send it
// twice. Returning the object itself lets calls be chained.
FakeResponse &FakeResponse::withHeader(QByteArray name, QByteArray value)
{
    headers.append({std::move(name), std::move(value)});
    return *this;
}

FakeResponse FakeResponse::text(QByteArray body, QByteArray contentType)
{
    FakeResponse response;
    response.body = std::move(body);
    return response.withHeader("Content-Type", std::move(contentType));
}

// QJsonDocument takes only an array or object as its root. Wrapping the value in an array and
// cutting off the two brackets lets a plain string, number or null through as well: [5] becomes 5.
FakeResponse FakeResponse::json(const QJsonValue &value)
{
    const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return text(wrapped.mid(1, wrapped.size() - 2), "application/json");
}

FakeResponse FakeResponse::m3u(QByteArray text)
{
    return FakeResponse::text(std::move(text), "audio/x-mpegurl");
}

// The body keeps the default plain-text content type of text().
FakeResponse FakeResponse::withStatus(int status, QByteArray body)
{
    FakeResponse response = text(std::move(body));
    response.status = status;
    return response;
}

HttpLimitTable testLimits(std::chrono::milliseconds totalTime, qint64 maxBodyBytes)
{
    HttpLimitTable table;
    table.fill({totalTime, maxBodyBytes});
    return table;
}

// Compresses in a single deflate() call, which works because the output buffer is sized for the
// worst case beforehand.
QByteArray gzipBytes(const QByteArray &data)
{
    z_stream stream{};
    // 15 is the largest window (32 KB); adding 16 makes zlib write a gzip header and trailer
    // instead of its own format.
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    // deflateBound() depends on the settings of the stream, so it has to follow deflateInit2().
    QByteArray out(qsizetype(deflateBound(&stream, uLong(data.size()))), Qt::Uninitialized);
    // zlib's input pointer is not const in its interface, but deflate() only reads from it.
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    // Cuts the worst-case buffer down to the bytes actually written.
    out.resize(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return out;
}

// Apply this to a finished answer: the body is compressed as it is now. Content-Length needs no
// care, since responseHead() takes it from the compressed body later.
FakeResponse gzipEncoded(FakeResponse response)
{
    response.body = gzipBytes(response.body);
    return response.withHeader("Content-Encoding", "gzip");
}

namespace {
// Shared by the challenge and the block page, which therefore have the same status and these same
// headers. The header carries the ray ID with a location suffix, the pages show it without.
FakeResponse cloudflarePage(QByteArray page, const QByteArray &rayId)
{
    FakeResponse response = FakeResponse::text(std::move(page), "text/html; charset=UTF-8");
    response.status = 403;
    return response.withHeader("Server", "cloudflare")
        .withHeader("CF-RAY", rayId + "-FRA")
        .withHeader("Cache-Control", "private, max-age=0, no-store, no-cache, must-revalidate, post-check=0, pre-check=0")
        .withHeader("X-Frame-Options", "SAMEORIGIN")
        .withHeader("Referrer-Policy", "same-origin");
}
} // namespace

// The block page's headline and its "cf-error-details" id also occur in this script, so a client
// that searches the body for them alone would mistake the challenge for a block.
FakeResponse cloudflareChallenge(const QByteArray &rayId)
{
    // Like the real page, its script carries the texts of other Cloudflare pages.
    const QByteArray page = R"(<!DOCTYPE html><html lang="en-US"><head><title>Just a moment...</title>
<meta http-equiv="Content-Type" content="text/html; charset=UTF-8"><meta name="robots" content="noindex,nofollow">
<meta name="viewport" content="width=device-width,initial-scale=1"><style>*{box-sizing:border-box;margin:0;padding:0}</style>
</head><body class="no-js"><div class="main-wrapper" role="main"><div class="main-content">
<h1 class="zone-name-title h1">provider.example</h1><h2 class="h2" id="challenge-running">Checking if the site connection is secure</h2>
<noscript><div id="challenge-error-title"><span id="challenge-error-text">Enable JavaScript and cookies to continue</span></div></noscript>
</div></div><script>(function(){window._cf_chl_opt={cvId:'3',cZone:"provider.example",cType:'managed',cRay:')"
        + rayId + R"(',cH:'x9Qm',cUPMDTk:"\/get.php?__cf_chl_tk=p1",cFPWv:'g',cTTimeMs:'1000',
cTplC:0,cTplV:5,cTplB:'cf',cLt:{"blocked":"Sorry, you have been blocked","details":"cf-error-details"}};
var cpo=document.createElement('script');cpo.src='/cdn-cgi/challenge-platform/h/g/orchestrate/chl_page/v1?ray=)"
        + rayId + R"(';document.getElementsByTagName('head')[0].appendChild(cpo);}());</script>
<div class="footer" role="contentinfo"><div class="footer-inner"><div class="clearfix diagnostic-wrapper">
<div class="ray-id">Ray ID: <code>)" + rayId + R"(</code></div></div><div class="text-center" id="footer-text">
Performance &amp; security by <a rel="noopener noreferrer" href="https://www.cloudflare.com?utm_source=challenge" target="_blank">Cloudflare</a>
</div></div></div></body></html>)";
    // Of the two Cloudflare answers, only the challenge carries this header.
    return cloudflarePage(page, rayId).withHeader("cf-mitigated", "challenge");
}

// With nullopt the error number and its label are left out, while the rest of the page stays the
// same.
FakeResponse cloudflareBlock(const QByteArray &rayId, std::optional<int> errorCode)
{
    const QByteArray code = errorCode
        ? R"(<span class="cf-error-type" data-translate="error">Error</span><span class="cf-error-code">)"
            + QByteArray::number(*errorCode) + "</span>"
        : QByteArray();
    const QByteArray page = R"(<!DOCTYPE html>
<!--[if lt IE 7]> <html class="no-js ie6 oldie" lang="en-US"> <![endif]-->
<!--[if gt IE 8]><!--> <html class="no-js" lang="en-US"> <!--<![endif]-->
<head><title>Attention Required! | Cloudflare</title><meta charset="UTF-8" />
<meta http-equiv="Content-Type" content="text/html; charset=UTF-8" /><meta name="robots" content="noindex, nofollow" />
<link rel="stylesheet" id="cf_styles-css" href="/cdn-cgi/styles/cf.errors.css" /></head>
<body><div id="cf-wrapper"><div class="cf-alert cf-alert-error cf-cookie-error" id="cookie-alert" data-translate="enable_cookies">Please enable cookies.</div>
<div id="cf-error-details" class="cf-error-details-wrapper"><div class="cf-wrapper cf-header cf-error-overview">
<h1 data-translate="block_headline">Sorry, you have been blocked</h1>)"
        + code + R"(
<h2 class="cf-subheadline"><span data-translate="unable_to_access">You are unable to access</span> provider.example</h2></div>
<div class="cf-section cf-wrapper"><div class="cf-columns two"><div class="cf-column"><h2 data-translate="blocked_why_headline">Why have I been blocked?</h2>
<p data-translate="blocked_why_detail">This website is using a security service to protect itself from online attacks.</p></div></div></div>
<div class="cf-error-footer cf-wrapper w-240 lg:w-full py-10 sm:py-4 sm:px-8 mx-auto text-center sm:text-left border-solid border-0 border-t border-gray-300">
<p class="text-13"><span class="cf-footer-item sm:block sm:mb-1">Cloudflare Ray ID: <strong class="font-semibold">)"
        + rayId + R"(</strong></span><span class="cf-footer-separator sm:hidden">&bull;</span>
<span id="cf-footer-item-ip" class="cf-footer-item hidden sm:block sm:mb-1">Your IP: 127.0.0.1</span></p></div></div></div></body></html>)";
    return cloudflarePage(page, rayId);
}

// The same text goes into title and heading, for example "401 Unauthorized".
FakeResponse plainRefusal(int status)
{
    const QByteArray title = QByteArray::number(status) + ' ' + reasonPhrase(status);
    FakeResponse response = FakeResponse::text("<html>\r\n<head><title>" + title + "</title></head>\r\n<body>\r\n<center><h1>"
                                                   + title + "</h1></center>\r\n<hr><center>nginx</center>\r\n</body>\r\n</html>\r\n",
                                               "text/html");
    response.status = status;
    return response.withHeader("Server", "nginx");
}

// ---- The server ----

FakeProvider::FakeProvider(QObject *parent)
    : QObject(parent)
{
    connect(&_server, &QTcpServer::newConnection, this, &FakeProvider::accept);
    // These are ordinary routes, so a test can replace one by calling route() with the same path.
    route(QStringLiteral("/player_api.php"), [this](const FakeRequest &r) { return playerApi(r); });
    route(QStringLiteral("/get.php"), [this](const FakeRequest &r) { return getPhp(r); });
    // An unknown account gets a 401 here, as in getPhp(), while playerApi() refuses it inside a
    // 200 answer.
    route(QStringLiteral("/xmltv.php"), [this](const FakeRequest &r) { return knownAccount(r) ? guides.xmltvAnswer() : plainRefusal(401); });
}

// Returns false when the port cannot be bound, for example because it is taken. Only the IPv4
// loopback address is served.
bool FakeProvider::listen(quint16 port)
{
    return _server.listen(QHostAddress::LocalHost, port);
}

quint16 FakeProvider::port() const
{
    return _server.serverPort();
}

// Call this after listen(): until then the port is 0 and the address leads nowhere.
QString FakeProvider::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(port());
}

QUrl FakeProvider::url(const QString &pathAndQuery) const
{
    return QUrl(baseUrl() + pathAndQuery);
}

void FakeProvider::route(const QString &path, FakeHandler handler)
{
    _routes.insert(path, std::move(handler));
}

// The handler holds its own copy, so each request gets the same answer and later changes to the
// caller's object have no effect.
void FakeProvider::serve(const QString &path, FakeResponse response)
{
    route(path, [response](const FakeRequest &) { return response; });
}

// Compares the decoded path without its query; a "*" is no wildcard here. Requests cut off by an
// outage count too, since accept() records them before answer() runs.
qsizetype FakeProvider::requestCount(const QString &path) const
{
    return std::count_if(requests.cbegin(), requests.cend(), [&path](const FakeRequest &r) { return r.path == path; });
}

void FakeProvider::accept()
{
    // One signal can stand for several waiting connections, so the queue is emptied each time.
    while (QTcpSocket *socket = _server.nextPendingConnection()) {
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        // Incremented before the comparison, so the peak includes this connection.
        _mostOpenConnections = std::max(_mostOpenConnections, ++_openConnections);
        // The count drops when the socket object is deleted, which deleteLater() puts slightly
        // after the disconnect.
        connect(socket, &QObject::destroyed, this, [this] { --_openConnections; });
        // A request may arrive in several pieces; the buffer collects them across readyRead
        // signals.
        auto buffer = std::make_shared<QByteArray>();
        // One request per connection: the answer closes it.
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
            *buffer += socket->readAll();
            const std::optional<FakeRequest> request = parseRequest(*buffer);
            // Drops a client whose head passes 64 KB without a blank line. A complete head still
            // waiting for its body is not affected, however large the body is.
            if (!request && buffer->size() > maxRequestHead && !buffer->contains("\r\n\r\n"))
                socket->abort();
            if (!request)
                return;
            // Without this, bytes arriving after the request would make the same buffer parse
            // again and be answered twice.
            disconnect(socket, &QTcpSocket::readyRead, nullptr, nullptr);
            // Recorded before the handler runs, so a handler that looks at `requests` finds its
            // own request last.
            requests.append(*request);
            answer(socket, *request);
        });
    }
}

void FakeProvider::answer(QTcpSocket *socket, const FakeRequest &request)
{
    // Comes before the routes, so no test route can hide it.
    if (request.path == QLatin1String("/_test/outage")) {
        // Limited to 0 to 120 seconds: 300 becomes 120. A missing or unreadable number becomes 0,
        // which ends a running outage.
        startOutage(std::chrono::seconds(std::clamp(request.queryValue(QStringLiteral("seconds")).toInt(), 0, 120)));
        sendResponse(socket, FakeResponse::text("outage started\n"));
        return;
    }
    // Only new requests are checked, so a stream already being sent goes on. Before the first
    // startOutage() the end time is invalid and does not lie after now.
    if (QDateTime::currentDateTimeUtc() < _outageUntil
        && (request.path.startsWith(QLatin1String("/live/")) || request.path.startsWith(QLatin1String("/hls/")))) {
        // abort() closes at once without an HTTP answer. The request is not counted as unanswered.
        socket->abort();
        return;
    }
    auto handler = _routes.constFind(request.path);
    if (handler == _routes.cend()) {
        // The longest prefix route that matches.
        for (auto it = _routes.cbegin(); it != _routes.cend(); ++it) {
            if (it.key().endsWith(QLatin1Char('*')) && request.path.startsWith(it.key().chopped(1))
                && (handler == _routes.cend() || it.key().size() > handler.key().size()))
                handler = it;
        }
    }
    // The handler runs right away even if the answer is delayed or never sent, so it reflects the
    // state at the time of the request.
    const FakeResponse response = handler == _routes.cend() ? FakeResponse::withStatus(404, "not found") : (*handler)(request);
    _mostUnanswered = std::max(_mostUnanswered, ++_unanswered);
    // Answered, or the client gave up first: either way no longer waiting.
    auto waiting = std::make_shared<bool>(true);
    // Runs from the timer and again when the socket is destroyed. Both copies share the flag, so
    // the count goes down once per request.
    const auto done = [this, waiting] {
        if (std::exchange(*waiting, false))
            --_unanswered;
    };
    connect(socket, &QObject::destroyed, this, done);
    // The request stays counted as unanswered until its socket is destroyed.
    if (response.neverAnswer)
        return;
    // With the socket as context, the timer does nothing if the client is gone by then. Even a
    // zero delay goes through the event loop.
    QTimer::singleShot(response.delay, socket, [socket, response, done] {
        // Called before sending, so an answer that is still trickling out no longer counts as
        // unanswered.
        done();
        sendResponse(socket, response);
    });
}

// ---- Live streams ----

void FakeProvider::serveLive(const QString &path, const QByteArray &stream, qsizetype bytesPerSecond,
                             qsizetype cutFirstAfter)
{
    // Shared by all copies of the handler and counted per route; calling serveLive() again for the
    // path starts a new count.
    auto served = std::make_shared<int>(0);
    route(path, [stream, bytesPerSecond, cutFirstAfter, served](const FakeRequest &) {
        FakeResponse response;
        response.headers = {{"Content-Type", "video/mp2t"}};
        // The count moves only when a cut is wanted. The first request then gets the shortened
        // stream and later ones get all of it. As no length is announced, the client sees the cut
        // as a plain end of the body.
        response.body = cutFirstAfter > 0 && (*served)++ == 0 ? stream.left(cutFirstAfter) : stream;
        response.announceLength = false;
        // Ten pieces a second: 500000 bytes per second means 50000 every 100 ms. The minimum of 1
        // matters for rates below 10, because 0 would make sendResponse() send the whole body at
        // once.
        response.trickleBytes = std::max<qsizetype>(1, bytesPerSecond / 10);
        response.trickleInterval = std::chrono::milliseconds(100);
        return response;
    });
}

// Replaces the end of a running outage, so a later call can shorten it as well as extend it.
void FakeProvider::startOutage(std::chrono::milliseconds length)
{
    _outageUntil = QDateTime::currentDateTimeUtc().addMSecs(length.count());
}

// ---- Xtream Codes ----

bool FakeProvider::knownAccount(const FakeRequest &request) const
{
    // A missing parameter reads as an empty string and is looked up like any other name.
    const auto account = xtream.accounts.constFind(request.queryValue(QStringLiteral("username")));
    return account != xtream.accounts.cend() && *account == request.queryValue(QStringLiteral("password"));
}

// The order decides which source answers: guides, then series details, then raw bytes, then the
// `answers` map. Without an action the request is a login.
FakeResponse FakeProvider::playerApi(const FakeRequest &request) const
{
    // The refusal is a normal 200 answer with auth 0, so a client has to read the body to notice
    // it.
    if (!knownAccount(request))
        return FakeResponse::json(QJsonObject{{"user_info", QJsonObject{{"auth", 0}}}});
    const QString action = request.queryValue(QStringLiteral("action"));
    if (FakeGuides::isGuideAction(action))
        return guides.playerApiAnswer(action, request);
    if (action == QLatin1String("get_series_info"))
        return FakeResponse::json(xtream.seriesInfo.value(request.queryValue(QStringLiteral("series_id")), QJsonArray()));
    // The bytes go out unparsed under the JSON content type, which spares building and serializing
    // a big list.
    if (const auto raw = xtream.rawAnswers.constFind(action); raw != xtream.rawAnswers.cend()) {
        FakeResponse response = FakeResponse::json(QJsonArray());
        response.body = *raw;
        return response;
    }
    // An action nobody has filled in gives an empty list, not an error.
    if (!action.isEmpty())
        return FakeResponse::json(xtream.answers.value(action, QJsonArray()));

    QJsonObject user{
        {"username", request.queryValue(QStringLiteral("username"))},
        {"password", request.queryValue(QStringLiteral("password"))},
        {"message", "Welcome"}, {"auth", 1}, {"status", "Active"}, {"exp_date", QJsonValue::Null},
        {"is_trial", "0"}, {"active_cons", "0"}, {"max_connections", "1"},
        {"allowed_output_formats", QJsonArray{"m3u8", "ts"}},
    };
    // Applied over the defaults above: the demo account's max_connections of "2" replaces the "1".
    for (auto it = xtream.userInfo.begin(); it != xtream.userInfo.end(); ++it)
        user.insert(it.key(), it.value());
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // A set serverInfo replaces the whole object and is not merged. Otherwise both time fields
    // come from the same `now`, so they agree.
    const QJsonValue server = xtream.serverInfo ? *xtream.serverInfo
        : QJsonObject{{"url", "127.0.0.1"}, {"port", QString::number(port())}, {"server_protocol", "http"},
                      {"timezone", "UTC"}, {"timestamp_now", now.toSecsSinceEpoch()},
                      {"time_now", now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))}};
    return FakeResponse::json(QJsonObject{{"user_info", user}, {"server_info", server}});
}

FakeResponse FakeProvider::getPhp(const FakeRequest &request) const
{
    // Checked before the account, so even a correct login is refused.
    if (xtream.m3uRefusal)
        return *xtream.m3uRefusal;
    if (!knownAccount(request))
        return plainRefusal(401);

    // Encoding keeps a slash in a name or password from adding a path segment: "a/b" becomes
    // "a%2Fb".
    const QString account = QUrl::toPercentEncoding(request.queryValue(QStringLiteral("username"))) + QLatin1Char('/')
        + QUrl::toPercentEncoding(request.queryValue(QStringLiteral("password")));
    // Affects live links only; films and series use the extension of their own entry.
    const QString liveExtension = request.queryValue(QStringLiteral("output")) == QLatin1String("m3u8")
        ? QStringLiteral("m3u8") : QStringLiteral("ts");
    // Maps category id to name. Ids go through QVariant so that the number 1 and the string "1"
    // meet in the same key; a missing answer gives an empty map.
    const auto groups = [this](const char *action) {
        QMap<QString, QString> names;
        for (const QJsonValue &c : xtream.answers.value(QLatin1String(action)).toArray())
            names.insert(c[QLatin1String("category_id")].toVariant().toString(), c[QLatin1String("category_name")].toString());
        return names;
    };
    QString text = QStringLiteral("#EXTM3U\n");
    const auto entry = [&](const QJsonValue &item, const QString &group, const QString &name, const QString &link) {
        // Passing all texts to one arg() call fills the places in a single pass, so a "%1" inside
        // a channel name is not taken for a placeholder. The name after the comma is outside the
        // quotes and stays unchanged.
        text += QStringLiteral("#EXTINF:-1 tvg-id=\"%1\" tvg-name=\"%2\" tvg-logo=\"%3\" group-title=\"%4\",%5\n%6\n")
                    .arg(m3uAttribute(item[QLatin1String("epg_channel_id")].toString()), m3uAttribute(name),
                         m3uAttribute(item[QLatin1String("stream_icon")].toString()), m3uAttribute(group), name,
                         baseUrl() + link);
    };
    const auto streams = [&](const char *categories, const char *action, const QString &kind) {
        const QMap<QString, QString> names = groups(categories);
        for (const QJsonValue &s : xtream.answers.value(QLatin1String(action)).toArray()) {
            const QString id = s[QLatin1String("stream_id")].toVariant().toString();
            // A film without its own extension gets mp4: demo film 1002 becomes
            // /movie/demo/demo/1002.mp4, while 1001 ends in .mkv.
            const QString extension = kind == QLatin1String("live")
                ? liveExtension : s[QLatin1String("container_extension")].toString(QStringLiteral("mp4"));
            // A category id that is not in the map leaves the group title empty.
            entry(s, names.value(s[QLatin1String("category_id")].toVariant().toString()), s[QLatin1String("name")].toString(),
                  QStringLiteral("/%1/%2/%3.%4").arg(kind, account, id, extension));
        }
    };
    streams("get_live_categories", "get_live_streams", QStringLiteral("live"));
    streams("get_vod_categories", "get_vod_streams", QStringLiteral("movie"));

    const QMap<QString, QString> seriesGroups = groups("get_series_categories");
    for (const QJsonValue &show : xtream.answers.value(QLatin1String("get_series")).toArray()) {
        // The series list holds no episodes; they come from seriesInfo under the same id. A show
        // without an entry there adds no lines.
        const QJsonValue info = xtream.seriesInfo.value(show[QLatin1String("series_id")].toVariant().toString());
        // Episodes may be a flat array or an object of arrays by season. The conversion that does
        // not fit yields nothing, so both forms end up in one list.
        QJsonArray episodes = info[QLatin1String("episodes")].toArray();
        for (const QJsonValue &season : info[QLatin1String("episodes")].toObject()) {
            for (const QJsonValue &e : season.toArray())
                episodes.append(e);
        }
        for (const QJsonValue &e : std::as_const(episodes)) {
            // Season and episode are padded to two digits: season 1, episode 2 gives "Demo Show
            // S01 E02".
            const QString name = QStringLiteral("%1 S%2 E%3")
                                     .arg(show[QLatin1String("name")].toString())
                                     .arg(e[QLatin1String("season")].toVariant().toInt(), 2, 10, QLatin1Char('0'))
                                     .arg(e[QLatin1String("episode_num")].toVariant().toInt(), 2, 10, QLatin1Char('0'));
            entry(show, seriesGroups.value(show[QLatin1String("category_id")].toVariant().toString()), name,
                  QStringLiteral("/series/%1/%2.%3")
                      .arg(account, e[QLatin1String("id")].toVariant().toString(),
                           e[QLatin1String("container_extension")].toString(QStringLiteral("mp4"))));
        }
    }
    return FakeResponse::m3u(text.toUtf8());
}

// Replaces userInfo and the answers it names, but adds its account to those already there.
void FakeProvider::loadDemoCatalog()
{
    xtream.accounts.insert(QStringLiteral("demo"), QStringLiteral("demo"));
    // Expires 365 days after the call, as seconds since the epoch in a string.
    xtream.userInfo = {{"exp_date", QString::number(QDateTime::currentSecsSinceEpoch() + 365 * 24 * 3600)},
                       {"max_connections", "2"}};
    xtream.answers[QStringLiteral("get_live_categories")] = QJsonArray{
        QJsonObject{{"category_id", "1"}, {"category_name", "News"}, {"parent_id", 0}},
        QJsonObject{{"category_id", "2"}, {"category_name", "Sports"}, {"parent_id", 0}},
    };
    // The category_id values must match the list above, or the M3U entries lose their group.
    xtream.answers[QStringLiteral("get_live_streams")] = QJsonArray{
        demoStream(101, "Demo News", "1", {{"epg_channel_id", "demo.news"}, {"tv_archive", 1}, {"tv_archive_duration", "3"}}),
        demoStream(102, "Demo World", "1", {{"epg_channel_id", "demo.world"}}),
        demoStream(201, "Demo Sports", "2", {{"epg_channel_id", "demo.sports"}, {"stream_icon", ""}}),
    };
    xtream.answers[QStringLiteral("get_vod_categories")] = QJsonArray{
        QJsonObject{{"category_id", "10"}, {"category_name", "Films"}, {"parent_id", 0}},
    };
    xtream.answers[QStringLiteral("get_vod_streams")] = QJsonArray{
        demoStream(1001, "Demo Film", "10", {{"rating", "7.5"}, {"container_extension", "mkv"}}),
        demoStream(1002, "Second Demo Film", "10", {{"rating", ""}}),
    };
    xtream.answers[QStringLiteral("get_series_categories")] = QJsonArray{
        QJsonObject{{"category_id", "20"}, {"category_name", "Shows"}, {"parent_id", 0}},
    };
    xtream.answers[QStringLiteral("get_series")] = QJsonArray{
        QJsonObject{{"num", 1}, {"name", "Demo Show"}, {"series_id", 501}, {"category_id", "20"}, {"plot", "A show."}},
        QJsonObject{{"num", 2}, {"name", "Flat Show"}, {"series_id", 502}, {"category_id", "20"}},
    };
    xtream.seriesInfo[QStringLiteral("501")] = QJsonObject{
        {"info", QJsonObject{{"name", "Demo Show"}, {"plot", "A show."}, {"genre", "Drama"}}},
        {"episodes", QJsonObject{
            {"1", QJsonArray{demoEpisode("5011", 1, 1, "Pilot"), demoEpisode("5012", 1, 2, "Second")}},
            {"2", QJsonArray{demoEpisode("5021", 2, 1, "Return")}},
        }},
    };
    // The flat episode form, next to the per-season one of show 501, so both branches in getPhp()
    // are used.
    xtream.seriesInfo[QStringLiteral("502")] = QJsonObject{
        {"info", QJsonObject{{"name", "Flat Show"}}},
        {"episodes", QJsonArray{demoEpisode("5201", 1, 1, "One"), demoEpisode("5202", 1, 2, "Two")}},
    };
    // Pairs the stream ids with the epg_channel_id values given above; keep the two in step when
    // changing a channel.
    guides.loadDemo({{"101", "demo.news"}, {"102", "demo.world"}, {"201", "demo.sports"}});
}
