#include "browse/continue_watching_controller.h"

#include "app_state.h"
#include "browse/catalog_controller.h"
#include "playback/playback.h"
#include "playback/player_logic.h"
#include "sources/playlist_source.h"
#include "storage/app_storage.h"

#include <QCoroFuture>
#include <QtConcurrent>

#include <algorithm>

namespace {
struct KeyedCatalog {
    Catalog catalog; // only the items sought
    QStringList keys; // the stored resume key of each item
    QSet<QString> sought;
};

// The resume key of a film, or the key a series' episodes are stored under.
QString resumeKeyOf(const MediaItem &item)
{
    return item.type == ContentType::series ? seriesResumeKey(item.id) : movieResumeKey(item.id);
}

// The items of the catalogue of `type` whose stored resume keys are among `sought`; nothing is
// asked of the source when nothing is sought.
QCoro::Task<KeyedCatalog> loadKeyedCatalog(AppState &state, ContentType type, QSet<QString> sought)
{
    KeyedCatalog keyed;
    keyed.sought = std::move(sought);
    if (keyed.sought.isEmpty())
        co_return keyed;
    // Named for the same reason as the worker below.
    auto catalog = loadCatalog(state, type);
    LoadedCatalog loaded = co_await std::move(catalog);
    keyed.catalog.categories = std::move(loaded.categories);
    // Hashing a big catalogue would hold up home. Named, not a temporary of the awaited
    // expression: GCC 12 destroys those twice, and this one holds a copy of the secret.
    const auto soughtOnWorker = [keys = state.storage().itemKeys()](const ItemList &items, const QSet<QString> &sought) {
        std::pair<QList<MediaItem>, QStringList> found;
        if (!keys)
            return found;
        for (qsizetype row = 0; row < items.size(); ++row) {
            MediaItem item = items.at(row);
            QString key = keys->resume(resumeKeyOf(item));
            if (sought.contains(key)) {
                found.first.append(std::move(item));
                found.second.append(std::move(key));
            }
        }
        return found;
    };
    auto found = co_await QtConcurrent::run(soughtOnWorker, std::move(loaded.items), keyed.sought);
    keyed.catalog.items = std::move(found.first);
    keyed.keys = std::move(found.second);
    co_return keyed;
}

// The stored keys of the films the entries name; an episode's entry names its series instead.
QSet<QString> filmKeysOf(const QList<ResumeEntry> &entries)
{
    QSet<QString> keys;
    for (const ResumeEntry &entry : entries) {
        if (entry.series.isEmpty())
            keys.insert(entry.key);
    }
    return keys;
}

// How far a stored entry was watched, -1 when its duration is not known.
double progressOf(const ResumeEntry &entry)
{
    return entry.duration ? std::clamp(double(entry.position.count()) / double(entry.duration->count()), 0.0, 1.0)
                          : -1.0;
}
} // namespace

// ---- the model

void ContinueWatchingModel::show(QList<Row> rows)
{
    resetRows([&] { _rows = std::move(rows); });
}

QVariant ContinueWatchingModel::data(const QModelIndex &index, int role) const
{
    if (!isRow(index))
        return {};
    const Row &row = _rows.at(index.row());
    const Episode *episode = row.episodeIndex >= 0 ? &row.season.at(row.episodeIndex) : nullptr;
    switch (role) {
    case Qt::DisplayRole:
    case NameRole:
        return row.item.name;
    case ImageRole:
        return row.item.image.value_or(QString());
    case ProgressRole:
        return row.progress;
    case IsSeriesRole:
        return row.item.type == ContentType::series;
    case SeasonRole:
        return episode ? episode->season : 0;
    case EpisodeRole:
        return episode ? episode->number : 0;
    case IsNextRole:
        return row.isNext;
    default:
        return {};
    }
}

QHash<int, QByteArray> ContinueWatchingModel::roleNames() const
{
    return {{NameRole, "name"},         {ImageRole, "image"},     {ProgressRole, "progress"}, {IsSeriesRole, "isSeries"},
            {SeasonRole, "seasonNumber"}, {EpisodeRole, "episodeNumber"}, {IsNextRole, "isNext"}};
}

// ---- the episodes of a series

