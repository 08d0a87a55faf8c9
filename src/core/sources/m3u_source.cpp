/*
 * Turns an M3U playlist, downloaded or read from disk, into a shared read-only catalogue and
 * answers requests for categories, items, series and guide data from it. Bytes are parsed on a
 * worker thread, each entry is classed as live, film or series, and the result is kept in
 * _catalogue, so later calls skip the load. The methods that need the catalogue await _load(),
 * which joins a load already in progress. The guide loads separately, after the catalogue, because
 * its links and the channels to match come from there. Listings refer to entries by index, so
 * those indexes are valid only with the catalogue they came from.
 */
#include "sources/m3u_source.h"

#include "freed_memory.h"

#include "guide/catchup.h"
#include "guide/epg_loader.h"
#include "sources/hls_stream.h"
#include "sources/http_refusal.h"
#include "sources/m3u_parser.h"
#include "sources/playlist_files.h"
#include "sources/playlist_url.h"
#include "sources/series_grouping.h"

#include <QCoroFuture>
#include <QFile>
#include <QSet>
#include <QtConcurrent>

#include <algorithm>
#include <stdexcept>

namespace {

// What the worker hands back: the catalogue, or the reason there is none.
struct ParsedPlaylist {
    // When this is set, the catalogue beside it is empty and must not be published.
    std::optional<M3uProblem> problem;
    M3uCatalogue catalogue;
};

// Runs on a worker thread, called directly for a download and through readPlaylist for a file. It
// touches nothing but its argument, so it needs no lock and no living source.
ParsedPlaylist parsePlaylist(const QByteArray &bytes)
{
    M3uParseResult parsed = parseM3uBytes(bytes);
    if (parsed.problem)
        return {parsed.problem, {}};
    return {std::nullopt, catalogueOf(std::move(parsed.entries), std::move(parsed.guideUrls))};
}

// Nothing when the file cannot be read whole.
std::optional<ParsedPlaylist> readPlaylist(const QString &path)
{
    QFile file(path);
    // The size is tested before reading, so an oversized file costs no memory. A file of exactly
    // the limit is still accepted.
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxPlaylistFileBytes)
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    // readAll() has no failure result of its own: after a read error it returns the bytes it got.
    // Without this test, a cut-off playlist would pass for a complete one.
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return parsePlaylist(bytes);
}

// The switch has no default, so a compiler can warn when a new problem lacks a text. notPlaylist
// breaks out to the final return, which also serves as the answer for a value outside the enum.
QString downloadProblemText(M3uProblem problem)
{
    switch (problem) {
    case M3uProblem::empty:
        return QStringLiteral("The playlist is empty. Check your username and password, or ask your provider "
                              "whether M3U is enabled for your line.");
    case M3uProblem::webPage:
        return QStringLiteral("The server sent a web page instead of a playlist. The link may be wrong or expired, "
                              "or M3U may be disabled for your line.");
    case M3uProblem::notPlaylist:
        break;
    }
    return QStringLiteral("This link does not point to an M3U playlist.");
}

// The comparison is case-sensitive, which suits modes coming from the parser because it
// lower-cases them: catchup="Shift" arrives as "shift" and matches. A mode outside these three
// leaves the channel without an archive.
bool isCatchupMode(const QString &mode)
{
    return mode == QLatin1String("default") || mode == QLatin1String("append") || mode == QLatin1String("shift");
}

} // namespace

ContentType contentKind(const QString &url)
{
    static const QString movieDir = QStringLiteral("/movie/");
    static const QString seriesDir = QStringLiteral("/series/");
    // Most entries of a big playlist are live links without either word: no URI parse for them.
    if (!url.contains(movieDir) && !url.contains(seriesDir))
        return ContentType::live;
    const QUrl parsed(url);
    const QString path = parsed.isValid() ? parsed.path(QUrl::FullyEncoded) : QString();
    if (path.contains(movieDir))
        return ContentType::movie;
    if (path.contains(seriesDir))
        return ContentType::series;
    return ContentType::live;
}

