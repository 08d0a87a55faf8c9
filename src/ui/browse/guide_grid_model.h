#pragma once
// The rows of the TV guide grid: one per channel of the list shown, with its number, logo and
// name, and the cells of the programmes inside the time window. Cells are worked out only
// when a view asks for a row, so only the rows on screen and the time shown cost anything.

#include "item_list.h"
#include "models.h"
#include "playback/player_logic.h"

#include "browse/counted_list_model.h"

#include <functional>

class GuideGridModel : public CountedListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the guide grid controller")

public:
    enum Role {
        NumberRole = Qt::UserRole + 1, // position in the list, from 1
        NameRole,
        ImageRole,  // the logo link, or empty
        ItemRole,   // the MediaItem
        LoadedRole, // the channel's guide is there (it may be empty)
        // [{title, time ("20:30"), offset and length (minutes from the window start), state
        //  ("past", "now", "future"), replay, focused, programme}] in time order
        CellsRole,
    };

    using CellSource = std::function<QVariantList(int row)>;

    explicit GuideGridModel(CellSource cells, QObject *parent = nullptr);

    // The channels of `all` at `rows`, in that order; read from the list as rows are shown.
    void setChannels(ItemList all, QList<int> rows);
    const ItemList &all() const { return _all; }
    int positionInAll(int row) const { return _rows.at(row); }
    // The channel of `row`; the row read last is kept, as its cells and roles are asked in turn.
    const MediaItem &channel(int row) const;
    QString channelKey(int row) const { return _all.favoriteKey(_rows.at(row)); }
    // The first row that shows the channel at `position` of all(), or the channel with this
    // favorite key; -1 if none.
    int rowOf(int position) const { return int(_rows.indexOf(position)); }
    int rowOfKey(const QString &key) const;
    // The channels from `row` on, to zap through.
    PlayerPlaylist livePlaylist(int row) const { return PlayerPlaylist::live(_all, _rows, row); }
    int count() const override { return int(_rows.size()); }
    // The guide of these rows, or the time window, changed.
    void cellsChanged(int first, int last);
    void allCellsChanged() { cellsChanged(0, count() - 1); }

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    std::function<bool(int row)> isLoaded;

private:
    ItemList _all;
    QList<int> _rows;
    LastRead<MediaItem> _lastRead; // by position in _all
    CellSource _cells;
};
