#pragma once
// Channels, films or series as the lists and grids show them. Holds positions into a shared
// item list, so a catalogue of 100k items costs one list of ints per view; the list and grid
// views ask only for the rows on screen. A new selection is applied as row removals and
// insertions where it is close to the old one, so a heart removed under Favorites takes only
// its row away and the list keeps its place.

#include "item_list.h"
#include "models.h"
#include "storage/item_keys.h"

#include "browse/counted_list_model.h"

#include <QSet>

class MediaListModel : public CountedListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Lists are made by the screens' controllers")

public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        NameRole,
        ImageRole,        // the link, or empty
        RatingBadgeRole,  // "7.5", or empty when no badge is shown
        ArchiveDaysRole,
        IsSeriesRole,
        FavoriteRole,
        ItemRole,         // the MediaItem itself, for the now/next line and the guide
    };

    explicit MediaListModel(QObject *parent = nullptr);

    // Shows the items of `all` at `rows`, in that order.
    void show(const ItemList &all, const QList<int> &rows);
    // Shows exactly these items.
    void show(const ItemList &items);
    // Favorite keys, for the hearts.
    // Stored keys (AppStorage::favorites()) and the keys that stored them.
    void setFavorites(const QSet<QString> &favorites, const std::optional<ItemKeys> &keys);

    int count() const override { return int(_rows.size()); }
    // Read from the catalogue; the row read last is kept, as a view asks for each of its roles.
    const MediaItem &at(int row) const;
    // The list shown from, and the positions in it of the rows shown (the TV guide's rows).
    const ItemList &all() const { return _all; }
    const QList<int> &rows() const { return _rows; }
    Q_INVOKABLE QVariant item(int row) const;
    // What the player opens: the channels shown, from `row` on (zapping goes through exactly
    // these); or the film of `row`.
    Q_INVOKABLE QVariant livePlaylist(int row) const;
    Q_INVOKABLE QVariant filmPlaylist(int row) const;

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    // Turns the shown rows into `rows` by removals and insertions; false when that would take
    // too many steps (or the order is not the catalogue's) and a reset is cheaper.
    bool applyChanges(const QList<int> &rows);

    ItemList _all;
    QList<int> _rows;
    LastRead<MediaItem> _lastRead; // by position in _all
    QSet<QString> _favorites;
    std::optional<ItemKeys> _keys;
};
