/*
 * Recovers server, username and password from a pasted get.php playlist link. parseXtreamLink
 * first rejoins a link broken over lines, then cuts the raw values out by pattern and
 * percent-decodes them last, so that an escaped separator cannot be mistaken for a real one. Text
 * that lacks get.php, either value or a usable host gives nothing.
 */
#include "services/xtream_link.h"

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

// All or nothing: a broken escape or bytes that are not UTF-8 give nullopt, never a half-decoded
// text. "a%20b" becomes "a b", "100%" gives nullopt, and '+' stays '+'.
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
        if (i + 2 >= raw.size() || !isxdigit(uchar(raw[i + 1])) || !isxdigit(uchar(raw[i + 2])))
            return std::nullopt;
        bytes.append(char(QByteArray(raw.constData() + i + 1, 2).toInt(nullptr, 16)));
        i += 2;
    }
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString decoded = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return decoded;
}

std::optional<XtreamLinkDetails> parseXtreamLink(const QString &text)
{
    static const QRegularExpression getPhp(QStringLiteral("/get\\.php\\?"),
                                           QRegularExpression::CaseInsensitiveOption);
    // A value runs to the next known key or the end, not to the next '&': "password=a&b&type=m3u"
    // yields "a&b".
    static const QRegularExpression username(
        QStringLiteral("[?&]username=(.*?)(?=&(?:password|type|output)=|\\z)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression password(
        QStringLiteral("[?&]password=(.*?)(?=&(?:username|type|output)=|\\z)"),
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
    // Without a scheme, "host:8080" would be read as scheme "host".
    if (!server.contains(QLatin1String("://")))
        server.prepend(QLatin1String("http://"));
    const QUrl serverUrl(server, QUrl::StrictMode);
    if (!serverUrl.isValid() || serverUrl.host().isEmpty())
        return std::nullopt;

    XtreamLinkDetails details;
    details.server = server;
    // A value that cannot be decoded is used as it was written.
    details.username = decodeUriComponent(rawUser).value_or(rawUser);
    details.password = decodeUriComponent(rawPassword).value_or(rawPassword);
    details.riskyPassword = rawPassword.contains(QLatin1Char('+')) || rawPassword.contains(QLatin1Char('#'))
        || rawPassword.contains(QLatin1Char('&')) || strayPercent.match(rawPassword).hasMatch();
    return details;
}
