/*
 * Holds the episodes of one season as a flat list for QML. setEpisodes replaces the list and the
 * fallback image together within one model reset, and data reads both.
 */
#include "episode_list_model.h"

EpisodeListModel::EpisodeListModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

void EpisodeListModel::setEpisodes(const QList<Episode> &episodes, const OptString &fallbackImage)
{
    // Taken before the swap: replacing ten episodes with ten others resets the rows but emits no
    // countChanged.
    const int before = count();
    beginResetModel();
    _episodes = episodes;
    _fallbackImage = fallbackImage;
    endResetModel();
    if (count() != before)
        emit countChanged();
}

int EpisodeListModel::rowCount(const QModelIndex &parent) const
{
    // Rows have no children, so a valid parent has none to count.
    return parent.isValid() ? 0 : count();
}

QVariant EpisodeListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Episode &episode = _episodes.at(index.row());
    switch (role) {
    case NumberRole:
        return episode.number;
    case Qt::DisplayRole:
    case TitleRole:
        return episode.title;
    case DurationRole:
        return episode.duration.value_or(QString());
    case ImageRole:
        // An episode's own image wins even when it is an empty text.
        return episode.image.value_or(_fallbackImage.value_or(QString()));
    default:
        return {};
    }
}

QHash<int, QByteArray> EpisodeListModel::roleNames() const
{
    return {{NumberRole, "number"}, {TitleRole, "title"}, {DurationRole, "duration"}, {ImageRole, "image"}};
}
