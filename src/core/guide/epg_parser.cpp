/*
 * Turns XMLTV bytes and the provider's JSON listings into programme lists sorted by start, and
 * picks the current and next programme from such a list. An XMLTV body first goes through
 * decodeGuideBody, which unpacks it and repairs its UTF-8. The element scanners then hand over one
 * element at a time to ChannelNames::add or Programmes::add, and index() or take() gives the
 * result once the elements are in. Elements and attributes stay views into the body, and text is
 * decoded only for what is kept, so the body must outlive the scan.
 */
#include "guide/epg_parser.h"

#include "guide/xmltv_scan.h"

#include "ecma_text.h"
#include "text_case.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLatin1StringView>
#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif
#include <stdexcept>

namespace epg {

// The first list stored for a channel wins, even an empty one. _order and _lists change together,
// so each id in _order has a list.
bool GuideMap::insert(const QString &channelId, QList<EpgProgram> programs)
{
    if (_lists.contains(channelId))
        return false;
    _order.append(channelId);
    _lists.insert(channelId, std::move(programs));
    return true;
}

// Channels already present keep their own lists unmerged; new ones follow in the other guide's
// order.
void GuideMap::addMissing(const GuideMap &other)
{
    for (const QString &id : other._order)
        insert(id, other._lists.value(id));
}

namespace {

constexpr qint64 msecsPerDay = 86'400'000;
// QDate counts Julian days; subtracting this makes 1 January 1970 day 0.
constexpr qint64 unixEpochJulianDay = 2'440'588;

bool isAsciiDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

using scan::isWordByte;

bool isAttributeNameByte(char c) { return isWordByte(c) || c == '-'; }

// The step through uchar keeps a byte from 0x80 up from turning into a negative number where char
// is signed.
char16_t unit(char c) { return uchar(c); }
char16_t unit(QChar c) { return c.unicode(); }

using scan::ElementScanner;

// The last raw value of each of `names` among the attributes of a start tag, read like the
// pattern ([\w-]+)="([^"]*)" applied repeatedly: only double-quoted values count.
template <size_t N>
std::array<std::optional<QByteArrayView>, N> pickAttributes(QByteArrayView tag, const std::array<QByteArrayView, N> &names)
{
    // The values are views into `tag`, still escaped, and an attribute that is absent stays empty.
    std::array<std::optional<QByteArrayView>, N> values;
    qsizetype from = 0;
    while (true) {
        const qsizetype equals = tag.indexOf("=\"", from);
        if (equals < 0)
            break;
        // The walk back stops at `from`, which lies just after the previous closing quote, so a
        // name can't reach into an earlier value.
        qsizetype nameStart = equals;
        while (nameStart > from && isAttributeNameByte(tag[nameStart - 1]))
            --nameStart;
        if (nameStart == equals) { // no name right before it: not an attribute
            from = equals + 1;
            continue;
        }
        const qsizetype valueStart = equals + 2;
        const qsizetype quote = tag.indexOf('"', valueStart);
        if (quote < 0)
            break; // no later '="' can have a closing quote either
        const QByteArrayView name = tag.sliced(nameStart, equals - nameStart);
        for (size_t i = 0; i < N; ++i) {
            if (name == names[i])
                values[i] = tag.sliced(valueStart, quote - valueStart);
        }
        from = quote + 1;
    }
    return values;
}

// Milliseconds since the epoch of an XMLTV time, from text or bytes.
template <typename View> std::optional<qint64> xmltvTimeMsecs(View text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isEcmaSpace(text[begin]))
        ++begin;
    while (end > begin && isEcmaSpace(text[end - 1]))
        --end;
    // Gives -1 unless all the digits are there. The check against `end` comes before the read, so
    // positions past the end of a short text may be asked for.
    const auto number = [&](qsizetype at, int digits) {
        int value = 0;
        for (qsizetype i = at; i < at + digits; ++i) {
            if (i >= end || !isAsciiDigit(unit(text[i])))
                return -1;
            value = value * 10 + (unit(text[i]) - u'0');
        }
        return value;
    };
    // Everything down to the minute is required: a bare date such as 20240310 gives nothing.
    const int year = number(begin, 4);
    const int month = number(begin + 4, 2);
    const int day = number(begin + 6, 2);
    const int hour = number(begin + 8, 2);
    const int minute = number(begin + 10, 2);
    if (year < 0 || month < 0 || day < 0 || hour < 0 || minute < 0)
        return std::nullopt;
    qsizetype at = begin + 12;
    // Seconds are optional. In "202403101830 +0100" this position holds the space, so they count
    // as 0 and `at` stays put for the offset.
    int second = number(at, 2);
    if (second >= 0)
        at += 2;
    else
        second = 0;
    while (at < end && isEcmaSpace(text[at]))
        ++at;
    // Without a sign followed by four digits the time is taken as UTC.
    int offsetMinutes = 0;
    if (at < end && (unit(text[at]) == u'+' || unit(text[at]) == u'-')) {
        const int offsetHours = number(at + 1, 2);
        const int offsetRest = number(at + 3, 2);
        if (offsetHours >= 0 && offsetRest >= 0)
            offsetMinutes = (unit(text[at]) == u'+' ? 1 : -1) * (offsetHours * 60 + offsetRest);
    }
    // QDate refuses days such as 30 February. The offset is not applied yet, so the ranges are
    // those of the written time.
    const QDate date(year, month, day);
    if (!date.isValid() || hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    // For "20240310183000 +0130" this is (18 * 60 + 30 - 90) * 60 seconds, that is 17:00 UTC or
    // 61,200,000 ms. The offset may take it below zero or past a full day; the sum below then
    // lands on the neighbouring date.
    const qint64 dayMsecs = ((hour * 60 + minute - offsetMinutes) * 60 + second) * qint64(1000);
    return (date.toJulianDay() - unixEpochJulianDay) * msecsPerDay + dayMsecs;
}

std::optional<qint64> xmltvTimeMsecs(std::optional<QByteArrayView> value)
{
    // A missing attribute is read as empty text, which has no year and so gives nothing.
    if (!value)
        return xmltvTimeMsecs(QByteArrayView());
    const bool ascii = std::none_of(value->begin(), value->end(), [](char c) { return uchar(c) >= 0x80; });
    if (ascii)
        return xmltvTimeMsecs(*value);
    // Beyond ASCII the space test needs whole characters, not single bytes. The temporary string
    // lives until the call returns, and the result holds no view of it.
    return xmltvTimeMsecs(QStringView(QString::fromUtf8(*value)));
}

// Guide text as the whole document reads it: QString::fromUtf8 would drop a U+FEFF that
// happens to start the piece.
QString textOf(QByteArrayView utf8)
{
    // One decoder per thread, since guides are parsed on worker threads. Stateless keeps a
    // sequence cut off at the end of one piece from affecting the next.
    thread_local QStringDecoder decoder(QStringDecoder::Utf8,
                                        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    return decoder(utf8);
}

QString unescapeXmlBytes(QByteArrayView raw) { return _unescapeXml(textOf(raw)); }

// The character of a numeric character reference, or nothing when it is no valid one.
std::optional<QString> numericReference(QStringView digits, bool hex)
{
    bool ok = false;
    const qulonglong code = digits.toULongLong(&ok, hex ? 16 : 10);
    // Surrogate codes and numbers above U+10FFFF are no characters. A number too long for 64 bits,
    // or hex digits without the x, already fail in the conversion.
    if (!ok || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return std::nullopt;
    const char32_t character = char32_t(code);
    return QString::fromUcs4(&character, 1);
}

// Every match of &#(x?)([0-9a-fA-F]+); replaced by its character; invalid ones stay as they are.
QString replaceNumericReferences(const QString &text)
{
    const auto isHexDigit = [](QChar c) {
        return isAsciiDigit(c.unicode()) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
    };
    QString out;
    // End of the part of `text` already handled in `out`; it moves only when a reference is really
    // replaced.
    qsizetype copied = 0;
    qsizetype at = text.indexOf(QLatin1StringView("&#"));
    while (at >= 0) {
        const bool hex = at + 2 < text.size() && text[at + 2] == u'x';
        const qsizetype digitsStart = at + 2 + (hex ? 1 : 0);
        qsizetype digitsEnd = digitsStart;
        while (digitsEnd < text.size() && isHexDigit(text[digitsEnd]))
            ++digitsEnd;
        // After an incomplete reference the search moves on by one unit only, so in "&#&#65;" the
        // second one is still found and the result is "&#A".
        qsizetype resume = at + 1;
        if (digitsEnd > digitsStart && digitsEnd < text.size() && text[digitsEnd] == u';') {
            resume = digitsEnd + 1;
            if (const auto character = numericReference(QStringView(text).sliced(digitsStart, digitsEnd - digitsStart), hex)) {
                out += QStringView(text).sliced(copied, at - copied);
                out += *character;
                copied = resume;
            }
        }
        at = text.indexOf(QLatin1StringView("&#"), resume);
    }
    // A replacement always moves `copied` past zero, so zero means the text is unchanged and can
    // be returned as it is.
    if (copied == 0)
        return text;
    out += QStringView(text).sliced(copied);
    return out;
}

// The text form of a JSON value, as the provider's loosely typed fields are compared.
QString jsonText(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::String: return value.toString();
    case QJsonValue::Bool: return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double:
        // Whole numbers are written as plain digits, never with an exponent, so that unixSeconds
        // can read a large timestamp back.
        if (value.toVariant().typeId() == QMetaType::LongLong)
            return QString::number(value.toInteger());
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QJsonValue::Array: return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object: return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    case QJsonValue::Null:
    case QJsonValue::Undefined: break;
    }
    // A missing field reads as "null" too, which is neither a number, a start text nor the archive
    // flag "1".
    return QStringLiteral("null");
}

// Unix seconds from a loosely typed field, limited to what a date-time can hold.
std::optional<qint64> unixSeconds(const QJsonValue &value)
{
    constexpr qint64 limit = 8'640'000'000'000; // 100 million days
    bool ok = false;
    const qint64 seconds = jsonText(value).toLongLong(&ok);
    // A fraction or any other text that is no whole number fails the conversion. The limit also
    // leaves room for the later step to milliseconds.
    if (!ok || seconds > limit || seconds < -limit)
        return std::nullopt;
    return seconds;
}

// Strict Base64 of either alphabet: length a multiple of four, "=" only as final padding.
std::optional<QByteArray> strictBase64(const QString &text)
{
    if (text.size() % 4 != 0)
        return std::nullopt;
    QByteArray standard = text.toLatin1();
    const qsizetype padding = standard.endsWith("==") ? 2 : standard.endsWith('=') ? 1 : 0;
    // Only the final padding is left out of the check, so "ab=c" fails at its third character. The
    // URL-safe letters are rewritten so that one decoding serves both alphabets.
    for (qsizetype i = 0; i < text.size() - padding; ++i) {
        const char16_t c = text[i].unicode();
        if (c == u'-')
            standard[i] = '+';
        else if (c == u'_')
            standard[i] = '/';
        else if (!(isAsciiDigit(c) || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'+' || c == u'/'))
            return std::nullopt;
    }
    auto decoded = QByteArray::fromBase64Encoding(standard, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return *decoded;
}

bool isServerStartText(const QString &text)
{
    // Only the beginning is anchored: "2024-03-10 18:30:00" passes with its seconds. Text in
    // another form is dropped by the caller, and the programme then has no serverStart.
    static const QRegularExpression pattern(QStringLiteral("^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}"));
    return pattern.match(text).hasMatch();
}

// Malformed sequences replaced by U+FFFD, exactly as decoding the whole text at once would,
// but a slice at a time so that a huge body is never held as UTF-16 in full.
QByteArray replaceMalformedUtf8(QByteArrayView bytes)
{
    constexpr qsizetype slice = 1 << 20;
    QByteArray out;
    // The spare eighth is for repairs: U+FFFD takes three bytes and may stand for a single
    // malformed one.
    out.reserve(bytes.size() + bytes.size() / 8);
    qsizetype at = 0;
    while (at < bytes.size()) {
        qsizetype cut = std::min(bytes.size(), at + slice);
        // A slice ending inside a character would make both halves look malformed. The floor keeps
        // the cut beyond `at`, so each round moves forward.
        if (cut < bytes.size())
            cut = scan::characterCut(bytes, cut, at + 1);
        scan::appendRepaired(bytes.sliced(at, cut - at), out);
        at = cut;
    }
    return out;
}

} // namespace

namespace scan {

qsizetype findBytes(QByteArrayView text, QByteArrayView needle, qsizetype from)
{
    Q_ASSERT(needle.size() >= 2);
    from = std::max<qsizetype>(from, 0);
    const qsizetype n = needle.size();
    // A start past the end is clamped to the end, which leaves an empty range and gives -1.
    const char *p = text.data() + std::min(from, text.size());
    const char *const end = text.data() + text.size();
#if defined(__SSE2__) || defined(_M_X64)
    // Sixteen start positions are tested at once: one only counts if the needle's first byte is
    // there and its last byte sits n - 1 further on. Just those few have their middle compared.
    // For the two-byte needle =" there is no middle, and the two tests decide alone.
    const __m128i first = _mm_set1_epi8(needle[0]);
    const __m128i last = _mm_set1_epi8(needle[n - 1]);
    // The second load reads 16 bytes from p + n - 1, so that many must remain; whatever is shorter
    // is left to the plain loop.
    for (; end - p >= 16 + n - 1; p += 16) {
        const __m128i starts = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        const __m128i ends = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + n - 1));
        auto candidates = unsigned(_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(starts, first), _mm_cmpeq_epi8(ends, last))));
        while (candidates) {
            // Bit 0 stands for the lowest address, so taking the lowest set bit first gives the
            // earliest match.
            const int at = std::countr_zero(candidates);
            if (std::memcmp(p + at + 1, needle.data() + 1, size_t(n - 2)) == 0)
                return p + at - text.data();
            // Clears the lowest set bit, the candidate that just failed.
            candidates &= candidates - 1;
        }
    }
#endif
    // Takes the rest after the blocks, or the whole text where SSE2 is not available.
    for (; end - p >= n; ++p) {
        if (*p == needle[0] && std::memcmp(p + 1, needle.data() + 1, size_t(n - 1)) == 0)
            return p - text.data();
    }
    return -1;
}

