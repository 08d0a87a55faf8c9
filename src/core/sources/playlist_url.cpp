/*
 * Turns typed or pasted text into a playlist address that is http or https and has a host, or
 * throws a message meant for the user.
 */
#include "sources/playlist_url.h"

#include "sources/m3u_parser.h"
#include "sources/playlist_source.h"
#include "sources/xtream_link.h"

#include <QRegularExpression>

std::optional<QUrl> parseLinkWithHost(const QString &text)
{
    const QUrl url(text, QUrl::TolerantMode);
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    return url;
}

QUrl normalizePlaylistUrl(const QString &text)
{
    static const QRegularExpression space(QStringLiteral("[%1]").arg(QLatin1String(kEcmaSpaceClass)));

    QString link = joinLinkLines(text);
    if (link.isEmpty())
        throw PlaylistException(QStringLiteral("Enter the playlist link."));
    if (link.contains(space))
        throw PlaylistException(QStringLiteral("The link contains spaces. Copy it again as a single line."));
    if (!link.contains(QLatin1String("://")))
        link.prepend(QLatin1String("http://"));
    const std::optional<QUrl> url = parseLinkWithHost(link);
    if (!url || (url->scheme() != QLatin1String("http") && url->scheme() != QLatin1String("https")))
        throw PlaylistException(
            QStringLiteral("This is not a valid playlist link. It should look like http://example.com/playlist.m3u"));
    return *url;
}
