/*
 * login() passes the stored configuration to the callback given at construction and returns its
 * answer, while the catalogue, guide and replay methods finish at once with empty results.
 */
#pragma once
// A playlist source whose login answer each test decides; nothing else is loaded.

#include "sources/playlist_source.h"

#include <functional>

class ScriptedSource : public PlaylistSource {
public:
    using Login = std::function<std::optional<AccountInfo>(const PlaylistConfig &)>;

    ScriptedSource(PlaylistConfig config, Login login) : _config(std::move(config)), _login(std::move(login)) {}

    const PlaylistConfig &config() const override { return _config; }
    QCoro::Task<std::optional<AccountInfo>> login() override
    {
        // Counted before the callback runs, so an attempt whose callback throws counts too. A
        // QCoro task starts when it is called, so this does not wait for a co_await.
        ++loginCalls;
        co_return _login(_config);
    }
    QCoro::Task<QList<Category>> categories(ContentType) override { co_return {}; }
    QCoro::Task<QList<MediaItem>> items(ContentType) override { co_return {}; }
    QCoro::Task<SeriesDetails> seriesDetails(MediaItem) override { co_return {}; }
    QCoro::Task<QList<EpgProgram>> guide(MediaItem) override { co_return {}; }
    QCoro::Task<NowNext> nowNext(MediaItem) override { co_return {}; }
    std::optional<NowNext> peekNowNext(const MediaItem &) override { return std::nullopt; }
    OptString replayUrl(const MediaItem &, const EpgProgram &) override { return std::nullopt; }

    int loginCalls = 0;

private:
    PlaylistConfig _config;
    Login _login;
};