// Well-formed UTF-8 (RFC 3629), many ASCII bytes at a time where it can.
bool isWellFormedUtf8(QByteArrayView bytes)
{
    const auto *p = reinterpret_cast<const uchar *>(bytes.data());
    const auto *end = p + bytes.size();
    while (p < end) {
        // Runs of ASCII, 32 bytes at a time: most of any guide is markup.
        while (end - p >= 32) {
            quint64 block[4];
            std::memcpy(block, p, 32);
            // Only bytes outside ASCII have their top bit set, so one test of the joined words
            // covers all 32.
            if (((block[0] | block[1] | block[2] | block[3]) & 0x8080808080808080ULL) != 0)
                break;
            p += 32;
        }
        if (end - p >= 8) {
            quint64 block;
            std::memcpy(&block, p, 8);
            if ((block & 0x8080808080808080ULL) == 0) {
                p += 8;
                continue;
            }
        }
        const uchar lead = *p;
        if (lead < 0x80) {
            ++p;
            continue;
        }
        int length = 0;
        // The second byte's range is narrower after four leads: E0 and F0 would otherwise allow
        // overlong forms, ED surrogates and F4 code points above U+10FFFF. C0, C1 and anything
        // from F5 up are no valid leads at all.
        uchar low = 0x80, high = 0xBF; // allowed range of the second byte
        if (lead >= 0xC2 && lead <= 0xDF)
            length = 2;
        else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        } else
            return false;
        // The length is checked first, so a sequence cut off by the end of the input is refused
        // without reading past it.
        if (end - p < length || p[1] < low || p[1] > high)
            return false;
        for (int i = 2; i < length; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
        }
        p += length;
    }
    return true;
}

