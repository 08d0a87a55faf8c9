/*
 * Builds a fixed catalogue of channels, films and series and turns it into what a player asks a
 * server for: JSON answers, an M3U playlist and a programme guide. DemoCatalog::standard()
 * supplies the data; the functions after it only read the catalogue they are given, so they can be
 * called in any order. Shared ids tie the outputs together, and an episode id made by
 * DemoSeries::episodeId can be traced back by seriesOfEpisode.
 */
#include "demo_catalog.h"

#include <QUrl>

#include <random>

namespace {

// The archive, guide and playlist fields keep their defaults until one of the wrappers below
// changes them. Names go through fromUtf8 because some are Arabic, while the ids are plain ASCII.
DemoChannel liveChannel(int id, const char *name, const char *category, const char *guideId, int look)
{
    DemoChannel c;
    c.id = id;
    c.name = QString::fromUtf8(name);
    c.categoryId = QLatin1String(category);
    c.guideId = QLatin1String(guideId);
    c.look = look;
    return c;
}

// Works on its own copy and returns it, as the two wrappers below do, so the calls can be nested
// around liveChannel in one list entry.
DemoChannel withArchive(DemoChannel c, int days, DemoCatchup catchup)
{
    c.archiveDays = days;
    c.catchup = catchup;
    return c;
}

DemoChannel fullGuideOnly(DemoChannel c)
{
    c.shortGuide = false;
    return c;
}

// Makes demoM3uPlaylist leave out tvg-id and tvg-name and write Metro 24 as "UK: Metro 24 HD". The
// guide keeps the plain name, so the playlist entry can be tied to it only by comparing names.
DemoChannel matchedByName(DemoChannel c)
{
    c.m3uByName = true;
    return c;
}

DemoFilm filmOf(int id, const char *name, const char *category, const char *rating, int year, const char *plot,
              const char *clip)
{
    DemoFilm f;
    f.id = id;
    f.name = QString::fromUtf8(name);
    f.categoryId = QLatin1String(category);
    f.rating = QLatin1String(rating);
    f.year = year;
    f.plot = QString::fromUtf8(plot);
    f.clip = QLatin1String(clip);
    return f;
}

// The values are filled in by position, so their order must match the order of the fields in
// DemoSeries. Each number in seasons is the episode count of one season: {4, 3} means four in
// season 1 and three in season 2.
DemoSeries seriesOf(int id, const char *name, const char *category, const char *rating, const char *genre,
                  const char *plot, QList<int> seasons, const char *clip)
{
    return {id, QString::fromUtf8(name), QLatin1String(category), QLatin1String(rating), QLatin1String(genre),
            QString::fromUtf8(plot), std::move(seasons), QLatin1String(clip)};
}

// Programme names by live category.
QStringList showsOf(const QString &categoryId)
{
    // Built on the first call and kept. The keys are the ids of liveCategories in standard();
    // another id gets a list of one name. The result is thus never empty, which demoProgrammes
    // needs for its modulo.
    static const QMap<QString, QStringList> shows{
        {"1", {"Morning Briefing", "World Report", "Business Today", "Headlines", "The Interview", "Weather Watch",
               "Evening News", "Night Desk"}},
        {"2", {"Match Day Live", "Goals of the Week", "Studio Talk", "Classic Matches", "Racing Highlights",
               "Training Ground", "Fight Night Preview"}},
        {"3", {"Iron Harbor", "The Wrong Wedding", "Quiet Rivers", "Night Runner", "Paper Crowns", "Winter Orchard",
               "Cold Circuit"}},
        {"4", {"Bubble Friends", "Space Pups", "Draw with Dot", "The Kite Makers", "Robo and the Moon",
               "Story Time"}},
        {"5", {"Top 20 Countdown", "Unplugged", "Live at the Arena", "Jazz Hour", "Morning Mix", "Request Line"}},
        {"6", {"Wild Coasts", "Ancient Builders", "Ocean Giants", "Night Sky", "Desert Life", "Engineering Wonders"}},
        {"7", {QString::fromUtf8("نشرة الأخبار"), QString::fromUtf8("صباح الخير"), QString::fromUtf8("مسلسل الحارة"),
               QString::fromUtf8("عالم الرياضة"), QString::fromUtf8("وثائقي: البحر"),
               QString::fromUtf8("حكايات الأطفال")}},
        {"8", {"Late Show", "After Hours"}},
    };
    return shows.value(categoryId, {QStringLiteral("Programme")});
}

// Attribute values stand between double quotes in the playlist, so a double quote inside one would
// end it early; it becomes a single quote.
QString m3uValue(const QString &text)
{
    QString value = text;
    return value.replace(QLatin1Char('"'), QLatin1Char('\''));
}

// Each half is encoded before they are joined, so the slash between them is the only bare one.
QString accountPath(const DemoAccount &account)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(account.username) + '/' + QUrl::toPercentEncoding(account.password));
}

