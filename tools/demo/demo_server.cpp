/*
 * Sets up the whole demo on a provider handed in from outside. The constructor builds the
 * catalogue and, once, everything with a fixed answer: player API data, guide, playlist, refusals
 * and home page. Streams and images go through routes instead, which look up the channel, film or
 * series for each request and leave the clip to the media object or the picture to the drawing
 * functions. Those routes keep a pointer to this object, so it and the media object must outlive
 * the provider's last request. Links carry the base address read at construction, so the
 * provider's address must be settled before then.
 */
#include "demo_server.h"

#include "demo_artwork.h"

#include <QDateTime>

namespace {

// "101.m3u8" -> {101, "m3u8"}; id 0 when the name is no number with an extension.
std::pair<int, QString> idAndExtension(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    bool ok = false;
    const int id = name.left(dot).toInt(&ok);
    // The dot test refuses names such as "101", where the number parses but lastIndexOf gives -1,
    // and ".ts". Callers pass id 0 on to the catalogue lookup and let that fail, so no catalogue
    // entry may use 0 as its id.
    return ok && dot > 0 ? std::pair{id, name.mid(dot + 1)} : std::pair{0, QString()};
}

FakeResponse notFound()
{
    return FakeResponse::withStatus(404, "not found");
}

// The product website of the demo: where its links lead.
QByteArray homePage(const QUrl &upload)
{
    return R"(<!doctype html>
<html><head><meta charset="utf-8"><title>KAVRIN 4K demo</title></head>
<body style="font-family:sans-serif;max-width:32em;margin:2em auto">
<h1>KAVRIN 4K demo website</h1>
<p>This page stands for the product website while the demo provider runs on this computer.</p>
<p><a href=")" + upload.toEncoded() + R"(">Send a playlist to your device</a></p>
</body></html>
)";
}

FakeResponse png(const QByteArray &bytes)
{
    FakeResponse response = FakeResponse::text(bytes, "image/png");
    // Browsers and apps may keep a picture for a day (86400 seconds). A picture is drawn from
    // fixed catalogue data, so a kept copy stays right.
    return response.withHeader("Cache-Control", "max-age=86400");
}

} // namespace

DemoAccount DemoServer::xtreamAccount()
{
    return {QStringLiteral("demo"), QStringLiteral("demo")};
}

DemoAccount DemoServer::refusedAccount()
{
    return {QStringLiteral("family"), QStringLiteral("family")};
}

