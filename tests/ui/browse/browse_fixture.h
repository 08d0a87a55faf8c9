#pragma once
// The browsing controllers' tests: the real application state over the test storage, with one
// saved playlist whose source serves the catalogues each test writes into `content`.

#include "shell/app_scope.h"
#include "app_state.h"
#include "catalog_source.h"
#include "storage_support.h"

#include <QTest>

struct BrowseFixture {
    QTemporaryDir dir;
    std::shared_ptr<CatalogContent> content = std::make_shared<CatalogContent>();
    QList<std::shared_ptr<CatalogSource>> sources; // every source made, the active one last
    std::unique_ptr<AppState> state;

    // A fresh state with one M3U playlist "Test" (no playlist when `withPlaylist` is false).
    void start(bool withPlaylist = true)
    {
        AppScope::setState(nullptr);
        state.reset();
        sources.clear();
        content = std::make_shared<CatalogContent>();
        clearTestStorage(dir);
        state = std::make_unique<AppState>(openTestStorage(dir), [this](const PlaylistConfig &config) {
            sources.append(std::make_shared<CatalogSource>(config, content));
            return sources.last();
        });
        AppScope::setState(state.get());
        if (withPlaylist)
            await(state->connect({.name = QStringLiteral("Test"), .m3uUrl = QStringLiteral("http://127.0.0.1:9/test.m3u")}));
    }

    CatalogSource &source() { return *sources.last(); }

    void favorite(const MediaItem &item) { await(state->toggleFavorite(item)); }
    void watched(const MediaItem &item) { await(state->storage().markWatched(item)); }
    void setPin(const QString &pin)
    {
        await(state->storage().setParentalPin(pin));
        emit state->changed();
    }
};

inline MediaItem mediaItem(ContentType type, const QString &id, const QString &name, const QString &categoryId)
{
    MediaItem item;
    item.type = type;
    item.id = id;
    item.name = name;
    item.categoryId = categoryId;
    item.url = QStringLiteral("http://127.0.0.1:9/") + enumName(type) + QLatin1Char('/') + id;
    return item;
}

// Names of the rows of a list model, in order.
inline QStringList rowNames(const QAbstractItemModel &model)
{
    QStringList names;
    for (int row = 0; row < model.rowCount(); ++row)
        names.append(model.index(row, 0).data(Qt::DisplayRole).toString());
    return names;
}