namespace {

// The kind of an entry, its link decoded only when it names either folder.
ContentType kindOf(const M3uEntries &entries, qsizetype i)
{
    const QByteArrayView url = entries.urlBytes(i);
    // This repeats contentKind's first test on the raw bytes. Both must look for the same folders:
    // a folder added only there would never be reached from here.
    if (!url.contains(QByteArrayView("/movie/")) && !url.contains(QByteArrayView("/series/")))
        return ContentType::live;
    return contentKind(entries.url(i));
}

} // namespace

M3uCatalogue catalogueOf(M3uEntries entries, QStringList guideUrls)
{
    // Everything below that stores an index runs after this call, so the indexes describe the list
    // in the form in which it is kept.
    entries.compact();
    M3uCatalogue catalogue;
    catalogue.kinds.reserve(entries.size());
    // One set per kind, indexed by the enum's value, so the values of ContentType must stay within
    // 0 to 2. A group is listed at its first appearance within a kind; a group "News" holding both
    // live entries and films becomes a category of both.
    std::array<QSet<QString>, 3> groups;
    QList<M3uEpisode> episodes; // in file order
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const ContentType kind = kindOf(entries, i);
        // One kind is appended per entry with no exception, so kinds[i] belongs to entry i.
        // kindItems and _loadGuide rely on this.
        catalogue.kinds.append(kind);
        const QString &group = entries.group(i);
        if (!groups[size_t(kind)].contains(group)) {
            groups[size_t(kind)].insert(group);
            catalogue.categories[size_t(kind)].append({group, group});
        }
        if (kind != ContentType::series)
            continue;
        if (std::optional<EpisodeName> episode = parseEpisodeName(entries.name(i))) {
            // The key is made in its own statement because the braces below are evaluated left to
            // right: by the time a third initialiser ran, the title would already have been moved
            // away.
            QString key = seriesKey(episode->title);
            episodes.append({i, std::move(*episode), std::move(key)});
        } else {
            // A link in the series folder whose name does not parse as an episode has no show to
            // belong to. It is kept here so that it still appears in the series listing.
            catalogue.seriesFilms.append(i);
        }
    }
    catalogue.series = groupSeries(episodes);
    for (qsizetype i = 0; i < catalogue.series.size(); ++i)
        catalogue.seriesIndex.insert(catalogue.series[i].first, i);
    // Moved last, since the loop above reads groups, names and links from the local list. The
    // indexes in series and seriesFilms carry over unchanged.
    catalogue.entries = std::move(entries);
    catalogue.guideUrls = guideUrls.mid(0, M3uCatalogue::maxGuideUrls);
    return catalogue;
}

