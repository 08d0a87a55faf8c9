#pragma once
// The source of an Xtream Codes account: the provider's player API (JSON over HTTP)
// for the account, the three catalogues and series details, and the stream links.

#include "guide/epg_cache.h"
#include "guide/epg_parser.h"
#include "net/http_client.h"
#include "sources/playlist_source.h"
#include "shared_task.h"

#include <QJsonValue>

#include <chrono>
#include <functional>

class XtreamSource : public PlaylistSource {
public:
    XtreamSource(PlaylistConfig config, std::shared_ptr<HttpClient> client, Clock clock = &systemNow);

    const PlaylistConfig &config() const override { return _config; }

    QCoro::Task<std::optional<AccountInfo>> login() override;
    QCoro::Task<QList<Category>> categories(ContentType type) override;
    QCoro::Task<QList<MediaItem>> items(ContentType type) override;
    QCoro::Task<SeriesDetails> seriesDetails(MediaItem series) override;
    QCoro::Task<QList<EpgProgram>> guide(MediaItem channel) override;
    QCoro::Task<NowNext> nowNext(MediaItem channel) override;
    std::optional<NowNext> peekNowNext(const MediaItem &channel) override;
    OptString replayUrl(const MediaItem &channel, const EpgProgram &program) override;

    const std::shared_ptr<HttpClient> &client() const { return _client; }
    // The provider's clock offset, set by every successful login.
    std::optional<std::chrono::minutes> serverOffset() const { return _serverOffset; }

    // The server address with a scheme and without a trailing "/".
    QString _server() const;
    // One player API request; fails with the texts meant for the user.
    QCoro::Task<QJsonValue> _get(OptString action = std::nullopt,
                                 QList<std::pair<QString, QString>> parameters = {});
    // The same request's body, left for the caller to read (on the worker for the big lists).
    QCoro::Task<QByteArray> _getBody(OptString action, QList<std::pair<QString, QString>> parameters = {});

    // The guide channel id of a live stream, from the live list only when it is already loaded.
    OptString _epgIdOf(const QString &streamId);
    // The full XMLTV guide, one load reused for 30 minutes from its start.
    QCoro::Task<epg::GuideMap> _guideMap();

    static constexpr std::chrono::seconds fullGuideReuse{1800};

private:
    template <typename T>
    QCoro::Task<QList<T>> _cachedList(QMap<ContentType, QList<T>> &cache, ContentType type, QString action,
                                      std::function<T(const QJsonObject &)> convert);
    MediaItem _toItem(ContentType type, const QJsonObject &m) const;
    SeriesDetails _seriesFrom(const QJsonObject &answer, const MediaItem &series) const;
    QString _streamLink(QLatin1String kind, const QString &id, const QString &extension) const;

    PlaylistConfig _config;
    std::shared_ptr<HttpClient> _client;
    QMap<ContentType, QList<MediaItem>> _itemCache;
    QMap<ContentType, QList<Category>> _categoryCache;
    std::optional<std::chrono::minutes> _serverOffset;

    ChannelEpgCache &_epg();
    QCoro::Task<QList<EpgProgram>> _shortGuide(QString streamId);
    QCoro::Task<QList<EpgProgram>> _fromFullGuide(QString streamId);
    QCoro::Task<epg::GuideMap> _loadFullGuide();

    Clock _clock;
    RequestLimiter _limiter{4};
    std::unique_ptr<ChannelEpgCache> _epgCache;
    SharedTask<epg::GuideMap> _fullGuideLoad;
    std::optional<QDateTime> _fullGuideStartedAt;
    QHash<QString, OptString> _epgIds; // stream id -> guide channel id, built from the loaded live list
};

// The provider's time zone, to the quarter hour, from the "server_info" of a login answer:
// its wall-clock "time_now" read as UTC minus its "timestamp_now". Nothing when either is
// missing or unreadable.
std::optional<std::chrono::minutes> xtreamServerOffset(const QJsonValue &serverInfo);

// ---- Reading provider values ----

// The text form of an answer value: a text as it is, a whole number without decimals,
// JSON null or a missing value as "null", an array or object as compact JSON.
QString textOf(const QJsonValue &value);
// The text form trimmed; nothing when missing, empty or "null".
OptString cleanText(const QJsonValue &value);
// A whole number written in decimal (sign allowed, surrounding white space ignored).
std::optional<qint64> parseWholeNumber(const QString &text);
