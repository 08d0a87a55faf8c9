/*
 * Holds the logic of the shared records that is too long for their header: enum labels and sizes,
 * playlist comparison and storage, and programme progress. A stored playlist is one of two kinds,
 * decided on reading by whether a link or a local file is present; only without both are the
 * server's texts demanded.
 */
#include "models.h"

#include <QJsonValue>

#include <algorithm>
#include <stdexcept>

QString languageLabel(AppLanguage language)
{
    switch (language) {
    case AppLanguage::en: return QStringLiteral("English");
    case AppLanguage::ar: return QStringLiteral("العربية");
    case AppLanguage::fr: return QStringLiteral("Français");
    case AppLanguage::es: return QStringLiteral("Español");
    }
    return {};
}

int subtitleFontSize(SubtitleSize size)
{
    switch (size) {
    case SubtitleSize::small: return 22;
    case SubtitleSize::medium: return 30;
    case SubtitleSize::large: return 42;
    }
    return 30;
}

bool PlaylistConfig::sameSource(const PlaylistConfig &other) const
{
    // Absent and empty texts differ here: an optional without a value equals only another without
    // one.
    return isXtream() == other.isXtream() && server == other.server && username == other.username
        && m3uUrl == other.m3uUrl && localFile == other.localFile;
}

namespace {
QJsonValue jsonText(const OptString &value)
{
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

// A missing key, a null and a value of another type all read as absent, so the nulls written by
// toJson come back as they were.
OptString optText(const QJsonObject &json, const QString &key)
{
    const QJsonValue value = json.value(key);
    if (value.isString())
        return value.toString();
    return std::nullopt;
}

QString requiredText(const QJsonObject &json, const QString &key)
{
    const QJsonValue value = json.value(key);
    if (!value.isString())
        throw std::invalid_argument("playlist entry without " + key.toStdString());
    return value.toString();
}
} // namespace

OrderedJsonObject PlaylistConfig::toJson() const
{
    return {
        {QStringLiteral("name"), name},
        {QStringLiteral("server"), jsonText(server)},
        {QStringLiteral("username"), jsonText(username)},
        {QStringLiteral("password"), jsonText(password)},
        {QStringLiteral("m3uUrl"), jsonText(m3uUrl)},
        {QStringLiteral("localFile"), jsonText(localFile)},
        {QStringLiteral("epgUrl"), jsonText(epgUrl)},
    };
}

PlaylistConfig PlaylistConfig::fromJson(const QJsonObject &json)
{
    PlaylistConfig config;
    config.name = optText(json, QStringLiteral("name")).value_or(QStringLiteral("Playlist"));
    config.m3uUrl = optText(json, QStringLiteral("m3uUrl"));
    config.localFile = optText(json, QStringLiteral("localFile"));
    // A link or file wins over stored server keys, which are then left unread, so isXtream() is
    // false. Even an empty text counts as present.
    if (!config.m3uUrl && !config.localFile) {
        // The first text that is missing or not a string throws, and no partly filled config
        // reaches the caller.
        config.server = requiredText(json, QStringLiteral("server"));
        config.username = requiredText(json, QStringLiteral("username"));
        config.password = requiredText(json, QStringLiteral("password"));
        return config;
    }
    config.epgUrl = optText(json, QStringLiteral("epgUrl"));
    return config;
}

double EpgProgram::progressAt(const QDateTime &time) const
{
    const qint64 length = start.msecsTo(stop) / 1000;
    // A stop before the start, or less than a second after it, leaves no span to divide by.
    if (length <= 0)
        return 0.0;
    const qint64 elapsed = start.msecsTo(time) / 1000;
    // For a programme from 19:00 to 20:00, 19:15 gives 900 / 3600 = 0.25; a time before the start
    // gives 0 and one after the stop gives 1.
    return std::clamp(double(elapsed) / double(length), 0.0, 1.0);
}