namespace {
// Which items a kind lists: the series items, made from their episodes, then entries.
struct KindItems {
    QList<MediaItem> shows;
    QList<qint32> entries; // in file order
    ContentType entryType = ContentType::live;
};

// For live and films, the shows stay empty and the entries are those of that kind. For series,
// each group becomes one show, followed by the entries that did not parse as episodes.
KindItems kindItems(const M3uCatalogue &catalogue, ContentType type)
{
    KindItems kind;
    if (type != ContentType::series) {
        kind.entryType = type;
        // Counting first costs one cheap pass over the kinds and lets the list be allocated once.
        kind.entries.reserve(std::count(catalogue.kinds.cbegin(), catalogue.kinds.cend(), type));
        for (qsizetype i = 0; i < catalogue.entries.size(); ++i) {
            if (catalogue.kinds[i] == type)
                kind.entries.append(qint32(i));
        }
        return kind;
    }
    kind.shows.reserve(catalogue.series.size());
    for (const auto &[key, members] : catalogue.series) {
        MediaItem show;
        show.id = key;
        // first() is valid because groupSeries creates a group only together with its first
        // episode. Title and category come from that episode, while the picture comes from the
        // earliest one that has a logo.
        show.name = members.first().name.title;
        show.type = ContentType::series;
        show.categoryId = catalogue.entries.group(members.first().entry);
        for (const M3uEpisode &member : members) {
            if (OptString logo = catalogue.entries.logo(member.entry)) {
                show.image = logo;
                break;
            }
        }
        kind.shows.append(show);
    }
    // Listed with the series but played at once, as films.
    kind.entryType = ContentType::movie;
    kind.entries.reserve(catalogue.seriesFilms.size());
    for (const qsizetype i : catalogue.seriesFilms)
        kind.entries.append(qint32(i));
    return kind;
}

// Presents a listing without building its items: a row is turned into a MediaItem only when at()
// asks for it, and the narrower getters read just the field they need. The shared pointer keeps
// the catalogue alive for as long as the list exists.
class CatalogueRows final : public ItemList::Rows {
public:
    CatalogueRows(std::shared_ptr<const M3uCatalogue> catalogue, KindItems kind)
        : _catalogue(std::move(catalogue))
        , _kind(std::move(kind))
    {
    }
    qsizetype size() const override { return _kind.shows.size() + _kind.entries.size(); }
    MediaItem at(qsizetype row) const override
    {
        const qsizetype entry = entryAt(row);
        return entry < 0 ? _kind.shows.at(row) : m3uItem(_catalogue->entries.at(entry), _kind.entryType);
    }
    QString name(qsizetype row) const override
    {
        const qsizetype entry = entryAt(row);
        return entry < 0 ? _kind.shows.at(row).name : _catalogue->entries.name(entry);
    }
    QString categoryId(qsizetype row) const override
    {
        const qsizetype entry = entryAt(row);
        return entry < 0 ? _kind.shows.at(row).categoryId : _catalogue->entries.group(entry);
    }
    ContentType type(qsizetype row) const override
    {
        return entryAt(row) < 0 ? ContentType::series : _kind.entryType;
    }
    QString favoriteKey(qsizetype row) const override
    {
        const qsizetype entry = entryAt(row);
        if (entry < 0)
            return _kind.shows.at(row).favoriteKey();
        // Built from the kind and the link alone, so checking a row against the favourites does
        // not require making the whole item.
        return enumName(_kind.entryType) + QLatin1Char(':') + _catalogue->entries.url(entry);
    }

private:
    // The entry a row reads, or -1 for a series item.
    qsizetype entryAt(qsizetype row) const
    {
        // Shows come first, then entries. With 3 shows and 5 entries, row 2 is the last show, and
        // row 4 reads position 1 of the entry list. The returned value is an index into the
        // catalogue, not into this list.
        return row < _kind.shows.size() ? -1 : _kind.entries.at(row - _kind.shows.size());
    }

    std::shared_ptr<const M3uCatalogue> _catalogue;
    KindItems _kind;
};
} // namespace

QList<MediaItem> catalogueItems(const M3uCatalogue &catalogue, ContentType type)
{
    KindItems kind = kindItems(catalogue, type);
    // Only the shows are moved out; kind.entries is a separate member and remains usable in the
    // loop below.
    QList<MediaItem> items = std::move(kind.shows);
    items.reserve(items.size() + kind.entries.size());
    M3uEntries::Reader reader(catalogue.entries);
    for (const qint32 i : std::as_const(kind.entries))
        items.append(m3uItem(reader.at(i), kind.entryType));
    return items;
}

ItemList catalogueItemList(std::shared_ptr<const M3uCatalogue> catalogue, ContentType type)
{
    // Must stay a statement of its own: it reads through the pointer that the next line moves
    // from, and the evaluation order of function arguments would not guarantee that.
    KindItems kind = kindItems(*catalogue, type);
    return ItemList(std::make_shared<CatalogueRows>(std::move(catalogue), std::move(kind)));
}

// Groups keep the order in which their keys first appear, and episodes keep file order within a
// group. Episodes with keys A, B, A give A with the first and third, then B with the second.
SeriesGroups groupSeries(const QList<M3uEpisode> &episodes)
{
    SeriesGroups groups;
    QHash<QString, qsizetype> positions;
    for (const M3uEpisode &episode : episodes) {
        auto slot = positions.constFind(episode.seriesKey);
        if (slot == positions.cend()) {
            // The size is taken before the append, so it is the position the new group is about to
            // get.
            slot = positions.insert(episode.seriesKey, groups.size());
            groups.append({episode.seriesKey, {}});
        }
        groups[*slot].second.append(episode);
    }
    return groups;
}

