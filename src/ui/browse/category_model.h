#pragma once
// The category list of a catalogue screen: All, Favorites, Recently watched when offered, then
// the provider's categories. The screen draws the pseudo-categories' names in its own language
// from `kind` and marks locked categories with a padlock.

#include "models.h"

#include "browse/counted_list_model.h"

#include <functional>

class CategoryModel : public CountedListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the catalogue controller")

public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        NameRole,
        KindRole,   // "all", "favorites", "recent", or "category" for the provider's own
        LockedRole, // locked by the parental PIN (shown whether or not unlocked on this screen)
    };

    explicit CategoryModel(QObject *parent = nullptr);

    void setCategories(const QList<Category> &categories, const std::function<bool(const Category &)> &isLocked);
    const QList<Category> &categories() const { return _categories; }
    int count() const override { return int(_categories.size()); }
    // Row of the category with this id, -1 when it is not listed.
    Q_INVOKABLE int indexOf(const QString &id) const;

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QList<Category> _categories;
    QList<bool> _locked;
};
