/*
 * Turns an Xtream account into catalogues, series details, stream links and guide data. Player API
 * requests go through _getBody, which adds the account and turns failures into texts for the user;
 * _get parses small answers in place, while _cachedList parses the category and item lists on a
 * worker and keeps them as long as the object lives. Guide lookups ask the provider about the one
 * channel first and fall back to a shared XMLTV download, where a channel is found only through
 * the loaded live list. replayUrl has a server offset to pass on only after a login.
 */
#include "sources/xtream_source.h"

#include "guide/catchup.h"
#include "guide/epg_loader.h"

#include <QCoroFuture>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QVariant>
#include <QtConcurrent>

#include <algorithm>
#include <cmath>

namespace {
const QString couldNotReach = QStringLiteral("Could not reach the server. Check the URL and your connection.");

QString categoriesAction(ContentType type)
{
    // No default case, so a compiler that checks enum switches can point here when a ContentType
    // is added.
    switch (type) {
    case ContentType::live: return QStringLiteral("get_live_categories");
    case ContentType::movie: return QStringLiteral("get_vod_categories");
    case ContentType::series: return QStringLiteral("get_series_categories");
    }
    return {};
}

QString itemsAction(ContentType type)
{
    switch (type) {
    case ContentType::live: return QStringLiteral("get_live_streams");
    case ContentType::movie: return QStringLiteral("get_vod_streams");
    case ContentType::series: return QStringLiteral("get_series");
    }
    return {};
}

// Any JSON text, a bare number or string included (QJsonDocument takes only arrays and
// objects at the top). Malformed UTF-8 is replaced rather than refused.
std::optional<QJsonValue> parseJson(const QByteArray &body)
{
    QJsonParseError error;
    QJsonDocument document = QJsonDocument::fromJson(body, &error);
    // Only bad UTF-8 earns a second try: the round trip through QString puts replacement
    // characters where the bad bytes were.
    if (error.error == QJsonParseError::IllegalUTF8String)
        document = QJsonDocument::fromJson(QString::fromUtf8(body).toUtf8(), &error);
    if (error.error == QJsonParseError::NoError)
        return document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());

    // In brackets a bare value becomes a one-element array: 5 is read as [5]. The size check
    // refuses an empty body, which becomes [], and a body such as 1,2, which becomes two elements.
    const QByteArray wrapped = '[' + QString::fromUtf8(body).toUtf8() + ']';
    document = QJsonDocument::fromJson(wrapped, &error);
    if (error.error == QJsonParseError::NoError && document.array().size() == 1)
        return document.array().first();
    return std::nullopt;
}

QList<QJsonValue> arrayElements(const QJsonValue &value)
{
    // A value that is no array reads as an empty one, so callers need no check of their own.
    const QJsonArray array = value.toArray();
    return QList<QJsonValue>(array.begin(), array.end());
}

PlaylistException::Options statusArgs(int status)
{
    // Fills the {code} placeholder of the message.
    PlaylistException::Options options;
    options.args = {{QStringLiteral("code"), status}};
    return options;
}

// A value missing or null, as opposed to one given in any form.
bool isAbsent(const QJsonValue &value)
{
    return value.isUndefined() || value.isNull();
}

Category toCategory(const QJsonObject &m)
{
    // A missing name becomes an empty text, since textOf alone would show the word "null". The id
    // does go through plain textOf, as categoryId does in _toItem, so 5 on one side and "5" on the
    // other still match.
    const QJsonValue name = m.value(QLatin1String("category_name"));
    return {textOf(m.value(QLatin1String("category_id"))), isAbsent(name) ? QString() : textOf(name).trimmed()};
}
} // namespace

QString textOf(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double: {
        // Whole numbers take the 64-bit path, so a long id keeps all its digits instead of being
        // rounded or written with an exponent.
        const QVariant number = value.toVariant();
        if (number.typeId() == QMetaType::LongLong)
            return QString::number(number.toLongLong());
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    }
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        break;
    }
    // Missing and null share this text, so a comparison such as the one of "auth" with "1" simply
    // fails and parseWholeNumber finds no number.
    return QStringLiteral("null");
}

