#pragma once
// The one interface every screen uses to reach the active playlist, and its factory.

#include "item_list.h"
#include "models.h"
#include "user_error.h"

#include <QCoroTask>
#include <QVariant>

#include <exception>
#include <functional>
#include <memory>

class PlaylistSource : public std::enable_shared_from_this<PlaylistSource> {
public:
    virtual ~PlaylistSource() = default;

    virtual const PlaylistConfig &config() const = 0;

    // The first call on a new source; yields the account for Xtream Codes, nothing for M3U.
    virtual QCoro::Task<std::optional<AccountInfo>> login() = 0;
    virtual QCoro::Task<QList<Category>> categories(ContentType type) = 0;
    virtual QCoro::Task<QList<MediaItem>> items(ContentType type) = 0;
    // The same items in the form the source keeps them, for the screens that show whole
    // catalogues; by default the list items() gives.
    virtual QCoro::Task<ItemList> itemList(ContentType type);
    virtual QCoro::Task<SeriesDetails> seriesDetails(MediaItem series) = 0;
    virtual QCoro::Task<QList<EpgProgram>> guide(MediaItem channel) = 0;
    virtual QCoro::Task<NowNext> nowNext(MediaItem channel) = 0;
    // Only what is already loaded; never starts a download.
    virtual std::optional<NowNext> peekNowNext(const MediaItem &channel) = 0;
    virtual OptString replayUrl(const MediaItem &channel, const EpgProgram &program) = 0;

    // M3U sources for configs without a server, Xtream Codes sources otherwise.
    static std::shared_ptr<PlaylistSource> from(const PlaylistConfig &config);
};

using SourceFactory = std::function<std::shared_ptr<PlaylistSource>(const PlaylistConfig &)>;