StoredEpisodes::StoredEpisodes(const MediaItem &series, SeriesDetails details, const std::optional<ItemKeys> &keys)
    : _seasons(std::move(details.seasons))
{
    for (auto season = _seasons.cbegin(); season != _seasons.cend(); ++season) {
        QStringList &stored = _keys[season.key()];
        for (const Episode &episode : *season) {
            const QString key = keys ? keys->resume(episodeResumeKey(series.id, episode.id)) : QString();
            _places.insert(key, {season.key(), int(stored.size())});
            stored.append(key);
        }
    }
}

std::optional<StoredEpisodes::Place> StoredEpisodes::find(const QString &storedKey) const
{
    const auto found = _places.constFind(storedKey);
    return found != _places.cend() && !storedKey.isEmpty() ? std::optional(*found) : std::nullopt;
}

std::optional<StoredEpisodes::Place> StoredEpisodes::after(Place place) const
{
    if (place.index + 1 < season(place.season).size())
        return Place{place.season, place.index + 1};
    for (auto next = _seasons.upperBound(place.season); next != _seasons.cend(); ++next) {
        if (!next->isEmpty())
            return Place{next.key(), 0};
    }
    return std::nullopt;
}

const QList<Episode> &StoredEpisodes::season(qint64 number) const
{
    static const QList<Episode> none;
    const auto found = _seasons.constFind(number);
    return found != _seasons.cend() ? *found : none;
}

// ---- the controller

const MediaItem *ContinueWatchingController::Shelf::find(const QString &storedKey) const
{
    const auto found = byKey.constFind(storedKey);
    if (storedKey.isEmpty() || found == byKey.cend())
        return nullptr;
    const MediaItem &item = items.at(*found);
    // Items of a category locked by the parental PIN stay out, as in the catalogue.
    for (const Category &category : categories) {
        if (category.id == item.categoryId && state().isLocked(category))
            return nullptr;
    }
    return &item;
}

ContinueWatchingController::ContinueWatchingController(QObject *parent)
    : BrowseController(parent)
{
    connect(&state(), &AppState::changed, this, &ContinueWatchingController::refresh);
}

namespace {
void shelve(auto &shelf, KeyedCatalog keyed)
{
    shelf.items = std::move(keyed.catalog.items);
    shelf.categories = std::move(keyed.catalog.categories);
    shelf.sought = std::move(keyed.sought);
    shelf.byKey.clear();
    for (int index = 0; index < keyed.keys.size(); ++index)
        shelf.byKey.insert(keyed.keys.at(index), index);
}
} // namespace

void ContinueWatchingController::load()
{
    if (_started)
        return;
    _started = true;
    fillFilms(filmKeysOf(state().storage().resume().entries()));
}

void ContinueWatchingController::fillFilms(const QSet<QString> &keys)
{
    startLoad<KeyedCatalog>(loadKeyedCatalog(state(), ContentType::movie, keys), [this](KeyedCatalog films) {
        shelve(_films, std::move(films));
        refresh();
    });
}

void ContinueWatchingController::refresh()
{
    ResumeStore store = state().storage().resume();
    const QList<ResumeEntry> entries = store.entries();
    const QList<FinishedSeries> finished = store.finishedSeries();
    _seriesWanted.clear();
    for (const ResumeEntry &entry : entries) {
        if (!entry.series.isEmpty())
            _seriesWanted.insert(entry.series);
    }
    for (const FinishedSeries &marker : finished)
        _seriesWanted.insert(marker.key);
    // Once the first load is done; one still running is left to finish.
    if (const QSet<QString> filmKeys = filmKeysOf(entries); loaded() && !_films.sought.contains(filmKeys))
        fillFilms(filmKeys);

    QSet<QString> started; // episodes with a stored position: shown as they are, not as a next one
    QList<Row> rows;
    for (const ResumeEntry &entry : entries) {
        if (const MediaItem *film = _films.find(entry.key)) {
            rows.append({.item = *film, .storedKeys = {entry.key}, .progress = progressOf(entry), .savedAt = entry.savedAt,
                         .savedOrder = entry.savedOrder});
            continue;
        }
        const MediaItem *series = _series.find(entry.series);
        const StoredEpisodes *episodes = series ? episodesOf(*series) : nullptr;
        const auto place = episodes ? episodes->find(entry.key) : std::nullopt;
        if (!place)
            continue;
        started.insert(entry.key);
        rows.append({.item = *series,
                     .storedKeys = {entry.key},
                     .progress = progressOf(entry),
                     .savedAt = entry.savedAt,
                     .savedOrder = entry.savedOrder,
                     .season = episodes->season(place->season),
                     .episodeIndex = place->index});
    }
    for (const FinishedSeries &marker : finished) {
        const MediaItem *series = _series.find(marker.key);
        const StoredEpisodes *episodes = series ? episodesOf(*series) : nullptr;
        const auto place = episodes ? episodes->find(marker.episode) : std::nullopt;
        const auto next = place ? episodes->after(*place) : std::nullopt;
        if (!next)
            continue;
        const QString nextKey = episodes->keyAt(*next);
        if (started.contains(nextKey)) {
            // The next one was started: its own row stands for the series, and removing it ends the offer too.
            for (Row &row : rows) {
                if (row.storedKeys.first() == nextKey)
                    row.storedKeys.append(marker.key);
            }
            continue;
        }
        rows.append({.item = *series,
                     .storedKeys = {marker.key},
                     .savedAt = marker.savedAt,
                     .savedOrder = marker.savedOrder,
                     .season = episodes->season(next->season),
                     .episodeIndex = next->index,
                     .isNext = true});
    }
    // Newest first; entries and markers come from two lists, so equal times go by when they were stored.
    std::ranges::sort(rows, std::greater{}, [](const Row &row) { return std::pair(row.savedAt, row.savedOrder); });
    _items.show(std::move(rows));
    // Only now: an answer that is there at once builds the row again inside this call.
    if (!_series.sought.contains(_seriesWanted) || !_episodesWanted.isEmpty())
        fetchEpisodes();
}

