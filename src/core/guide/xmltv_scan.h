#pragma once
// The pieces the XMLTV readers share: the element scanner, what is kept of each channel and
// programme element, and the UTF-8 repair. The whole-text readers (epg_parser.h) and the
// streaming one (xmltv_stream.h) run the same code, so that they give the same answers.

#include "guide/epg_parser.h"

#include <algorithm>
#include <optional>

namespace epg::scan {

inline bool isWordByte(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

// The first `needle` (two bytes or more) in `text` at or after `from`, or -1. A guide is hundreds
// of megabytes read twice over (its channels and its programmes): this looks at sixteen
// positions at a time for the needle's first and last bytes, several times faster than a
// general substring search.
qsizetype findBytes(QByteArrayView text, QByteArrayView needle, qsizetype from);

// One element kind of the XMLTV subset, read like the pattern <name\b([^>]*)>([\s\S]*?)</name>.
class ElementScanner {
public:
    explicit ElementScanner(const char *name)
        : _open(QByteArray("<") + name)
        , _close(QByteArray("</") + name + '>')
    {
    }

    struct Match {
        QByteArrayView attributes;
        QByteArrayView body;
        qsizetype end;
    };

    // What a look at a text that may go on tells: an element, the end of the walk, or that
    // the bytes from `keepFrom` on must be seen again with more text after them.
    struct Step {
        std::optional<Match> element;
        bool needMore = false;
        qsizetype keepFrom = 0;
    };

    // The first element at or after `from` in `text`, which is the whole document when `last`.
    // Once the first start tag has no '>' or no closing tag after it, no later one can have
    // either, so a broken document ends the walk at once instead of rescanning the rest of
    // the text for every stray start tag.
    Step step(QByteArrayView text, qsizetype from, bool last) const
    {
        qsizetype open = findBytes(text, _open, from);
        while (open >= 0 && open + _open.size() < text.size() && isWordByte(text[open + _open.size()]))
            open = findBytes(text, _open, open + 1);
        if (open < 0)
            return more(last, std::max(from, text.size() - _open.size() + 1));
        const qsizetype attributesStart = open + _open.size();
        const qsizetype tagEnd = text.indexOf('>', attributesStart);
        if (tagEnd < 0)
            return more(last, open);
        const qsizetype close = findBytes(text, _close, tagEnd + 1);
        if (close < 0)
            return more(last, open);
        return {Match{text.sliced(attributesStart, tagEnd - attributesStart), text.sliced(tagEnd + 1, close - tagEnd - 1),
                      close + _close.size()}};
    }

    std::optional<Match> next(QByteArrayView text, qsizetype from) const { return step(text, from, true).element; }

    // The body of the first element, or nothing.
    std::optional<QByteArrayView> firstBody(QByteArrayView text) const
    {
        const auto match = next(text, 0);
        return match ? std::optional(match->body) : std::nullopt;
    }

private:
    static Step more(bool last, qsizetype keepFrom) { return {std::nullopt, !last, keepFrom}; }

    QByteArray _open;
    QByteArray _close;
};

const ElementScanner &channelScanner();
const ElementScanner &programmeScanner();

// The name index of channel elements taken one at a time, in document order.
class ChannelNames {
public:
    void add(const ElementScanner::Match &channel);
    // Keys that two channels with different ids share are left out.
    ChannelNameIndex index() const;

private:
    ChannelNameIndex _index;
    QSet<QString> _ambiguous;
};

// The wanted programmes of programme elements taken one at a time, in document order.
class Programmes {
public:
    Programmes(const QSet<QString> &wantedChannelIds, const QDateTime &from, const QDateTime &to);
    void add(const ElementScanner::Match &programme);
    GuideMap take();

private:
    QHash<QByteArray, qsizetype> _listIndex; // wanted id as UTF-8 -> its list, -1 until its first programme
    QStringList _ids;
    QList<QList<EpgProgram>> _lists;
    qint64 _fromMsecs;
    qint64 _toMsecs;
};

// Well-formed UTF-8 (RFC 3629).
bool isWellFormedUtf8(QByteArrayView bytes);

// Where a piece of UTF-8 may end at or before `cut` (< bytes.size()) so that the decoder holds
// no state there: before a byte that starts a character, looking no further back than a
// character's three continuation bytes, nor back to `floor` or before it.
qsizetype characterCut(QByteArrayView bytes, qsizetype cut, qsizetype floor);

// Appends `piece` with malformed sequences replaced by U+FFFD, as decoding the whole text
// would, to `out`; for a piece that starts and ends where characterCut allows.
void appendRepaired(QByteArrayView piece, QByteArray &out);

// UTF-8 repaired as it arrives in pieces cut anywhere: a character split between two pieces is
// held back until it is whole.
class Utf8Repair {
public:
    // Appends the repaired form of what `bytes` completes to `out`.
    void add(QByteArrayView bytes, QByteArray &out);
    // Appends what is still held back, once nothing more comes.
    void finish(QByteArray &out);

private:
    QByteArray _held;
};

} // namespace epg::scan
