#pragma once
// The Continue watching row of home: the films and episodes of the active playlist that have a
// stored resume position, and the next episode of each series whose episode was watched to its
// end, newest first. The catalogues and the details of the series concerned load in the
// background; the row stays empty (and home hides it) until they have, and is read again from
// the stored positions on refresh(). Of a catalogue only the items the stored entries name are
// kept (a big playlist's films would hold home's memory for nothing); an entry stored later
// loads the catalogue again.

#include "browse/browse_controller.h"
#include "browse/counted_list_model.h"
#include "models.h"
#include "storage/item_keys.h"

#include <QQmlParserStatus>

#include <memory>

class PlaylistSource;

// One row: a film, or an episode under its series' name and poster, and how far it was watched
// (-1 when the stored entry has no duration, and for a next episode, which starts from the beginning).
class ContinueWatchingModel : public CountedListModel {
    Q_OBJECT
    QML_ANONYMOUS

public:
    enum Role { NameRole = Qt::UserRole + 1, ImageRole, ProgressRole, IsSeriesRole, SeasonRole, EpisodeRole, IsNextRole };

    struct Row {
        MediaItem item;         // the film, or the episode's series
        QStringList storedKeys; // what removing the row forgets
        double progress = -1;
        qint64 savedAt = 0;
        int savedOrder = 0; // orders rows saved within the same millisecond
        // An episode: its season's episodes (the player's playlist) and its place among them.
        QList<Episode> season{};
        int episodeIndex = -1;
        bool isNext = false; // offered after the episode before it was watched to its end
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

// The episodes of one series with the stored resume key of each, to find a stored entry's episode.
class StoredEpisodes {
public:
    struct Place {
        qint64 season = 0;
        int index = 0;
    };

    StoredEpisodes() = default;
    StoredEpisodes(const MediaItem &series, SeriesDetails details, const std::optional<ItemKeys> &keys);

    std::optional<Place> find(const QString &storedKey) const;
    // The episode after `place`: the next of its season, else the first of the next season.
    std::optional<Place> after(Place place) const;
    QString keyAt(Place place) const { return _keys.value(place.season).value(place.index); }
    const QList<Episode> &season(qint64 number) const;

private:
    QMap<qint64, QList<Episode>> _seasons;
    QMap<qint64, QStringList> _keys;
    QHash<QString, Place> _places;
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
    // The player's playlist of a row: the film as its own screen plays it, or the episode's
    // season from that episode on, as the series screen plays it; the player resumes it.
    Q_INVOKABLE QVariant playlist(int row) const;
    // Forgets the row's resume position (or a next episode's offer); false when it could not be stored.
    Q_INVOKABLE bool remove(int row);

    void classBegin() override {}
    void componentComplete() override { load(); }

private:
    // The items of a catalogue that the stored entries named when it was loaded.
    struct Shelf {
        QList<MediaItem> items;
        QList<Category> categories;
        QHash<QString, int> byKey; // stored key -> index in items
        QSet<QString> sought;      // the stored keys it was loaded for

        // The item under a stored key, unless it is unknown or its category is locked by the PIN.
        const MediaItem *find(const QString &storedKey) const;
    };
    using Row = ContinueWatchingModel::Row;

    // Nothing while the series' episodes are not known; marks them wanted once (refresh() asks).
    const StoredEpisodes *episodesOf(const MediaItem &series);
    void fetchEpisodes();
    static QCoro::Task<void> fetchEpisodesOf(QPointer<ContinueWatchingController> self,
                                             std::shared_ptr<PlaylistSource> source);

    // Loads the films of these stored keys (the controller's load: loading, then loaded).
    void fillFilms(const QSet<QString> &keys);

    bool _started = false;
    Shelf _films;
    // The series catalogue, asked for once a stored entry names a series, and again for a new one.
    Shelf _series;
    QSet<QString> _seriesWanted; // the stored keys of the series the entries name
    // By series id: the episodes once loaded, nothing while loading or after a failure.
    QHash<QString, std::optional<StoredEpisodes>> _episodes;
    QList<MediaItem> _episodesWanted;
    bool _fetching = false;
    ContinueWatchingModel _items;
};