qsizetype characterCut(QByteArrayView bytes, qsizetype cut, qsizetype floor)
{
    // A character has at most four bytes, so its start is no more than three back. With the bytes
    // 61 E2 82 AC and cut 3, AC and 82 are continuation bytes and E2 gives 1. If no start turns up
    // the bytes are malformed anyway and the cut stays. bytes[cut] is read, so `cut` must be below
    // the size.
    for (qsizetype back = 0; back <= 3 && cut - back > floor; ++back) {
        if ((uchar(bytes[cut - back]) & 0xC0) != 0x80)
            return cut - back;
    }
    return cut;
}

void appendRepaired(QByteArrayView piece, QByteArray &out)
{
    if (isWellFormedUtf8(piece))
        out += piece;
    else
        out += textOf(piece).toUtf8();
}

void Utf8Repair::add(QByteArrayView bytes, QByteArray &out)
{
    _held += bytes;
    if (_held.isEmpty())
        return;
    // The last character is held back even when it looks complete, as the next piece may continue
    // it: after "ab" only "a" goes out. One to four bytes stay held, and the floor of -1 allows a
    // cut at 0.
    const qsizetype cut = characterCut(_held, _held.size() - 1, -1);
    appendRepaired(QByteArrayView(_held).first(cut), out);
    _held.remove(0, cut);
}

