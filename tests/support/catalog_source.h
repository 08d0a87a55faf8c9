#pragma once
// A playlist source whose catalogues, series, guides and failures each test writes down, and
// which records what it was asked. Answers come after `delay`, so that requests overlap and a
// screen can be seen loading.

#include "sources/playlist_source.h"

#include <QCoroTimer>
#include <QDateTime>
#include <QSet>

#include <chrono>
#include <functional>
#include <memory>

struct CatalogContent {
    QMap<ContentType, Catalog> catalogs;
    QMap<QString, SeriesDetails> series;         // by series id
    QMap<QString, QList<EpgProgram>> guides;     // by channel id, ordered by start
    // The failure of every catalogue and series request, when set.
    std::optional<QString> failure;
    // Every guide or now/next request fails.
    bool guideFails = false;
    bool nowNextFails = false;
    std::chrono::milliseconds delay{5};
    // Replay links: given for programmes that have ended on channels with an archive.
    std::function<OptString(const MediaItem &, const EpgProgram &)> replay;
    std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); };
};

class CatalogSource : public PlaylistSource {
public:
    CatalogSource(PlaylistConfig config, std::shared_ptr<CatalogContent> content)
        : _config(std::move(config))
        , content(std::move(content))
    {
    }

    const PlaylistConfig &config() const override { return _config; }
    QCoro::Task<std::optional<AccountInfo>> login() override { co_return std::nullopt; }

    QCoro::Task<QList<Category>> categories(ContentType type) override
    {
        const QString what = QStringLiteral("categories:") + enumName(type);
        co_await answerDelay(what);
        co_return content->catalogs.value(type).categories;
    }

    QCoro::Task<QList<MediaItem>> items(ContentType type) override
    {
        const QString what = QStringLiteral("items:") + enumName(type);
        co_await answerDelay(what);
        co_return content->catalogs.value(type).items;
    }

    QCoro::Task<SeriesDetails> seriesDetails(MediaItem series) override
    {
        co_await answerDelay(QStringLiteral("series:") + series.id);
        if (!content->series.contains(series.id))
            throw PlaylistException(QStringLiteral("Could not load this series."));
        co_return content->series.value(series.id);
    }

    QCoro::Task<QList<EpgProgram>> guide(MediaItem channel) override
    {
        log.append(QStringLiteral("guide:") + channel.id);
        maxGuidesInFlight = std::max(maxGuidesInFlight, ++guidesInFlight);
        co_await QCoro::sleepFor(content->delay);
        --guidesInFlight;
        if (content->guideFails)
            throw PlaylistException(QStringLiteral("No guide"));
        co_return content->guides.value(channel.id);
    }

    QCoro::Task<NowNext> nowNext(MediaItem channel) override
    {
        log.append(QStringLiteral("nowNext:") + channel.id);
        ++nowNextInFlight;
        maxNowNextInFlight = std::max(maxNowNextInFlight, nowNextInFlight);
        co_await QCoro::sleepFor(content->delay);
        --nowNextInFlight;
        if (content->nowNextFails)
            throw PlaylistException(QStringLiteral("No guide"));
        loadedGuides.insert(channel.id);
        co_return *peekNowNext(channel);
    }

    std::optional<NowNext> peekNowNext(const MediaItem &channel) override
    {
        if (!loadedGuides.contains(channel.id))
            return std::nullopt;
        const QDateTime now = content->clock();
        NowNext answer;
        for (const EpgProgram &programme : content->guides.value(channel.id)) {
            if (!answer.now && programme.start <= now && programme.stop > now)
                answer.now = programme;
            else if (!answer.next && programme.start > now)
                answer.next = programme;
        }
        return answer;
    }

    OptString replayUrl(const MediaItem &channel, const EpgProgram &programme) override
    {
        return content->replay ? content->replay(channel, programme) : std::nullopt;
    }

    int count(const QString &what) const { return int(log.count(what)); }

    QStringList log; // "categories:live", "items:live", "series:<id>", "guide:<id>", "nowNext:<id>", "done:..."
    QSet<QString> loadedGuides; // channels whose guide peekNowNext already holds
    int nowNextInFlight = 0;
    int maxNowNextInFlight = 0;
    int guidesInFlight = 0;
    int maxGuidesInFlight = 0;

private:
    QCoro::Task<void> answerDelay(QString what)
    {
        log.append(what);
        co_await QCoro::sleepFor(content->delay);
        log.append(QStringLiteral("done:") + what);
        if (content->failure)
            throw PlaylistException(*content->failure);
    }

    PlaylistConfig _config;

public:
    std::shared_ptr<CatalogContent> content;
};
