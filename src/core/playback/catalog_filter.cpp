/*
 * Turns a loaded catalogue into the rows a screen shows. indexItems walks the items once and
 * records their lower-cased names, key digests and category positions; ItemFilter::setItems
 * installs that index with its list and drops what was remembered about the old one.
 * ItemFilter::apply then answers a selection in two stages: fullPass picks rows by category,
 * locks, favorites and recents without regard to the search text, and narrow filters those rows by
 * name. Rows are plain positions shared by list and index, so both must come from the same items
 * in the same order.
 */
#include "playback/catalog_filter.h"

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
    // The C locale reads "7.86" the same way whatever the system language; the result here is
    // "7.9". Text such as "nan" or "inf" can parse as a number, which is why finiteness is tested
    // as well.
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
        // The unlocked set is asked first, so isLocked is not called for a category that is
        // already open.
        if (!unlocked.contains(category.id) && isLocked(category))
            hidden.insert(category.id);
    }
    return hidden;
}

namespace {
// Answers kept for one selection besides the empty search's: enough for a long text typed
// letter by letter; beyond it the oldest go (the empty search's answer still narrows).
constexpr qsizetype maxKeptAnswers = 16;

QString storedKey(const ItemList &items, qsizetype row, const std::optional<ItemKeys> &keys)
{
    return keys ? keys->stored(items.favoriteKey(row)) : items.favoriteKey(row);
}

// The index and the lookup must hash with the same seed, so both go through this function.
size_t digest(const QString &key)
{
    return qHash(key, size_t(0x9E3779B97F4A7C15ull));
}
} // namespace

ItemIndex indexItems(const ItemList &items, const std::optional<ItemKeys> &keys)
{
    ItemIndex index;
    index.keys = keys;
    index.lowerNames.reserve(items.size());
    index.categories.reserve(items.size());
    index.keyDigests.reserve(size_t(items.size()));
    QHash<QString, int> positions;
    for (qsizetype row = 0; row < items.size(); ++row) {
        // The row travels with its digest because the sort below breaks the link between position
        // and item.
        index.keyDigests.emplace_back(digest(storedKey(items, row, keys)), int(row));
        index.lowerNames.append(items.name(row).toLower());
        const QString categoryId = items.categoryId(row);
        // Category ids are numbered in the order they first appear: items in "a", "b", "a" give
        // categoryIds [a, b] and categories [0, 1, 0].
        auto position = positions.constFind(categoryId);
        if (position == positions.cend()) {
            position = positions.insert(categoryId, int(index.categoryIds.size()));
            index.categoryIds.append(categoryId);
        }
        index.categories.append(*position);
    }
    // rowsOfKey searches this list by bisection. Equal digests end up ordered by row, which gives
    // its answers in catalogue order.
    std::sort(index.keyDigests.begin(), index.keyDigests.end());
    return index;
}

QList<int> ItemFilter::rowsOfKey(const QString &key) const
{
    const size_t wanted = digest(key);
    QList<int> rows;
    // Rows start at 0, so this pair sorts before or equal to the first entry with the wanted
    // digest.
    auto it = std::lower_bound(_index.keyDigests.cbegin(), _index.keyDigests.cend(), std::pair(wanted, 0));
    for (; it != _index.keyDigests.cend() && it->first == wanted; ++it) {
        // Different keys may share a digest, so the item's own key decides.
        if (storedKey(_items, it->second, _index.keys) == key)
            rows.append(it->second);
    }
    return rows;
}

void ItemFilter::setItems(ItemList items, const std::optional<ItemKeys> &keys)
{
    // The index is built before the list is moved away; inside a single call the order of the two
    // would not be guaranteed.
    ItemIndex index = indexItems(items, keys);
    setItems(std::move(items), std::move(index));
}

void ItemFilter::setItems(ItemList items, ItemIndex index)
{
    _items = std::move(items);
    _index = std::move(index);
    // Kept answers hold row numbers of the previous list and would point at the wrong items, or
    // past the end, in the new one.
    _last.reset();
    _answers.clear();
    _askedKeys.clear();
    _containsAsked = false;
}

bool ItemFilter::containsAny(const QStringList &keys)
{
    // Answered before the comparison below, because an empty _askedKeys means that nothing has
    // been asked since setItems.
    if (keys.isEmpty())
        return false;
    // Asked at every rebuild, with a list that rarely changes.
    if (keys == _askedKeys)
        return _containsAsked;
    _askedKeys = keys;
    _containsAsked = std::any_of(keys.cbegin(), keys.cend(),
                                 [this](const QString &key) { return !rowsOfKey(key).isEmpty(); });
    return _containsAsked;
}

