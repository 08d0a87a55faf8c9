#include "browse/continue_watching_controller.h"

#include "app_state.h"
#include "browse/catalog_controller.h"
#include "playback/playback.h"
#include "playback/player_logic.h"
#include "storage/app_storage.h"

#include <QCoroFuture>
#include <QtConcurrent>

namespace {
struct Films {
    Catalog catalog;
    QStringList keys; // the stored resume key of each film
};

QCoro::Task<Films> loadFilms(AppState &state)
{
    // Named for the same reason as the worker below.
    auto catalog = loadCatalog(state, ContentType::movie);
    Films films;
    films.catalog = co_await std::move(catalog);
    // Hashing a big catalogue would hold up home. Named, not a temporary of the awaited
    // expression: GCC 12 destroys those twice, and this one holds a copy of the secret.
    const auto keysOnWorker = [keys = state.storage().itemKeys()](const QList<MediaItem> &items) {
        QStringList stored;
        if (!keys)
            return stored;
        stored.reserve(items.size());
        for (const MediaItem &item : items)
            stored.append(keys->resume(movieResumeKey(item.id)));
        return stored;
    };
    films.keys = co_await QtConcurrent::run(keysOnWorker, films.catalog.items);
    co_return films;
}
} // namespace

void ContinueWatchingModel::show(QList<Row> rows)
{
    resetRows([&] { _rows = std::move(rows); });
}

QVariant ContinueWatchingModel::data(const QModelIndex &index, int role) const
{
    if (!isRow(index))
        return {};
    const Row &row = _rows.at(index.row());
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
    default:
        return {};
    }
}

QHash<int, QByteArray> ContinueWatchingModel::roleNames() const
{
    return {{NameRole, "name"}, {ImageRole, "image"}, {ProgressRole, "progress"}, {IsSeriesRole, "isSeries"}};
}

ContinueWatchingController::ContinueWatchingController(QObject *parent)
    : BrowseController(parent)
{
    connect(&state(), &AppState::changed, this, &ContinueWatchingController::refresh);
}

void ContinueWatchingController::load()
{
    if (_started)
        return;
    _started = true;
    startLoad<Films>(loadFilms(state()), [this](Films films) {
        _films = std::move(films.catalog.items);
        _categories = std::move(films.catalog.categories);
        _filmByKey.clear();
        for (int index = 0; index < films.keys.size(); ++index)
            _filmByKey.insert(films.keys.at(index), index);
        refresh();
    });
}

void ContinueWatchingController::refresh()
{
    // Films of a category locked by the parental PIN stay out, as in the catalogue.
    QSet<QString> locked;
    for (const Category &category : std::as_const(_categories)) {
        if (state().isLocked(category))
            locked.insert(category.id);
    }
    QList<ContinueWatchingModel::Row> rows;
    for (const ResumeEntry &entry : state().storage().resume().entries()) {
        const auto found = _filmByKey.constFind(entry.key);
        if (found == _filmByKey.cend())
            continue;
        const MediaItem &film = _films.at(*found);
        if (locked.contains(film.categoryId))
            continue;
        const double progress = entry.duration
            ? std::clamp(double(entry.position.count()) / double(entry.duration->count()), 0.0, 1.0)
            : -1.0;
        rows.append({.item = film, .storedKey = entry.key, .progress = progress});
    }
    _items.show(std::move(rows));
}

QVariant ContinueWatchingController::playlist(int row) const
{
    if (row < 0 || row >= _items.count())
        return {};
    const MediaItem &film = _items.at(row).item;
    return QVariant::fromValue(PlayerPlaylist::single(film, film.name, film.url.value_or(QString())));
}

bool ContinueWatchingController::remove(int row)
{
    if (row < 0 || row >= _items.count())
        return false;
    try {
        state().storage().resume().forget(_items.at(row).storedKey);
    } catch (const SettingsWriteError &) {
        return false;
    }
    refresh();
    return true;
}