QString categoryName(const QList<DemoCategory> &categories, const QString &id)
{
    for (const DemoCategory &c : categories) {
        if (c.id == id)
            return c.name;
    }
    return {};
}

QJsonArray categoryList(const QList<DemoCategory> &categories)
{
    QJsonArray list;
    for (const DemoCategory &c : categories)
        list.append(QJsonObject{{"category_id", c.id}, {"category_name", c.name}, {"parent_id", 0}});
    return list;
}

// One hour later per id, as Unix seconds in a string: 101 gives 1700363600, and higher ids look
// newer. The sum is an int, so ids must not go above 124300.
QString added(int id)
{
    return QString::number(1'700'000'000 + id * 3600);
}

// Halves a rating out of ten and keeps one decimal: "7.4" gives "3.7". An empty rating, as Winter
// Orchard has, converts to 0 and gives "0.0".
QString fiveBased(const QString &rating)
{
    return QString::number(rating.toDouble() / 2, 'f', 1);
}

} // namespace

// Packs three numbers into one: series 601, season 2, episode 3 gives 601203. Seasons must stay
// within 1 to 9 and episodes within 1 to 99, or the digits run into each other and seriesOfEpisode
// reads them wrongly.
QString DemoSeries::episodeId(int seriesId, int season, int number)
{
    return QString::number(seriesId * 1000 + season * 100 + number);
}

