#pragma once
// The plain value records shared by every part of the program.

#include "json_util.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <string_view>

using OptString = std::optional<QString>;

// ---- Enumerations, looked up by member name (never stored by position) ----

template <typename E> struct EnumNames; // specialised below: static constexpr std::array names

template <typename E> QString enumName(E value)
{
    return QString::fromLatin1(EnumNames<E>::names[static_cast<size_t>(value)]);
}

template <typename E> std::optional<E> enumFromName(QStringView name)
{
    const auto &names = EnumNames<E>::names;
    for (size_t i = 0; i < names.size(); ++i) {
        if (name == QLatin1String(names[i].data(), qsizetype(names[i].size())))
            return static_cast<E>(i);
    }
    return std::nullopt;
}

template <typename E> constexpr size_t enumCount() { return EnumNames<E>::names.size(); }

#define KAVRIN_ENUM_NAMES(E, ...)                                                   \
    template <> struct EnumNames<E> {                                               \
        static constexpr auto names = std::to_array<std::string_view>({__VA_ARGS__}); \
    }

enum class ContentType { live, movie, series };
KAVRIN_ENUM_NAMES(ContentType, "live", "movie", "series");

enum class M3uProblem { empty, webPage, notPlaylist };
KAVRIN_ENUM_NAMES(M3uProblem, "empty", "webPage", "notPlaylist");

enum class ConnectResult { connected, loadedThroughXtream };
KAVRIN_ENUM_NAMES(ConnectResult, "connected", "loadedThroughXtream");

// The order matters: refusal diagnosis compares members by position.
enum class RefusalSource { cloudflareChallenge, cloudflareBlock, providerServer };
KAVRIN_ENUM_NAMES(RefusalSource, "cloudflareChallenge", "cloudflareBlock", "providerServer");

enum class AppLanguage { en, ar, fr, es };
KAVRIN_ENUM_NAMES(AppLanguage, "en", "ar", "fr", "es");
QString languageLabel(AppLanguage language); // the name shown in the language picker

enum class SubtitleSize { small, medium, large };
KAVRIN_ENUM_NAMES(SubtitleSize, "small", "medium", "large");
int subtitleFontSize(SubtitleSize size); // logical pixels

enum class LegalDoc { privacy, terms };
KAVRIN_ENUM_NAMES(LegalDoc, "privacy", "terms");

// ---- Records ----

struct PlaylistConfig {
    QString name;
    OptString server;
    OptString username;
    OptString password;
    OptString m3uUrl;
    OptString localFile;
    OptString epgUrl;

    bool isXtream() const { return server.has_value(); }
    // Same provider account or link; password and guide link are not compared.
    bool sameSource(const PlaylistConfig &other) const;

    // All seven keys in their fixed order, absent values as null.
    OrderedJsonObject toJson() const;
    // Throws std::invalid_argument when an Xtream object lacks its texts.
    static PlaylistConfig fromJson(const QJsonObject &json);

    bool operator==(const PlaylistConfig &) const = default;
};

struct Category {
    QString id;
    QString name;
    bool operator==(const Category &) const = default;
};

struct MediaItem {
    QString id;
    QString name;
    ContentType type = ContentType::live;
    QString categoryId;
    OptString image;
    OptString rating;
    OptString plot;
    OptString epgChannelId;
    OptString url;
    qint64 archiveDays = 0;
    OptString catchupMode;
    OptString catchupSource;

    // Identifies the item in favorites, recently watched and the filters. Never split it.
    QString favoriteKey() const { return enumName(type) + QLatin1Char(':') + id; }
    bool operator==(const MediaItem &) const = default;
};

struct Catalog {
    QList<Category> categories;
    QList<MediaItem> items;
};

struct Episode {
    QString id;
    QString title;
    qint64 season = 1;
    qint64 number = 0;
    QString url;
    OptString image;
    OptString duration;
    bool operator==(const Episode &) const = default;
};

struct SeriesDetails {
    OptString plot;
    OptString cover;
    OptString genre;
    QMap<qint64, QList<Episode>> seasons; // ascending season number
};

struct EpgProgram {
    QString title;
    OptString description;
    QDateTime start;
    QDateTime stop;
    bool hasArchive = false;
    OptString serverStart;

    // Elapsed fraction in [0, 1]; both spans are truncated to whole seconds first.
    double progressAt(const QDateTime &time) const;
    bool operator==(const EpgProgram &) const = default;
};

struct NowNext {
    std::optional<EpgProgram> now;
    std::optional<EpgProgram> next;
};

struct AccountInfo {
    OptString username;
    OptString status;
    std::optional<QDateTime> expiresAt; // absent means unlimited
    std::optional<qint64> maxConnections;
    std::optional<qint64> activeConnections;
};

struct M3uEntry {
    QString name;
    QString url;
    QString group;
    OptString logo;
    OptString tvgId;
    OptString tvgName;
    OptString catchup;
    OptString catchupSource;
    qint64 catchupDays = 0;
    bool operator==(const M3uEntry &) const = default;
};

struct EpisodeName {
    QString title;
    qint64 season = 0;
    qint64 episode = 0;

    QString toString() const
    {
        return QStringLiteral("%1 S%2 E%3").arg(title).arg(season).arg(episode);
    }
    bool operator==(const EpisodeName &) const = default;
};

struct XtreamLinkDetails {
    QString server;
    QString username;
    QString password;
    bool riskyPassword = false;
    bool operator==(const XtreamLinkDetails &) const = default;
};

struct ImportedPlaylist {
    QString path;
    QString name;
    qint64 channelCount = 0;
};
