#include "sources/m3u_entries.h"

#include <array>
#include <cstring>

#include <QStringDecoder>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

namespace {

QString decode(QByteArrayView utf8)
{
    return QString::fromUtf8(utf8.data(), utf8.size());
}

// Most fields are ASCII: widened sixteen bytes at a time, without the decoder. Returns nullptr,
// having written some of `out`, when a byte is not ASCII.
char16_t *widenAscii(QByteArrayView utf8, char16_t *out)
{
    const char *p = utf8.data();
    const char *const end = p + utf8.size();
#if defined(__SSE2__) || defined(_M_X64)
    const __m128i zero = _mm_setzero_si128();
    for (; end - p >= 16; p += 16, out += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        if (_mm_movemask_epi8(bytes))
            return nullptr;
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out), _mm_unpacklo_epi8(bytes, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + 8), _mm_unpackhi_epi8(bytes, zero));
    }
#endif
    for (; p < end; ++p) {
        if (uchar(*p) >= 0x80)
            return nullptr;
        *out++ = char16_t(*p);
    }
    return out;
}

} // namespace

// Many fields decoded into large shared blocks of UTF-16 instead of one block per field: each
// string refers to its own '\0'-terminated range of a block and keeps the block alive. A string
// is shared while its block is, so writing to it copies it first, as for any shared QString.
struct M3uEntries::Reader::Blocks {
    QString decode(QByteArrayView utf8)
    {
        const qsizetype room = decoder.requiredSpace(utf8.size()) + 1;
        if (utf8.isEmpty() || room > kBlockChars / 8)
            return ::decode(utf8); // a rare long field gets a block of its own
        if (used + room > kBlockChars) {
            block = QString::DataPointer(QTypedArrayData<char16_t>::allocate(kBlockChars));
            used = 0;
        }
        char16_t *const begin = block.data() + used;
        char16_t *end = widenAscii(utf8, begin);
        if (!end)
            end = reinterpret_cast<char16_t *>(decoder.appendToBuffer(reinterpret_cast<QChar *>(begin), utf8));
        *end = u'\0';
        used = end + 1 - block.data();
        block.d_ptr()->ref();
        return QString(QString::DataPointer(block.d_ptr(), begin, end - begin));
    }

    // Catch-up templates mostly repeat from one channel to the next: the last one is reused.
    QString repeated(QByteArrayView utf8)
    {
        if (lastText.isNull() || lastBytes != utf8) {
            lastBytes = utf8;
            lastText = decode(utf8);
        }
        return lastText;
    }

    static constexpr qsizetype kBlockChars = 32 * 1024;
    QStringDecoder decoder{QStringDecoder::Utf8, QStringDecoder::Flag::Stateless};
    QString::DataPointer block;
    qsizetype used = kBlockChars;
    QByteArrayView lastBytes;
    QString lastText;
};

M3uEntries::M3uEntries(QByteArray text, QByteArray extra, QList<Record> records, QStringList groups,
                       QStringList catchupModes)
    : _text(std::move(text))
    , _extra(std::move(extra))
    , _records(std::move(records))
    , _groups(std::move(groups))
    , _catchupModes(std::move(catchupModes))
{
}

void M3uEntries::compact()
{
    const auto fields = [](Record &record) {
        return std::array{&record.url, &record.title, &record.logo, &record.tvgId, &record.catchupSource};
    };
    // Read while both spans still point into the old text.
    const auto nameSharesTitle = [this](const Record &record) {
        return record.title.present() && record.tvgName.present() && bytes(record.tvgName) == bytes(record.title);
    };
    qsizetype total = 0;
    for (Record &record : _records) {
        for (const Span *span : fields(record))
            total += std::max<qsizetype>(span->size, 0);
        if (!nameSharesTitle(record))
            total += std::max<qsizetype>(record.tvgName.size, 0);
    }
    QByteArray text(total, Qt::Uninitialized);
    qsizetype at = 0;
    const auto move = [&](Span &span) {
        if (!span.present())
            return;
        const QByteArrayView field = bytes(span);
        std::memcpy(text.data() + at, field.data(), size_t(field.size()));
        span.offset = quint32(at);
        at += field.size();
    };
    for (Record &record : _records) {
        const bool sharesTitle = nameSharesTitle(record);
        for (Span *span : fields(record))
            move(*span);
        if (sharesTitle)
            record.tvgName = record.title;
        else
            move(record.tvgName);
    }
    Q_ASSERT(at == total);
    // Offsets now count from the new text; the old one is read no more.
    _text = std::move(text);
    _extra.clear();
}

QByteArrayView M3uEntries::bytes(Span span) const
{
    if (!span.present())
        return {};
    if (span.offset < _text.size())
        return QByteArrayView(_text).sliced(span.offset, span.size);
    return QByteArrayView(_extra).sliced(span.offset - _text.size(), span.size);
}

template <typename Decode> M3uEntry M3uEntries::decoded(qsizetype i, Decode &&decode) const
{
    const Record &record = _records[i];
    auto optional = [&](Span span) { return span.present() ? OptString(decode(bytes(span))) : std::nullopt; };
    M3uEntry entry;
    entry.url = decode(bytes(record.url));
    entry.tvgName = optional(record.tvgName);
    if (record.title.present()) {
        // Most titles repeat the tvg-name: share its string.
        const QByteArrayView title = bytes(record.title);
        entry.name = entry.tvgName && title == bytes(record.tvgName) ? *entry.tvgName : decode(title);
    }
    if (entry.name.isEmpty())
        entry.name = entry.tvgName.value_or(entry.url);
    entry.group = _groups[record.group];
    entry.logo = optional(record.logo);
    entry.tvgId = optional(record.tvgId);
    if (record.catchup >= 0)
        entry.catchup = _catchupModes[record.catchup];
    entry.catchupDays = record.catchupDays;
    return entry;
}

M3uEntry M3uEntries::at(qsizetype i) const
{
    M3uEntry entry = decoded(i, &decode);
    if (_records[i].catchupSource.present())
        entry.catchupSource = decode(bytes(_records[i].catchupSource));
    return entry;
}

QString M3uEntries::url(qsizetype i) const
{
    return decode(bytes(_records[i].url));
}

QString M3uEntries::name(qsizetype i) const
{
    const Record &record = _records[i];
    QString name = record.title.present() ? decode(bytes(record.title)) : QString();
    if (name.isEmpty())
        name = decode(bytes(record.tvgName.present() ? record.tvgName : record.url));
    return name;
}

OptString M3uEntries::logo(qsizetype i) const
{
    const Span logo = _records[i].logo;
    return logo.present() ? OptString(decode(bytes(logo))) : std::nullopt;
}

QList<M3uEntry> M3uEntries::toList() const
{
    QList<M3uEntry> list;
    list.reserve(size());
    Reader reader(*this);
    for (qsizetype i = 0; i < size(); ++i)
        list.append(reader.at(i));
    return list;
}

M3uEntries::Reader::Reader(const M3uEntries &entries)
    : _entries(entries)
    , _blocks(std::make_unique<Blocks>())
{
}

M3uEntries::Reader::~Reader() = default;

M3uEntry M3uEntries::Reader::at(qsizetype i)
{
    Blocks &blocks = *_blocks;
    M3uEntry entry = _entries.decoded(i, [&blocks](QByteArrayView utf8) { return blocks.decode(utf8); });
    if (const Span source = _entries._records[i].catchupSource; source.present())
        entry.catchupSource = blocks.repeated(_entries.bytes(source));
    return entry;
}
