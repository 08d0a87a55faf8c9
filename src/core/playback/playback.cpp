#include "playback/playback.h"

#include <QHash>

QString stableHash(const QString &text)
{
    quint64 hash = 0xcbf29ce484222325ULL;
    for (const char byte : text.toUtf8()) {
        hash ^= quint8(byte);
        hash *= 0x100000001b3ULL;
    }
    return QStringLiteral("%1").arg(hash, 16, 16, QLatin1Char('0'));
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
    if (l && !l->isEmpty() && *l != QLatin1String("und"))
        languageName = languageNames().value(*l, l->toUpper());

    if (!t || t->isEmpty())
        return languageName.value_or(fallback);
    if (!languageName)
        return *t;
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
    return QStringLiteral("episode:") + stableHash(seriesId + QLatin1Char('/') + episodeId);
}