// The order of the lists matters: it sets the num fields and the order of the playlist. Ids need
// to be unique only within a kind; 601 is both a channel and a series.
DemoCatalog DemoCatalog::standard()
{
    DemoCatalog c;
    c.liveCategories = {{"1", "News"},    {"2", "Sports"},      {"3", "Movies & Drama"},
                        {"4", "Kids"},    {"5", "Music"},       {"6", "Documentary"},
                        {"7", QString::fromUtf8("عربي")}, {"8", "Adults 18+"}};
    // The archive entries cover three catch-up styles with different lengths: default with 3 days,
    // shift with 2 and append with 7.
    c.channels = {
        withArchive(liveChannel(101, "Harbor News", "1", "harbor.news", 0), 3, DemoCatchup::defaultSource),
        matchedByName(withArchive(liveChannel(102, "Metro 24", "1", "metro24", 0), 3, DemoCatchup::defaultSource)),
        withArchive(liveChannel(103, "Atlas World", "1", "atlas.world", 0), 3, DemoCatchup::defaultSource),
        liveChannel(104, "Capital Business", "1", "capital.business", 0),
        liveChannel(105, "Weather Now", "1", "weather.now", 0),
        withArchive(liveChannel(201, "Atlas Sport 1", "2", "atlas.sport1", 1), 2, DemoCatchup::shift),
        withArchive(liveChannel(202, "Atlas Sport 2", "2", "atlas.sport2", 1), 2, DemoCatchup::shift),
        matchedByName(liveChannel(203, "Goal TV", "2", "goal.tv", 1)),
        liveChannel(204, "Racing Live", "2", "racing.live", 1),
        liveChannel(205, "Court Side", "2", "court.side", 1),
        liveChannel(206, "Fight Night", "2", "fight.night", 1),
        liveChannel(301, "Cinema One", "3", "cinema.one", 2),
        liveChannel(302, "Cinema Two", "3", "cinema.two", 2),
        matchedByName(liveChannel(303, "Classic Screen", "3", "classic.screen", 2)),
        liveChannel(304, "Thriller Max", "3", "thriller.max", 2),
        liveChannel(305, "Romance Channel", "3", "romance.channel", 2),
        liveChannel(401, "Little Ones", "4", "little.ones", 3),
        liveChannel(402, "Cartoon Bay", "4", "cartoon.bay", 3),
        liveChannel(403, "Toon Lab", "4", "toon.lab", 3),
        liveChannel(404, "Junior Science", "4", "junior.science", 3),
        fullGuideOnly(liveChannel(501, "Hit Music TV", "5", "hit.music", 4)),
        fullGuideOnly(liveChannel(502, "Jazz Lounge", "5", "jazz.lounge", 4)),
        fullGuideOnly(liveChannel(503, "Rock Arena", "5", "rock.arena", 4)),
        fullGuideOnly(liveChannel(504, "Classica", "5", "classica", 4)),
        withArchive(liveChannel(601, "Planet Wild", "6", "planet.wild", 5), 7, DemoCatchup::append),
        withArchive(liveChannel(602, "History Vault", "6", "history.vault", 5), 7, DemoCatchup::append),
        liveChannel(603, "Deep Ocean", "6", "deep.ocean", 5),
        liveChannel(604, "Star Gaze", "6", "star.gaze", 5),
        withArchive(liveChannel(701, "الأخبار 24", "7", "akhbar24.ar", 0), 3, DemoCatchup::defaultSource),
        liveChannel(702, "قناة الصباح", "7", "sabah.ar", 3),
        liveChannel(703, "دراما بلس", "7", "drama.ar", 2),
        liveChannel(704, "رياضة 1", "7", "riyada1.ar", 1),
        liveChannel(801, "Late Night 1", "8", "late.night1", 4),
        liveChannel(802, "Late Night 2", "8", "late.night2", 4),
    };

    c.filmCategories = {{"10", "Action"}, {"11", "Comedy"}, {"12", "Drama"}, {"13", "Family"}};
    c.films = {
        filmOf(1001, "Iron Harbor", "10", "7.4", 2021, "A dock worker uncovers a smuggling ring and has one night to stop it.",
             "film-1.mp4"),
        filmOf(1002, "Night Runner", "10", "6.9", 2019, "A courier races across the city with a parcel everyone wants.",
             "film-2.mp4"),
        filmOf(1003, "Cold Circuit", "10", "6.1", 2023, "Two engineers are trapped inside a failing power station.",
             "film-3.mp4"),
        filmOf(1004, "Skyline Chase", "10", "5.8", 2018, "A rooftop pursuit that nobody planned.", "film-1.mp4"),
        filmOf(1101, "The Wrong Wedding", "11", "6.6", 2020, "A best man gives the speech at the wrong wedding.",
             "film-2.mp4"),
        filmOf(1102, "Paper Crowns", "11", "7.0", 2022, "A school play gets out of hand.", "film-3.mp4"),
        filmOf(1103, "Lucky Socks", "11", "5.4", 2017, "A footballer loses the socks he has never lost a match in.",
             "film-1.mp4"),
        filmOf(1201, "The Two Voices", "12", "7.9", 2024,
             "A translator hears both sides of a secret. Two audio languages (English, French) and subtitles.",
             "film-languages.mkv"),
        filmOf(1202, "Quiet Rivers", "12", "7.2", 2016, "Three sisters return to the village they left.", "film-2.mp4"),
        filmOf(1203, "Letters from Lisbon", "12", "6.8", 2021, "A box of letters changes a family's story.",
             "film-3.mp4"),
        filmOf(1204, "Winter Orchard", "12", "", 2015, "An orchard, a hard winter, a last harvest.", "film-1.mp4"),
        filmOf(1301, "Robo and the Moon", "13", "7.1", 2022, "A small robot wants to see the moon up close.",
             "film-2.mp4"),
        filmOf(1302, "The Kite Makers", "13", "6.5", 2019, "Grandfather and granddaughter build a kite for the festival.",
             "film-3.mp4"),
        filmOf(1303, "Maple Street Mystery", "13", "6.3", 2020, "The neighbourhood's gnomes are disappearing.",
             "film-1.mp4"),
    };
    // Index 7 is The Two Voices, whose clip is an mkv. Adding or removing a film before it means
    // changing this number.
    c.films[7].extension = QStringLiteral("mkv");

    c.seriesCategories = {{"20", "Drama"}, {"21", "Comedy"}, {"22", "Kids"}, {"23", "Documentary"}};
    c.series = {
        seriesOf(601, "Harbor Lights", "20", "8.1", "Drama", "Life and secrets in a small port town.", {4, 3},
               "episode-1.mp4"),
        seriesOf(602, "The Long Road", "20", "7.5", "Drama, Adventure", "A family drives across a continent.", {3, 3, 2},
               "episode-2.mp4"),
        seriesOf(603, "Office Hours", "21", "7.8", "Comedy", "A very small company with very big plans.", {5, 5, 3},
               "episode-2.mp4"),
        seriesOf(604, "Space Pups", "22", "7.0", "Animation, Kids", "Three puppies explore the solar system.", {6},
               "episode-1.mp4"),
        seriesOf(605, "Planet Wild: Coasts", "23", "8.4", "Documentary", "The wildlife of the world's coastlines.",
               {3, 3}, "episode-1.mp4"),
    };
    return c;
}