const StoredEpisodes *ContinueWatchingController::episodesOf(const MediaItem &series)
{
    const auto found = _episodes.constFind(series.id);
    if (found != _episodes.cend())
        return found->has_value() ? &**found : nullptr;
    _episodes.insert(series.id, std::nullopt);
    _episodesWanted.append(series);
    return nullptr;
}

void ContinueWatchingController::fetchEpisodes()
{
    if (_fetching || !state().source())
        return;
    _fetching = true;
    fetchEpisodesOf(this, state().source());
}

// One request at a time: the series catalogue first, then the details of each series a stored
// entry names; the row is built again after each answer. A failure leaves that part out.
QCoro::Task<void> ContinueWatchingController::fetchEpisodesOf(QPointer<ContinueWatchingController> self,
                                                              std::shared_ptr<PlaylistSource> source)
{
    // A series named meanwhile, or details wanted meanwhile, are fetched in the same run.
    while (self) {
        if (!self->_series.sought.contains(self->_seriesWanted)) {
            const QSet<QString> sought = self->_seriesWanted;
            std::optional<KeyedCatalog> series;
            try {
                auto task = loadKeyedCatalog(state(), ContentType::series, sought);
                series = co_await std::move(task);
            } catch (const std::exception &) {
                // Without the series catalogue the row shows films only.
            }
            if (!self || state().source() != source)
                co_return;
            if (series)
                shelve(self->_series, std::move(*series));
            else
                self->_series.sought = sought; // not asked again until another series is named
            self->refresh();
            continue;
        }
        if (!self->_episodesWanted.isEmpty()) {
            const MediaItem series = self->_episodesWanted.takeFirst();
            std::optional<SeriesDetails> details;
            try {
                details = co_await source->seriesDetails(series);
            } catch (const std::exception &) {
                // That series stays out; the others and the films are shown all the same.
            }
            if (!self || state().source() != source)
                co_return;
            if (details)
                self->_episodes.insert(series.id, StoredEpisodes(series, std::move(*details), state().storage().itemKeys()));
            self->refresh();
            continue;
        }
        break;
    }
    if (self)
        self->_fetching = false;
}

QVariant ContinueWatchingController::playlist(int row) const
{
    if (row < 0 || row >= _items.count())
        return {};
    const Row &chosen = _items.at(row);
    if (chosen.episodeIndex >= 0)
        return QVariant::fromValue(PlayerPlaylist::episodes(chosen.season, chosen.episodeIndex, chosen.item));
    return QVariant::fromValue(PlayerPlaylist::single(chosen.item, chosen.item.name, chosen.item.url.value_or(QString())));
}

bool ContinueWatchingController::remove(int row)
{
    if (row < 0 || row >= _items.count())
        return false;
    try {
        for (const QString &key : _items.at(row).storedKeys)
            state().storage().resume().forget(key);
    } catch (const SettingsWriteError &) {
        return false;
    }
    refresh();
    return true;
}
