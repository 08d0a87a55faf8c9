#include "browse/favorites_controller.h"

#include "app_state.h"
#include "browse/catalog_controller.h"

#include <QCoroFuture>
#include <QtConcurrent>

namespace {
// Every item of the three catalogues, channels first, once all three have loaded.
struct AllItems {
    QList<MediaItem> items;
    QStringList keys; // stored form
};

QCoro::Task<AllItems> loadAllItems(AppState &state)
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
    AllItems all;
    for (const auto &catalog : catalogs)
        all.items.append(catalog->items);
    // Hashing the links of a big catalogue would hold up the screen.
    all.keys = co_await QtConcurrent::run(
        [keys = state.storage().itemKeys()](const QList<MediaItem> &items) {
            QStringList stored;
            stored.reserve(items.size());
            for (const MediaItem &item : items)
                stored.append(item.favoriteKey());
            ItemKeys::storeAll(keys, stored);
            return stored;
        },
        all.items);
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
    startLoad<AllItems>(loadAllItems(state()), [this](AllItems all) {
        _all = std::move(all.items);
        _keys = std::move(all.keys);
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
        if (favorites.contains(_keys.at(index)))
            (item.type == ContentType::live ? channels : posters).append(index);
    }
    _channels.setFavorites(favorites, state().storage().itemKeys());
    _posters.setFavorites(favorites, state().storage().itemKeys());
    _channels.show(_all, channels);
    _posters.show(_all, posters);
}