DemoServer::DemoServer(FakeProvider &provider, DemoMedia &media, QObject *parent)
    : QObject(parent)
    , _provider(provider)
    , _media(media)
    , _catalog(DemoCatalog::standard())
    , _inbox(provider)
{
    const QString base = _provider.baseUrl();
    // Both accounts are registered, the refused one too: its playlist download is turned away, but
    // the player API and the stream links must still accept it.
    for (const DemoAccount &account : {xtreamAccount(), refusedAccount()})
        _provider.xtream.accounts.insert(account.username, account.password);
    // The expiry is text holding seconds since the epoch, 31,536,000 seconds (365 days) after this
    // server was made.
    _provider.xtream.userInfo = {{"exp_date", QString::number(QDateTime::currentSecsSinceEpoch() + 365 * 24 * 3600)},
                                 {"max_connections", "2"}};
    _provider.xtream.answers = demoPlayerApiAnswers(_catalog, base);
    _provider.xtream.seriesInfo = demoSeriesInfo(_catalog, base);
    // Apps may use the player API, but the playlist download is behind a browser check.
    _provider.xtream.m3uRefusal = cloudflareChallenge("8f2e6d1c0b9a7e5d");

    // One moment serves the full guide and the short ones, so they agree. The guides are not
    // rebuilt later: they cover yesterday to tomorrow as seen from construction.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QList<FakeProgramme> programmes = demoProgrammes(_catalog, now);
    const QByteArray guide = xmltvDocument(demoGuideChannels(_catalog), programmes);
    _provider.guides.fullGuide = guide;
    for (const DemoChannel &channel : std::as_const(_catalog.channels)) {
        // Leaving out the entry is what makes such a channel lack a short guide; its programmes
        // are still in the full guide built above.
        if (!channel.shortGuide)
            continue;
        // A copy to filter, since the next channel needs the complete list again. Programmes are
        // matched by the XMLTV id, but the schedule is stored under the numeric channel id,
        // written as text.
        QList<FakeProgramme> own = programmes;
        own.removeIf([&channel](const FakeProgramme &p) { return p.channel != channel.guideId; });
        _provider.guides.schedules.insert(QString::number(channel.id), own);
    }
    // The M3U header names the same guide, compressed as such files usually are.
    FakeResponse compressedGuide = FakeResponse::text(gzipBytes(guide), "application/gzip");
    // The path comes from the same link that goes into the playlist header, so the two cannot
    // drift apart.
    _provider.serve(guideLink().path(), compressedGuide);
    _provider.serve(m3uLink().path(),
                    FakeResponse::m3u(demoM3uPlaylist(_catalog, base, xtreamAccount(), guideLink().toString())));

    // A plain M3U link behind the same check: no account to fall back on, so the program shows
    // its diagnosis (Cloudflare challenge, Ray ID) and the note for the provider.
    _provider.serve(refusedPlainLink().path(), cloudflareChallenge(refusedPlainRayId()));

    serveStreams();
    serveImages();
    _provider.serve(QStringLiteral("/"), FakeResponse::text(homePage(uploadPage()), "text/html; charset=utf-8"));
}

QString DemoServer::server() const
{
    return _provider.baseUrl();
}

QUrl DemoServer::m3uLink() const
{
    return _provider.url(QStringLiteral("/playlist/demo.m3u"));
}

QUrl DemoServer::guideLink() const
{
    return _provider.url(QStringLiteral("/epg/demo.xml.gz"));
}

QUrl DemoServer::refusedLink() const
{
    // The account's name and password go in by one two-argument arg() call, so a percent sign in
    // the first is not taken for a placeholder of the second.
    const DemoAccount account = refusedAccount();
    return _provider.url(QStringLiteral("/get.php?username=%1&password=%2&type=m3u_plus&output=ts")
                             .arg(account.username, account.password));
}

QUrl DemoServer::refusedPlainLink() const
{
    return _provider.url(QStringLiteral("/playlist/family.m3u"));
}

// The refusal answer and the printed instructions both take the id from here, so what a user sees
// in the program can be compared with the text.
QByteArray DemoServer::refusedPlainRayId()
{
    return "7c41a9e03d5b2f86";
}

QUrl DemoServer::inboxAddress() const
{
    return _inbox.serviceAddress();
}

QUrl DemoServer::uploadPage() const
{
    return _inbox.uploadAddress();
}

QString DemoServer::instructions() const
{
    const DemoAccount xtream = xtreamAccount();
    // All nine values are filled in by one arg() call. Chained calls would scan values already
    // inserted, and a percent-encoded character in a link could then be taken for a placeholder.
    return QStringLiteral(
               "KAVRIN 4K demo provider on %1 (this computer only)\n"
               "\n"
               "Add these playlists in KAVRIN 4K:\n"
               "  Xtream Codes   Server:   %1\n"
               "                 Username: %2\n"
               "                 Password: %3\n"
               "  M3U link       %4\n"
               "                 (with a programme guide and catch-up)\n"
               "  Refused link   %5\n"
               "                 (M3U link refused by a Cloudflare browser check; the same account works\n"
               "                 through Xtream Codes, and the program offers to use it)\n"
               "  Refused M3U    %6\n"
               "                 (refused by a Cloudflare browser check too, with no account behind it: the\n"
               "                 program shows why, the Ray ID (%7-…) and a note for the provider)\n"
               "  From website   choose \"Add from website\" in the program, then type the Device ID, the code\n"
               "                 and a playlist at %8\n"
               "                 (the inbox answers a program started with --inbox-service %9)\n")
        .arg(server(), xtream.username, xtream.password, m3uLink().toString(), refusedLink().toString(),
             refusedPlainLink().toString(), QString::fromLatin1(refusedPlainRayId()), uploadPage().toString(),
             inboxAddress().toString());
}