OptString cleanText(const QJsonValue &value)
{
    if (isAbsent(value))
        return std::nullopt;
    QString text = textOf(value).trimmed();
    // A provider's string "null" counts as missing too, but only in lower case.
    if (text.isEmpty() || text == QLatin1String("null"))
        return std::nullopt;
    return text;
}

std::optional<qint64> parseWholeNumber(const QString &text)
{
    bool ok = false;
    // The whole text must be a number that fits 64 bits: " 7 " gives 7, while "12.5", "null" and
    // an overflowing value give nothing.
    const qint64 number = text.trimmed().toLongLong(&ok, 10);
    return ok ? std::optional(number) : std::nullopt;
}

std::optional<std::chrono::minutes> xtreamServerOffset(const QJsonValue &serverInfo)
{
    static const QRegularExpression wallClock(
        QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2}) (\\d{2}):(\\d{2}):(\\d{2})"));
    if (!serverInfo.isObject())
        return std::nullopt;
    const QJsonObject info = serverInfo.toObject();
    // Through textOf the stamp may come as a number or as a string.
    const std::optional<qint64> stamp = parseWholeNumber(textOf(info.value(QLatin1String("timestamp_now"))));
    const QRegularExpressionMatch match = wallClock.match(textOf(info.value(QLatin1String("time_now"))).trimmed());
    if (!stamp || !match.hasMatch())
        return std::nullopt;
    const auto part = [&match](int group) { return match.capturedView(group).toInt(); };
    const QDateTime wall(QDate(part(1), part(2), part(3)), QTime(part(4), part(5), part(6)), Qt::UTC);
    qint64 seconds = 0;
    // The stamp is whatever the provider sent, so the subtraction is checked for overflow; an
    // impossible date such as month 13 ends here too.
    if (!wall.isValid() || qSubOverflow(wall.toSecsSinceEpoch(), *stamp, &seconds))
        return std::nullopt;
    // Rounding to quarter hours absorbs the seconds between the two readings: a difference of
    // 19790 s is 329 minutes, 329 / 15 is about 21.93, rounded 22, so the offset is 330 minutes or
    // 5:30. Negative differences mirror this.
    const qint64 minutes = seconds / 60; // truncated toward zero
    return std::chrono::minutes(std::llround(double(minutes) / 15.0) * 15);
}

XtreamSource::XtreamSource(PlaylistConfig config, std::shared_ptr<HttpClient> client, Clock clock)
    : _config(std::move(config))
    , _client(std::move(client))
    , _clock(std::move(clock))
{
}

