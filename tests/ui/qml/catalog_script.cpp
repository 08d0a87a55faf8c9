/*
 * Turns script maps written in QML into one CatalogContent, and writes watched marks, favourites
 * and resume positions into the application state. The content is made by set or setManyChannels,
 * and sourceFor gives that same object to the sources it makes; without content it makes none. The
 * content is refilled in place, so a holder of the pointer sees a later script. The coroutines in
 * the anonymous namespace do the storage writes behind the QmlTask methods.
 */
#include "catalog_script.h"

#include "shell/app_scope.h"
#include "playback/playback.h"
#include "playback/player_logic.h"

namespace {
// An absent key and a QML null both give nullopt, while an empty string counts as a value, so a
// test can tell "no plot" from "blank plot".
OptString text(const QVariantMap &map, const char *key)
{
    const QVariant value = map.value(QString::fromLatin1(key));
    return value.isValid() && !value.isNull() ? OptString(value.toString()) : std::nullopt;
}

// The type comes from the caller, since the map does not carry it. A missing list reads as an
// empty one, so an empty map gives an empty catalogue.
Catalog catalogFrom(const QVariantMap &map, ContentType type)
{
    Catalog catalog;
    for (const QVariant &entry : map.value(QStringLiteral("categories")).toList()) {
        const QVariantMap category = entry.toMap();
        catalog.categories.append({category.value("id").toString(), category.value("name").toString()});
    }
    for (const QVariant &entry : map.value(QStringLiteral("items")).toList()) {
        const QVariantMap fields = entry.toMap();
        MediaItem item;
        item.type = type;
        item.id = fields.value("id").toString();
        item.name = fields.value("name").toString();
        item.categoryId = fields.value("categoryId").toString();
        item.image = text(fields, "image");
        item.rating = text(fields, "rating");
        item.plot = text(fields, "plot");
        // An absent value becomes 0, which the replay function in set treats as a channel without
        // an archive.
        item.archiveDays = fields.value("archiveDays").toLongLong();
        // Both values go into a single arg call, so a percent sign in an id is not substituted
        // again.
        item.url = QStringLiteral("http://127.0.0.1:9/%1/%2.ts").arg(enumName(type), item.id);
        catalog.items.append(item);
    }
    return catalog;
}

SeriesDetails seriesFrom(const QVariantMap &map)
{
    SeriesDetails details{.plot = text(map, "plot"), .cover = text(map, "cover"), .genre = text(map, "genre")};
    for (const QVariant &entry : map.value(QStringLiteral("episodes")).toList()) {
        const QVariantMap fields = entry.toMap();
        // An episode without a season goes to season 1, and one without a number gets 0.
        Episode episode{.id = fields.value("id").toString(),
                        .title = fields.value("title").toString(),
                        .season = fields.value("season", 1).toLongLong(),
                        .number = fields.value("number").toLongLong(),
                        .url = QStringLiteral("http://127.0.0.1:9/episode/%1.mkv").arg(fields.value("id").toString()),
                        .image = text(fields, "image"),
                        .duration = text(fields, "duration")};
        // The subscript creates a season at its first episode; within a season the episodes keep
        // the order of the script.
        details.seasons[episode.season].append(episode);
    }
    return details;
}

// The item is taken by value because the coroutine can suspend after the caller's temporary is
// gone; its own frame keeps the copy alive.
QCoro::Task<bool> storeWatched(MediaItem item)
{
    co_await AppScope::state()->storage().markWatched(item);
    co_return true;
}

QCoro::Task<bool> storeFavorite(MediaItem item)
{
    co_await AppScope::state()->toggleFavorite(item);
    co_return true;
}

// A film passes nullopt as seriesKey; an episode passes the key of its series as well as its own.
QCoro::Task<bool> storePosition(QString key, std::chrono::seconds position, std::chrono::seconds duration,
                                OptString seriesKey)
{
    co_await AppScope::state()->storage().resume().save(std::move(key), position, duration, std::move(seriesKey));
    co_return true;
}

// Programmes keep the order of the script, as nothing here sorts them. A missing start or stop
// becomes an invalid QDateTime.
QList<EpgProgram> guideFrom(const QVariantList &list)
{
    QList<EpgProgram> guide;
    for (const QVariant &entry : list) {
        const QVariantMap fields = entry.toMap();
        guide.append({.title = fields.value("title").toString(),
                      .description = text(fields, "description"),
                      .start = fields.value("start").toDateTime(),
                      .stop = fields.value("stop").toDateTime()});
    }
    return guide;
}
} // namespace

CatalogScript::CatalogScript(QObject *parent)
    : QObject(parent)
{
}

std::shared_ptr<PlaylistSource> CatalogScript::sourceFor(const PlaylistConfig &config)
{
    // The null result is an answer, not an error: UiHarness then falls back to its login script.
    if (!_content)
        return nullptr;
    auto source = std::make_shared<CatalogSource>(config, _content);
    // Held weakly, so counting requests does not keep a source alive that the application has
    // dropped.
    _last = source;
    return source;
}

