#include "sources/playlist_source.h"

#include "sources/m3u_source.h"
#include "sources/xtream_source.h"

std::shared_ptr<PlaylistSource> PlaylistSource::from(const PlaylistConfig &config)
{
    // A server alone decides: a config with a server and an M3U link is an Xtream account.
    if (config.server)
        return std::make_shared<XtreamSource>(config, std::make_shared<HttpClient>());
    return std::make_shared<M3uSource>(config, std::make_shared<HttpClient>());
}

QCoro::Task<ItemList> PlaylistSource::itemList(ContentType type)
{
    const auto keepAlive = weak_from_this().lock();
    co_return ItemList(co_await items(type));
}
