#include "browse/catalog_controller.h"

#include "app_state.h"

#include <QCoroFuture>
#include <QtConcurrent>

#include <stdexcept>

QCoro::Task<LoadedCatalog> loadCatalog(AppState &state, ContentType type)
{
    const std::shared_ptr<PlaylistSource> source = state.source();
    if (!source)
        throw std::logic_error("No playlist");
    // Both requests run together; the load waits for both, and fails with the first failure.
    auto categories = source->categories(type);
    auto items = source->itemList(type);
    std::exception_ptr failure;
    auto categoryList = co_await settle(std::move(categories), failure);
    auto itemList = co_await settle(std::move(items), failure);
    if (failure)
        std::rethrow_exception(failure);
    co_return LoadedCatalog{std::move(*categoryList), std::move(*itemList)};
}

namespace {
struct IndexedCatalog {
    LoadedCatalog catalog;
    catalog::ItemIndex index;
};

// The catalogue, with the filter's index of its items made on a worker: lower-casing the names
// and hashing the links of a big catalogue would hold up the screen for a few frames. The index
// holds the keys in stored form, to meet the stored favorites and recently watched lists.
QCoro::Task<IndexedCatalog> loadIndexedCatalog(AppState &state, ContentType type)
{
    LoadedCatalog loaded = co_await loadCatalog(state, type);
    // Named, not a temporary of the awaited expression: GCC 12 destroys those twice, and this
    // one holds a copy of the installation's secret.
    const auto indexOnWorker = [keys = state.storage().itemKeys()](const ItemList &items) {
        return catalog::indexItems(items, keys);
    };
    catalog::ItemIndex index = co_await QtConcurrent::run(indexOnWorker, loaded.items);
    co_return IndexedCatalog{std::move(loaded), std::move(index)};
}
} // namespace

CatalogController::CatalogController(QObject *parent)
    : BrowseController(parent)
{
    connect(&state(), &AppState::changed, this, &CatalogController::refresh);
}

void CatalogController::setContentType(const QString &type)
{
    const auto parsed = enumFromName<ContentType>(type);
    if (!parsed || *parsed == _type)
        return;
    _type = *parsed;
    emit contentTypeChanged();
}

void CatalogController::setQuery(const QString &query)
{
    if (query == _query)
        return;
    _query = query;
    emit queryChanged();
    refresh();
}

void CatalogController::load()
{
    if (_started)
        return;
    _started = true;
    startLoad<IndexedCatalog>(loadIndexedCatalog(state(), _type), [this](IndexedCatalog loaded) {
        takeCatalog(std::move(loaded.catalog), std::move(loaded.index));
    });
}

void CatalogController::retry()
{
    _started = false;
    // A fresh source drops the cached lists of the old one.
    state().reload();
    load();
}

void CatalogController::takeCatalog(LoadedCatalog catalog, catalog::ItemIndex index)
{
    _loadedCategories = std::move(catalog.categories);
    _filter.setItems(std::move(catalog.items), std::move(index));
    _hasCatalog = true;
    refresh();
}

bool CatalogController::isLocked(const Category &category) const
{
    return state().isLocked(category);
}

bool CatalogController::selectCategory(const QString &id)
{
    const int row = _categories.indexOf(id);
    if (row >= 0 && !_unlocked.contains(id) && isLocked(_categories.categories()[row]))
        return false;
    if (id != _selectedId) {
        _selectedId = id;
        emit selectedCategoryIdChanged();
        refresh();
    }
    return true;
}

void CatalogController::unlockCategory(const QString &id)
{
    _unlocked.insert(id);
    if (id != _selectedId) {
        _selectedId = id;
        emit selectedCategoryIdChanged();
    }
    refresh();
}

void CatalogController::refresh()
{
    if (!_hasCatalog)
        return;
    AppStorage &storage = state().storage();
    const QStringList favorites = storage.favorites();
    const QStringList recent = storage.recent();
    const auto locked = [this](const Category &category) { return isLocked(category); };

    _categories.setCategories(catalog::visibleCategories(_loadedCategories, _filter.containsAny(recent)), locked);

    catalog::Selection selection;
    selection.categoryId = _selectedId;
    selection.query = _query;
    selection.hidden = catalog::hiddenCategories(_loadedCategories, locked, _unlocked);
    selection.favorites = QSet<QString>(favorites.cbegin(), favorites.cend());
    selection.recent = recent;
    _items.setFavorites(selection.favorites, storage.itemKeys());
    _items.show(_filter.items(), _filter.apply(selection));
}

