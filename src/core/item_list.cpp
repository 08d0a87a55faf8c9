/*
 * Serves rows of media items through a shared, read-only Rows object, backed either by one flat
 * list or by several lists placed end to end. A joined list copies no items: it translates each
 * row number into a part and a row there, then asks that part.
 */
#include "item_list.h"

#include <algorithm>
#include <vector>

// Fallback that builds each item in turn; ListRows overrides it to return its implicitly shared
// list instead.
QList<MediaItem> ItemList::Rows::toList() const
{
    QList<MediaItem> items;
    items.reserve(size());
    for (qsizetype row = 0; row < size(); ++row)
        items.append(at(row));
    return items;
}

namespace {
class ListRows final : public ItemList::Rows {
public:
    explicit ListRows(QList<MediaItem> items) : _items(std::move(items)) {}
    qsizetype size() const override { return _items.size(); }
    MediaItem at(qsizetype row) const override { return _items.at(row); }
    // Reads one field in place, sparing the copy of a whole MediaItem that at() makes.
    QString name(qsizetype row) const override { return _items.at(row).name; }
    QString categoryId(qsizetype row) const override { return _items.at(row).categoryId; }
    ContentType type(qsizetype row) const override { return _items.at(row).type; }
    QList<MediaItem> toList() const override { return _items; }
    // Lists made from the same shared list read the same items.
    const void *identity() const override { return _items.constData(); }

private:
    QList<MediaItem> _items;
};

class JoinedRows final : public ItemList::Rows {
public:
    explicit JoinedRows(const QList<ItemList> &parts)
    {
        qsizetype end = 0;
        for (const ItemList &part : parts) {
            // Skipping empty parts keeps _ends strictly rising and in step with _parts: sizes 3, 0
            // and 2 give ends 3 and 5.
            if (part.isEmpty())
                continue;
            end += part.size();
            _parts.append(part);
            _ends.push_back(end);
        }
    }
    qsizetype size() const override { return _ends.empty() ? 0 : _ends.back(); }
    MediaItem at(qsizetype row) const override { const auto [part, r] = locate(row); return part.at(r); }
    QString name(qsizetype row) const override { const auto [part, r] = locate(row); return part.name(r); }
    QString categoryId(qsizetype row) const override
    {
        const auto [part, r] = locate(row);
        return part.categoryId(r);
    }
    ContentType type(qsizetype row) const override { const auto [part, r] = locate(row); return part.type(r); }
    // Forwarded so that each part forms the key by its own rules.
    QString favoriteKey(qsizetype row) const override
    {
        const auto [part, r] = locate(row);
        return part.favoriteKey(r);
    }

private:
    // The part that holds `row`, and the row there.
    std::pair<const ItemList &, qsizetype> locate(qsizetype row) const
    {
        // Finds the first end greater than row. With ends 3 and 5, row 2 is in part 0, and row 3
        // is row 0 of part 1. The row must be below size(), or the index runs past the last part.
        const auto part = std::upper_bound(_ends.cbegin(), _ends.cend(), row) - _ends.cbegin();
        const qsizetype start = part == 0 ? 0 : _ends[size_t(part - 1)];
        return {_parts[part], row - start};
    }

    QList<ItemList> _parts;
    std::vector<qsizetype> _ends; // where each part ends
};
} // namespace

ItemList::ItemList(QList<MediaItem> items)
    : _rows(std::make_shared<ListRows>(std::move(items)))
{
}

ItemList::ItemList(std::shared_ptr<const Rows> rows)
    : _rows(std::move(rows))
{
}

ItemList ItemList::joined(const QList<ItemList> &parts)
{
    return ItemList(std::make_shared<JoinedRows>(parts));
}

bool ItemList::sameRows(const ItemList &other) const
{
    // A list without rows matches only another without rows.
    if (!_rows || !other._rows)
        return _rows == other._rows;
    // Compares storage, not contents, so the cost does not grow with the list; equal items held in
    // separate flat lists count as different.
    return _rows->identity() == other._rows->identity() && size() == other.size();
}
