#pragma once
// A catalogue's items. A big playlist's items stay in its source's compact form and become
// MediaItems only when read: a screen over 300,000 channels holds no decoded copy of them,
// only what its filter or index keeps. A plain list of items is an item list too.

#include "models.h"

#include <memory>

class ItemList {
public:
    // The items in some form of their own; each read makes the item anew.
    class Rows {
    public:
        virtual ~Rows() = default;
        virtual qsizetype size() const = 0;
        virtual MediaItem at(qsizetype row) const = 0;
        // What filters and indexes read of every item; by default taken from at().
        virtual QString name(qsizetype row) const { return at(row).name; }
        virtual QString categoryId(qsizetype row) const { return at(row).categoryId; }
        virtual ContentType type(qsizetype row) const { return at(row).type; }
        virtual QString favoriteKey(qsizetype row) const { return at(row).favoriteKey(); }
        virtual QList<MediaItem> toList() const;
        // Equal for two Rows that read the same items.
        virtual const void *identity() const { return this; }
    };

    ItemList() = default;
    ItemList(QList<MediaItem> items); // NOLINT(google-explicit-constructor): a list is an item list
    explicit ItemList(std::shared_ptr<const Rows> rows);
    // The parts' items one after the other, read where they are.
    static ItemList joined(const QList<ItemList> &parts);

    qsizetype size() const { return _rows ? _rows->size() : 0; }
    bool isEmpty() const { return size() == 0; }
    MediaItem at(qsizetype row) const { return _rows->at(row); }
    MediaItem operator[](qsizetype row) const { return at(row); }
    QString name(qsizetype row) const { return _rows->name(row); }
    QString categoryId(qsizetype row) const { return _rows->categoryId(row); }
    ContentType type(qsizetype row) const { return _rows->type(row); }
    QString favoriteKey(qsizetype row) const { return _rows->favoriteKey(row); }
    // Every item, decoded.
    QList<MediaItem> toList() const { return _rows ? _rows->toList() : QList<MediaItem>(); }

    // True when both read the same items in the same place (a cheap "same catalogue" test).
    bool sameRows(const ItemList &other) const;

private:
    std::shared_ptr<const Rows> _rows;
};

// The value read last at a position, kept until another position is read: a view asks for each
// role of a row in turn, and an item list makes its item anew at every read.
template <typename T> class LastRead {
public:
    template <typename Read> const T &at(qsizetype position, Read &&read) const
    {
        if (position != _position) {
            _value = read(position);
            _position = position;
        }
        return _value;
    }
    void forget()
    {
        _position = -1;
        _value = {};
    }

private:
    mutable qsizetype _position = -1;
    mutable T _value;
};