MediaItem m3uItem(const M3uEntry &entry, ContentType type)
{
    MediaItem item;
    // The link doubles as the identifier. _programsFor looks channels up in _channelLinks by this
    // id, so the two must remain the same text.
    item.id = entry.url;
    item.name = entry.name;
    item.type = type;
    item.categoryId = entry.group;
    item.image = entry.logo;
    item.epgChannelId = entry.tvgId;
    item.url = entry.url;
    // A stated mode wins; a source template without a mode counts as "default"; with neither there
    // is no archive. An entry with only catchup-source and catchup-days="7" therefore gets seven
    // days in mode "default", provided it is live.
    const OptString mode = entry.catchup ? entry.catchup : entry.catchupSource ? OptString(QStringLiteral("default")) : std::nullopt;
    if (type == ContentType::live && entry.catchupDays > 0 && mode && isCatchupMode(*mode)) {
        item.archiveDays = entry.catchupDays;
        item.catchupMode = mode;
        item.catchupSource = entry.catchupSource;
    }
    return item;
}

M3uSource::M3uSource(PlaylistConfig config, std::shared_ptr<HttpClient> client, Clock clock)
    : _config(std::move(config))
    , _client(std::move(client))
    , _clock(std::move(clock))
{
}

// Reports only what is already loaded: before a successful load the list is empty, and calling
// this does not start one.
QStringList M3uSource::headerGuideUrls() const
{
    return _catalogue ? _catalogue->guideUrls : QStringList();
}

// ---- Loading the playlist ----

QCoro::Task<std::shared_ptr<const M3uCatalogue>> M3uSource::_load()
{
    // The coroutine uses members after it suspends, so it holds a reference to the source in its
    // own frame. This works only if the source is owned by a shared_ptr; otherwise lock() yields
    // null and nothing is held.
    const auto keepAlive = weak_from_this().lock();
    // Copies: QCoro's return_value moves from any non-const lvalue it is given.
    if (_catalogue)
        co_return std::shared_ptr(_catalogue);
    // A finished load that is still held here has failed (success keeps the catalogue): the
    // failure is not remembered, this caller starts a new load.
    if (!_pendingLoad.isValid() || _pendingLoad.isFinished())
        _pendingLoad = SharedTask<std::shared_ptr<const M3uCatalogue>>(_download());
    // Awaited through a local copy because another caller may replace _pendingLoad after a failure
    // while this one is still resuming.
    const auto load = _pendingLoad;
    co_return co_await load.get();
}

QCoro::Task<std::shared_ptr<const M3uCatalogue>> M3uSource::_download()
{
    const auto keepAlive = weak_from_this().lock();
    // A local file takes precedence: when both are configured, the link is not requested.
    if (_config.localFile)
        co_return co_await _readLocal(*_config.localFile);
    if (!_config.m3uUrl)
        throw std::invalid_argument("the playlist has neither a link nor a file");
    const QUrl url = normalizePlaylistUrl(*_config.m3uUrl);

    HttpResponse answer;
    try {
        // Only HttpError is translated into a text for the user; any other exception passes
        // through to whoever awaits the load.
        answer = co_await _client->get(url, RequestKind::playlist);
    } catch (const HttpError &failure) {
        throw PlaylistException(failure.kind == HttpError::Kind::timedOut
                                    ? QStringLiteral("The server took too long to answer. Check your internet "
                                                     "connection and try again.")
                                    : QStringLiteral("Could not reach the server. Check the link and your internet "
                                                     "connection."));
    }
    // An answer with a status outside 200 to 299 never reaches the parser, so an error page is not
    // diagnosed as a bad playlist.
    if (answer.status < 200 || answer.status >= 300) {
        PlaylistException refusal = co_await refused(answer, _config, _client);
        throw refusal;
    }

    ParsedPlaylist parsed = co_await QtConcurrent::run(parsePlaylist, answer.body);
    if (parsed.problem) {
        PlaylistException::Options options;
        options.details = describeResponse(answer);
        // A stream's own playlist starts with #EXTM3U but may list segments by relative names such
        // as seg1.ts. The parser skips lines without "://", finds no entries and reports "empty",
        // which is why the stream check applies to that problem alone.
        const bool oneStream = parsed.problem == M3uProblem::empty && isHlsStream(answer.body);
        throw PlaylistException(oneStream ? QStringLiteral("This link is one stream, not a playlist. Use the M3U "
                                                           "playlist link your provider gave you.")
                                          : downloadProblemText(*parsed.problem),
                                std::move(options));
    }
    _catalogue = sharedFreedOnWorker(std::move(parsed.catalogue));
    answer = {}; // the catalogue holds the text; what the parse and the download used goes
    returnFreedMemory();
    co_return std::shared_ptr(_catalogue);
}