// The pointer leads into the channels list, so it holds only as long as the catalogue lives and
// that list is not changed. An unknown id gives null, which callers must check; film() works the
// same way.
const DemoChannel *DemoCatalog::channel(int id) const
{
    for (const DemoChannel &c : channels) {
        if (c.id == id)
            return &c;
    }
    return nullptr;
}

const DemoFilm *DemoCatalog::film(int id) const
{
    for (const DemoFilm &f : films) {
        if (f.id == id)
            return &f;
    }
    return nullptr;
}

// Undoes episodeId and then checks that the episode exists. For "601203" it gets series 601,
// season 2 and episode 3, and Harbor Lights has three episodes there, so it is found; "601204"
// gives null, as does text that is not a number.
const DemoSeries *DemoCatalog::seriesOfEpisode(const QString &episodeId) const
{
    bool ok = false;
    const int number = episodeId.toInt(&ok);
    if (!ok)
        return nullptr;
    const int seriesId = number / 1000;
    const int season = number / 100 % 10;
    const int episode = number % 100;
    for (const DemoSeries &s : series) {
        // The season range is tested before seasons[season - 1] is read; in another order the
        // index could fall outside the list.
        if (s.id == seriesId && season >= 1 && season <= s.seasons.size() && episode >= 1
            && episode <= s.seasons[season - 1])
            return &s;
    }
    return nullptr;
}

// Only the path, /images/logo/101.png for 101; the callers here put the server's base in front.
QString demoLogoPath(int channelId)
{
    return QStringLiteral("/images/logo/%1.png").arg(channelId);
}

// The kind is part of the name, as in film-1001 or series-601, so a film and a series with the
// same id would not share a poster.
QString demoPosterPath(const QString &kind, int id)
{
    return QStringLiteral("/images/poster/%1-%2.png").arg(kind).arg(id);
}

// The keys are action names and the values the ready answers. base goes straight in front of paths
// that begin with a slash, so it should not end in one.
QMap<QString, QJsonValue> demoPlayerApiAnswers(const DemoCatalog &catalog, const QString &base)
{
    QJsonArray live;
    for (const DemoChannel &c : catalog.channels) {
        // size() is read before the append, so num counts from 1. tv_archive is 1 when archiveDays
        // is above 0, and the number of days goes in its own field.
        live.append(QJsonObject{
            {"num", live.size() + 1}, {"name", c.name}, {"stream_type", "live"}, {"stream_id", c.id},
            {"stream_icon", base + demoLogoPath(c.id)}, {"epg_channel_id", c.guideId}, {"added", added(c.id)},
            {"category_id", c.categoryId}, {"custom_sid", ""}, {"tv_archive", c.archiveDays > 0 ? 1 : 0},
            {"direct_source", ""}, {"tv_archive_duration", c.archiveDays},
        });
    }
    QJsonArray films;
    for (const DemoFilm &f : catalog.films) {
        // The year is part of the name, as in "Iron Harbor (2021)", and demoM3uPlaylist writes the
        // same title.
        films.append(QJsonObject{
            {"num", films.size() + 1}, {"name", QStringLiteral("%1 (%2)").arg(f.name).arg(f.year)},
            {"stream_type", "movie"}, {"stream_id", f.id}, {"stream_icon", base + demoPosterPath("film", f.id)},
            {"rating", f.rating}, {"rating_5based", fiveBased(f.rating)}, {"added", added(f.id)},
            {"category_id", f.categoryId}, {"container_extension", f.extension}, {"custom_sid", ""},
            {"direct_source", ""},
        });
    }
    QJsonArray shows;
    for (const DemoSeries &s : catalog.series) {
        shows.append(QJsonObject{
            {"num", shows.size() + 1}, {"name", s.name}, {"series_id", s.id},
            {"cover", base + demoPosterPath("series", s.id)}, {"plot", s.plot}, {"cast", ""}, {"director", ""},
            {"genre", s.genre}, {"releaseDate", "2023-01-01"}, {"last_modified", added(s.id)}, {"rating", s.rating},
            {"rating_5based", fiveBased(s.rating)}, {"backdrop_path", QJsonArray()}, {"youtube_trailer", ""},
            {"episode_run_time", "1"}, {"category_id", s.categoryId},
        });
    }
    return {
        {"get_live_categories", categoryList(catalog.liveCategories)},
        {"get_vod_categories", categoryList(catalog.filmCategories)},
        {"get_series_categories", categoryList(catalog.seriesCategories)},
        {"get_live_streams", live},
        {"get_vod_streams", films},
        {"get_series", shows},
    };
}

