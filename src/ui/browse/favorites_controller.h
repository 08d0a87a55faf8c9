#pragma once
// The favorites screen: the three catalogues loaded together once (no Retry here), and the
// favorites among them, channels apart from films and series. Rebuilt from what is loaded
// whenever a heart changes anywhere.

#include "browse/browse_controller.h"
#include "browse/media_list_model.h"
#include "storage/item_keys.h"

#include <QQmlParserStatus>

class FavoritesController : public BrowseController, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(MediaListModel *channels READ channels CONSTANT)
    // Films first, then series.
    Q_PROPERTY(MediaListModel *posters READ posters CONSTANT)
    // Favorites left out because their category is locked by the parental PIN and not unlocked here.
    Q_PROPERTY(int lockedCount READ lockedCount NOTIFY lockedCountChanged)

public:
    explicit FavoritesController(QObject *parent = nullptr);

    MediaListModel *channels() { return &_channels; }
    MediaListModel *posters() { return &_posters; }

    // Starts the load unless it was started before.
    Q_INVOKABLE void load();
    Q_INVOKABLE void refresh();
    int lockedCount() const { return _lockedCount; }
    // After the PIN was typed: the locked favorites are shown while this screen lives.
    Q_INVOKABLE void unlock();

    void classBegin() override {}
    void componentComplete() override { load(); }

signals:
    void lockedCountChanged();

private:
    bool _started = false;
    ItemList _all; // channels, films, series, each in catalogue order
    QStringList _keys;     // their stored keys
    QList<std::pair<ContentType, Category>> _categories;
    bool _unlocked = false;
    int _lockedCount = 0;
    MediaListModel _channels;
    MediaListModel _posters;
};
