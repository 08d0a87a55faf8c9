#pragma once
// The entries of a parsed M3U playlist, kept as UTF-8 ranges of the playlist's own text and
// decoded when asked for. A big playlist is mostly text the screens never show at once: its
// fields as UTF-16 strings took more memory than the text itself, and decoding them all was
// most of the parse. Group names and catch-up modes, few and repeated, are decoded once.

#include "models.h"

#include <QByteArray>
#include <QList>

#include <iterator>
#include <memory>

class M3uEntries {
public:
    // Bytes of the text, or of the extra bytes when `offset` is past the text's end. 32 bits
    // hold them: a playlist is at most 1 GiB, and its extra bytes at most as many.
    struct Span {
        quint32 offset = 0;
        qint32 size = -1; // -1: absent
        bool present() const { return size >= 0; }
    };
    struct Record {
        Span url;
        Span title; // absent without a title; the name falls back to tvgName, then to the url
        Span tvgName;
        Span logo;
        Span tvgId;
        Span catchupSource;
        qint64 catchupDays = 0;
        qint32 group = -1;   // index into groups (every parsed entry has one)
        qint32 catchup = -1; // index into catchupModes, -1 when absent
    };

    M3uEntries() = default;
    // `text` is the playlist the spans point into; `extra` holds lines that had to be rewritten.
    M3uEntries(QByteArray text, QByteArray extra, QList<Record> records, QStringList groups, QStringList catchupModes);

    qsizetype size() const { return _records.size(); }
    bool isEmpty() const { return _records.isEmpty(); }

    // One entry, decoded.
    M3uEntry at(qsizetype i) const;
    M3uEntry operator[](qsizetype i) const { return at(i); }
    QString url(qsizetype i) const;
    QString name(qsizetype i) const;
    const QString &group(qsizetype i) const { return _groups[_records[i].group]; }
    OptString logo(qsizetype i) const;
    // The url's bytes, undecoded (cheap tests on its ASCII parts).
    QByteArrayView urlBytes(qsizetype i) const { return bytes(_records[i].url); }

    // Every entry, decoded into shared blocks of text.
    QList<M3uEntry> toList() const;

    // Keeps only the bytes the entries point at, in a text of their own: tags, attribute names
    // and lines the entries do not use are a third of a provider's playlist, held for as long
    // as the playlist is. A tvg-name equal to the title shares its bytes.
    void compact();

    // Decodes many entries into large shared blocks instead of one allocation per field, for
    // whole catalogues. Strings from it keep their block alive.
    class Reader {
    public:
        explicit Reader(const M3uEntries &entries);
        ~Reader();
        M3uEntry at(qsizetype i);

    private:
        struct Blocks;
        const M3uEntries &_entries;
        std::unique_ptr<Blocks> _blocks;
    };

    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = M3uEntry;
        using difference_type = qsizetype;
        using pointer = void;
        using reference = M3uEntry;
        const_iterator(const M3uEntries *entries, qsizetype i) : _entries(entries), _i(i) {}
        M3uEntry operator*() const { return _entries->at(_i); }
        const_iterator &operator++() { ++_i; return *this; }
        bool operator==(const const_iterator &other) const { return _i == other._i; }

    private:
        const M3uEntries *_entries;
        qsizetype _i;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

private:
    QByteArrayView bytes(Span span) const;
    template <typename Decode> M3uEntry decoded(qsizetype i, Decode &&decode) const;

    QByteArray _text;
    QByteArray _extra;
    QList<Record> _records;
    QStringList _groups;
    QStringList _catchupModes;
};