QList<int> ItemFilter::apply(const Selection &selection)
{
    const QString query = normalizedQuery(selection.query);
    // The selection is compared without its text, so typing alone does not trigger another full
    // pass.
    Selection withoutQuery = selection;
    withoutQuery.query.clear();
    if (!_last || *_last != withoutQuery) {
        _answers = {{QString(), fullPass(withoutQuery)}};
        _last = std::move(withoutQuery);
    }
    // The longest kept text that the new one contains: every match is among its matches, in
    // the same order. The empty search's answer is always there to start from.
    qsizetype from = _answers.size() - 1;
    // With "", "s" and "sp" kept, "spo" starts from the rows of "sp", while going back to "s"
    // stops at that entry and drops "sp". The loop ends at entry 0 at the latest.
    while (from > 0 && !query.contains(_answers[from].first))
        --from;
    _answers.resize(from + 1);
    // Erasing back to a kept text, or clearing the search, ends here without reading a name.
    if (_answers.last().first == query)
        return _answers.last().second;
    QList<int> rows = narrow(_answers.last().second, query);
    // Entry 0 is the unfiltered base, so the oldest typed text, at position 1, goes instead. Each
    // remaining text still contains the one before it.
    if (_answers.size() > maxKeptAnswers)
        _answers.remove(1);
    _answers.append({query, rows});
    return rows;
}

QList<int> ItemFilter::narrow(const QList<int> &rows, const QString &query) const
{
    QList<int> kept;
    for (int index : rows) {
        if (_index.lowerNames.at(index).contains(query))
            kept.append(index);
    }
    return kept;
}

QList<int> ItemFilter::fullPass(const Selection &selection)
{
    // Categories by position, so that no item's category id is hashed or compared.
    const qsizetype categoryCount = _index.categoryIds.size();
    QList<bool> hidden(categoryCount, false);
    // Stays -1 when no item belongs to the selected category, and the result is then empty.
    int chosen = -1;
    for (qsizetype c = 0; c < categoryCount; ++c) {
        hidden[c] = selection.hidden.contains(_index.categoryIds[c]);
        if (_index.categoryIds[c] == selection.categoryId)
            chosen = int(c);
    }
    const auto shown = [&](int index) { return !hidden[_index.categories[index]]; };

    QList<int> rows;
    const int count = int(_items.size());
    // Favorites and Recently watched are a few keys: their items are looked up, not searched for.
    const auto itemsOf = [&](const QString &key, auto &&take) {
        for (int row : rowsOfKey(key)) {
            if (shown(row))
                take(row);
        }
    };
    if (selection.categoryId == recentId) {
        QHash<QString, int> position; // a key listed twice counts where it last comes
        // A later insert overwrites the earlier one: ["a", "b", "a"] leaves b at 1 and a at 2, so
        // b's items come first.
        for (int i = 0; i < selection.recent.size(); ++i)
            position.insert(selection.recent[i], i);
        QList<std::pair<int, int>> found; // (position in the recent list, item index)
        for (auto it = position.cbegin(); it != position.cend(); ++it)
            itemsOf(it.key(), [&](int index) { found.append({*it, index}); });
        // Hash iteration has no useful order. Sorting the pairs restores the recent list's order,
        // and catalogue order among items sharing a key.
        std::sort(found.begin(), found.end());
        for (const auto &[_, index] : found)
            rows.append(index);
    } else if (selection.categoryId == favoritesId) {
        for (const QString &key : selection.favorites)
            itemsOf(key, [&](int index) { rows.append(index); });
        // A set has no order either, so the rows are sorted back into catalogue order. Nothing
        // repeats, since an item has one key and the set holds each key once.
        std::sort(rows.begin(), rows.end());
    } else if (selection.categoryId == allId) {
        rows.reserve(count);
        for (int index = 0; index < count; ++index) {
            if (shown(index))
                rows.append(index);
        }
    } else if (chosen >= 0 && !hidden[chosen]) {
        // The category itself was checked for being hidden, so its items need no check of their
        // own.
        for (int index = 0; index < count; ++index) {
            if (_index.categories[index] == chosen)
                rows.append(index);
        }
    }
    return rows;
}

} // namespace catalog