// Must follow the last add, or the held character is lost. A sequence still incomplete here is
// repaired as malformed.
void Utf8Repair::finish(QByteArray &out)
{
    appendRepaired(_held, out);
    _held.clear();
}

const ElementScanner &channelScanner()
{
    // Built at the first call and then shared; C++ makes this initialisation safe when several
    // threads arrive together.
    static const ElementScanner scanner("channel");
    return scanner;
}

const ElementScanner &programmeScanner()
{
    static const ElementScanner scanner("programme");
    return scanner;
}

void ChannelNames::add(const ElementScanner::Match &channel)
{
    static const ElementScanner displayName("display-name");
    static const std::array<QByteArrayView, 1> attributeNames{"id"};
    const auto [idValue] = pickAttributes(channel.attributes, attributeNames);
    if (!idValue)
        return;
    const QString id = textOf(*idValue);
    qsizetype nameAt = 0;
    // Each display-name of a channel becomes a key of its own, so any of them can match a playlist
    // entry.
    while (const auto name = displayName.next(channel.body, nameAt)) {
        nameAt = name->end;
        const QString key = channelNameKey(unescapeXmlBytes(name->body));
        if (key.isEmpty())
            continue;
        // A key seen under two different ids is marked for good, even if the first id comes again
        // later; repeats under the same id do no harm.
        const auto known = _index.constFind(key);
        if (known != _index.constEnd() && *known != id)
            _ambiguous.insert(key);
        _index.insert(key, id);
    }
}

