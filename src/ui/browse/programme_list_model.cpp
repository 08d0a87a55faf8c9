/*
 * Serves the programme rows to QML. setRows swaps in the whole list inside resetRows, and data
 * works out texts and flags from the stored row on request, so a changed row shows only after
 * another setRows.
 */
#include "browse/programme_list_model.h"

#include "browse/now_next_line.h"

ProgrammeListModel::ProgrammeListModel(QObject *parent)
    : CountedListModel(parent)
{
}

void ProgrammeListModel::setRows(const QList<GuideRow> &rows)
{
    resetRows([&] { _rows = rows; });
}

QVariant ProgrammeListModel::data(const QModelIndex &index, int role) const
{
    // An index outside the list gives an invalid value, which keeps at() below within its range.
    if (!isRow(index))
        return {};
    const GuideRow &row = _rows.at(index.row());
    switch (role) {
    case StartRole:
        return timeOfDay(row.programme.start);
    case StopRole:
        return timeOfDay(row.programme.stop);
    case Qt::DisplayRole:
    case TitleRole:
        return row.programme.title;
    case DescriptionRole:
        return row.programme.description.value_or(QString());
    case RunningRole:
        return row.running;
    case WatchRole:
        // Running is tested first, so a running row reads "live" even if it carries a replay link.
        return row.running ? QStringLiteral("live") : row.replayUrl ? QStringLiteral("replay") : QString();
    case DimmedRole:
        // A programme still to come has not ended, so it stays undimmed although it has no link.
        return row.ended && !row.replayUrl;
    case ProgressRole:
        return row.progress;
    default:
        return {};
    }
}

QHash<int, QByteArray> ProgrammeListModel::roleNames() const
{
    return {{StartRole, "start"},     {StopRole, "stop"},       {TitleRole, "title"},
            {DescriptionRole, "description"}, {RunningRole, "running"}, {WatchRole, "watch"},
            {DimmedRole, "dimmed"},   {ProgressRole, "progress"}};
}
