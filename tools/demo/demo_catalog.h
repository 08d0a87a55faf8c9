#pragma once
// The demo provider's content: a few dozen channels, films and series with made-up names, and
// what a provider derives from them (player API answers, an M3U playlist, programme guides).
// Everything is fixed except the times, so every run shows the same catalogue.

#include "fake_guides.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

struct DemoCategory {
    QString id;
    QString name;
};

// How the M3U playlist describes a channel's archive.
enum class DemoCatchup { none, defaultSource, append, shift };

struct DemoChannel {
    int id = 0;
    QString name;
    QString categoryId;
    QString guideId;            // XMLTV channel id
    int archiveDays = 0;
    DemoCatchup catchup = DemoCatchup::none;
    bool shortGuide = true;     // false: the player API has no short guide, the full guide serves it
    bool m3uByName = false;     // the M3U entry has no tvg-id and a decorated name ("UK: … HD")
    int look = 0;               // which live clip it shows
};

struct DemoFilm {
    int id = 0;
    QString name;
    QString categoryId;
    QString rating;
    int year = 0;
    QString plot;
    QString extension = QStringLiteral("mp4");
    QString clip;               // file name of its clip
};

struct DemoSeries {
    int id = 0;
    QString name;
    QString categoryId;
    QString rating;
    QString genre;
    QString plot;
    QList<int> seasons;         // episodes per season
    QString clip;               // file name of the clip every episode plays

    // Episode ids are the series id, the season and the number: series 601 S2 E3 is "601203".
    static QString episodeId(int seriesId, int season, int number);
};

struct DemoCatalog {
    QList<DemoCategory> liveCategories;
    QList<DemoCategory> filmCategories;
    QList<DemoCategory> seriesCategories;
    QList<DemoChannel> channels;
    QList<DemoFilm> films;
    QList<DemoSeries> series;

    static DemoCatalog standard();

    const DemoChannel *channel(int id) const;
    const DemoFilm *film(int id) const;
    const DemoSeries *seriesOfEpisode(const QString &episodeId) const;
};

// ---- What a provider serves from it. `base` is "http://127.0.0.1:<port>". ----

struct DemoAccount {
    QString username;
    QString password;
};

// Player API answers by action, as FakeXtream::answers holds them.
QMap<QString, QJsonValue> demoPlayerApiAnswers(const DemoCatalog &catalog, const QString &base);
// get_series_info answers by series id.
QMap<QString, QJsonValue> demoSeriesInfo(const DemoCatalog &catalog, const QString &base);

// An m3u_plus playlist of the whole catalogue for the account, naming `guideUrl` in its header.
QByteArray demoM3uPlaylist(const DemoCatalog &catalog, const QString &base, const DemoAccount &account,
                           const QString &guideUrl);

// Programmes of every channel from the start of yesterday to the end of tomorrow (local days), with
// the past ones of channels with an archive marked as recorded.
QList<FakeProgramme> demoProgrammes(const DemoCatalog &catalog, const QDateTime &now);
// The guide channels with their display names (the names the M3U matches by).
QList<FakeChannel> demoGuideChannels(const DemoCatalog &catalog);

// Image links.
QString demoLogoPath(int channelId);
QString demoPosterPath(const QString &kind, int id); // kind "film" or "series"
