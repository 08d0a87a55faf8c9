#pragma once
// The source of an M3U link or an imported M3U file: the whole playlist fetched once, parsed on
// a background worker and kept; live channels, films and series derived from the entries; the
// guides the playlist names, loaded once and matched to its channels.

#include "guide/epg_cache.h"
#include "guide/epg_parser.h"
#include "net/http_client.h"
#include "sources/m3u_entries.h"
#include "sources/playlist_source.h"
#include "shared_task.h"

#include <QHash>

#include <array>

// Live, film or series, from the path of the link alone: "/movie/" makes a film, else
// "/series/" a series episode, else a live channel (also when the link does not parse).
ContentType contentKind(const QString &url);

// A series link named as an episode.
struct M3uEpisode {
    qsizetype entry = 0; // index into the entries
    EpisodeName name;
    QString seriesKey;
};

// The episodes of each series, keyed by series key, in order of first appearance.
using SeriesGroups = QList<std::pair<QString, QList<M3uEpisode>>>;
SeriesGroups groupSeries(const QList<M3uEpisode> &episodes);

// What the background worker makes of a playlist once: the parse, the kind of every entry,
// the categories and the series with their episodes, so that no request of the screens reads
// names again. Entries never change, so neither does any of it.
struct M3uCatalogue {
    M3uEntries entries;
    // The first distinct guide links of the header; a playlist cannot make the program download more.
    static constexpr qsizetype maxGuideUrls = 5;
    QStringList guideUrls;
    QList<ContentType> kinds;                  // one per entry
    std::array<QList<Category>, 3> categories; // by ContentType
    SeriesGroups series;
    QHash<QString, qsizetype> seriesIndex; // series key -> its position in `series`
    QList<qsizetype> seriesFilms;          // series links named as no episode, in file order

    const QList<Category> &categoriesOf(ContentType type) const { return categories[size_t(type)]; }
};
M3uCatalogue catalogueOf(M3uEntries entries, QStringList guideUrls);

// The catalogue items of `type`, made anew: a series item per series, then the series links
// that name no episode as films. Hundreds of thousands for big playlists, so made on the worker.
QList<MediaItem> catalogueItems(const M3uCatalogue &catalogue, ContentType type);
// The same items read from the catalogue as they are asked for; only the series items are made
// beforehand. Made on the worker too: it walks every entry.
ItemList catalogueItemList(std::shared_ptr<const M3uCatalogue> catalogue, ContentType type);

// An entry as a catalogue item of `type`; catch-up only for live channels.
MediaItem m3uItem(const M3uEntry &entry, ContentType type);

class M3uSource : public PlaylistSource {
public:
    M3uSource(PlaylistConfig config, std::shared_ptr<HttpClient> client, Clock clock = &systemNow);

    const PlaylistConfig &config() const override { return _config; }

    // Loads the whole playlist; yields nothing.
    QCoro::Task<std::optional<AccountInfo>> login() override;
    QCoro::Task<QList<Category>> categories(ContentType type) override;
    QCoro::Task<QList<MediaItem>> items(ContentType type) override;
    QCoro::Task<ItemList> itemList(ContentType type) override;
    QCoro::Task<SeriesDetails> seriesDetails(MediaItem series) override;
    QCoro::Task<QList<EpgProgram>> guide(MediaItem channel) override;
    QCoro::Task<NowNext> nowNext(MediaItem channel) override;
    std::optional<NowNext> peekNowNext(const MediaItem &channel) override;
    OptString replayUrl(const MediaItem &channel, const EpgProgram &program) override;

    const std::shared_ptr<HttpClient> &client() const { return _client; }
    // Guide links of the playlist header; empty until the playlist is loaded.
    QStringList headerGuideUrls() const;
    // Stream link -> guide channel id, for channels matched by name.
    const QHash<QString, QString> &channelLinks() const { return _channelLinks; }

    // The playlist, loaded once; every caller during a load shares it, and a failed load is
    // tried again by the next caller.
    QCoro::Task<std::shared_ptr<const M3uCatalogue>> _load();

private:
    QCoro::Task<std::shared_ptr<const M3uCatalogue>> _download();
    QCoro::Task<std::shared_ptr<const M3uCatalogue>> _readLocal(QString path);

    QCoro::Task<epg::GuideMap> _loadGuide();
    QCoro::Task<epg::GuideMap> _guideMap();
    std::optional<QUrl> _manualGuideUrl() const;
    QList<EpgProgram> _programsFor(const epg::GuideMap &guide, const MediaItem &channel) const;

    PlaylistConfig _config;
    std::shared_ptr<HttpClient> _client;
    Clock _clock;
    std::shared_ptr<const M3uCatalogue> _catalogue;
    SharedTask<std::shared_ptr<const M3uCatalogue>> _pendingLoad;

    SharedTask<epg::GuideMap> _guideLoad;
    std::optional<epg::GuideMap> _loadedGuide;
    QHash<QString, QString> _channelLinks;
};
