/*
 * Keeps the categories and one lock flag per row in two parallel lists, replaced together in a
 * single reset so that a checked row is valid in both, and serves them to the view by role.
 */
#include "browse/category_model.h"

#include "playback/catalog_filter.h"

CategoryModel::CategoryModel(QObject *parent)
    : CountedListModel(parent)
{
}

void CategoryModel::setCategories(const QList<Category> &categories, const std::function<bool(const Category &)> &isLocked)
{
    QList<bool> locked;
    locked.reserve(categories.size());
    for (const Category &category : categories)
        locked.append(isLocked(category));
    // Flags are compared too, since a lock can change while the categories stay equal. When both
    // match, a refresh after a heart or typed search text resets no rows.
    if (categories == _categories && locked == _locked)
        return;
    resetRows([&] {
        _categories = categories;
        _locked = locked;
    });
}

int CategoryModel::indexOf(const QString &id) const
{
    for (int row = 0; row < count(); ++row) {
        if (_categories[row].id == id)
            return row;
    }
    // On -1, selectCategory() skips its lock check.
    return -1;
}

QVariant CategoryModel::data(const QModelIndex &index, int role) const
{
    if (!isRow(index))
        return {};
    const Category &category = _categories[index.row()];
    switch (role) {
    case IdRole:
        return category.id;
    case Qt::DisplayRole:
    case NameRole:
        return category.name;
    case KindRole:
        // Judged by id, not name; an id matching none of the three counts as the provider's own.
        if (category.id == catalog::allId)
            return QStringLiteral("all");
        if (category.id == catalog::favoritesId)
            return QStringLiteral("favorites");
        if (category.id == catalog::recentId)
            return QStringLiteral("recent");
        return QStringLiteral("category");
    case LockedRole:
        return _locked[index.row()];
    default:
        return {};
    }
}

QHash<int, QByteArray> CategoryModel::roleNames() const
{
    return {{IdRole, "categoryId"}, {NameRole, "name"}, {KindRole, "kind"}, {LockedRole, "locked"}};
}
