#pragma once
// What the browsing screens' tests give the playlists they add: catalogues, series, guides and
// failures written in QML, served by a CatalogSource; and a look at what the screens asked of
// the source and handed to the player.

#include "catalog_source.h"

#include <QObject>
#include <qcoro/qcoroqmltask.h>
#include <QVariant>

class CatalogScript : public QObject {
    Q_OBJECT

public:
    explicit CatalogScript(QObject *parent = nullptr);

    // The source of a playlist while a script is set; none otherwise.
    std::shared_ptr<PlaylistSource> sourceFor(const PlaylistConfig &config);
    void clear();

    // {live|movie|series: {categories: [{id, name}], items: [{id, name, categoryId, image, rating,
    //  plot, archiveDays}]}, seriesDetails: {<id>: {plot, cover, genre, episodes: [{id, title,
    //  season, number, image, duration}]}}, guides: {<channel id>: [{title, description, start
    //  (Date), stop (Date)}]}, replay: bool (ended programmes of channels with an archive can be
    //  replayed), failure: text, delay: ms}
    Q_INVOKABLE void set(const QVariantMap &script);
    // How often the last source made was asked for `what` ("items:live", "nowNext:<id>" ...).
    Q_INVOKABLE int requests(const QString &what) const;
    // What a player screen was opened with: the title of each entry, and where it starts.
    Q_INVOKABLE QStringList playlistTitles(const QVariant &playlist) const;
    Q_INVOKABLE int playlistStart(const QVariant &playlist) const;
    // `count` channels in one category, for a list far longer than the screen.
    Q_INVOKABLE void setManyChannels(int count);
    // Records an item of the catalogue as watched, as the player does at its first frame.
    Q_INVOKABLE QCoro::QmlTask markWatched(const QString &type, const QString &id);
    // Toggles the heart of an item of the catalogue.
    Q_INVOKABLE QCoro::QmlTask toggleFavorite(const QString &type, const QString &id);
    // Stores a resume position of a film, as the player does when it closes.
    Q_INVOKABLE QCoro::QmlTask saveFilmPosition(const QString &id, int positionSeconds, int durationSeconds);
    // The same for an episode; a position at its end marks it watched to the end.
    Q_INVOKABLE QCoro::QmlTask saveEpisodePosition(const QString &seriesId, const QString &episodeId, int positionSeconds,
                                                   int durationSeconds);

private:
    MediaItem find(const QString &type, const QString &id) const;

    std::shared_ptr<CatalogContent> _content;
    std::weak_ptr<CatalogSource> _last;
};