// The path is taken by value: a reference could dangle once the coroutine suspends, whereas a
// parameter copy lives in its frame.
QCoro::Task<std::shared_ptr<const M3uCatalogue>> M3uSource::_readLocal(QString path)
{
    const auto keepAlive = weak_from_this().lock();
    std::optional<ParsedPlaylist> parsed = co_await QtConcurrent::run(readPlaylist, path);
    // readPlaylist returns nothing for a file it cannot open, one above the size limit and a
    // failed read alike.
    if (!parsed)
        throw PlaylistException(QStringLiteral("The playlist file is missing. Import it again from Settings."));
    if (parsed->problem == M3uProblem::empty)
        throw PlaylistException(QStringLiteral("This file has no channels in it."));
    if (parsed->problem)
        throw PlaylistException(QStringLiteral("This file is not an M3U playlist."));
    _catalogue = sharedFreedOnWorker(std::move(parsed->catalogue));
    parsed.reset();
    // Comes after the parse result has been dropped, so that its memory is already released at
    // this point.
    returnFreedMemory();
    co_return std::shared_ptr(_catalogue);
}

// ---- Catalogues ----

QCoro::Task<std::optional<AccountInfo>> M3uSource::login()
{
    // A playlist has no account to query, so a successful load is the whole check. A failed one
    // reaches the caller as the exception thrown by the load.
    co_await _load();
    co_return std::nullopt;
}

QCoro::Task<QList<Category>> M3uSource::categories(ContentType type)
{
    const std::shared_ptr<const M3uCatalogue> catalogue = co_await _load();
    co_return catalogue->categoriesOf(type);
}

QCoro::Task<QList<MediaItem>> M3uSource::items(ContentType type)
{
    const std::shared_ptr<const M3uCatalogue> catalogue = co_await _load();
    // The worker holds the catalogue as long as it reads it.
    co_return co_await QtConcurrent::run(
        [](std::shared_ptr<const M3uCatalogue> kept, ContentType wanted) { return catalogueItems(*kept, wanted); },
        catalogue, type);
}

QCoro::Task<ItemList> M3uSource::itemList(ContentType type)
{
    const std::shared_ptr<const M3uCatalogue> catalogue = co_await _load();
    co_return co_await QtConcurrent::run(&catalogueItemList, catalogue, type);
}

QCoro::Task<SeriesDetails> M3uSource::seriesDetails(MediaItem series)
{
    const std::shared_ptr<const M3uCatalogue> catalogue = co_await _load();
    SeriesDetails details;
    details.cover = series.image;
    // series.id is the series key that kindItems put there. An unknown id, such as that of a film
    // listed among the series, gives details without seasons.
    const qsizetype position = catalogue->seriesIndex.value(series.id, -1);
    const QList<M3uEpisode> members = position < 0 ? QList<M3uEpisode>() : catalogue->series[position].second;
    for (const M3uEpisode &member : members) {
        const M3uEntry entry = catalogue->entries.at(member.entry);
        details.seasons[member.name.season].append(Episode{
            .id = entry.url,
            .title = entry.name,
            .season = member.name.season,
            .number = member.name.episode,
            .url = entry.url,
            .image = entry.logo,
            .duration = std::nullopt,
        });
    }
    for (QList<Episode> &season : details.seasons) {
        // Stable, so that duplicates of an episode stay in file order: numbers 2, 1, 2 become 1,
        // then the first 2, then the second.
        std::stable_sort(season.begin(), season.end(),
                         [](const Episode &a, const Episode &b) { return a.number < b.number; });
    }
    co_return details;
}

// ---- Guide ----

QCoro::Task<QList<EpgProgram>> M3uSource::guide(MediaItem channel)
{
    const auto keepAlive = weak_from_this().lock();
    const QDateTime now = _clock();
    const epg::GuideMap guide = co_await _guideMap();
    // A copy, because hasArchive depends on the channel asking: two streams can share one guide
    // channel yet keep archives of different lengths. The shared guide must not be changed.
    QList<EpgProgram> programs = _programsFor(guide, channel);
    for (EpgProgram &program : programs)
        program.hasArchive = epg::_inArchive(channel, program, now);
    co_return programs;
}

