/*
 * Answers one query over three kinds of content. load gathers the catalogues once, has an index
 * built on a worker thread and notes which categories are locked; refresh then runs the query
 * against that index and fills the three lists. Kinds, lists, match counts and answers share the
 * positions 0 to 2, so their order must stay the same everywhere.
 */
#include "browse/search_controller.h"

#include "app_state.h"
#include "browse/catalog_controller.h"

#include <QCoroFuture>
#include <QtConcurrent>

struct SearchController::Loaded {
    std::shared_ptr<search::SearchIndex> index;
    QList<Category> lockable[3];
};

namespace {
constexpr ContentType kinds[] = {ContentType::live, ContentType::movie, ContentType::series};

std::shared_ptr<search::SearchIndex> makeIndex(ItemList items)
{
    return std::make_shared<search::SearchIndex>(std::move(items));
}
} // namespace

// The three catalogues; a playlist without one kind (no series) still searches the others.
// Fails only when none could be had.
static QCoro::Task<SearchController::Loaded> loadAll(AppState &state)
{
    SearchController::Loaded loaded;
    QList<ItemList> items;
    std::exception_ptr failure;
    int had = 0;
    for (int kind = 0; kind < 3; ++kind) {
        // The kinds are loaded one after another; one that cannot be had leaves its lockable list
        // empty and the loop goes on.
        std::optional<LoadedCatalog> catalog = co_await settle(loadCatalog(state, kinds[kind]), failure);
        if (!catalog)
            continue;
        ++had;
        loaded.lockable[kind] = std::move(catalog->categories);
        items.append(std::move(catalog->items));
    }
    if (had == 0 && failure)
        std::rethrow_exception(failure);
    loaded.index = co_await QtConcurrent::run(&makeIndex, ItemList::joined(items));
    co_return loaded;
}

SearchController::SearchController(QObject *parent)
    : BrowseController(parent)
{
}

void SearchController::setQuery(const QString &query)
{
    if (query == _query)
        return;
    _query = query;
    emit queryChanged();
    refresh();
}

void SearchController::load()
{
    if (_started)
        return;
    _started = true;
    startLoad<Loaded>(loadAll(state()), [this](Loaded loaded) {
        _index = std::move(loaded.index);
        _hidden.clear();
        for (int kind = 0; kind < 3; ++kind) {
            for (const Category &category : std::as_const(loaded.lockable[kind])) {
                // The kind is part of the key, so a locked live category "5" does not hide a film
                // category "5".
                if (state().isLocked(category))
                    _hidden.insert(enumName(kinds[kind]) + QLatin1Char(':') + category.id);
            }
        }
        // Text typed while the catalogues were loading gets its answer here.
        refresh();
    });
}

void SearchController::refresh()
{
    // Until the index exists, a default answer and an empty item list stand in, so setQuery may be
    // called before the load is done.
    const search::Answer answer = _index ? _index->find(_query, _hidden, maxShown) : search::Answer();
    for (int kind = 0; kind < 3; ++kind) {
        _matches[kind] = answer[kind].matches;
        _lists[kind].show(_index ? _index->items() : ItemList(), answer[kind].shown);
    }
    emit resultsChanged();
}