ChannelNameIndex ChannelNames::index() const
{
    // Works on a copy, so the names can be asked for midway and more channels added afterwards.
    ChannelNameIndex index = _index;
    for (const QString &key : _ambiguous)
        index.remove(key);
    return index;
}

Programmes::Programmes(const QSet<QString> &wantedChannelIds, const QDateTime &from, const QDateTime &to)
    : _fromMsecs(from.toMSecsSinceEpoch())
    , _toMsecs(to.toMSecsSinceEpoch())
{
    // Keyed by UTF-8 bytes so that add can look ids up undecoded; -1 marks a wanted channel that
    // has no list yet.
    for (const QString &id : wantedChannelIds)
        _listIndex.insert(id.toUtf8(), -1);
}

void Programmes::add(const ElementScanner::Match &programme)
{
    static const ElementScanner title("title");
    static const ElementScanner desc("desc");
    static const std::array<QByteArrayView, 3> attributeNames{"channel", "start", "stop"};
    const auto [channel, startText, stopText] = pickAttributes(programme.attributes, attributeNames);
    if (!channel)
        return;
    // The key borrows the attribute's bytes for this lookup only. It is compared without
    // unescaping, just as ChannelNames::add stores its ids.
    const auto slot = _listIndex.find(QByteArray::fromRawData(channel->data(), channel->size()));
    if (slot == _listIndex.end())
        return;
    const auto start = xmltvTimeMsecs(startText);
    const auto stop = xmltvTimeMsecs(stopText);
    // Keeps whatever overlaps the window: a programme already running at its start stays, one that
    // stops exactly then goes, and one that starts exactly at its end stays.
    if (!start || !stop || *stop <= _fromMsecs || *start > _toMsecs)
        return;
    const auto titleBody = title.firstBody(programme.body);
    if (!titleBody)
        return;
    const auto descBody = desc.firstBody(programme.body);
    // The list is made with the first programme kept, so a wanted channel without any gets no
    // entry. _ids and _lists grow together and share their positions.
    if (*slot < 0) {
        *slot = _lists.size();
        _ids.append(textOf(*channel));
        _lists.append(QList<EpgProgram>());
    }
    _lists[*slot].append(EpgProgram{
        .title = unescapeXmlBytes(*titleBody),
        .description = descBody ? OptString(unescapeXmlBytes(*descBody)) : std::nullopt,
        .start = QDateTime::fromMSecsSinceEpoch(*start),
        .stop = QDateTime::fromMSecsSinceEpoch(*stop),
        .hasArchive = false,
        .serverStart = std::nullopt,
    });
}

