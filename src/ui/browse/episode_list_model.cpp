/*
 * Serves a season's episodes to QML as flat rows: setEpisodes swaps the list inside a model reset,
 * and data reads one row at a time by role.
 */
#include "browse/episode_list_model.h"

EpisodeListModel::EpisodeListModel(QObject *parent)
    : CountedListModel(parent)
{
}

void EpisodeListModel::setEpisodes(const QList<Episode> &episodes, const OptString &fallbackImage)
{
    resetRows([&] {
        _episodes = episodes;
        _fallbackImage = fallbackImage;
    });
}

QVariant EpisodeListModel::data(const QModelIndex &index, int role) const
{
    if (!isRow(index))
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
        // The fallback is used only when the episode has no image at all; one that is present but
        // empty is returned as it is.
        return episode.image.value_or(_fallbackImage.value_or(QString()));
    default:
        return {};
    }
}

QHash<int, QByteArray> EpisodeListModel::roleNames() const
{
    return {{NumberRole, "number"}, {TitleRole, "title"}, {DurationRole, "duration"}, {ImageRole, "image"}};
}
