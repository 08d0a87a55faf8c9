/*
 * Presents a chosen selection of channels as rows, reading each channel from the shared list on
 * demand. Programme cells and the loaded flag come from callbacks, so whoever owns that data must
 * announce changes through cellsChanged.
 */
#include "browse/guide_grid_model.h"

GuideGridModel::GuideGridModel(CellSource cells, QObject *parent)
    : CountedListModel(parent)
    , _cells(std::move(cells))
{
}

void GuideGridModel::setChannels(ItemList all, QList<int> rows)
{
    // The list, the positions and the kept channel change inside one reset, since a kept position
    // would mean another channel in the new list.
    resetRows([&] {
        _all = std::move(all);
        _rows = std::move(rows);
        _lastRead.forget();
    });
}

const MediaItem &GuideGridModel::channel(int row) const
{
    return _lastRead.at(_rows.at(row), [this](qsizetype position) { return _all.at(position); });
}

int GuideGridModel::rowOfKey(const QString &key) const
{
    // Linear in the number of rows, building a key for each until one matches.
    for (int row = 0; row < count(); ++row) {
        if (channelKey(row) == key)
            return row;
    }
    return -1;
}

void GuideGridModel::cellsChanged(int first, int last)
{
    // Callers may pass a range reaching past either end; with no rows last becomes -1 and nothing
    // is emitted.
    first = std::max(first, 0);
    last = std::min(last, count() - 1);
    if (first <= last)
        emit dataChanged(index(first), index(last), {CellsRole, LoadedRole});
}

QVariant GuideGridModel::data(const QModelIndex &index, int role) const
{
    if (!isRow(index))
        return {};
    const MediaItem channel = this->channel(index.row());
    switch (role) {
    case NumberRole:
        return index.row() + 1;
    case Qt::DisplayRole:
    case NameRole:
        return channel.name;
    case ImageRole:
        return channel.image.value_or(QString());
    case ItemRole:
        return QVariant::fromValue(channel);
    case LoadedRole:
        // Reads as not loaded until the callback is set.
        return isLoaded && isLoaded(index.row());
    case CellsRole:
        return _cells(index.row());
    default:
        return {};
    }
}

QHash<int, QByteArray> GuideGridModel::roleNames() const
{
    return {{NumberRole, "number"}, {NameRole, "name"},     {ImageRole, "image"},
            {ItemRole, "item"},     {LoadedRole, "loaded"}, {CellsRole, "cells"}};
}