GuideMap Programmes::take()
{
    GuideMap guide;
    for (qsizetype i = 0; i < _ids.size(); ++i) {
        // Programmes with the same start keep their document order.
        std::stable_sort(_lists[i].begin(), _lists[i].end(),
                         [](const EpgProgram &a, const EpgProgram &b) { return a.start < b.start; });
        guide.insert(_ids[i], std::move(_lists[i]));
    }
    // _listIndex keeps its positions into the lists emptied here, so no add may follow take.
    _ids.clear();
    _lists.clear();
    return guide;
}

} // namespace scan

GuideMap parseXmltv(QByteArrayView utf8Xml, const QSet<QString> &wantedChannelIds, const QDateTime &from,
                    const QDateTime &to)
{
    scan::Programmes programmes(wantedChannelIds, from, to);
    qsizetype at = 0;
    while (const auto element = scan::programmeScanner().next(utf8Xml, at)) {
        at = element->end;
        programmes.add(*element);
    }
    return programmes.take();
}

std::optional<QDateTime> parseXmltvTime(const QString &text)
{
    const auto msecs = xmltvTimeMsecs(QStringView(text));
    if (!msecs)
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(*msecs);
}

QString _unescapeXml(const QString &raw)
{
    static constexpr QLatin1StringView cdataOpen("<![CDATA[");
    static constexpr QLatin1StringView cdataClose("]]>");
    // Trimmed first, since white space around a CDATA section would hide its markers. The
    // section's content is returned untouched: an &amp; inside it is literal text.
    const QString text = raw.trimmed();
    if (text.startsWith(cdataOpen) && text.endsWith(cdataClose))
        return text.sliced(cdataOpen.size(), text.size() - cdataOpen.size() - cdataClose.size());
    if (!text.contains(u'&'))
        return text;
    QString decoded = replaceNumericReferences(text);
    // &amp; comes last so that nothing is decoded twice: "&amp;lt;" ends as "&lt;", not "<". The
    // numeric references come before it for the same reason.
    decoded.replace(QLatin1StringView("&lt;"), QLatin1StringView("<"))
        .replace(QLatin1StringView("&gt;"), QLatin1StringView(">"))
        .replace(QLatin1StringView("&quot;"), QLatin1StringView("\""))
        .replace(QLatin1StringView("&apos;"), QLatin1StringView("'"))
        .replace(QLatin1StringView("&amp;"), QLatin1StringView("&"));
    return decoded;
}

ChannelNameIndex parseXmltvChannelNames(QByteArrayView utf8Xml)
{
    scan::ChannelNames names;
    qsizetype at = 0;
    while (const auto element = scan::channelScanner().next(utf8Xml, at)) {
        at = element->end;
        names.add(*element);
    }
    return names.index();
}

QString channelNameKey(const QString &name)
{
    static const QString space = QStringLiteral("[%1]").arg(QLatin1String(kEcmaSpaceClass));
    // Two or three letters count as a prefix only before a colon, bar or closing bracket, or a
    // hyphen with space on both sides; "BBC-One" keeps its start.
    static const QRegularExpression countryPrefix(
        QStringLiteral("^%1*(?:[|\\[(]%1*)?[A-Za-z]{2,3}(?:%1*[:|\\])]|%1+-%1)%1*").arg(space));
    static const QRegularExpression qualityWords(
        QStringLiteral("\\b(?:u?hd|fhd|sd|4k|8k|hevc|h\\.?26[45]|1080[pi]?|720p|50fps|60fps|raw|vip|backup|multi)\\b"),
        QRegularExpression::CaseInsensitiveOption);

    // "UK: Sky News HD" loses "UK: ", then the word "HD", and ends as "skynews". "HDNet" keeps its
    // letters because only whole words are removed.
    QString text = name;
    const QRegularExpressionMatch prefix = countryPrefix.match(text);
    if (prefix.hasMatch())
        text.remove(0, prefix.capturedLength());
    text.replace(qualityWords, QStringLiteral(" "));
    text = toLowerFull(text);

    // Keep letters and numbers of every script (whole code points), drop everything else.
    QString key;
    key.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t code = text[i].unicode();
        const bool pair = QChar::isHighSurrogate(code) && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        if (pair)
            code = QChar::surrogateToUcs4(text[i], text[i + 1]);
        if (QChar::isLetterOrNumber(code))
            key += pair ? text.sliced(i, 2) : QString(text[i]);
        // A pair takes two units, and the loop's own step passes only one.
        i += pair ? 1 : 0;
    }
    // The key is empty for a name made up of dropped parts alone, such as "HD"; ChannelNames::add
    // never stores that key, so looking it up finds nothing.
    return key;
}

