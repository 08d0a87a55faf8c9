/*
 * Shows a selection of catalogue items and moves from one selection to the next with as few
 * signals to the views as is worthwhile. When the catalogue is unchanged, the old and new
 * positions are compared and the differences sent as row removals and insertions; otherwise, or
 * when there are too many, the model is reset. Items are looked up by catalogue position whenever
 * a role or a playlist is asked for.
 */
#include "browse/media_list_model.h"

#include "playback/catalog_filter.h"
#include "playback/player_logic.h"

#include <algorithm>
#include <numeric>

namespace {
// Beyond this many separate runs of changes a reset is cheaper than the row signals.
constexpr int maxChangeRuns = 64;

bool ascending(const QList<int> &rows)
{
    // Looks for a neighbour that is equal or smaller, so a repeated position also fails; empty and
    // single-row lists pass.
    return std::adjacent_find(rows.cbegin(), rows.cend(), std::greater_equal<int>()) == rows.cend();
}
} // namespace

MediaListModel::MediaListModel(QObject *parent)
    : CountedListModel(parent)
{
}

void MediaListModel::show(const ItemList &all, const QList<int> &rows)
{
    const int before = count();
    // The same catalogue: keep what stays.
    const bool sameItems = _all.sameRows(all);
    if (sameItems && rows == _rows)
        return;
    // Positions can be compared only within one catalogue, so another one goes straight to the
    // reset. After applyChanges returns false _rows is still untouched.
    if (!sameItems || !applyChanges(rows)) {
        beginResetModel();
        _all = all;
        _rows = rows;
        // The kept item is held by position, and that position may now mean another item.
        _lastRead.forget();
        endResetModel();
    }
    if (count() != before)
        emit countChanged();
}

void MediaListModel::show(const ItemList &items)
{
    QList<int> rows(items.size());
    std::iota(rows.begin(), rows.end(), 0);
    show(items, rows);
}

bool MediaListModel::applyChanges(const QList<int> &rows)
{
    if (!ascending(_rows) || !ascending(rows))
        return false;

    // Both lists follow the catalogue order: walk them together. A dry run counts the runs.
    auto walk = [&](bool apply) {
        // A copy, because _rows itself changes during the applying walk while i still counts
        // through the old rows.
        const QList<int> old = _rows;
        int runs = 0;
        // i and j run through the old and new rows; at is the row reached in the list as changed
        // so far. From [1, 2, 5] to [1, 3, 5]: 1 matches, 2 is removed at row 1, 3 is inserted at
        // row 1, 5 matches, which makes two runs.
        qsizetype i = 0, j = 0, at = 0;
        while (i < old.size() || j < rows.size()) {
            if (i < old.size() && j < rows.size() && old[i] == rows[j]) {
                ++i, ++j, ++at;
            } else if (j >= rows.size() || (i < old.size() && old[i] < rows[j])) {
                const qsizetype from = i;
                while (i < old.size() && (j >= rows.size() || old[i] < rows[j]))
                    ++i;
                ++runs;
                if (apply) {
                    // The end row is inclusive, hence the -1. at stays put, as the rows below move
                    // up into the gap.
                    beginRemoveRows({}, int(at), int(at + i - from - 1));
                    _rows.remove(at, i - from);
                    endRemoveRows();
                }
            } else {
                const qsizetype from = j;
                while (j < rows.size() && (i >= old.size() || rows[j] < old[i]))
                    ++j;
                ++runs;
                if (apply) {
                    beginInsertRows({}, int(at), int(at + j - from - 1));
                    // Makes room with zeros, which are overwritten before endInsertRows lets the
                    // views read the new rows.
                    _rows.insert(at, j - from, 0);
                    std::copy(rows.cbegin() + from, rows.cbegin() + j, _rows.begin() + at);
                    endInsertRows();
                }
                at += j - from;
            }
        }
        return runs;
    };
    // Counted before any signal is sent, so that a refusal leaves nothing half applied; 64 runs
    // are still applied, 65 lead to a reset.
    if (walk(false) > maxChangeRuns)
        return false;
    walk(true);
    Q_ASSERT(_rows == rows);
    return true;
}

void MediaListModel::setFavorites(const QSet<QString> &favorites, const std::optional<ItemKeys> &keys)
{
    _keys = keys;
    if (favorites == _favorites)
        return;
    _favorites = favorites;
    if (!_rows.isEmpty())
        emit dataChanged(index(0), index(count() - 1), {FavoriteRole});
}

const MediaItem &MediaListModel::at(int row) const
{
    // The row must be in range, which the callers here check first. Since the kept item goes by
    // catalogue position and not by row, it stays right when applyChanges shifts the rows.
    return _lastRead.at(_rows[row], [this](qsizetype index) { return _all.at(index); });
}

QVariant MediaListModel::item(int row) const
{
    if (row < 0 || row >= count())
        return {};
    return QVariant::fromValue(at(row));
}

QVariant MediaListModel::livePlaylist(int row) const
{
    if (row < 0 || row >= count())
        return {};
    // Hands over the whole selection with the row as the starting point, not just one channel.
    return QVariant::fromValue(PlayerPlaylist::live(_all, _rows, row));
}

QVariant MediaListModel::filmPlaylist(int row) const
{
    if (row < 0 || row >= count())
        return {};
    const MediaItem film = at(row);
    return QVariant::fromValue(PlayerPlaylist::single(film, film.name, film.url.value_or(QString())));
}

QVariant MediaListModel::data(const QModelIndex &index, int role) const
{
    if (!isRow(index))
        return {};
    const MediaItem media = at(index.row());
    switch (role) {
    case IdRole:
        return media.id;
    case Qt::DisplayRole:
    case NameRole:
        return media.name;
    case ImageRole:
        return media.image.value_or(QString());
    case RatingBadgeRole:
        return catalog::ratingBadge(media.rating).value_or(QString());
    case ArchiveDaysRole:
        return media.archiveDays;
    case IsSeriesRole:
        return media.type == ContentType::series;
    case FavoriteRole:
        // With keys set, the item's key is turned into its stored form first, as the set then
        // holds stored keys; without them the plain key is compared.
        return _favorites.contains(_keys ? _keys->stored(media.favoriteKey()) : media.favoriteKey());
    case ItemRole:
        return QVariant::fromValue(media);
    default:
        return {};
    }
}

QHash<int, QByteArray> MediaListModel::roleNames() const
{
    return {{IdRole, "itemId"},           {NameRole, "name"},
            {ImageRole, "image"},         {RatingBadgeRole, "ratingBadge"},
            {ArchiveDaysRole, "archiveDays"}, {IsSeriesRole, "isSeries"},
            {FavoriteRole, "favorite"},   {ItemRole, "item"}};
}
