/*
 * Loads the details of one series and shows the episodes of one season at a time. The item must be
 * set before load, which starts the request; its answer fills _details and passes through
 * showSeason, as a later choice of season does. Until details arrive, cover and plot come from the
 * item.
 */
#include "browse/series_controller.h"

#include "app_state.h"
#include "playback/player_logic.h"

#include <stdexcept>

namespace {
QCoro::Task<SeriesDetails> loadDetails(std::shared_ptr<PlaylistSource> source, MediaItem series)
{
    // Thrown inside the coroutine, so it arrives through startLoad as a failed load with its error
    // text.
    if (!source)
        throw std::logic_error("No playlist");
    co_return co_await source->seriesDetails(series);
}
} // namespace

SeriesController::SeriesController(QObject *parent)
    : BrowseController(parent)
{
    // Any change of the application state may concern this favourite, so QML reads it again.
    connect(&state(), &AppState::changed, this, &SeriesController::favoriteChanged);
}

void SeriesController::setItem(const QVariant &item)
{
    if (!item.canConvert<MediaItem>())
        return;
    _item = item.value<MediaItem>();
    emit itemChanged();
    emit favoriteChanged();
    // Cover and plot fall back to the item, so they change along with it.
    emit detailsChanged();
}

bool SeriesController::favorite() const
{
    return !_item.id.isEmpty() && state().isFavorite(_item);
}

QString SeriesController::cover() const
{
    // Details that carry a cover field decide, even when it is empty.
    return (_details.cover ? _details.cover : _item.image).value_or(QString());
}

QString SeriesController::plot() const
{
    return (_details.plot ? _details.plot : _item.plot).value_or(QString());
}

QList<int> SeriesController::seasons() const
{
    QList<int> numbers;
    for (auto season = _details.seasons.keyBegin(); season != _details.seasons.keyEnd(); ++season)
        numbers.append(int(*season));
    return numbers;
}

int SeriesController::currentSeason() const
{
    if (_selectedSeason)
        return *_selectedSeason;
    // With seasons 2 and 3 and none chosen, this is 2.
    return _details.seasons.isEmpty() ? 0 : int(_details.seasons.firstKey());
}

void SeriesController::load()
{
    if (_started)
        return;
    _started = true;
    startDetailsLoad();
}

void SeriesController::retry()
{
    // Marks the load as started, so a later load() does not send a second request.
    _started = true;
    startDetailsLoad();
}

void SeriesController::startDetailsLoad()
{
    startLoad<SeriesDetails>(loadDetails(state().source(), _item), [this](SeriesDetails details) {
        _details = std::move(details);
        emit detailsChanged();
        showSeason();
    });
}

void SeriesController::selectSeason(int season)
{
    // Choosing the season already shown by default still goes through once, to record it as the
    // user's choice.
    if (season == currentSeason() && _selectedSeason)
        return;
    _selectedSeason = season;
    showSeason();
}

QVariant SeriesController::episodePlaylist(int row) const
{
    if (row < 0 || row >= _episodes.count())
        return {};
    return QVariant::fromValue(PlayerPlaylist::episodes(_episodes.episodes(), row, _item));
}

void SeriesController::showSeason()
{
    const int season = currentSeason();
    // A season that is not in the details gives an empty list. Episodes without an image get the
    // details' cover.
    _episodes.setEpisodes(_details.seasons.value(season), _details.cover);
    emit seasonChanged();
}
