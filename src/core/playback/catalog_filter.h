#pragma once
// What a catalogue screen shows of a loaded catalogue: the category list with its three
// pseudo-categories in front, and the items of the chosen category that match the search text,
// with the items of locked categories left out. Built for catalogues of 100k+ items: names are
// lower-cased once, a search that only narrows an earlier one filters its result, and erasing
// a letter goes back to the answer kept for the shorter text.

#include "item_list.h"
#include "models.h"
#include "storage/item_keys.h"

#include <QSet>

#include <functional>
#include <vector>

namespace catalog {

inline const QString allId = QStringLiteral("__all__");
inline const QString favoritesId = QStringLiteral("__favorites__");
inline const QString recentId = QStringLiteral("__recent__");

// The search text as it is compared: trimmed and lower-cased.
QString normalizedQuery(const QString &query);

// All and Favorites, then Recently watched when offered, then the catalogue's categories in
// the source's order. Pseudo-categories carry their English names.
QList<Category> visibleCategories(const QList<Category> &categories, bool offerRecent);

// The rating badge of a poster: the rating with one decimal when it is a number above 0.
OptString ratingBadge(const OptString &rating);

// Ids of the locked categories that were not unlocked.
QSet<QString> hiddenCategories(const QList<Category> &categories, const std::function<bool(const Category &)> &isLocked,
                               const QSet<QString> &unlocked);

// Everything the item list depends on besides the catalogue.
struct Selection {
    QString categoryId = allId;
    QString query; // as typed
    QSet<QString> hidden;    // category ids
    QSet<QString> favorites; // favorite keys
    QStringList recent;      // favorite keys, newest first

    bool operator==(const Selection &) const = default;
};

// What the filter reads of each item, worked out once per catalogue. Big catalogues make it
// on a worker (it lower-cases every name and hashes every link), so that no keystroke pays for it.
struct ItemIndex {
    QStringList lowerNames;
    // (digest of the favorite key as stored, item), by digest: 16 bytes an item where the keys
    // themselves (an M3U item's is an HMAC in hex) took over 200. A match is confirmed on the item.
    std::vector<std::pair<size_t, int>> keyDigests;
    std::optional<ItemKeys> keys; // how favorite keys are stored; none: as they are
    QList<int> categories;   // per item, its position in categoryIds
    QStringList categoryIds; // the items' distinct category ids
};
// Keys in the form `keys` stores them (Favorites and Recently watched hold that form); as they
// are without `keys`.
ItemIndex indexItems(const ItemList &items, const std::optional<ItemKeys> &keys = std::nullopt);

class ItemFilter {
public:
    // Favorites and Recently watched are given in the form `keys` stores them.
    void setItems(ItemList items, const std::optional<ItemKeys> &keys = std::nullopt);
    // With the index made beforehand from the same items.
    void setItems(ItemList items, ItemIndex index);
    const ItemList &items() const { return _items; }
    // True when the favorite key of one of the items is among `keys` (Recently watched is offered).
    bool containsAny(const QStringList &keys);

    // Positions in items() of the items to show, in the order to show them: catalogue order,
    // or newest first under Recently watched.
    QList<int> apply(const Selection &selection);

private:
    QList<int> fullPass(const Selection &selection);
    // The items whose favorite key is stored as `key`, in catalogue order.
    QList<int> rowsOfKey(const QString &key) const;
    QList<int> narrow(const QList<int> &rows, const QString &query) const;

    ItemList _items;
    ItemIndex _index;

    // The answers for the current selection, each search text containing the one before: the
    // first is the empty search. Typing narrows the last; erasing finds its answer here.
    std::optional<Selection> _last; // without its search text
    QList<std::pair<QString, QList<int>>> _answers;

    // The last containsAny question and its answer.
    QStringList _askedKeys;
    bool _containsAsked = false;
};

} // namespace catalog