QCoro::Task<NowNext> M3uSource::nowNext(MediaItem channel)
{
    const auto keepAlive = weak_from_this().lock();
    const epg::GuideMap guide = co_await _guideMap();
    // The clock is read after the wait, so a slow guide load does not make "now" out of date.
    co_return epg::nowNextFrom(_programsFor(guide, channel), _clock());
}

// Answers at once and never starts a load. nullopt means that no guide has been stored yet, which
// differs from a loaded guide without programmes for this channel.
std::optional<NowNext> M3uSource::peekNowNext(const MediaItem &channel)
{
    if (!_loadedGuide)
        return std::nullopt;
    return epg::nowNextFrom(_programsFor(*_loadedGuide, channel), _clock());
}

OptString M3uSource::replayUrl(const MediaItem &channel, const EpgProgram &program)
{
    return epg::m3uReplayUrl(channel, program, _clock());
}

QCoro::Task<epg::GuideMap> M3uSource::_guideMap()
{
    // One load for the life of the source, kept also when it failed.
    if (!_guideLoad.isValid())
        _guideLoad = SharedTask<epg::GuideMap>(_loadGuide());
    return _guideLoad.get();
}

std::optional<QUrl> M3uSource::_manualGuideUrl() const
{
    if (!_config.epgUrl || _config.epgUrl->trimmed().isEmpty())
        return std::nullopt;
    try {
        return normalizePlaylistUrl(*_config.epgUrl);
    } catch (const PlaylistException &) {
        // An unusable address counts as none given, so the links from the playlist's header still
        // get their turn.
        return std::nullopt;
    }
}

QList<EpgProgram> M3uSource::_programsFor(const epg::GuideMap &guide, const MediaItem &channel) const
{
    QList<EpgProgram> programs;
    // The match found by name is tried first. If it yields no programmes, the channel's own guide
    // id is used, so a match without data does not hide a working id.
    if (const auto linked = _channelLinks.constFind(channel.id); linked != _channelLinks.cend())
        programs = guide.programs(*linked);
    if (programs.isEmpty() && channel.epgChannelId)
        programs = guide.programs(*channel.epgChannelId);
    return programs;
}

QCoro::Task<epg::GuideMap> M3uSource::_loadGuide()
{
    const auto keepAlive = weak_from_this().lock();
    const std::shared_ptr<const M3uCatalogue> catalogue = co_await _load();
    const QList<M3uEntry> live = co_await QtConcurrent::run(
        [](std::shared_ptr<const M3uCatalogue> kept) {
            QList<M3uEntry> entries;
            M3uEntries::Reader reader(kept->entries);
            for (qsizetype i = 0; i < kept->entries.size(); ++i) {
                if (kept->kinds[i] == ContentType::live)
                    entries.append(reader.at(i));
            }
            return entries;
        },
        catalogue);
    epg::GuideMap result;
    // Without live channels there is nothing to match, so no guide is downloaded. _loadedGuide
    // stays unset in this case.
    if (live.isEmpty())
        co_return result;

    QList<QUrl> links;
    // The user's own link goes first, and that order is its priority: later links only fill gaps.
    if (const std::optional<QUrl> manual = _manualGuideUrl())
        links.append(*manual);
    for (const QString &link : catalogue->guideUrls)
        links.append(QUrl(link));
    const QDateTime now = _clock();

    // A channel's programmes come from the first link that has any; a link that fails is skipped.
    for (const QUrl &link : std::as_const(links)) {
        try {
            const std::optional<QByteArray> body = co_await epg::downloadXmltvBody(_client, link, RequestKind::guideLink);
            if (!body)
                continue;
            const epg::GuideLinkMatch match = co_await epg::readGuideLink(*body, live, now);
            for (const auto &[streamLink, channelId] : match.nameMatches) {
                // The earliest link to match a stream keeps it. If the first guide ties a stream
                // to "a" and the second to "b", the stream stays with "a".
                if (!_channelLinks.contains(streamLink))
                    _channelLinks.insert(streamLink, channelId);
            }
            result.addMissing(match.guide);
        } catch (...) {
            // Network failure, time-out or a broken body: this link gives nothing.
        }
    }
    // Stored only after the last link has been tried, so peekNowNext never shows a half-merged
    // guide.
    _loadedGuide = result;
    co_return result;
}
