#include "browse/favorites_controller.h"

#include "app_state.h"
#include "browse/catalog_controller.h"

#include <QCoroFuture>
#include <QtConcurrent>

namespace {
struct AllCatalogs {
    ItemList items;   // channels, films, series
    QStringList keys;       // their stored keys
    QList<std::pair<ContentType, Category>> categories;
};

// Every item and category of the three catalogues, channels first, once all three have loaded.
QCoro::Task<AllCatalogs> loadAllItems(AppState &state)
{
    auto live = loadCatalog(state, ContentType::live);
    auto movies = loadCatalog(state, ContentType::movie);
    auto series = loadCatalog(state, ContentType::series);
    std::exception_ptr failure;
    QList<std::optional<LoadedCatalog>> catalogs;
    catalogs.append(co_await settle(std::move(live), failure));
    catalogs.append(co_await settle(std::move(movies), failure));
    catalogs.append(co_await settle(std::move(series), failure));
    if (failure)
        std::rethrow_exception(failure);
    AllCatalogs all;
    const ContentType types[] = {ContentType::live, ContentType::movie, ContentType::series};
    QList<ItemList> parts;
    for (qsizetype i = 0; i < catalogs.size(); ++i) {
        parts.append(catalogs[i]->items);
        for (const Category &category : std::as_const(catalogs[i]->categories))
            all.categories.append({types[i], category});
    }
    all.items = ItemList::joined(parts);
    // Hashing the links of a big catalogue would hold up the screen. Named, not a temporary of
    // the awaited expression: GCC 12 destroys those twice, and this one holds a copy of the secret.
    const auto keysOnWorker = [keys = state.storage().itemKeys()](const ItemList &items) {
        QStringList stored;
        stored.reserve(items.size());
        for (qsizetype row = 0; row < items.size(); ++row)
            stored.append(items.favoriteKey(row));
        ItemKeys::storeAll(keys, stored);
        return stored;
    };
    all.keys = co_await QtConcurrent::run(keysOnWorker, all.items);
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
    startLoad<AllCatalogs>(loadAllItems(state()), [this](AllCatalogs all) {
        _all = std::move(all.items);
        _keys = std::move(all.keys);
        _categories = std::move(all.categories);
        refresh();
    });
}

void FavoritesController::unlock()
{
    _unlocked = true;
    refresh();
}

void FavoritesController::refresh()
{
    const QStringList keys = state().storage().favorites();
    const QSet<QString> favorites(keys.cbegin(), keys.cend());
    // Like the catalogues: a favorite of a locked category stays hidden until the PIN is typed.
    const auto categoryKey = [](ContentType type, const QString &id) { return enumName(type) + QLatin1Char(':') + id; };
    QSet<QString> locked;
    for (const auto &[type, category] : std::as_const(_categories)) {
        if (!_unlocked && state().isLocked(category))
            locked.insert(categoryKey(type, category.id));
    }
    QList<int> channels, posters;
    int lockedCount = 0;
    for (int index = 0; index < _all.size(); ++index) {
        if (!favorites.contains(_keys.at(index)))
            continue;
        const ContentType type = _all.type(index);
        if (locked.contains(categoryKey(type, _all.categoryId(index))))
            ++lockedCount;
        else
            (type == ContentType::live ? channels : posters).append(index);
    }
    if (lockedCount != _lockedCount) {
        _lockedCount = lockedCount;
        emit lockedCountChanged();
    }
    _channels.setFavorites(favorites, state().storage().itemKeys());
    _posters.setFavorites(favorites, state().storage().itemKeys());
    _channels.show(_all, channels);
    _posters.show(_all, posters);
}
