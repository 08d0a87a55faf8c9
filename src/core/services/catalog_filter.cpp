/*
 * Prepares the category list, rating badges and visible items of a catalogue screen. `ItemFilter`
 * answers with positions in its item list: `apply()` narrows its last answer when only the search
 * text grew, and otherwise has `fullPass()` go through the whole catalogue. Lower-cased names and
 * favorite keys are each made in one go on first need and, like the last answer, hold only for the
 * current items, so `setItems()` drops them.
 */
#include "catalog_filter.h"

#include <QHash>
#include <QLocale>

#include <algorithm>
#include <cmath>

namespace catalog {

QString normalizedQuery(const QString &query)
{
    return query.trimmed().toLower();
}

QList<Category> visibleCategories(const QList<Category> &categories, bool offerRecent)
{
    QList<Category> list{{allId, QStringLiteral("All")}, {favoritesId, QStringLiteral("Favorites")}};
    list.reserve(categories.size() + 3);
    if (offerRecent)
        list.append({recentId, QStringLiteral("Recently watched")});
    list.append(categories);
    return list;
}

OptString ratingBadge(const OptString &rating)
{
    if (!rating)
        return std::nullopt;
    bool ok = false;
    // The C locale reads "7.5" alike for every user; "inf" and "nan" also parse as numbers, hence
    // the finite test. "8" gives "8.0", "0" gives no badge.
    const double value = QLocale::c().toDouble(rating->trimmed(), &ok);
    if (!ok || !std::isfinite(value) || value <= 0)
        return std::nullopt;
    return QString::number(value, 'f', 1);
}

QSet<QString> hiddenCategories(const QList<Category> &categories, const std::function<bool(const Category &)> &isLocked,
                               const QSet<QString> &unlocked)
{
    QSet<QString> hidden;
    for (const Category &category : categories) {
        if (!unlocked.contains(category.id) && isLocked(category))
            hidden.insert(category.id);
    }
    return hidden;
}

void ItemFilter::setItems(QList<MediaItem> items)
{
    _items = std::move(items);
    _lowerNames.clear();
    _keys.clear();
    // `_lastQuery` can stay, as it is read only while `_last` is set.
    _last.reset();
    _lastRows.clear();
}

bool ItemFilter::containsAny(const QStringList &keys)
{
    if (keys.isEmpty())
        return false;
    const QSet<QString> wanted(keys.cbegin(), keys.cend());
    for (int index = 0; index < _items.size(); ++index) {
        if (wanted.contains(key(index)))
            return true;
    }
    return false;
}

const QString &ItemFilter::lowerName(int index)
{
    // An empty list means not made yet; with no items there is no valid index to ask for.
    if (_lowerNames.isEmpty()) {
        _lowerNames.reserve(_items.size());
        for (const MediaItem &item : std::as_const(_items))
            _lowerNames.append(item.name.toLower());
    }
    return _lowerNames.at(index);
}

const QString &ItemFilter::key(int index)
{
    if (_keys.isEmpty()) {
        _keys.reserve(_items.size());
        for (const MediaItem &item : std::as_const(_items))
            _keys.append(item.favoriteKey());
    }
    return _keys.at(index);
}

QList<int> ItemFilter::apply(const Selection &selection)
{
    const QString query = normalizedQuery(selection.query);
    Selection withoutQuery = selection;
    withoutQuery.query.clear();

    QList<int> rows;
    // The rest of the selection must be unchanged, or rows missing from the last answer could now
    // belong. "new" then "news" narrows; "news" then "new" needs a full pass. An empty last text
    // is contained in every text, so a first search narrows the whole category.
    if (_last && *_last == withoutQuery && query.contains(_lastQuery)) {
        // The search only narrowed: every match is among the previous matches, in the same order.
        if (query == _lastQuery)
            return _lastRows;
        rows.reserve(_lastRows.size());
        for (int index : std::as_const(_lastRows)) {
            if (lowerName(index).contains(query))
                rows.append(index);
        }
    } else {
        rows = fullPass(selection, query);
    }
    _last = std::move(withoutQuery);
    _lastQuery = query;
    _lastRows = rows;
    return rows;
}

QList<int> ItemFilter::fullPass(const Selection &selection, const QString &query)
{
    // Expects `query` already normalized. Hidden categories are tested here, so they stay out of
    // All, Favorites and Recently watched too.
    auto matches = [&](int index) {
        const MediaItem &item = _items.at(index);
        return !selection.hidden.contains(item.categoryId) && (query.isEmpty() || lowerName(index).contains(query));
    };

    QList<int> rows;
    const int count = int(_items.size());
    if (selection.categoryId == recentId) {
        QHash<QString, int> position;
        // A key listed twice keeps its later position.
        for (int i = 0; i < selection.recent.size(); ++i)
            position.insert(selection.recent[i], i);
        QList<std::pair<int, int>> found; // (position in the recent list, item index)
        for (int index = 0; index < count; ++index) {
            const auto at = position.constFind(key(index));
            if (at != position.cend() && matches(index))
                found.append({*at, index});
        }
        // With recent keys b, a and items a, b, `found` is (1, 0), (0, 1) and the rows come out as
        // 1, 0. Items sharing a key stay in catalogue order, as the sort is stable.
        std::stable_sort(found.begin(), found.end(),
                         [](const auto &a, const auto &b) { return a.first < b.first; });
        for (const auto &[_, index] : found)
            rows.append(index);
        return rows;
    }

    const bool favoritesOnly = selection.categoryId == favoritesId;
    const bool all = selection.categoryId == allId;
    for (int index = 0; index < count; ++index) {
        const MediaItem &item = _items.at(index);
        if (favoritesOnly) {
            if (!selection.favorites.contains(key(index)))
                continue;
        } else if (!all && item.categoryId != selection.categoryId) {
            continue;
        }
        if (matches(index))
            rows.append(index);
    }
    return rows;
}

} // namespace catalog