QString XtreamSource::_server() const
{
    // The paths appended to this text bring their own leading "/", hence the cut below; just one
    // slash is removed.
    QString server = _config.server.value_or(QString()).trimmed();
    if (!server.startsWith(QLatin1String("http://"), Qt::CaseInsensitive)
        && !server.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
        server.prepend(QLatin1String("http://"));
    if (server.endsWith(QLatin1Char('/')))
        server.chop(1);
    return server;
}

// Shared by _get and _cachedList, which parse their bodies separately.
const QString invalidXtreamData = QStringLiteral("The server did not return valid Xtream data.");

QCoro::Task<QJsonValue> XtreamSource::_get(OptString action, QList<std::pair<QString, QString>> parameters)
{
    const auto keepAlive = weak_from_this().lock();
    std::optional<QJsonValue> value = parseJson(co_await _getBody(std::move(action), std::move(parameters)));
    if (!value)
        throw PlaylistException(invalidXtreamData);
    co_return std::move(*value);
}

QCoro::Task<QByteArray> XtreamSource::_getBody(OptString action, QList<std::pair<QString, QString>> parameters)
{
    // Holds the object until this coroutine ends, even if its owner lets go while a request is
    // running. lock() gives an empty pointer instead of throwing when no shared_ptr owns the
    // object, so then the caller must keep it alive. The other coroutines here do the same.
    const auto keepAlive = weak_from_this().lock();
    QList<std::pair<QString, QString>> query{
        {QStringLiteral("username"), _config.username.value_or(QString())},
        {QStringLiteral("password"), _config.password.value_or(QString())},
    };
    // Without an action the request carries only the account; login reads its answer.
    if (action)
        query.append({QStringLiteral("action"), *action});
    query += parameters;
    const QUrl url(_server() + QLatin1String("/player_api.php?") + QString::fromLatin1(encodeQuery(query)));

    HttpResponse answer;
    try {
        answer = co_await _client->get(url, RequestKind::playerApi);
    } catch (const HttpError &) {
        // Only transport errors are reworded here; any other exception passes through unchanged.
        throw PlaylistException(couldNotReach);
    }
    // Anything but 200 is a failure, other 2xx codes included.
    if (answer.status != 200)
        throw PlaylistException(QStringLiteral("Server responded with {code}."), statusArgs(answer.status));
    co_return std::move(answer.body);
}

QCoro::Task<std::optional<AccountInfo>> XtreamSource::login()
{
    const auto keepAlive = weak_from_this().lock();
    const QJsonValue answer = co_await _get();
    // toObject() of a non-object is empty, so this read may come before the check of the answer's
    // type.
    const QJsonValue userValue = answer.toObject().value(QLatin1String("user_info"));
    if (!answer.isObject() || !userValue.isObject())
        throw PlaylistException(QStringLiteral("Invalid server response."));
    const QJsonObject user = userValue.toObject();
    // textOf makes the number 1 and the string "1" equal here.
    if (textOf(user.value(QLatin1String("auth"))) != QLatin1String("1"))
        throw PlaylistException(QStringLiteral("Wrong username or password."));

    // Stored only once the account is accepted. A login without readable server times clears an
    // earlier offset.
    _serverOffset = xtreamServerOffset(answer.toObject().value(QLatin1String("server_info")));

    AccountInfo account;
    account.username = cleanText(user.value(QLatin1String("username")));
    account.status = cleanText(user.value(QLatin1String("status")));
    // An expiry that is null or no number leaves expiresAt unset.
    if (const auto expiry = parseWholeNumber(textOf(user.value(QLatin1String("exp_date")))))
        account.expiresAt = QDateTime::fromSecsSinceEpoch(*expiry, Qt::LocalTime);
    account.maxConnections = parseWholeNumber(textOf(user.value(QLatin1String("max_connections"))));
    account.activeConnections = parseWholeNumber(textOf(user.value(QLatin1String("active_cons"))));
    co_return account;
}

// Serves a list from the cache or fetches, converts and stores it. T is what one JSON object
// becomes through convert.
template <typename T>
QCoro::Task<QList<T>> XtreamSource::_cachedList(QMap<ContentType, QList<T>> &cache, ContentType type, QString action,
                                                std::function<T(const QJsonObject &)> convert)
{
    const auto keepAlive = weak_from_this().lock();
    // Looked up by key, not by content, so a stored empty list is a hit as well.
    if (const auto cached = cache.constFind(type); cached != cache.cend())
        co_return *cached;

    // Only an answer is stored: a failed request is asked again next time. An answer that
    // is no list counts as an empty one and stays.
    // A full list is tens of megabytes of JSON: read and converted on the worker. A failure
    // there comes back as nothing, since exceptions do not cross QtConcurrent intact.
    const QByteArray body = co_await _getBody(action);
    // The lambda may refer to body and convert because both live in this coroutine's frame, which
    // stays suspended until the worker is done. convert runs off the calling thread, so it must
    // not touch state that can change meanwhile; _toItem reads only _config.
    std::optional<QList<T>> list = co_await QtConcurrent::run([&body, &convert]() -> std::optional<QList<T>> {
        const std::optional<QJsonValue> answer = parseJson(body);
        if (!answer)
            return std::nullopt;
        QList<T> converted;
        const QJsonArray array = answer->toArray();
        converted.reserve(array.size());
        for (const QJsonValue &element : array) {
            // Elements that are no objects are dropped, so the list can be shorter than the array.
            if (element.isObject())
                converted.append(convert(element.toObject()));
        }
        return converted;
    });
    // Thrown here, back in the coroutine, from the worker's empty result.
    if (!list)
        throw PlaylistException(invalidXtreamData);
    cache.insert(type, *list);
    co_return std::move(*list);
}

QCoro::Task<QList<Category>> XtreamSource::categories(ContentType type)
{
    return _cachedList<Category>(_categoryCache, type, categoriesAction(type), &toCategory);
}

QCoro::Task<QList<MediaItem>> XtreamSource::items(ContentType type)
{
    // The lambda captures this, which the keepAlive in _cachedList covers while the worker runs.
    return _cachedList<MediaItem>(_itemCache, type, itemsAction(type),
                                  [this, type](const QJsonObject &m) { return _toItem(type, m); });
}

MediaItem XtreamSource::_toItem(ContentType type, const QJsonObject &m) const
{
    // Reads a field by name; a missing one comes back undefined, which textOf and cleanText
    // accept.
    const auto field = [&m](const char *name) { return m.value(QLatin1String(name)); };
    MediaItem item;
    item.type = type;
    item.id = textOf(field(type == ContentType::series ? "series_id" : "stream_id"));
    item.categoryId = textOf(field("category_id"));
    item.image = cleanText(field(type == ContentType::series ? "cover" : "stream_icon"));
    switch (type) {
    case ContentType::live:
        // A channel with no usable name is shown by its id, for example "Channel 42".
        item.name = cleanText(field("name")).value_or(QLatin1String("Channel ") + item.id);
        item.epgChannelId = cleanText(field("epg_channel_id"));
        item.url = _streamLink(QLatin1String("live"), item.id, QStringLiteral("m3u8"));
        // The number of days counts only when the archive flag is 1; a flag without a readable
        // duration gives 0 days.
        if (textOf(field("tv_archive")) == QLatin1String("1"))
            item.archiveDays = parseWholeNumber(textOf(field("tv_archive_duration"))).value_or(0);
        break;
    case ContentType::movie:
        item.name = cleanText(field("name")).value_or(QLatin1String("Movie ") + item.id);
        item.rating = cleanText(field("rating"));
        item.url = _streamLink(QLatin1String("movie"), item.id,
                               cleanText(field("container_extension")).value_or(QStringLiteral("mp4")));
        break;
    // No link here: a series is played through its episodes, whose links _seriesFrom builds.
    case ContentType::series:
        item.name = cleanText(field("name")).value_or(QLatin1String("Series ") + item.id);
        item.rating = cleanText(field("rating"));
        item.plot = cleanText(field("plot"));
        break;
    }
    return item;
}

QString XtreamSource::_streamLink(QLatin1String kind, const QString &id, const QString &extension) const
{
    // User name and password are encoded because each must stay one path segment; the id and
    // extension are appended as they came.
    return _server() + QLatin1Char('/') + kind + QLatin1Char('/')
        + encodeUriComponent(_config.username.value_or(QString())) + QLatin1Char('/')
        + encodeUriComponent(_config.password.value_or(QString())) + QLatin1Char('/') + id + QLatin1Char('.')
        + extension;
}

QCoro::Task<SeriesDetails> XtreamSource::seriesDetails(MediaItem series)
{
    const auto keepAlive = weak_from_this().lock();
    // Built before the await: g++ 12 cannot keep a string literal temporary across it.
    const QString action = QStringLiteral("get_series_info");
    QList<std::pair<QString, QString>> parameters{{QStringLiteral("series_id"), series.id}};
    const QJsonValue answer = co_await _get(action, std::move(parameters));
    // An answer of another JSON type, such as an empty array, is refused here, so _seriesFrom can
    // count on an object.
    if (!answer.isObject())
        throw PlaylistException(QStringLiteral("Could not load this series."));
    co_return _seriesFrom(answer.toObject(), series);
}

SeriesDetails XtreamSource::_seriesFrom(const QJsonObject &answer, const MediaItem &series) const
{
    // "episodes" is either an object of per-season arrays or one flat array.
    const QJsonValue episodes = answer.value(QLatin1String("episodes"));
    QList<QJsonValue> elements;
    if (episodes.isObject()) {
        // The object's keys are ignored; the season is taken from each episode's own field below.
        for (const QJsonValue &season : episodes.toObject()) {
            if (season.isArray())
                elements += arrayElements(season);
        }
    } else {
        elements = arrayElements(episodes);
    }

    SeriesDetails details;
    for (const QJsonValue &element : elements) {
        if (!element.isObject())
            continue;
        const QJsonObject e = element.toObject();
        const auto field = [&e](const char *name) { return e.value(QLatin1String(name)); };
        const QJsonObject episodeInfo = field("info").toObject();
        Episode episode;
        episode.id = textOf(field("id"));
        episode.title = isAbsent(field("title")) ? QStringLiteral("Episode") : textOf(field("title"));
        // An episode without a readable season goes to season 1, one without a number gets 0 and
        // so sorts first.
        episode.season = parseWholeNumber(textOf(field("season"))).value_or(1);
        episode.number = parseWholeNumber(textOf(field("episode_num"))).value_or(0);
        episode.url = _streamLink(QLatin1String("series"), episode.id,
                                  cleanText(field("container_extension")).value_or(QStringLiteral("mp4")));
        episode.image = cleanText(episodeInfo.value(QLatin1String("movie_image")));
        episode.duration = cleanText(episodeInfo.value(QLatin1String("duration")));
        details.seasons[episode.season].append(episode);
    }
    // The stable sort keeps the provider's order among equal numbers: 3, 0, 1, 1 becomes 0, 1, 1,
    // 3 with the two 1s in their old order.
    for (QList<Episode> &season : details.seasons) {
        std::stable_sort(season.begin(), season.end(),
                         [](const Episode &a, const Episode &b) { return a.number < b.number; });
    }

    const QJsonObject info = answer.value(QLatin1String("info")).toObject();
    details.plot = cleanText(info.value(QLatin1String("plot")));
    details.cover = cleanText(info.value(QLatin1String("cover")));
    // Falls back to the picture from the catalogue entry.
    if (!details.cover)
        details.cover = series.image;
    details.genre = cleanText(info.value(QLatin1String("genre")));
    return details;
}

// ---- Guide ----
// Per channel the provider's short guide of four programmes, through a cache and at most four
// requests at a time; the full XMLTV guide for channels whose short guide is empty.

ChannelEpgCache &XtreamSource::_epg()
{
    // Built on first use. The loader captures this, which holds because the source owns the cache.
    if (!_epgCache) {
        _epgCache = std::make_unique<ChannelEpgCache>(
            [this](QString streamId) {
                // Each load waits for one of the limiter's four slots; streamId is copied since
                // the work may start later.
                return _limiter.run<QList<EpgProgram>>([this, streamId] { return _shortGuide(streamId); });
            },
            _clock);
    }
    return *_epgCache;
}

QCoro::Task<QList<EpgProgram>> XtreamSource::guide(MediaItem channel)
{
    const auto keepAlive = weak_from_this().lock();
    // Read once before any request, so every programme is judged against the same moment.
    const QDateTime now = _clock();
    // This request does not go through the limiter. An error and an empty table both lead to the
    // full guide, which is awaited after the handler because C++ forbids co_await inside a catch
    // block.
    try {
        const QString action = QStringLiteral("get_simple_data_table");
        QList<std::pair<QString, QString>> parameters{{QStringLiteral("stream_id"), channel.id}};
        // These keep the archive flag the provider gave.
        QList<EpgProgram> table = epg::parseXtreamShortEpg(co_await _get(action, std::move(parameters)));
        if (!table.isEmpty())
            co_return table;
    } catch (...) {
        // No data table: the full guide may still know the channel.
    }
    QList<EpgProgram> programs = co_await _fromFullGuide(channel.id);
    // The full guide's programmes get their archive flag worked out here from the channel and the
    // time.
    for (EpgProgram &program : programs)
        program.hasArchive = epg::_inArchive(channel, program, now);
    co_return programs;
}

QCoro::Task<NowNext> XtreamSource::nowNext(MediaItem channel)
{
    const auto keepAlive = weak_from_this().lock();
    co_return co_await _epg().nowNext(channel.id, _clock());
}

std::optional<NowNext> XtreamSource::peekNowNext(const MediaItem &channel)
{
    // The cache is not built just to look into it, so there is nothing to show before the first
    // nowNext.
    if (!_epgCache)
        return std::nullopt;
    return _epgCache->peek(channel.id, _clock());
}

OptString XtreamSource::replayUrl(const MediaItem &channel, const EpgProgram &program)
{
    // An unknown offset is passed on as nothing, not as zero, so the two stay distinguishable.
    std::optional<std::chrono::seconds> offset;
    if (_serverOffset)
        offset = *_serverOffset;
    return epg::xtreamReplayUrl(_server(), encodeUriComponent(_config.username.value_or(QString())),
                                encodeUriComponent(_config.password.value_or(QString())), channel, program, offset,
                                _clock());
}

QCoro::Task<QList<EpgProgram>> XtreamSource::_shortGuide(QString streamId)
{
    const auto keepAlive = weak_from_this().lock();
    try {
        const QString action = QStringLiteral("get_short_epg");
        QList<std::pair<QString, QString>> parameters{{QStringLiteral("stream_id"), streamId},
                                                      {QStringLiteral("limit"), QStringLiteral("4")}};
        // Only a non-empty answer ends the lookup here.
        QList<EpgProgram> programs = epg::parseXtreamShortEpg(co_await _get(action, std::move(parameters)));
        if (!programs.isEmpty())
            co_return programs;
    } catch (...) {
        // Falls back to the full guide below, in the same slot of the limiter.
    }
    // The fallback must not ask the limiter for a slot of its own: with all four held by callers
    // waiting for another one, none could finish.
    co_return co_await _fromFullGuide(streamId);
}

OptString XtreamSource::_epgIdOf(const QString &streamId)
{
    // The live list never changes once stored, so its index is built once.
    if (_epgIds.isEmpty()) {
        // While the live list is not loaded this loop runs over nothing, the index stays empty and
        // the next call tries again.
        for (const MediaItem &item : _itemCache.value(ContentType::live)) {
            // With duplicate stream ids the first entry wins.
            if (!_epgIds.contains(item.id))
                _epgIds.insert(item.id, item.epgChannelId);
        }
    }
    return _epgIds.value(streamId);
}

QCoro::Task<QList<EpgProgram>> XtreamSource::_fromFullGuide(QString streamId)
{
    const auto keepAlive = weak_from_this().lock();
    const OptString channelId = _epgIdOf(streamId);
    // A channel without a guide id, or one asked for before the live list is loaded, ends here
    // without starting a download.
    if (!channelId)
        co_return QList<EpgProgram>();
    const epg::GuideMap guide = co_await _guideMap();
    co_return guide.programs(*channelId);
}

QCoro::Task<epg::GuideMap> XtreamSource::_guideMap()
{
    const QDateTime now = _clock();
    // At exactly 1800 seconds the load is still reused, at 1801 a new one starts. The age counts
    // from the start of the load, so callers arriving while it runs share it instead of starting
    // another.
    if (!_fullGuideLoad.isValid() || !_fullGuideStartedAt || _fullGuideStartedAt->secsTo(now) > fullGuideReuse.count()) {
        _fullGuideStartedAt = now;
        _fullGuideLoad = SharedTask<epg::GuideMap>(_loadFullGuide());
    }
    return _fullGuideLoad.get();
}

QCoro::Task<epg::GuideMap> XtreamSource::_loadFullGuide()
{
    const auto keepAlive = weak_from_this().lock();
    // Comes from the item cache when the live list is already there, otherwise this loads and
    // stores it.
    const QList<MediaItem> live = co_await items(ContentType::live);
    QSet<QString> channelIds;
    for (const MediaItem &item : live) {
        if (item.epgChannelId)
            channelIds.insert(*item.epgChannelId);
    }
    // With no channel to look for, the download is spared.
    if (channelIds.isEmpty())
        co_return epg::GuideMap();

    const QList<std::pair<QString, QString>> account{
        {QStringLiteral("username"), _config.username.value_or(QString())},
        {QStringLiteral("password"), _config.password.value_or(QString())},
    };
    const QUrl link(_server() + QLatin1String("/xmltv.php?") + QString::fromLatin1(encodeQuery(account)));
    try {
        // Awaited inside the try so that a failing download is caught here.
        co_return co_await epg::downloadXmltv(_client, link, channelIds, _clock());
    } catch (...) {
        // A failed download counts as an empty guide, and _guideMap reuses it like any other until
        // its time is up.
        co_return epg::GuideMap();
    }
}
