#include "sources/m3u_parser.h"

#include "load_progress.h"
#include "net/gzip.h"

#include <QHash>
#include <QStringDecoder>
#include <QSet>
#include <QThread>

#include <array>
#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif
#include <cstring>
#include <limits>
#include <thread>

namespace {

using Bytes = QByteArrayView;

// ---- White space, read on bytes with the meaning it has in the decoded text ----
// Every sequence checked here starts with a byte that can only lead a character, and the
// UTF-8 decoder resynchronises on such a byte, so a match never splits a decoded character.

enum class Space {
    trim,    // QString::trimmed: QChar::isSpace, which includes U+0085
    pattern, // ECMAScript \s, which includes U+FEFF
};

inline bool isAsciiSpace(uchar c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Byte length of the white space character starting at `p`, or 0.
inline int spaceAt(const char *p, const char *end, Space kind)
{
    const uchar c = uchar(*p);
    if (c < 0x80)
        return isAsciiSpace(c) ? 1 : 0;
    const qsizetype left = end - p;
    if (c == 0xC2)
        return left >= 2 && (uchar(p[1]) == 0xA0 || (uchar(p[1]) == 0x85 && kind == Space::trim)) ? 2 : 0;
    if (left < 3)
        return 0;
    const uchar c1 = uchar(p[1]);
    const uchar c2 = uchar(p[2]);
    switch (c) {
    case 0xE1: // U+1680
        return c1 == 0x9A && c2 == 0x80 ? 3 : 0;
    case 0xE2: // U+2000-200A, U+2028, U+2029, U+202F, U+205F
        if (c1 == 0x80)
            return (c2 >= 0x80 && c2 <= 0x8A) || c2 == 0xA8 || c2 == 0xA9 || c2 == 0xAF ? 3 : 0;
        return c1 == 0x81 && c2 == 0x9F ? 3 : 0;
    case 0xE3: // U+3000
        return c1 == 0x80 && c2 == 0x80 ? 3 : 0;
    case 0xEF: // U+FEFF
        return kind == Space::pattern && c1 == 0xBB && c2 == 0xBF ? 3 : 0;
    default:
        return 0;
    }
}

// Byte length of the trim white space character that ends just before `end`, or 0.
inline int trimSpaceBefore(const char *begin, const char *end)
{
    const qsizetype size = end - begin;
    if (size < 1)
        return 0;
    const uchar last = uchar(end[-1]);
    if (last < 0x80)
        return isAsciiSpace(last) ? 1 : 0;
    if (size >= 2 && uchar(end[-2]) == 0xC2)
        return spaceAt(end - 2, end, Space::trim);
    if (size >= 3)
        return spaceAt(end - 3, end, Space::trim) == 3 ? 3 : 0;
    return 0;
}

Bytes trimmed(Bytes text)
{
    const char *begin = text.begin();
    const char *end = text.end();
    while (begin < end) {
        const int length = spaceAt(begin, end, Space::trim);
        if (!length)
            break;
        begin += length;
    }
    while (end > begin) {
        const int length = trimSpaceBefore(begin, end);
        if (!length)
            break;
        end -= length;
    }
    return Bytes(begin, end);
}

inline const char *skipPatternSpace(const char *p, const char *end)
{
    while (p < end) {
        const int length = spaceAt(p, end, Space::pattern);
        if (!length)
            break;
        p += length;
    }
    return p;
}

QString decode(Bytes utf8)
{
    return QString::fromUtf8(utf8.data(), utf8.size());
}

inline char asciiUpper(char c)
{
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

bool equalsIgnoringAsciiCase(Bytes text, Bytes lowerCase)
{
    if (text.size() != lowerCase.size())
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
        if (c != lowerCase[i])
            return false;
    }
    return true;
}

// Byte length of `tag` (upper case) at the start of `line` when the first characters of the
// line, upper-cased, spell it; -1 otherwise. Besides ASCII letters, U+0131 (dotless i)
// upper-cases to "I" and U+017F (long s) to "S".
qsizetype tagLength(Bytes line, Bytes tag)
{
    qsizetype at = 0;
    for (const char expected : tag) {
        if (at >= line.size())
            return -1;
        if (asciiUpper(line[at]) == expected) {
            ++at;
            continue;
        }
        const bool twoBytes = at + 1 < line.size();
        if (twoBytes && expected == 'I' && uchar(line[at]) == 0xC4 && uchar(line[at + 1]) == 0xB1) {
            at += 2;
            continue;
        }
        if (twoBytes && expected == 'S' && uchar(line[at]) == 0xC5 && uchar(line[at + 1]) == 0xBF) {
            at += 2;
            continue;
        }
        return -1;
    }
    return at;
}

// Whether `needle` occurs in `text`: memchr finds the candidates, far quicker on short lines
// than a general substring search.
bool contains(Bytes text, Bytes needle)
{
    const char *p = text.begin();
    const char *const last = text.end() - needle.size();
    while (p <= last) {
        p = static_cast<const char *>(std::memchr(p, needle[0], size_t(last - p + 1)));
        if (!p)
            return false;
        if (std::memcmp(p + 1, needle.data() + 1, size_t(needle.size() - 1)) == 0)
            return true;
        ++p;
    }
    return false;
}

const Bytes kExtinf("#EXTINF:");
const Bytes kExtgrp("#EXTGRP:");
const Bytes kExtm3u("#EXTM3U");
const Bytes kBom("\xEF\xBB\xBF");

// ---- Attributes: name\s*=\s*("…"|'…'|bare) ----

constexpr std::array<bool, 256> kNameBytes = [] {
    std::array<bool, 256> table{};
    for (int c = 0; c < 256; ++c)
        table[c] = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    return table;
}();

inline bool isNameByte(uchar c)
{
    return kNameBytes[c];
}

// Calls `found(name, value)` for every non-overlapping attribute from left to right, exactly
// where a regular-expression search would find them. After a failed attempt the search may
// resume at the end of the name: every later start inside the name fails the same way.
template <typename Found> void scanAttributes(Bytes text, Found &&found)
{
    const char *p = text.begin();
    const char *const end = text.end();
    while (p < end) {
        if (!isNameByte(uchar(*p))) {
            ++p;
            continue;
        }
        const char *const nameBegin = p;
        while (p < end && isNameByte(uchar(*p)))
            ++p;
        const Bytes name(nameBegin, p);
        const char *q = skipPatternSpace(p, end);
        if (q == end || *q != '=')
            continue;
        q = skipPatternSpace(q + 1, end);
        if (q == end)
            continue;
        if (*q == '"' || *q == '\'') {
            // Without a closing quote no later quote of that kind exists either, so this
            // search fails at most once per line.
            const auto *close = static_cast<const char *>(std::memchr(q + 1, *q, size_t(end - q - 1)));
            if (!close)
                continue;
            found(name, Bytes(q + 1, close));
            p = close + 1;
            continue;
        }
        const char *const valueBegin = q;
        while (q < end && *q != ',' && *q != '"' && *q != '\'' && !spaceAt(q, end, Space::pattern))
            ++q;
        if (q == valueBegin)
            continue;
        found(name, Bytes(valueBegin, q));
        p = q;
    }
}

// ---- #EXTINF ----

struct ExtinfParts {
    Bytes attributes;
    std::optional<Bytes> title; // untrimmed
};

// `text` is the line after its tag. The first comma outside double quotes ends the attributes.
ExtinfParts splitExtinf(Bytes text)
{
    const char *const begin = text.begin();
    const char *const end = text.end();
    auto find = [end](const char *from, char c) {
        const auto *hit = static_cast<const char *>(std::memchr(from, c, size_t(end - from)));
        return hit ? hit : end;
    };
    // Each marker is searched again only once it falls behind, so quotes without commas stay linear.
    const char *comma = find(begin, ',');
    const char *quote = find(begin, '"');
    for (;;) {
        if (comma < quote) // outside quotes here
            return {Bytes(begin, comma), Bytes(comma + 1, end)};
        if (quote == end)
            return {text, std::nullopt};
        const char *const closing = find(quote + 1, '"');
        if (closing == end)
            return {text, std::nullopt};
        quote = find(closing + 1, '"');
        if (comma < closing)
            comma = find(closing + 1, ',');
    }
}

// A whole decimal integer with optional sign and surrounding white space; 0 otherwise.
qint64 parseDays(Bytes raw)
{
    const Bytes text = trimmed(raw);
    qsizetype at = 0;
    const bool negative = !text.isEmpty() && text[0] == '-';
    if (!text.isEmpty() && (text[0] == '-' || text[0] == '+'))
        ++at;
    if (at == text.size())
        return 0;
    quint64 value = 0;
    const quint64 limit = quint64(std::numeric_limits<qint64>::max()) + (negative ? 1 : 0);
    for (; at < text.size(); ++at) {
        const char c = text[at];
        if (c < '0' || c > '9')
            return 0;
        const auto digit = quint64(c - '0');
        if (value > (limit - digit) / 10)
            return 0;
        value = value * 10 + digit;
    }
    return negative ? qint64(0 - value) : qint64(value);
}

// Identical texts (group names, catch-up modes) decoded once, each entry holding its index.
class TextTable {
public:
    qint32 indexOf(Bytes utf8, QString (*make)(Bytes))
    {
        // Playlists list a group's entries together: most lookups repeat the last one.
        if (_last >= 0 && Bytes(_lastBytes) == utf8)
            return _last;
        const QByteArray key = QByteArray::fromRawData(utf8.data(), utf8.size());
        auto it = _indexes.constFind(key);
        if (it == _indexes.constEnd()) {
            it = _indexes.insert(QByteArray(utf8.data(), utf8.size()), qint32(_texts.size()));
            _texts.append(make(utf8));
        }
        _lastBytes = it.key();
        _last = *it;
        return _last;
    }

    QStringList take() { return std::move(_texts); }

private:
    QHash<QByteArray, qint32> _indexes;
    QStringList _texts;
    QByteArray _lastBytes;
    qint32 _last = -1;
};

// Guide link attributes of the header line, in order of first appearance, last value kept.
QStringList guideUrlsOfHeader(Bytes header)
{
    static constexpr std::array<Bytes, 3> keys{Bytes("url-tvg"), Bytes("x-tvg-url"), Bytes("tvg-url")};
    std::array<std::optional<Bytes>, 3> values;
    std::array<int, 3> order{};
    int seen = 0;
    scanAttributes(header, [&](Bytes name, Bytes value) {
        for (size_t k = 0; k < keys.size(); ++k) {
            if (!equalsIgnoringAsciiCase(name, keys[k]))
                continue;
            if (!values[k])
                order[seen++] = int(k);
            values[k] = value;
        }
    });
    QStringList urls;
    QSet<QString> known;
    for (int i = 0; i < seen; ++i) {
        const Bytes value = *values[order[i]];
        qsizetype start = 0;
        while (start <= value.size()) {
            qsizetype comma = value.indexOf(',', start);
            if (comma < 0)
                comma = value.size();
            const QString piece = decode(value.sliced(start, comma - start)).trimmed();
            if (piece.startsWith(QLatin1String("http")) && !known.contains(piece)) {
                known.insert(piece);
                urls.append(piece);
            }
            start = comma + 1;
        }
    }
    return urls;
}

qsizetype countLineFeeds(Bytes text)
{
    qsizetype count = 0;
    for (const char *p = text.begin(); p < text.end(); ++count) {
        p = static_cast<const char *>(std::memchr(p, '\n', size_t(text.end() - p)));
        if (!p)
            break;
        ++p;
    }
    return count;
}

// Splits at CR LF, CR or LF, drops every U+FEFF and trims each line; empty lines are skipped.
class LineReader {
public:
    explicit LineReader(Bytes text)
        : _text(text)
    {
    }

    bool next(Bytes &line)
    {
        while (_pos < _text.size()) {
            // Both markers are searched only once they fall behind, so a file of lone CRs
            // (or lone LFs) stays linear.
            if (_nextLf < _pos)
                _nextLf = find('\n');
            if (_nextCr < _pos)
                _nextCr = find('\r');
            const qsizetype stop = std::min(_nextLf, _nextCr);
            const Bytes raw = _text.sliced(_pos, stop - _pos);
            _pos = stop + (stop == _nextCr && stop + 1 == _nextLf ? 2 : 1);
            line = trimmed(withoutBom(raw));
            if (!line.isEmpty())
                return true;
        }
        return false;
    }

private:
    qsizetype find(char c) const
    {
        const auto *hit = static_cast<const char *>(std::memchr(_text.data() + _pos, c, size_t(_text.size() - _pos)));
        return hit ? hit - _text.data() : _text.size();
    }

    // Rare: removed on the decoded text and encoded again, because splicing the bytes could
    // join the halves of two malformed sequences into one valid character.
    Bytes withoutBom(Bytes raw)
    {
        if (!contains(raw, kBom))
            return raw;
        _scratch = decode(raw).remove(QChar(0xFEFF)).toUtf8();
        return _scratch;
    }

    Bytes _text;
    qsizetype _pos = 0;
    qsizetype _nextLf = -1;
    qsizetype _nextCr = -1;
    QByteArray _scratch;
};

class EntryParser {
public:
    struct Result {
        QList<M3uEntries::Record> records;
        QByteArray extra;
        QStringList groups;
        QStringList catchupModes;
        std::optional<QStringList> guideUrls; // absent without an #EXTM3U line
    };

    // `whole` is the playlist the spans point into; `text` the part of it to read.
    explicit EntryParser(Bytes whole)
        : _whole(whole)
    {
    }

    // `share` is this text's part of the whole playlist, for sizing the list once.
    Result run(Bytes text, double share = 1)
    {
        // Most playlists spend two lines and well over 128 bytes on an entry. The byte bound
        // keeps a file of empty lines from reserving more than a few times its size; a large
        // surplus is given back by the caller.
        const qsizetype estimate = std::min(countLineFeeds(text) / 2, text.size() / 128) + 1;
        _result.records.reserve(qsizetype(double(estimate) / share) + 1);
        LineReader lines(text);
        Bytes line;
        while (lines.next(line)) {
            if (line[0] == '#')
                tagLine(line);
            else if (contains(line, Bytes("://")))
                linkLine(line);
        }
        _result.groups = _groups.take();
        _result.catchupModes = _catchupModes.take();
        return std::move(_result);
    }

private:
    enum Slot { tvgLogo, tvgId, tvgName, groupTitle, catchup, catchupSource, catchupDays, timeshift, tvgRec, slotCount };

    static int slotOf(Bytes name)
    {
        static constexpr std::array<Bytes, slotCount> names{
            Bytes("tvg-logo"), Bytes("tvg-id"),         Bytes("tvg-name"),     Bytes("group-title"), Bytes("catchup"),
            Bytes("catchup-source"), Bytes("catchup-days"), Bytes("timeshift"), Bytes("tvg-rec")};
        constexpr qsizetype longest = 14;
        if (name.size() > longest)
            return -1;
        std::array<char, longest> lower;
        for (qsizetype i = 0; i < name.size(); ++i)
            lower[i] = name[i] >= 'A' && name[i] <= 'Z' ? char(name[i] - 'A' + 'a') : name[i];
        for (int slot = 0; slot < slotCount; ++slot) {
            if (names[slot].size() == name.size() && std::memcmp(lower.data(), names[slot].data(), size_t(name.size())) == 0)
                return slot;
        }
        return -1;
    }

    // Where `bytes` lie: in the playlist, or (a line rewritten without its U+FEFF) copied to the
    // extra bytes, which follow the playlist's end.
    M3uEntries::Span spanOf(Bytes bytes)
    {
        if (bytes.isEmpty())
            return {0, 0};
        if (bytes.data() >= _whole.data() && bytes.data() + bytes.size() <= _whole.data() + _whole.size())
            return {quint32(bytes.data() - _whole.data()), qint32(bytes.size())};
        const qsizetype at = _whole.size() + _result.extra.size();
        _result.extra.append(bytes.data(), bytes.size());
        return {quint32(at), qint32(bytes.size())};
    }

    qint32 groupOf(Bytes name) { return _groups.indexOf(name, &decode); }

    // What an #EXTINF line leaves for the next link line: the entry but for its link.
    struct Pending {
        M3uEntries::Record record;
        bool hasGroupTitle = false;
    };

    void tagLine(Bytes line)
    {
        if (const qsizetype length = tagLength(line, kExtinf); length >= 0) {
            extinf(line.sliced(length));
        } else if (const qsizetype length = tagLength(line, kExtgrp); length >= 0) {
            const Bytes value = trimmed(line.sliced(length));
            if (_pending && !_pending->hasGroupTitle && !value.isEmpty()) {
                _pending->hasGroupTitle = true;
                _pending->record.group = groupOf(value);
            }
        } else if (!_result.guideUrls && tagLength(line, kExtm3u) >= 0) {
            _result.guideUrls = guideUrlsOfHeader(line);
        }
    }

    void extinf(Bytes text)
    {
        const ExtinfParts parts = splitExtinf(text);
        std::array<std::optional<Bytes>, slotCount> raw;
        scanAttributes(parts.attributes, [&](Bytes name, Bytes value) {
            if (const int slot = slotOf(name); slot >= 0)
                raw[slot] = value;
        });

        auto present = [&raw](Slot slot) -> std::optional<Bytes> {
            if (!raw[slot])
                return std::nullopt;
            const Bytes value = trimmed(*raw[slot]);
            return value.isEmpty() ? std::nullopt : std::optional<Bytes>(value);
        };
        Pending pending;
        M3uEntries::Record &record = pending.record;
        if (const auto name = present(tvgName))
            record.tvgName = spanOf(*name);
        if (parts.title)
            record.title = spanOf(trimmed(*parts.title));
        if (const auto logo = present(tvgLogo))
            record.logo = spanOf(*logo);
        if (const auto id = present(tvgId))
            record.tvgId = spanOf(*id);
        if (const auto source = present(catchupSource))
            record.catchupSource = spanOf(*source);
        if (const auto mode = present(catchup))
            record.catchup = _catchupModes.indexOf(*mode, [](Bytes value) { return decode(value).toLower(); });
        pending.hasGroupTitle = raw[groupTitle].has_value();
        if (const auto group = present(groupTitle))
            record.group = groupOf(*group);
        for (const Slot days : {catchupDays, timeshift, tvgRec}) {
            if (raw[days]) {
                record.catchupDays = parseDays(*raw[days]);
                break;
            }
        }
        _pending = std::move(pending);
    }

    void linkLine(Bytes line)
    {
        M3uEntries::Record record = _pending ? _pending->record : M3uEntries::Record();
        _pending.reset();
        record.url = spanOf(line);
        if (record.group < 0)
            record.group = groupOf(Bytes("Uncategorized"));
        _result.records.append(record);
        if ((_result.records.size() & (kProgressStep - 1)) == 0)
            loadprogress::addEntries(kProgressStep);
    }

    // Entries between two reports of the progress a big playlist's load shows.
    static constexpr qsizetype kProgressStep = 4096;

    Bytes _whole;
    Result _result;
    std::optional<Pending> _pending;
    TextTable _groups;
    TextTable _catchupModes;
};

// Big playlists are read in two halves at once. The second half starts at an #EXTINF line,
// where nothing of the lines before carries over: the tag line replaces any pending entry.
constexpr qsizetype kSplitBytes = 4 << 20;

qsizetype secondHalfStart(Bytes text)
{
    if (text.size() < kSplitBytes || QThread::idealThreadCount() < 2)
        return -1;
    for (qsizetype at = text.size() / 2;;) {
        const auto *hit = static_cast<const char *>(std::memchr(text.data() + at, '\n', size_t(text.size() - at)));
        if (!hit)
            return -1;
        at = hit + 1 - text.data();
        if (at < text.size() && text[at] == '#' && tagLength(text.sliced(at), kExtinf) >= 0)
            return at;
    }
}

// Appends what the second half read: its extra bytes follow the first half's, and its group
// and catch-up mode indexes become the first half's.
void appendSecondHalf(EntryParser::Result &first, EntryParser::Result &&second, qsizetype textSize)
{
    auto remap = [](QStringList &into, const QStringList &texts) {
        QList<qint32> indexes;
        indexes.reserve(texts.size());
        for (const QString &text : texts) {
            qsizetype at = into.indexOf(text);
            if (at < 0) {
                at = into.size();
                into.append(text);
            }
            indexes.append(qint32(at));
        }
        return indexes;
    };
    const QList<qint32> groups = remap(first.groups, second.groups);
    const QList<qint32> modes = remap(first.catchupModes, second.catchupModes);
    const qsizetype extraShift = first.extra.size();
    for (M3uEntries::Record &record : second.records) {
        for (M3uEntries::Span *span : {&record.url, &record.title, &record.tvgName, &record.logo, &record.tvgId,
                                       &record.catchupSource}) {
            if (span->present() && span->offset >= textSize)
                span->offset += extraShift;
        }
        record.group = groups[record.group];
        if (record.catchup >= 0)
            record.catchup = modes[record.catchup];
    }
    first.extra.append(second.extra);
    first.records.append(std::move(second.records));
    if (!first.guideUrls)
        first.guideUrls = std::move(second.guideUrls);
}

EntryParser::Result parseEntries(Bytes text)
{
    const qsizetype split = secondHalfStart(text);
    EntryParser::Result result;
    if (split < 0) {
        result = EntryParser(text).run(text);
    } else {
        EntryParser::Result second;
        std::thread worker([&second, text, split] { second = EntryParser(text).run(text.sliced(split)); });
        result = EntryParser(text).run(text.first(split), double(split) / double(text.size()));
        worker.join();
        appendSecondHalf(result, std::move(second), text.size());
    }
    if (result.records.capacity() - result.records.size() > result.records.size() / 4)
        result.records.squeeze();
    return result;
}

// The entries of `text`, which the spans then point into.
M3uEntries entriesOf(const QByteArray &text, EntryParser::Result &&parsed)
{
    return M3uEntries(text, std::move(parsed.extra), std::move(parsed.records), std::move(parsed.groups),
                      std::move(parsed.catchupModes));
}

// ---- Whole-text checks ----

// The first `count` characters of the decoded text after removing every U+FEFF and the
// leading white space (or all of it when shorter). Decodes only as much as it needs.
QString leadingText(Bytes bytes, qsizetype count)
{
    constexpr qsizetype chunk = 4096;
    QString text;
    qsizetype pos = 0;
    while (pos < bytes.size() && text.size() < count) {
        qsizetype cut = std::min(bytes.size(), pos + chunk);
        // Never cut a character in two: back up to its first byte (at most three steps).
        for (int step = 0; step < 3 && cut < bytes.size() && cut > pos + 1 && (uchar(bytes[cut]) & 0xC0) == 0x80; ++step)
            --cut;
        QString piece = decode(bytes.sliced(pos, cut - pos)).remove(QChar(0xFEFF));
        pos = cut;
        if (text.isEmpty()) {
            qsizetype start = 0;
            while (start < piece.size() && piece[start].isSpace())
                ++start;
            piece.remove(0, start);
        }
        text += piece;
    }
    text.truncate(count);
    return text;
}

bool startsWithExtm3u(const QString &text)
{
    return text.startsWith(QLatin1String(kExtm3u.data(), kExtm3u.size()), Qt::CaseInsensitive);
}

bool looksLikeWebPage(const QString &leading)
{
    const QString start = leading.toLower();
    return start.startsWith(QLatin1Char('<')) || start.contains(QLatin1String("<html"))
        || start.contains(QLatin1String("<!doctype"));
}

M3uParseResult problem(M3uProblem problem)
{
    M3uParseResult result;
    result.problem = problem;
    return result;
}

} // namespace

M3uParseResult parseM3uBytes(const QByteArray &bytes)
{
    QByteArray unpacked;
    if (looksLikeGzip(bytes)) {
        GunzipResult gunzipped = gunzip(bytes);
        if (!gunzipped.ok())
            return problem(M3uProblem::notPlaylist);
        unpacked = std::move(gunzipped.data);
    }
    const Bytes text = unpacked.isNull() ? Bytes(bytes) : Bytes(unpacked);

    const QString leading = leadingText(text, 512);
    if (leading.isEmpty())
        return problem(M3uProblem::empty);
    if (looksLikeWebPage(leading))
        return problem(M3uProblem::webPage);

    EntryParser::Result parsed = parseEntries(text);
    if (parsed.records.isEmpty())
        return problem(startsWithExtm3u(leading) ? M3uProblem::empty : M3uProblem::notPlaylist);
    M3uParseResult result;
    result.guideUrls = parsed.guideUrls.value_or(QStringList());
    result.entries = entriesOf(unpacked.isNull() ? bytes : unpacked, std::move(parsed));
    return result;
}

QList<M3uEntry> parseM3uUtf8(QByteArrayView utf8)
{
    const QByteArray text = utf8.toByteArray();
    return entriesOf(text, parseEntries(text)).toList();
}

QList<M3uEntry> parseM3u(const QString &text)
{
    return parseM3uUtf8(text.toUtf8());
}

QStringList parseM3uGuideUrlsUtf8(QByteArrayView utf8)
{
    LineReader lines(utf8);
    Bytes line;
    while (lines.next(line)) {
        if (tagLength(line, kExtm3u) >= 0)
            return guideUrlsOfHeader(line);
    }
    return {};
}

QStringList parseM3uGuideUrls(const QString &text)
{
    return parseM3uGuideUrlsUtf8(text.toUtf8());
}

namespace m3u_detail {

AttributeMap attributes(QByteArrayView utf8)
{
    AttributeMap map;
    QHash<QString, qsizetype> positions;
    scanAttributes(utf8, [&](Bytes name, Bytes value) {
        const QString key = decode(name).toLower();
        const auto it = positions.constFind(key);
        if (it != positions.constEnd()) {
            map[*it].second = decode(value);
            return;
        }
        positions.insert(key, map.size());
        map.append({key, decode(value)});
    });
    return map;
}

Extinf parseExtinf(QByteArrayView line)
{
    const qsizetype length = tagLength(line, kExtinf);
    const ExtinfParts parts = splitExtinf(line.sliced(length < 0 ? 0 : length));
    Extinf extinf;
    extinf.attributes = attributes(parts.attributes);
    if (parts.title)
        extinf.title = decode(trimmed(*parts.title));
    return extinf;
}

} // namespace m3u_detail