QList<EpgProgram> parseXtreamShortEpg(const QJsonValue &answer)
{
    const QJsonValue listings = answer.toObject().value(QLatin1StringView("epg_listings"));
    QList<EpgProgram> programs;
    if (!answer.isObject() || !listings.isArray())
        return programs;
    for (const QJsonValue &element : listings.toArray()) {
        if (!element.isObject())
            continue;
        const QJsonObject entry = element.toObject();
        const auto start = unixSeconds(entry.value(QLatin1StringView("start_timestamp")));
        const auto stop = unixSeconds(entry.value(QLatin1StringView("stop_timestamp")));
        if (!start || !stop)
            continue;
        // An entry without a title is dropped, as in the XMLTV path, whereas a missing description
        // is allowed.
        const QString title = _maybeBase64(entry.value(QLatin1StringView("title")));
        if (title.isEmpty())
            continue;
        const QString description = _maybeBase64(entry.value(QLatin1StringView("description")));
        const QString serverStart = jsonText(entry.value(QLatin1StringView("start"))).trimmed();
        // The archive flag counts as the number 1 or the text "1"; a JSON true reads as "true" and
        // does not.
        programs.append(EpgProgram{
            .title = title,
            .description = description.isEmpty() ? std::nullopt : OptString(description),
            .start = QDateTime::fromSecsSinceEpoch(*start),
            .stop = QDateTime::fromSecsSinceEpoch(*stop),
            .hasArchive = jsonText(entry.value(QLatin1StringView("has_archive"))) == QLatin1StringView("1"),
            .serverStart = isServerStartText(serverStart) ? OptString(serverStart) : std::nullopt,
        });
    }
    // nowNextFrom stops at the first later start, so it depends on this order.
    std::stable_sort(programs.begin(), programs.end(),
                     [](const EpgProgram &a, const EpgProgram &b) { return a.start < b.start; });
    return programs;
}

QString _maybeBase64(const QJsonValue &value)
{
    // Checked before jsonText, which would turn a missing title into the word "null".
    if (value.isNull() || value.isUndefined())
        return {};
    const QString text = jsonText(value).trimmed();
    if (text.isEmpty())
        return text;
    // "TmV3cw==" becomes "News", while "Tagesschau" has ten characters, no multiple of four, and
    // stays as it is.
    const auto bytes = strictBase64(text);
    return bytes ? QString::fromUtf8(*bytes).trimmed() : text;
}

NowNext nowNextFrom(const QList<EpgProgram> &sortedPrograms, const QDateTime &at)
{
    NowNext result;
    for (const EpgProgram &program : sortedPrograms) {
        // The stop is exclusive and the start inclusive: at 19:00 a programme from 18:00 to 19:00
        // is over and one starting at 19:00 is running.
        if (program.stop <= at)
            continue;
        if (program.start > at) {
            result.next = program;
            break;
        }
        // When programmes overlap, the one that started first stays `now`; another that is also
        // running is not reported as `next`.
        if (!result.now)
            result.now = program;
    }
    return result;
}

QByteArray decodeGuideBody(QByteArray body, const GzipInflate &inflate)
{
    // Gzip is recognised by its first two bytes, so a plain body passes without a call to
    // `inflate`.
    if (body.size() >= 3 && uchar(body.at(0)) == 0x1F && uchar(body.at(1)) == 0x8B) {
        auto inflated = inflate(body);
        if (!inflated)
            throw std::runtime_error("the guide is not a valid gzip stream");
        body = std::move(*inflated);
    }
    // The usual well-formed body is handed back without a second copy in memory.
    if (scan::isWellFormedUtf8(body))
        return body;
    return replaceMalformedUtf8(body);
}

} // namespace epg