// One answer per series, stored under its id as text, so a series_id from get_series leads to its
// seasons and episodes.
QMap<QString, QJsonValue> demoSeriesInfo(const DemoCatalog &catalog, const QString &base)
{
    QMap<QString, QJsonValue> answers;
    for (const DemoSeries &s : catalog.series) {
        const QString cover = base + demoPosterPath("series", s.id);
        QJsonArray seasons;
        QJsonObject episodes;
        for (int season = 1; season <= s.seasons.size(); ++season) {
            seasons.append(QJsonObject{{"season_number", season}, {"name", QStringLiteral("Season %1").arg(season)},
                                       {"episode_count", s.seasons[season - 1]}, {"cover", cover}});
            QJsonArray list;
            for (int number = 1; number <= s.seasons[season - 1]; ++number) {
                // Numbers are padded to two digits: "Harbor Lights - S01E02". The id comes from
                // episodeId, as it does for the playlist links.
                list.append(QJsonObject{
                    {"id", DemoSeries::episodeId(s.id, season, number)}, {"episode_num", number},
                    {"title", QStringLiteral("%1 - S%2E%3").arg(s.name).arg(season, 2, 10, QLatin1Char('0'))
                                  .arg(number, 2, 10, QLatin1Char('0'))},
                    {"container_extension", "mp4"}, {"season", season}, {"custom_sid", ""}, {"added", added(s.id)},
                    {"direct_source", ""},
                    {"info", QJsonObject{{"duration", "00:00:20"}, {"duration_secs", 20}, {"movie_image", cover},
                                         {"plot", QStringLiteral("Episode %1 of season %2.").arg(number).arg(season)}}},
                });
            }
            episodes.insert(QString::number(season), list);
        }
        answers.insert(QString::number(s.id),
                       QJsonObject{{"seasons", seasons},
                                   {"info", QJsonObject{{"name", s.name}, {"cover", cover}, {"plot", s.plot},
                                                        {"genre", s.genre}, {"rating", s.rating},
                                                        {"category_id", s.categoryId}}},
                                   {"episodes", episodes}});
    }
    return answers;
}

