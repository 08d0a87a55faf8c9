/*
 * Turns a playlist's configuration and its optional provider account into short texts and kinds
 * for display. The functions keep no state, and each absent value has its own fallback: a dash, a
 * zero, an empty string or a good status.
 */
#include "shell/account_text.h"

#include <QLocale>

namespace account_text {

QString maskUsername(const OptString &username)
{
    if (!username || username->isEmpty())
        return QStringLiteral("-");
    // Counted in characters, so a name is never cut inside a surrogate pair.
    const QList<uint> characters = username->toUcs4();
    if (characters.size() < 3)
        return QStringLiteral("•••");
    // The five dots are fixed, so the name's length does not show: "anna" and "annabelle" both
    // give "an•••••".
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(characters.constData()), 2)
        + QStringLiteral("•••••");
}

PlaylistKind playlistKind(const PlaylistConfig &config)
{
    // A server decides first; localFile only tells the two M3U kinds apart.
    if (config.server)
        return PlaylistKind::xtream;
    return config.localFile ? PlaylistKind::m3uFile : PlaylistKind::m3uLink;
}

QString kindName(PlaylistKind kind)
{
    switch (kind) {
    case PlaylistKind::xtream:
        return QStringLiteral("xtream");
    case PlaylistKind::m3uLink:
        return QStringLiteral("m3uLink");
    case PlaylistKind::m3uFile:
        return QStringLiteral("m3uFile");
    }
    return {};
}

bool statusOk(const std::optional<AccountInfo> &account)
{
    return !account || !account->status
        || account->status->compare(QLatin1String("active"), Qt::CaseInsensitive) == 0;
}

namespace {
QString expiry(const std::optional<AccountInfo> &account, const QString &format)
{
    if (!account || !account->expiresAt)
        return {};
    // The C locale keeps the digits the same in every interface language. Converting to local time
    // can move the day: 23:30 UTC on 9 March is 10 March at UTC+1.
    return QLocale::c().toString(account->expiresAt->toLocalTime(), format);
}
} // namespace

QString expiryIsoDate(const std::optional<AccountInfo> &account)
{
    return expiry(account, QStringLiteral("yyyy-MM-dd"));
}

QString expiryDayMonthYear(const std::optional<AccountInfo> &account)
{
    return expiry(account, QStringLiteral("dd/MM/yyyy"));
}

QString connections(const AccountInfo &account)
{
    const QString max = account.maxConnections ? QString::number(*account.maxConnections) : QStringLiteral("-");
    return QString::number(account.activeConnections.value_or(0)) + QStringLiteral(" / ") + max;
}

QString status(const AccountInfo &account)
{
    return account.status.value_or(QStringLiteral("-"));
}

} // namespace account_text