bool DemoServer::knownAccount(const QString &username, const QString &password) const
{
    // Reads the same map the player API accounts were put in, so a new account needs no second
    // registration here. An unknown name and a wrong password give the same result.
    const auto account = _provider.xtream.accounts.constFind(username);
    return account != _provider.xtream.accounts.cend() && *account == password;
}

void DemoServer::serveStreams()
{
    // Every stream link has the account in its path: /<kind>/<user>/<password>/…/<id>.<ext>
    const auto withAccount = [this](int minimumParts, auto answer) {
        return [this, minimumParts, answer](const FakeRequest &request) {
            // The leading slash makes parts[0] empty: "/live/user/password/101.m3u8" gives five
            // parts, with the kind at 1, the account at 2 and 3 and the file at 4. The size test
            // must come before any indexing, and minimumParts must cover the highest index the
            // answer reads.
            const QStringList parts = request.path.split(QLatin1Char('/'));
            if (parts.size() < minimumParts)
                return notFound();
            if (!knownAccount(parts[2], parts[3]))
                return plainRefusal(401);
            return answer(parts, request);
        };
    };

    _provider.route(QStringLiteral("/live/*"), withAccount(5, [this](const QStringList &parts, const FakeRequest &request) {
        return live(parts, request);
    }));
    _provider.route(QStringLiteral("/movie/*"), withAccount(5, [this](const QStringList &parts, const FakeRequest &request) {
        const DemoFilm *film = _catalog.film(idAndExtension(parts[4]).first);
        return film ? _media.file(film->clip, request) : notFound();
    }));
    _provider.route(QStringLiteral("/series/*"), withAccount(5, [this](const QStringList &parts, const FakeRequest &request) {
        // The episode id is the name up to its first dot, "601203" for "601203.mp4". It only
        // serves to find the series, whose one clip plays for every episode.
        const DemoSeries *series = _catalog.seriesOfEpisode(parts[4].section(QLatin1Char('.'), 0, 0));
        return series ? _media.file(series->clip, request) : notFound();
    }));
    // Recordings: /timeshift/<user>/<password>/<minutes>/<start>/<id>.ts and the M3U catch-up source.
    const auto recording = [this](const QString &name) {
        const DemoChannel *channel = _catalog.channel(idAndExtension(name).first);
        // Minutes and start time in the link are not read: every recording of a channel plays the
        // same loop. A channel without an archive answers 404, even for a well-formed link.
        return channel && channel->archiveDays > 0 ? _media.liveTransportStream(channel->look) : notFound();
    };
    _provider.route(QStringLiteral("/timeshift/*"), withAccount(7, [recording](const QStringList &parts, const FakeRequest &) {
        return recording(parts[6]);
    }));
    _provider.route(QStringLiteral("/catchup/*"), withAccount(5, [recording](const QStringList &parts, const FakeRequest &) {
        return recording(parts[4]);
    }));
    // Segment links come from the playlists, which write them without an account, so this route
    // asks for none. For example "/hls/live-2/17.ts" matches look 2 and asks for segment 17.
    _provider.route(QStringLiteral("/hls/*"), [this](const FakeRequest &request) {
        const QStringList parts = request.path.split(QLatin1Char('/')); // /hls/live-<look>/<index>.ts
        for (int look = 0; look < DemoMedia::liveLooks; ++look) {
            if (parts.size() == 4 && parts[2] == DemoMedia::liveClip(look))
                return _media.segment(look, parts[3].section(QLatin1Char('.'), 0, 0).toLongLong());
        }
        return notFound();
    });
}