QByteArray demoM3uPlaylist(const DemoCatalog &catalog, const QString &base, const DemoAccount &account,
                           const QString &guideUrl)
{
    const QString path = accountPath(account);
    QString text = QStringLiteral("#EXTM3U url-tvg=\"%1\" x-tvg-url=\"%1\"\n").arg(guideUrl);
    // Adds to text through a reference, two lines per entry. A single arg call fills in the three
    // strings, so a percent sign and digit inside one of them are not taken for a place marker.
    const auto entry = [&text](const QString &attributes, const QString &title, const QString &link) {
        text += QStringLiteral("#EXTINF:-1 %1,%2\n%3\n").arg(attributes, title, link);
    };

    for (const DemoChannel &c : catalog.channels) {
        const QString link = QStringLiteral("%1/live/%2/%3.m3u8").arg(base, path).arg(c.id);
        const QString title = c.m3uByName ? QStringLiteral("UK: %1 HD").arg(c.name) : c.name;
        // A channel matched by name gets neither attribute. The other case ends in a space,
        // because tvg-logo follows directly.
        QString attributes = c.m3uByName ? QString()
                                         : QStringLiteral("tvg-id=\"%1\" tvg-name=\"%2\" ").arg(c.guideId, m3uValue(c.name));
        attributes += QStringLiteral("tvg-logo=\"%1\" group-title=\"%2\"")
                          .arg(base + demoLogoPath(c.id), m3uValue(categoryName(catalog.liveCategories, c.categoryId)));
        switch (c.catchup) {
        case DemoCatchup::none:
            break;
        case DemoCatchup::defaultSource:
            // {utc} and {utcend} stay as written; the player puts in the start and end of the
            // programme.
            attributes += QStringLiteral(" catchup=\"default\" catchup-days=\"%1\" catchup-source=\"%2/catchup/%3/%4.ts"
                                         "?start={utc}&end={utcend}\"")
                              .arg(c.archiveDays).arg(base, path).arg(c.id);
            break;
        case DemoCatchup::append:
            // Holds only a query, which the player adds to the channel's own link.
            attributes += QStringLiteral(" catchup=\"append\" catchup-days=\"%1\" catchup-source=\"?utc={utc}&lutc={lutc}\"")
                              .arg(c.archiveDays);
            break;
        case DemoCatchup::shift:
            attributes += QStringLiteral(" catchup=\"shift\" catchup-days=\"%1\"").arg(c.archiveDays);
            break;
        }
        entry(attributes, title, link);
    }
    for (const DemoFilm &f : catalog.films) {
        const QString title = QStringLiteral("%1 (%2)").arg(f.name).arg(f.year);
        // The extension is the film's own, so The Two Voices is offered as mkv here and in
        // container_extension of the JSON answer.
        entry(QStringLiteral("tvg-name=\"%1\" tvg-logo=\"%2\" group-title=\"%3\"")
                  .arg(m3uValue(title), base + demoPosterPath("film", f.id),
                       m3uValue(categoryName(catalog.filmCategories, f.categoryId))),
              title, QStringLiteral("%1/movie/%2/%3.%4").arg(base, path).arg(f.id).arg(f.extension));
    }
    for (const DemoSeries &s : catalog.series) {
        for (int season = 1; season <= s.seasons.size(); ++season) {
            for (int number = 1; number <= s.seasons[season - 1]; ++number) {
                // Writes "Harbor Lights S01 E02", with a space where the JSON title has none.
                const QString title = QStringLiteral("%1 S%2 E%3").arg(s.name).arg(season, 2, 10, QLatin1Char('0'))
                                          .arg(number, 2, 10, QLatin1Char('0'));
                entry(QStringLiteral("tvg-name=\"%1\" tvg-logo=\"%2\" group-title=\"%3\"")
                          .arg(m3uValue(title), base + demoPosterPath("series", s.id),
                               m3uValue(categoryName(catalog.seriesCategories, s.categoryId))),
                      title,
                      QStringLiteral("%1/series/%2/%3.mp4").arg(base, path, DemoSeries::episodeId(s.id, season, number)));
            }
        }
    }
    return text.toUtf8();
}

// The guide id is the one the programmes carry, and the name is the plain one even for channels
// renamed in the playlist.
QList<FakeChannel> demoGuideChannels(const DemoCatalog &catalog)
{
    QList<FakeChannel> channels;
    for (const DemoChannel &c : catalog.channels)
        channels.append({c.guideId, {c.name}});
    return channels;
}

QList<FakeProgramme> demoProgrammes(const DemoCatalog &catalog, const QDateTime &now)
{
    // Days are local ones. With now on a Wednesday the guide runs from Tuesday 00:00 to Friday
    // 00:00, so it covers yesterday, today and tomorrow.
    const QDateTime local = now.toLocalTime();
    const QDateTime first(local.date().addDays(-1), QTime(0, 0));
    const QDateTime last(local.date().addDays(2), QTime(0, 0));
    // In minutes. All are above 0, so each programme moves start forward and the loop below ends.
    static constexpr int lengths[] = {30, 60, 30, 90, 45, 60, 120, 30, 15, 60};

    QList<FakeProgramme> programmes;
    for (const DemoChannel &c : catalog.channels) {
        const QStringList shows = showsOf(c.categoryId);
        // Seeded with the channel id, so a channel gets the same sequence of picks at each call.
        std::minstd_rand pick(unsigned(c.id));
        QDateTime start = first;
        for (int part = 1; start < last; ++part) {
            // Takes the length first and the name second from the same generator; swapping the two
            // would change the guide. A programme that would run past last is cut there: one of 60
            // minutes starting at 23:30 on the final day lasts 30.
            const QDateTime stop = std::min(start.addSecs(lengths[pick() % std::size(lengths)] * 60), last);
            const QString &show = shows[qsizetype(pick() % unsigned(shows.size()))];
            // The last value is true for a channel with an archive once the programme has started,
            // whatever the number of archive days.
            FakeProgramme p{c.guideId, start, stop, show,
                            QStringLiteral("%1, part %2. A programme of the demo guide on %3.").arg(show).arg(part).arg(c.name),
                            c.archiveDays > 0 && start < now};
            programmes.append(p);
            // The next programme begins where this one stops, so there are no gaps and no
            // overlaps.
            start = stop;
        }
    }
    return programmes;
}
