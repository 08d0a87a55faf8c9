/*
 * Turns a refused playlist download into the exception shown to the user. refused() drives the
 * rest: classifyRefusal decides who refused, describeResponse and describeRefusal supply the
 * technical details, and mainText picks the advice. For a get.php link answered with 401 or 403 it
 * also awaits sameAccountWorks, whose outcome is added to those details. The functions share no
 * state beyond constant patterns built on first use.
 */
#include "sources/http_refusal.h"

#include "ecma_text.h"
#include "sources/xtream_link.h"
#include "sources/xtream_source.h"

#include <QRegularExpression>

namespace {
// Accepts sixteen lower-case hex digits with an optional three-letter suffix, as in
// "0123456789abcdef-AMS". The match is anchored at both ends, and \z, unlike $, also rejects a
// trailing line break.
const QRegularExpression &rayHeader()
{
    static const QRegularExpression pattern(QStringLiteral(R"(^([0-9a-f]{16})(-[A-Z]{3})?\z)"));
    return pattern;
}

// Tags may stand between the label and the number, so "Ray ID: <strong>0123456789abcdef" matches
// too. Group 1 holds the digits alone.
const QRegularExpression &rayInBody()
{
    static const QRegularExpression pattern = ecmaPattern(
        QStringLiteral(R"(Ray ID:?\s*(?:<[^>]+>\s*)*([0-9a-f]{16}))"), QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

// Finds the number either after markup containing cf-error-code or after the words "error code".
// Group 1 is four characters starting with 10, such as 1020.
const QRegularExpression &errorCode()
{
    static const QRegularExpression pattern = ecmaPattern(
        QStringLiteral(R"((?:cf-error-code[^>]*>\s*|error code:?\s*)(10\d\d))"), QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

// Latin-1 maps every byte to one character, so odd header bytes cannot fail to decode. An absent
// header gives nullopt, which stays distinct from an empty one.
OptString headerText(const HttpResponse &answer, QByteArrayView name)
{
    if (const auto value = answer.header(name))
        return QString::fromLatin1(*value);
    return std::nullopt;
}

QString separator()
{
    return QStringLiteral(" \u00B7 ");
}

// Returns a template: {code} stays in the text and refused() supplies its value through the
// exception's args. Cloudflare cases are settled before the status is looked at, because a
// firewall's 403 says nothing about the user's password.
QString mainText(const Refusal &refusal, int status)
{
    switch (refusal.source) {
    case RefusalSource::cloudflareChallenge:
        return QStringLiteral(
            "Your provider's Cloudflare protection asks for a browser check before the playlist can be "
            "downloaded. Apps can't complete this check. Ask your provider to allow M3U downloads for "
            "playlist apps on your line.");
    case RefusalSource::cloudflareBlock:
        if (refusal.errorCode)
            return QStringLiteral(
                "Your provider's Cloudflare firewall blocked the playlist download (error {code}). Send your "
                "provider the Ray ID below and ask them to allow M3U downloads for your line.");
        return QStringLiteral(
            "Your provider's Cloudflare firewall blocked the playlist download. Send your provider the Ray "
            "ID below and ask them to allow M3U downloads for your line.");
    case RefusalSource::providerServer:
        break;
    }
    if (status == 401 || status == 403)
        return QStringLiteral("Access refused (error {code}). Check your username and password, or ask your "
                              "provider whether M3U is enabled for your line.");
    if (status == 404)
        return QStringLiteral("Playlist not found (error 404). Check the link.");
    if (status >= 500 && status <= 599)
        return QStringLiteral("The provider's server has a problem (error {code}). Try again later.");
    // Whatever the tests above leave over ends here, for example 429 or an unfollowed redirect.
    return QStringLiteral("The provider refused the request (error {code}). Your line may be blocked, "
                          "expired, or not allowed to download M3U.");
}
} // namespace

// Tests run from the most specific to the least: challenge, block page, then the provider's own
// server as the fallback. The Ray ID is looked up first, so each of the three results can carry
// it.
Refusal classifyRefusal(const HttpResponse &answer)
{
    // The cut may split a UTF-8 character; that only puts a replacement character at the end. The
    // original case is kept in `text` for captures, while `lower` serves the plain substring
    // tests.
    const QString text = QString::fromUtf8(answer.body.left(32768));
    const QString lower = text.toLower();
    Refusal refusal;

    const OptString rayValue = headerText(answer, "cf-ray");
    // A malformed header value is not kept; the body is searched instead, just as when the header
    // is absent.
    if (rayValue && rayHeader().match(*rayValue).hasMatch())
        refusal.rayId = rayValue;
    else if (const QRegularExpressionMatch match = rayInBody().match(text); match.hasMatch())
        refusal.rayId = match.captured(1);

    // The challenge test comes first: challenge pages carry block-page texts in their scripts.
    const OptString mitigated = headerText(answer, "cf-mitigated");
    if ((mitigated && mitigated->toLower() == QLatin1String("challenge"))
        || lower.contains(QLatin1String("<title>just a moment")) || lower.contains(QLatin1String("challenge-platform"))) {
        refusal.source = RefusalSource::cloudflareChallenge;
        return refusal;
    }

    std::optional<int> code;
    if (const QRegularExpressionMatch match = errorCode().match(text); match.hasMatch())
        code = match.capturedView(1).toInt();
    // An error code alone proves nothing, since any server may print "error code: 1020"; it counts
    // only when the page also mentions Cloudflare. The other markers suffice alone, and then
    // `code` may be empty.
    if (lower.contains(QLatin1String("cf-error-details")) || lower.contains(QLatin1String("attention required! | cloudflare"))
        || lower.contains(QLatin1String("you have been blocked")) || (code && lower.contains(QLatin1String("cloudflare")))) {
        refusal.source = RefusalSource::cloudflareBlock;
        refusal.errorCode = code;
        return refusal;
    }
    refusal.source = RefusalSource::providerServer;
    return refusal;
}

QString describeRefusal(const Refusal &refusal)
{
    switch (refusal.source) {
    case RefusalSource::cloudflareChallenge:
        return QStringLiteral("Cloudflare browser check (challenge page)");
    case RefusalSource::cloudflareBlock:
        if (refusal.errorCode)
            return QStringLiteral("Cloudflare firewall block page, error %1").arg(*refusal.errorCode);
        return QStringLiteral("Cloudflare firewall block page");
    case RefusalSource::providerServer:
        break;
    }
    return QStringLiteral("refused by the provider's server (not a Cloudflare page)");
}

// Built from the answer alone, without the link, so the account's credentials are not added here.
QString describeResponse(const HttpResponse &answer)
{
    const OptString contentType = headerText(answer, "content-type");
    const OptString server = headerText(answer, "server");
    // Parameters after ';' are dropped: "text/html; charset=utf-8" is shown as "text/html".
    QStringList pieces{
        QStringLiteral("HTTP %1").arg(answer.status),
        QStringLiteral("body: %1, %2").arg(bodyKind(answer.body), sizeLabel(answer.body.size())),
        QStringLiteral("content-type: ") + (contentType ? contentType->section(QLatin1Char(';'), 0, 0) : QStringLiteral("none")),
        QStringLiteral("server: ") + server.value_or(QStringLiteral("not given")),
    };
    // Either sign is enough. This describes the route only: the provider's own server may have
    // refused behind Cloudflare, so it does not decide the Refusal.
    if (answer.header("cf-ray") || (server && server->toLower().contains(QLatin1String("cloudflare"))))
        pieces.append(QStringLiteral("behind Cloudflare"));
    return pieces.join(separator());
}

QString bodyKind(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return QStringLiteral("empty");
    // Tested on the raw bytes, because decoding as UTF-8 would replace 0x8B. The size test comes
    // first and keeps both index reads in range.
    if (bytes.size() > 2 && uchar(bytes[0]) == 0x1F && uchar(bytes[1]) == 0x8B)
        return QStringLiteral("gzip");
    QString text = QString::fromUtf8(bytes.left(512));
    // White space as ECMAScript trims it, the byte order mark included.
    const auto firstVisible = std::find_if(text.cbegin(), text.cend(), [](QChar c) { return !isEcmaSpace(c); });
    text = text.mid(firstVisible - text.cbegin()).toLower();
    // The search for "<html" also catches a page with stray text before its markup. It looks no
    // further than the 512 bytes taken above.
    if (text.startsWith(QLatin1Char('<')) || text.contains(QLatin1String("<html")))
        return QStringLiteral("web page");
    if (text.startsWith(QLatin1Char('{')) || text.startsWith(QLatin1Char('[')))
        return QStringLiteral("JSON");
    if (text.startsWith(QLatin1String("#extm3u")) || text.startsWith(QLatin1String("#extinf")))
        return QStringLiteral("M3U");
    return QStringLiteral("text");
}

// Units step at 1024: 1023 gives "1023 B", 1536 gives "1.5 KB" and 1048576 gives "1.0 MB".
QString sizeLabel(qint64 count)
{
    if (count < 1024)
        return QStringLiteral("%1 B").arg(count);
    if (count < 1024 * 1024)
        return QStringLiteral("%1 KB").arg(double(count) / 1024, 0, 'f', 1);
    return QStringLiteral("%1 MB").arg(double(count) / (1024 * 1024), 0, 'f', 1);
}

// Parameters are taken by value because the coroutine can suspend at the login check, when
// references to a caller's temporaries could already dangle.
QCoro::Task<PlaylistException> refused(HttpResponse answer, PlaylistConfig config, std::shared_ptr<HttpClient> client)
{
    const Refusal refusal = classifyRefusal(answer);
    QStringList pieces{describeResponse(answer), describeRefusal(refusal)};
    if (refusal.rayId)
        pieces.append(QStringLiteral("Ray ID: ") + *refusal.rayId);

    // Three states: empty covers both "not checked" and "could not tell". Only in the second case
    // is a line about the account added to the details.
    std::optional<bool> accountWorks;
    const std::optional<XtreamLinkDetails> link = config.m3uUrl ? parseXtreamLink(*config.m3uUrl) : std::nullopt;
    if (link && (answer.status == 401 || answer.status == 403)) {
        accountWorks = co_await sameAccountWorks(*link, client);
        const QString result = !accountWorks ? QStringLiteral("could not check")
            : *accountWorks                  ? QStringLiteral("works")
                                             : QStringLiteral("login rejected");
        pieces.append(QStringLiteral("same account via Xtream API: ") + result);
    }

    QStringList more;
    // An empty optional compares unequal to true, so this hint needs a login that really
    // succeeded.
    if (accountWorks == true)
        more.append(QStringLiteral("Your account itself works: the same server accepts it through Xtream Codes, "
                                   "so only the M3U download is refused."));
    PlaylistException::Options options;
    // A Cloudflare code takes precedence over the HTTP status: a block page with 1020 sent as HTTP
    // 403 reads "error 1020", while the details still show HTTP 403.
    options.args = {{QStringLiteral("code"), refusal.errorCode.value_or(answer.status)}};
    options.details = pieces.join(separator());
    options.more = more;
    options.sameAccountWorksViaXtream = accountWorks;
    co_return PlaylistException(mainText(refusal, answer.status), std::move(options));
}

QCoro::Task<std::optional<bool>> sameAccountWorks(XtreamLinkDetails linkDetails, std::shared_ptr<HttpClient> client)
{
    PlaylistConfig config;
    config.name = QStringLiteral("check");
    config.server = linkDetails.server;
    config.username = linkDetails.username;
    config.password = linkDetails.password;
    // Held in the coroutine's frame, so the source outlives the suspended login.
    const auto check = std::make_shared<XtreamSource>(std::move(config), std::move(client));
    try {
        co_await check->login();
        co_return true;
    } catch (const PlaylistException &failure) {
        // Depends on the start of the message that login() throws. If that wording changes, a
        // rejected login is reported as "could not check" instead of "login rejected".
        if (failure.message().startsWith(QLatin1String("Wrong username or password")))
            co_return false;
    } catch (...) {
        // Anything else leaves the question open.
    }
    co_return std::nullopt;
}