FakeResponse DemoServer::live(const QStringList &parts, const FakeRequest &request) const
{
    const auto [id, extension] = idAndExtension(parts[4]);
    const DemoChannel *channel = _catalog.channel(id);
    if (!channel)
        return notFound();
    // The ts form is one finite body, the loop once, while the m3u8 form below goes on with the
    // clock.
    if (extension == QLatin1String("ts"))
        return _media.liveTransportStream(channel->look);
    if (extension != QLatin1String("m3u8"))
        return notFound();
    // The "shift" and "append" catch-up forms ask the live link for a time in the past.
    if (!request.queryValue(QStringLiteral("utc")).isEmpty())
        return channel->archiveDays > 0 ? _media.recordingPlaylist(channel->look) : notFound();
    return _media.livePlaylist(channel->look, QDateTime::currentDateTimeUtc());
}

void DemoServer::serveImages()
{
    // Pictures are drawn on first request and kept under their path for the life of the server.
    // The drawing runs only on a miss and before draw returns, so it may hold pointers into the
    // catalogue.
    const auto draw = [this](const QString &path, const std::function<QByteArray()> &drawing) {
        auto image = _images.find(path);
        if (image == _images.end())
            image = _images.insert(path, drawing());
        return png(*image);
    };
    _provider.route(QStringLiteral("/images/logo/*"), [this, draw](const FakeRequest &request) {
        const DemoChannel *channel = _catalog.channel(idAndExtension(request.path.section(QLatin1Char('/'), -1)).first);
        if (!channel)
            return notFound();
        return draw(request.path, [channel] { return drawDemoLogo(channel->name, demoColor(channel->id)); });
    });
    _provider.route(QStringLiteral("/images/poster/*"), [this, draw](const FakeRequest &request) {
        const QString name = request.path.section(QLatin1Char('/'), -1); // film-1001.png, series-601.png
        // For "film-1001.png" the part after the dash is "1001.png", which gives 1001. The prefix
        // must still be checked, because the number alone does not say whether it is a film or a
        // series.
        const int id = idAndExtension(name.section(QLatin1Char('-'), 1)).first;
        if (name.startsWith(QLatin1String("film-"))) {
            if (const DemoFilm *film = _catalog.film(id))
                return draw(request.path, [film] {
                    return drawDemoPoster(film->name, QString::number(film->year), demoColor(film->id));
                });
        }
        for (const DemoSeries &series : _catalog.series) {
            if (name.startsWith(QLatin1String("series-")) && series.id == id)
                return draw(request.path, [&series] {
                    const qsizetype seasons = series.seasons.size();
                    return drawDemoPoster(series.name,
                                          seasons == 1 ? QStringLiteral("1 season") : QStringLiteral("%1 seasons").arg(seasons),
                                          demoColor(series.id));
                });
        }
        return notFound();
    });
    _provider.route(QStringLiteral("/images/still/*"), [this, draw](const FakeRequest &request) {
        const QString episode = request.path.section(QLatin1Char('/'), -1).section(QLatin1Char('.'), 0, 0);
        const DemoSeries *series = _catalog.seriesOfEpisode(episode);
        if (!series)
            return notFound();
        // The caption takes the episode id apart: 601203 / 100 is 6012, whose last digit is season
        // 2, and 601203 % 100 is episode 3. This holds for seasons up to 9 and episodes up to 99.
        // The colour comes from the episode id, not from the series id as on the poster.
        const int number = episode.toInt();
        return draw(request.path, [series, number] {
            return drawDemoPoster(series->name, QStringLiteral("S%1 E%2").arg(number / 100 % 10).arg(number % 100),
                                  demoColor(number), {320, 180});
        });
    });
}
