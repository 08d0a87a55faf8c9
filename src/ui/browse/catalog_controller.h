#pragma once
// The state of a catalogue screen (Live TV, Movies, Series): the catalogue loaded once (again
// only by Retry), the category list, the chosen category, the search text and the categories
// unlocked with the PIN on this screen. Rebuilt from what is loaded whenever the application
// state changes (a heart, the recently-watched list, a PIN), never reloaded by it.

#include "browse/category_model.h"
#include "browse/browse_controller.h"
#include "browse/media_list_model.h"
#include "playback/catalog_filter.h"

#include <QQmlParserStatus>

// A catalogue as the screens hold it: the items in the form the source keeps them.
struct LoadedCatalog {
    QList<Category> categories;
    ItemList items;
};

// The categories and items of one type from the active source, both asked for at once.
// Fails with "No playlist" (not a PlaylistException) when there is no active source.
QCoro::Task<LoadedCatalog> loadCatalog(AppState &state, ContentType type);

class CatalogController : public BrowseController, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    // "live", "movie" or "series"; set once, before the load.
    Q_PROPERTY(QString contentType READ contentType WRITE setContentType NOTIFY contentTypeChanged)
    Q_PROPERTY(CategoryModel *categories READ categories CONSTANT)
    Q_PROPERTY(MediaListModel *items READ items CONSTANT)
    Q_PROPERTY(QString selectedCategoryId READ selectedCategoryId NOTIFY selectedCategoryIdChanged)
    // The search text exactly as typed.
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)

public:
    explicit CatalogController(QObject *parent = nullptr);

    QString contentType() const { return enumName(_type); }
    void setContentType(const QString &type);
    CategoryModel *categories() { return &_categories; }
    MediaListModel *items() { return &_items; }
    QString selectedCategoryId() const { return _selectedId; }
    QString query() const { return _query; }
    void setQuery(const QString &query);

    // Starts the load unless it was started before (the screen calls it when it is ready).
    Q_INVOKABLE void load();
    // Makes a fresh source for the active playlist and loads again.
    Q_INVOKABLE void retry();
    // Selects the category, unless it is locked and not unlocked yet: then nothing changes and
    // the answer is false, so the screen asks for the PIN and calls unlockCategory.
    Q_INVOKABLE bool selectCategory(const QString &id);
    // After the PIN was confirmed: the category's items show on this screen, and it is selected.
    Q_INVOKABLE void unlockCategory(const QString &id);
    // Works out the lists again from the loaded catalogue (back from the player).
    Q_INVOKABLE void refresh();

    void classBegin() override {}
    void componentComplete() override { load(); }

signals:
    void contentTypeChanged();
    void selectedCategoryIdChanged();
    void queryChanged();

private:
    void takeCatalog(LoadedCatalog catalog, catalog::ItemIndex index);
    bool isLocked(const Category &category) const;

    ContentType _type = ContentType::live;
    bool _started = false;
    bool _hasCatalog = false;
    QList<Category> _loadedCategories;
    catalog::ItemFilter _filter;
    CategoryModel _categories;
    MediaListModel _items;
    QString _selectedId = catalog::allId;
    QString _query;
    QSet<QString> _unlocked;
};
