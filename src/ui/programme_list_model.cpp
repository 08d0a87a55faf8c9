/*
 * Serves guide rows to QML as a flat, read-only list. setRows replaces the whole list inside a
 * model reset, and data then answers each role from the row at the index, turning times into text
 * and the row's state into a watch kind.
 */
#include "programme_list_model.h"

#include "now_next_line.h"

ProgrammeListModel::ProgrammeListModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

void ProgrammeListModel::setRows(const QList<GuideRow> &rows)
{
    // Taken before the swap, so that countChanged is emitted only when the number of rows differs;
    // an equally long new list is announced by the reset alone.
    const int before = count();
    beginResetModel();
    _rows = rows;
    endResetModel();
    if (count() != before)
        emit countChanged();
}

int ProgrammeListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant ProgrammeListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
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
        // Running wins over a replay address: a row with both gives "live", a row with neither an
        // empty string.
        return row.running ? QStringLiteral("live") : row.replayUrl ? QStringLiteral("replay") : QString();
    case DimmedRole:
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
