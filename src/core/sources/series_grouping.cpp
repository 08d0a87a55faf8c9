#include "sources/series_grouping.h"

#include "sources/m3u_parser.h"
#include "text_case.h"

#include <QRegularExpression>

#include <array>

// The patterns keep the meaning they have in ECMAScript: \s is Unicode white space, "." stops
// at line terminators, and letter case is ignored only for the letters written (PCRE's own
// caseless matching would also let the long s "ſ" stand for "s").
//
// Names come from providers and may be hostile: the work stays linear in the name's length.
// A run of separators is taken whole (possessive), and the title can end only just before one,
// so each run is walked once; a lazy title that could end anywhere inside a run of thousands
// of dashes made the work quadratic, until PCRE gave up and a valid name read as no match.
namespace {

QString separatorClass()
{
    return QStringLiteral("%1._\\-|:").arg(QLatin1String(kEcmaSpaceClass));
}

QString space()
{
    return QStringLiteral("[%1]").arg(QLatin1String(kEcmaSpaceClass));
}

QString separators()
{
    return QStringLiteral("[%1]*+").arg(separatorClass());
}

// "^(.*?)" followed by the separators: the lazy title, empty or ending on no separator.
QString lazyTitle()
{
    return QStringLiteral("^((?:[^\\n\\r\\x{2028}\\x{2029}]*?[^%1])??)").arg(separatorClass()) + separators();
}

// "Season" as "[Ss][Ee][Aa][Ss][Oo][Nn]".
QString anyCase(const QString &word)
{
    QString pattern;
    for (const QChar c : word)
        pattern += QLatin1Char('[') + c.toUpper() + c.toLower() + QLatin1Char(']');
    return pattern;
}

QRegularExpression pattern(const QString &text)
{
    return QRegularExpression(text);
}

const std::array<QRegularExpression, 4> &episodePatterns()
{
    static const std::array<QRegularExpression, 4> patterns = [] {
        const QString sep = separators();
        const QString title = lazyTitle();
        const QString seasonWord = QStringLiteral("(?:%1|%2|%3|%4)")
            .arg(anyCase(QStringLiteral("Season")), anyCase(QStringLiteral("Saison")),
                 anyCase(QStringLiteral("Temporada")), anyCase(QStringLiteral("Staffel")));
        const QString episodeWord = QStringLiteral("(?:%1|%2|%3|%4|%5\\.?)")
            .arg(anyCase(QStringLiteral("Episode")), anyCase(QString::fromUtf8("Épisode")),
                 anyCase(QStringLiteral("Episodio")), anyCase(QStringLiteral("Folge")), anyCase(QStringLiteral("Ep")));
        // The Arabic words for season and episode, with and without the article.
        const QString arabicSeason = QStringLiteral("(?:\\x{627}\\x{644}\\x{645}\\x{648}\\x{633}\\x{645}|\\x{645}\\x{648}\\x{633}\\x{645})");
        const QString arabicEpisode = QStringLiteral("(?:\\x{627}\\x{644}\\x{62D}\\x{644}\\x{642}\\x{629}|\\x{62D}\\x{644}\\x{642}\\x{629})");
        return std::array<QRegularExpression, 4>{
            pattern(title + QStringLiteral("\\b[Ss](\\d{1,2})") + sep + QStringLiteral("[Ee][Pp]?") + sep
                    + QStringLiteral("(\\d{1,4})(?!\\d)")),
            pattern(title + QStringLiteral("\\b(\\d{1,2})[xX](\\d{2,3})(?!\\d)")),
            pattern(title + seasonWord + sep + QStringLiteral("(\\d{1,2})") + sep + QStringLiteral("[,\\-]?") + sep
                    + episodeWord + sep + QStringLiteral("(\\d{1,4})")),
            pattern(title + arabicSeason + sep + QStringLiteral("(\\d{1,2})") + sep + arabicEpisode + sep
                    + QStringLiteral("(\\d{1,4})")),
        };
    }();
    return patterns;
}

QString collapseSpace(QString text)
{
    static const QRegularExpression spaceRun(space() + QLatin1Char('+'));
    return text.replace(spaceRun, QStringLiteral(" ")).trimmed();
}

QString cleanTitle(QString title)
{
    static const QRegularExpression dotsAndUnderscores(QStringLiteral("[._]+"));
    title.replace(dotsAndUnderscores, QStringLiteral(" "));
    // Trailing white space, dashes, bars, colons and opening brackets, walked from the end: an
    // unanchored pattern for them would try every run inside the title.
    qsizetype end = title.size();
    while (end > 0) {
        const QChar c = title.at(end - 1);
        if (!isEcmaSpace(c) && !QStringView(u"-|:([").contains(c))
            break;
        --end;
    }
    title.truncate(end);
    return collapseSpace(std::move(title));
}

} // namespace

std::optional<EpisodeName> parseEpisodeName(const QString &name)
{
    const QString text = name.trimmed();
    for (const QRegularExpression &pattern : episodePatterns()) {
        const QRegularExpressionMatch match = pattern.match(text);
        if (!match.hasMatch())
            continue;
        QString title = cleanTitle(match.captured(1));
        if (title.isEmpty())
            continue;
        return EpisodeName{std::move(title), match.capturedView(2).toLongLong(), match.capturedView(3).toLongLong()};
    }
    return std::nullopt;
}

QString seriesKey(const QString &title)
{
    return QStringLiteral("m3u-series:") + collapseSpace(toLowerFull(title));
}
