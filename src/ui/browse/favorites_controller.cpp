#include "browse/favorites_controller.h"

#include "app_state.h"
#include "browse/catalog_controller.h"

namespace {
// Every item of the three catalogues, channels first, once all three have loaded.
QCoro::Task<QList<MediaItem>> loadAllItems(AppState &state)
{
    auto live = loadCatalog(state, ContentType::live);
    auto movies = loadCatalog(state, ContentType::movie);
    auto series = loadCatalog(state, ContentType::series);
    std::exception_ptr failure;
    QList<std::optional<Catalog>> catalogs;
    catalogs.append(co_await settle(std::move(live), failure));
    catalogs.append(co_await settle(std::move(movies), failure));
    catalogs.append(co_await settle(std::move(series), failure));
    if (failure)
        std::rethrow_exception(failure);
    QList<MediaItem> all;
    for (const auto &catalog : catalogs)
        all.append(catalog->items);
    co_return all;
}
} // namespace

FavoritesController::FavoritesController(QObject *parent)
    : BrowseController(parent)
{
    connect(&state(), &AppState::changed, this, &FavoritesController::refresh);
}

void FavoritesController::load()
{
    if (_started)
        return;
    _started = true;
    startLoad<QList<MediaItem>>(loadAllItems(state()), [this](QList<MediaItem> all) {
        _all = std::move(all);
        refresh();
    });
}

void FavoritesController::refresh()
{
    const QStringList keys = state().storage().favorites();
    const QSet<QString> favorites(keys.cbegin(), keys.cend());
    QList<int> channels, posters;
    for (int index = 0; index < _all.size(); ++index) {
        const MediaItem &item = _all.at(index);
        if (favorites.contains(item.favoriteKey()))
            (item.type == ContentType::live ? channels : posters).append(index);
    }
    _channels.setFavorites(favorites);
    _posters.setFavorites(favorites);
    _channels.show(_all, channels);
    _posters.show(_all, posters);
}
