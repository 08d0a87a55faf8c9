/*
 * Reads an account out of a pasted get.php link. parseXtreamLink joins the wrapped lines, cuts the
 * link at "/get.php?" and takes user name and password still escaped; decodeUriComponent then
 * turns each into text, and a value it refuses is kept as written. Nothing is returned unless both
 * values are present and the part before the cut reads as a link with a host.
 */
#include "sources/xtream_link.h"

#include "sources/playlist_url.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <QUrl>

QString joinLinkLines(const QString &text)
{
    QString joined = text;
    joined.remove(QLatin1Char('\r'));
    joined.remove(QLatin1Char('\n'));
    return joined.trimmed();
}

static int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

OptString decodeUriComponent(const QString &text)
{
    if (!text.contains(QLatin1Char('%')))
        return text;
    const QByteArray raw = text.toUtf8();
    QByteArray bytes;
    bytes.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (raw[i] != '%') {
            bytes.append(raw[i]);
            continue;
        }
        // Both digits must lie inside the text: a "%4" at the very end is malformed.
        const int high = i + 2 < raw.size() ? hexValue(raw[i + 1]) : -1;
        const int low = i + 2 < raw.size() ? hexValue(raw[i + 2]) : -1;
        if (high < 0 || low < 0)
            return std::nullopt;
        // "%41" gives 4 * 16 + 1 = 65, "A". A multi-byte character takes several escapes, so UTF-8
        // is decoded only once all bytes are gathered.
        bytes.append(char(high * 16 + low));
        i += 2;
    }
    // An escaped byte order mark is part of the value: keep it.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    // decode() does its work when assigned to a QString, so hasError() has a meaning only after
    // this line.
    QString decoded = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return decoded;
}

std::optional<XtreamLinkDetails> parseXtreamLink(const QString &text)
{
    static const QRegularExpression getPhp(QStringLiteral("/get\\.php\\?"),
                                           QRegularExpression::CaseInsensitiveOption);
    // "[^…]" is ECMAScript's ".", which stops at line and paragraph separators too.
    static const QRegularExpression username(
        QStringLiteral("[?&]username=([^\\n\\r\\x{2028}\\x{2029}]*?)(?=&(?:password|type|output)=|\\z)"),
        QRegularExpression::CaseInsensitiveOption);
    // The value runs to the next known parameter or the end, not to the first "&":
    // "password=a&b&type=m3u" gives "a&b".
    static const QRegularExpression password(
        QStringLiteral("[?&]password=([^\\n\\r\\x{2028}\\x{2029}]*?)(?=&(?:username|type|output)=|\\z)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression strayPercent(QStringLiteral("%(?![0-9A-Fa-f]{2})"));

    const QString link = joinLinkLines(text);
    const QRegularExpressionMatch getPhpMatch = getPhp.match(link);
    if (!getPhpMatch.hasMatch())
        return std::nullopt;
    const QString rawUser = username.match(link).captured(1);
    const QString rawPassword = password.match(link).captured(1);
    if (rawUser.isEmpty() || rawPassword.isEmpty())
        return std::nullopt;

    QString server = link.left(getPhpMatch.capturedStart());
    if (!server.contains(QLatin1String("://")))
        server.prepend(QLatin1String("http://"));
    if (!parseLinkWithHost(server))
        return std::nullopt;

    XtreamLinkDetails details;
    details.server = server;
    details.username = decodeUriComponent(rawUser).value_or(rawUser);
    details.password = decodeUriComponent(rawPassword).value_or(rawPassword);
    // Tested on the escaped form: a "+" written as "%2B" does not count, a bare one does.
    details.riskyPassword = rawPassword.contains(QLatin1Char('+')) || rawPassword.contains(QLatin1Char('#'))
        || rawPassword.contains(QLatin1Char('&')) || strayPercent.match(rawPassword).hasMatch();
    return details;
}
