/*
 * Reads a playlist in separate passes over the decoded text. parseM3uBytes unpacks and decodes the
 * body, turns away blank text and web pages, then collects the entries and, only if there are
 * some, the guide addresses from the header. In the entry pass an #EXTINF line is held as pending
 * until an address line uses it up. Nothing but the compiled patterns is kept between calls.
 */
#include "m3u_reference.h"

#include "net/gzip.h"
#include "sources/m3u_parser.h"

#include <QHash>
#include <QRegularExpression>

namespace m3u_reference {

namespace {

// The two-character break comes first, so that CR LF is one break and not two with an empty line
// between.
const QRegularExpression &lineBreak()
{
    static const QRegularExpression pattern(QStringLiteral("\r\n|\r|\n"));
    return pattern;
}

// Group 1 is the key; the value is in group 2 (double quotes), 3 (single quotes) or 4 (bare). A
// bare value stops at a space, comma or quote: key="a b" gives "a b", key=a b gives "a".
const QRegularExpression &attributePattern()
{
    static const QRegularExpression pattern(
        QStringLiteral("([A-Za-z0-9_-]+)[%1]*=[%1]*(?:\"([^\"]*)\"|'([^']*)'|([^%1,\"']+))")
            .arg(QLatin1String(kEcmaSpaceClass)));
    return pattern;
}

// A prefix test that ignores case; whatever follows the tag is not looked at.
bool hasTag(const QString &text, const QString &tag)
{
    return text.size() >= tag.size() && text.left(tag.size()).toUpper() == tag.toUpper();
}

QStringList cleanLines(const QString &text)
{
    QStringList lines = text.split(lineBreak());
    // The byte order mark is not white space to trimmed(), so it is removed first; otherwise it
    // would shield the spaces behind it. Empty lines stay in the list.
    for (QString &line : lines)
        line = line.remove(QChar(0xFEFF)).trimmed();
    return lines;
}

// An attribute written with an empty value is returned as an empty string; only a missing one
// gives nullopt.
OptString present(const AttributeMap &map, const QString &key)
{
    for (const auto &[name, value] : map) {
        if (name == key)
            return value;
    }
    return std::nullopt;
}

OptString nonBlank(const OptString &value)
{
    if (!value || value->trimmed().isEmpty())
        return std::nullopt;
    return value->trimmed();
}

// The whole text must be an integer: "+7" gives 7, while "7 days" and a number too large for 64
// bits give 0.
qint64 days(const QString &raw)
{
    static const QRegularExpression integer(QStringLiteral("\\A[+-]?[0-9]+\\z"));
    const QString text = raw.trimmed();
    if (!integer.match(text).hasMatch())
        return 0;
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok ? value : 0;
}

M3uEntry entryOf(const QString &url, const AttributeMap &map, const OptString &title)
{
    M3uEntry entry;
    entry.url = url;
    entry.logo = nonBlank(present(map, QStringLiteral("tvg-logo")));
    entry.tvgId = nonBlank(present(map, QStringLiteral("tvg-id")));
    entry.tvgName = nonBlank(present(map, QStringLiteral("tvg-name")));
    entry.catchupSource = nonBlank(present(map, QStringLiteral("catchup-source")));
    if (const OptString catchup = nonBlank(present(map, QStringLiteral("catchup"))))
        entry.catchup = catchup->toLower();
    entry.group = nonBlank(present(map, QStringLiteral("group-title"))).value_or(QStringLiteral("Uncategorized"));
    // The name falls back from the title to tvg-name and then to the address, so it is not left
    // blank when a title is.
    if (title && !title->trimmed().isEmpty())
        entry.name = *title;
    else
        entry.name = entry.tvgName.value_or(url);
    // The first key that is there decides, even if its value is unusable: an empty catchup-days
    // beside timeshift="5" gives 0.
    for (const char *key : {"catchup-days", "timeshift", "tvg-rec"}) {
        if (const OptString value = present(map, QLatin1String(key))) {
            entry.catchupDays = days(*value);
            break;
        }
    }
    return entry;
}

} // namespace

// A repeated key keeps its first place but takes the last value: a=1 b=2 A=3 gives a=3, b=2.
AttributeMap attributes(const QString &text)
{
    AttributeMap map;
    QHash<QString, qsizetype> positions;
    auto matches = attributePattern().globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        const QString key = match.captured(1).toLower();
        // hasCaptured tells an empty quoted value from a group that took no part in the match.
        const QString value = match.hasCaptured(2) ? match.captured(2)
            : match.hasCaptured(3)                  ? match.captured(3)
                                                    : match.captured(4);
        if (positions.contains(key)) {
            map[positions.value(key)].second = value;
        } else {
            positions.insert(key, map.size());
            map.append({key, value});
        }
    }
    return map;
}

