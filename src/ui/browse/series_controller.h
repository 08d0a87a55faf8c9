#pragma once
// The series screen: the series' details loaded once (again by Retry, from the same source),
// its seasons and the episodes of the chosen one (the first until one is chosen).

#include "browse/browse_controller.h"
#include "browse/episode_list_model.h"
#include "models.h"

#include <QQmlParserStatus>

class SeriesController : public BrowseController, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    // The series' MediaItem; set once, before the load.
    Q_PROPERTY(QVariant item READ item WRITE setItem NOTIFY itemChanged)
    Q_PROPERTY(QString name READ name NOTIFY itemChanged)
    Q_PROPERTY(bool favorite READ favorite NOTIFY favoriteChanged)
    // From the details once loaded, the catalogue item's where the details have none.
    Q_PROPERTY(QString cover READ cover NOTIFY detailsChanged)
    Q_PROPERTY(QString plot READ plot NOTIFY detailsChanged)
    Q_PROPERTY(QString genre READ genre NOTIFY detailsChanged)
    // Season numbers, ascending.
    Q_PROPERTY(QList<int> seasons READ seasons NOTIFY detailsChanged)
    // The season shown, 0 when the series has none.
    Q_PROPERTY(int currentSeason READ currentSeason NOTIFY seasonChanged)
    Q_PROPERTY(EpisodeListModel *episodes READ episodes CONSTANT)

public:
    explicit SeriesController(QObject *parent = nullptr);

    QVariant item() const { return QVariant::fromValue(_item); }
    void setItem(const QVariant &item);
    const MediaItem &series() const { return _item; }
    QString name() const { return _item.name; }
    bool favorite() const;
    QString cover() const;
    QString plot() const;
    QString genre() const { return _details.genre.value_or(QString()); }
    QList<int> seasons() const;
    int currentSeason() const;
    EpisodeListModel *episodes() { return &_episodes; }

    // Starts the load unless it was started before.
    Q_INVOKABLE void load();
    // Asks the active source again.
    Q_INVOKABLE void retry();
    Q_INVOKABLE void selectSeason(int season);
    Q_INVOKABLE void toggleFavorite() { BrowseController::toggleFavorite(item()); }
    // What the player opens: the season shown, from the episode at `row` on.
    Q_INVOKABLE QVariant episodePlaylist(int row) const;

    void classBegin() override {}
    void componentComplete() override { load(); }

signals:
    void itemChanged();
    void favoriteChanged();
    void detailsChanged();
    void seasonChanged();

private:
    void startDetailsLoad();
    void showSeason();

    MediaItem _item;
    bool _started = false;
    SeriesDetails _details;
    std::optional<int> _selectedSeason;
    EpisodeListModel _episodes;
};
