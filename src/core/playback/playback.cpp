/*
 * Works on text alone: it hashes ids into resume keys, decides whether a link is a network stream
 * and puts together track names. The three key functions put a prefix before a stableHash result,
 * so the kinds of key cannot collide. The only lasting data are two constant tables, built on
 * first use.
 */
#include "playback/playback.h"

#include <QHash>
#include <QUrl>

using namespace Qt::StringLiterals;

QString stableHash(const QString &text)
{
    quint64 hash = 0xcbf29ce484222325ULL;
    for (const char byte : text.toUtf8()) {
        // The cast keeps bytes from 0x80 up from being sign-extended, which would flip the upper
        // bits of the hash as well. The multiplication wraps modulo 2^64 by design.
        hash ^= quint8(byte);
        hash *= 0x100000001b3ULL;
    }
    return QStringLiteral("%1").arg(hash, 16, 16, QLatin1Char('0'));
}

bool isNetworkStream(const QString &url)
{
    static const QStringList schemes = {u"http"_s, u"https"_s, u"rtmp"_s, u"rtmps"_s, u"rtsp"_s,
                                        u"rtp"_s,  u"udp"_s,   u"srt"_s,  u"mms"_s};
    // The player takes the protocol from the text before "://"; without it, the link is a path.
    const qsizetype separator = url.indexOf(u"://"_s);
    if (separator <= 0 || !schemes.contains(url.left(separator).toLower()))
        return false;
    const QUrl parsed(url);
    return parsed.isValid() && !parsed.host().isEmpty();
}

namespace {
const QHash<QString, QString> &languageNames()
{
    static const QHash<QString, QString> names = [] {
        const std::pair<const char *, const char *> groups[] = {
            {"ar ara", "العربية"},      {"en eng", "English"},      {"fr fre fra", "Français"},
            {"es spa", "Español"},      {"de ger deu", "Deutsch"},  {"it ita", "Italiano"},
            {"pt por", "Português"},    {"tr tur", "Türkçe"},       {"nl dut nld", "Nederlands"},
            {"ru rus", "Русский"},      {"hi hin", "हिन्दी"},        {"ber", "Tamazight"},
            {"zgh", "ⵜⴰⵎⴰⵣⵉⵖⵜ"},
        };
        QHash<QString, QString> table;
        for (const auto &[codes, name] : groups) {
            for (const QString &code : QString::fromLatin1(codes).split(QLatin1Char(' ')))
                table.insert(code, QString::fromUtf8(name));
        }
        return table;
    }();
    return names;
}
} // namespace

QString trackLabel(const QString &fallback, const std::optional<QString> &language, const std::optional<QString> &title)
{
    const std::optional<QString> t = title ? std::optional(title->trimmed()) : std::nullopt;
    const std::optional<QString> l = language ? std::optional(language->trimmed().toLower()) : std::nullopt;

    std::optional<QString> languageName;
    // "und" counts as no language. A code outside the table is shown in capitals: "swe" becomes
    // "SWE".
    if (l && !l->isEmpty() && *l != QLatin1String("und"))
        languageName = languageNames().value(*l, l->toUpper());

    if (!t || t->isEmpty())
        return languageName.value_or(fallback);
    if (!languageName)
        return *t;
    // With language "eng", the title "English SDH" stays as it is, while "Commentary" becomes
    // "Commentary · English".
    if (t->toLower().contains(languageName->toLower()))
        return *t;
    return *t + QStringLiteral(" · ") + *languageName;
}

QString movieResumeKey(const QString &movieId)
{
    return QStringLiteral("movie:") + stableHash(movieId);
}

QString episodeResumeKey(const QString &seriesId, const QString &episodeId)
{
    // The slash keeps the ids apart: series 1 with episode 23 and series 12 with episode 3 would
    // otherwise hash the same text.
    return QStringLiteral("episode:") + stableHash(seriesId + QLatin1Char('/') + episodeId);
}

QString seriesResumeKey(const QString &seriesId)
{
    return QStringLiteral("series:") + stableHash(seriesId);
}
