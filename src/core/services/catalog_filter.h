#pragma once
// What a catalogue screen shows of a loaded catalogue: the category list with its three
// pseudo-categories in front, and the items of the chosen category that match the search text,
// with the items of locked categories left out. Built for catalogues of 100k+ items: names are
// lower-cased once, and a search that only narrows the previous one filters the previous result.

#include "models.h"

#include <QSet>

#include <functional>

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

class ItemFilter {
public:
    void setItems(QList<MediaItem> items);
    const QList<MediaItem> &items() const { return _items; }
    // True when the favorite key of one of the items is among `keys` (Recently watched is offered).
    bool containsAny(const QStringList &keys);

    // Positions in items() of the items to show, in the order to show them: catalogue order,
    // or newest first under Recently watched.
    QList<int> apply(const Selection &selection);

private:
    QList<int> fullPass(const Selection &selection, const QString &query);
    const QString &lowerName(int index);
    const QString &key(int index);

    QList<MediaItem> _items;
    QStringList _lowerNames; // filled on first use
    QStringList _keys;       // favorite keys, filled on first use

    // The last answer, to narrow from when only the search text grew.
    std::optional<Selection> _last;
    QString _lastQuery;
    QList<int> _lastRows;
};

} // namespace catalog