// The line must already start with the eight characters of "#EXTINF:". The first comma outside
// double quotes ends the attributes, so group-title="A, B",One, two has the title "One, two".
std::pair<AttributeMap, OptString> parseExtinf(const QString &line)
{
    const QString rest = line.mid(8);
    bool inQuotes = false;
    for (qsizetype i = 0; i < rest.size(); ++i) {
        if (rest[i] == QLatin1Char('"'))
            inQuotes = !inQuotes;
        else if (rest[i] == QLatin1Char(',') && !inQuotes)
            return {attributes(rest.left(i)), rest.mid(i + 1).trimmed()};
    }
    // Also reached when a quote is never closed, as every later comma then counts as quoted.
    return {attributes(rest), std::nullopt};
}

QList<M3uEntry> parseM3u(const QString &text)
{
    QList<M3uEntry> entries;
    std::optional<AttributeMap> pendingMap;
    OptString pendingTitle;
    for (const QString &line : cleanLines(text)) {
        if (line.isEmpty())
            continue;
        if (hasTag(line, QStringLiteral("#EXTINF:"))) {
            // A second #EXTINF before any address replaces both the attributes and the title of
            // the first.
            std::tie(pendingMap, pendingTitle) = parseExtinf(line);
            continue;
        }
        if (hasTag(line, QStringLiteral("#EXTGRP:"))) {
            const QString value = line.mid(8).trimmed();
            // The group line only fills a gap: a group-title already there wins, even an empty
            // one, and without a pending #EXTINF the line is dropped.
            if (pendingMap && !value.isEmpty() && !present(*pendingMap, QStringLiteral("group-title")))
                pendingMap->append({QStringLiteral("group-title"), value});
            continue;
        }
        if (line.startsWith(QLatin1Char('#')) || !line.contains(QLatin1String("://")))
            continue;
        // An address with no #EXTINF still makes an entry, named by its address.
        entries.append(entryOf(line, pendingMap.value_or(AttributeMap()), pendingTitle));
        pendingMap.reset();
        pendingTitle.reset();
    }
    return entries;
}

QStringList parseM3uGuideUrls(const QString &text)
{
    QString header;
    for (const QString &line : cleanLines(text)) {
        if (hasTag(line, QStringLiteral("#EXTM3U"))) {
            header = line;
            break;
        }
    }
    QStringList urls;
    for (const auto &[key, value] : attributes(header)) {
        if (key != QLatin1String("url-tvg") && key != QLatin1String("x-tvg-url") && key != QLatin1String("tvg-url"))
            continue;
        // One value may list several addresses; blank pieces and repeats are dropped and the order
        // is kept.
        for (const QString &piece : value.split(QLatin1Char(','))) {
            const QString url = piece.trimmed();
            if (url.startsWith(QLatin1String("http")) && !urls.contains(url))
                urls.append(url);
        }
    }
    return urls;
}

ParseResult parseM3uBytes(const QByteArray &bytes)
{
    ParseResult result;
    QByteArray data = bytes;
    if (looksLikeGzip(bytes)) {
        GunzipResult unpacked = gunzip(bytes);
        if (!unpacked.ok()) {
            result.problem = M3uProblem::notPlaylist;
            return result;
        }
        data = unpacked.data;
    }
    const QString text = QString::fromUtf8(data).remove(QChar(0xFEFF)).trimmed();
    if (text.isEmpty()) {
        result.problem = M3uProblem::empty;
        return result;
    }
    const QString start = text.left(512).toLower();
    if (start.startsWith(QLatin1Char('<')) || start.contains(QLatin1String("<html"))
        || start.contains(QLatin1String("<!doctype"))) {
        result.problem = M3uProblem::webPage;
        return result;
    }
    result.entries = m3u_reference::parseM3u(text);
    if (result.entries.isEmpty()) {
        // With no entries, the header tag separates an empty playlist from text that is no
        // playlist.
        result.problem = hasTag(text, QStringLiteral("#EXTM3U")) ? M3uProblem::empty : M3uProblem::notPlaylist;
        return result;
    }
    result.guideUrls = m3u_reference::parseM3uGuideUrls(text);
    return result;
}

} // namespace m3u_reference