void CatalogScript::clear()
{
    _content.reset();
}

void CatalogScript::set(const QVariantMap &script)
{
    // An existing object is reused so that the pointer given out earlier stays the current one.
    if (!_content)
        _content = std::make_shared<CatalogContent>();
    CatalogContent &content = *_content;
    // Starts from defaults, so that a replay function, failure or guide of the previous script
    // cannot leak into this one.
    content = CatalogContent{};
    for (ContentType type : {ContentType::live, ContentType::movie, ContentType::series})
        content.catalogs[type] = catalogFrom(script.value(enumName(type)).toMap(), type);
    const QVariantMap series = script.value(QStringLiteral("seriesDetails")).toMap();
    for (auto it = series.cbegin(); it != series.cend(); ++it)
        content.series[it.key()] = seriesFrom(it.value().toMap());
    const QVariantMap guides = script.value(QStringLiteral("guides")).toMap();
    for (auto it = guides.cbegin(); it != guides.cend(); ++it)
        content.guides[it.key()] = guideFrom(it.value().toList());
    if (script.value(QStringLiteral("replay")).toBool()) {
        content.replay = [](const MediaItem &channel, const EpgProgram &programme) -> OptString {
            // An archive alone is not enough: a programme that stops in the future has no replay
            // yet.
            if (channel.archiveDays <= 0 || programme.stop > QDateTime::currentDateTime())
                return std::nullopt;
            // Channel 5 with a programme starting at epoch second 1700000000 gives the path
            // replay/5/1700000000.
            return QStringLiteral("http://127.0.0.1:9/replay/%1/%2").arg(channel.id).arg(programme.start.toSecsSinceEpoch());
        };
    }
    content.failure = text(script, "failure");
    // The 5 ms apply only when the key is absent; an explicit 0 stays 0.
    content.delay = std::chrono::milliseconds(script.value(QStringLiteral("delay"), 5).toInt());
}

// Replaces the live catalogue and leaves the rest of the script alone, so it has to follow set,
// which would wipe it. A count of 3 gives the ids 0, 1 and 2.
void CatalogScript::setManyChannels(int count)
{
    if (!_content)
        _content = std::make_shared<CatalogContent>();
    Catalog &live = _content->catalogs[ContentType::live];
    live = {.categories = {{QStringLiteral("1"), QStringLiteral("Everything")}}};
    live.items.reserve(count);
    for (int i = 0; i < count; ++i) {
        MediaItem item{.id = QString::number(i), .name = QStringLiteral("Channel %1").arg(i), .categoryId = QStringLiteral("1")};
        item.url = QStringLiteral("http://127.0.0.1:9/live/%1.ts").arg(i);
        live.items.append(item);
    }
}

MediaItem CatalogScript::find(const QString &type, const QString &id) const
{
    const auto kind = enumFromName<ContentType>(type);
    if (_content && kind) {
        // as_const keeps the loop from detaching the shared list.
        for (const MediaItem &item : std::as_const(_content->catalogs[*kind].items)) {
            if (item.id == id)
                return item;
        }
    }
    // qFatal ends the process, so a mistyped type or id stops the test run at once and no return
    // value is needed.
    qFatal("no %s item %s", qPrintable(type), qPrintable(id));
}

QCoro::QmlTask CatalogScript::markWatched(const QString &type, const QString &id)
{
    return storeWatched(find(type, id));
}

QCoro::QmlTask CatalogScript::toggleFavorite(const QString &type, const QString &id)
{
    return storeFavorite(find(type, id));
}

// The key is built from the id alone, so the film need not be in the catalogue.
QCoro::QmlTask CatalogScript::saveFilmPosition(const QString &id, int positionSeconds, int durationSeconds)
{
    return storePosition(movieResumeKey(id), std::chrono::seconds(positionSeconds), std::chrono::seconds(durationSeconds),
                         std::nullopt);
}

QCoro::QmlTask CatalogScript::saveEpisodePosition(const QString &seriesId, const QString &episodeId, int positionSeconds,
                                                  int durationSeconds)
{
    return storePosition(episodeResumeKey(seriesId, episodeId), std::chrono::seconds(positionSeconds),
                         std::chrono::seconds(durationSeconds), seriesResumeKey(seriesId));
}

// Reads 0 both before a first source exists and after the last one was destroyed.
int CatalogScript::requests(const QString &what) const
{
    const auto source = _last.lock();
    return source ? source->count(what) : 0;
}

QStringList CatalogScript::playlistTitles(const QVariant &playlist) const
{
    QStringList titles;
    const auto entries = playlist.value<PlayerPlaylist>();
    for (qsizetype i = 0; i < entries.size(); ++i)
        titles.append(entries.at(i).title);
    return titles;
}

int CatalogScript::playlistStart(const QVariant &playlist) const
{
    return playlist.value<PlayerPlaylist>().startIndex;
}
