#pragma once
// The rows of the TV guide grid: one per channel of the list shown, with its number, logo and
// name, and the cells of the programmes inside the time window. Cells are worked out only
// when a view asks for a row, so only the rows on screen and the time shown cost anything.

#include "models.h"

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

    void setChannels(QList<MediaItem> channels);
    const QList<MediaItem> &channels() const { return _channels; }
    int count() const override { return int(_channels.size()); }
    // The guide of these rows, or the time window, changed.
    void cellsChanged(int first, int last);
    void allCellsChanged() { cellsChanged(0, count() - 1); }

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    std::function<bool(int row)> isLoaded;

private:
    QList<MediaItem> _channels;
    CellSource _cells;
};
