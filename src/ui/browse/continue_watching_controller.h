#pragma once
// The Continue watching row of home: the films of the active playlist that have a stored resume
// position, newest first. The film catalogue loads in the background; the row stays empty (and
// home hides it) until it has, and is read again from the stored positions on refresh().

#include "browse/browse_controller.h"
#include "browse/counted_list_model.h"
#include "models.h"

#include <QQmlParserStatus>

// One row: a film and how far it was watched (-1 when the stored entry has no duration).
class ContinueWatchingModel : public CountedListModel {
    Q_OBJECT
    QML_ANONYMOUS

public:
    enum Role { NameRole = Qt::UserRole + 1, ImageRole, ProgressRole, IsSeriesRole };

    struct Row {
        MediaItem item;
        QString storedKey;
        double progress = -1;
    };

    using CountedListModel::CountedListModel;

    int count() const override { return int(_rows.size()); }
    const Row &at(int row) const { return _rows.at(row); }
    void show(QList<Row> rows);

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QList<Row> _rows;
};

class ContinueWatchingController : public BrowseController, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(ContinueWatchingModel *items READ items CONSTANT)

public:
    explicit ContinueWatchingController(QObject *parent = nullptr);

    ContinueWatchingModel *items() { return &_items; }

    // Starts the load unless it was started before.
    Q_INVOKABLE void load();
    // Reads the stored positions again (back from the player).
    Q_INVOKABLE void refresh();
    // The player's playlist of a row: the film as its own screen plays it; the player resumes it.
    Q_INVOKABLE QVariant playlist(int row) const;
    // Forgets the row's resume position; false when it could not be stored.
    Q_INVOKABLE bool remove(int row);

    void classBegin() override {}
    void componentComplete() override { load(); }

private:
    bool _started = false;
    QList<MediaItem> _films;
    QList<Category> _categories;
    QHash<QString, int> _filmByKey; // stored resume key -> index in _films
    ContinueWatchingModel _items;
};
