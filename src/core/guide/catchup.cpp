#include "guide/catchup.h"

#include <QRegularExpression>

#include <algorithm>

namespace epg {

namespace {

// Far beyond any date-time, and small enough that counting it in milliseconds cannot overflow.
constexpr qint64 maxArchiveDays = 100'000'000;
constexpr qint64 msecsPerDay = 86'400'000;

// Every {name}, ${name}, {name:format} or ${name:format} of the template replaced by its value;
// unknown names stay as written, and a format never changes the value.
QString fillCatchupPlaceholders(const QString &sourceTemplate, const EpgProgram &program, const QDateTime &now)
{
    static const QRegularExpression placeholder(QStringLiteral("\\$?\\{(\\w+)(?::[^}]*)?\\}"));
    const QDateTime start = program.start.toUTC();
    const auto value = [&](QStringView name) -> OptString {
        if (name == u"utc" || name == u"start" || name == u"timestamp")
            return QString::number(program.start.toSecsSinceEpoch());
        if (name == u"utcend" || name == u"end")
            return QString::number(program.stop.toSecsSinceEpoch());
        if (name == u"lutc" || name == u"now")
            return QString::number(now.toSecsSinceEpoch());
        if (name == u"duration")
            return QString::number(program.start.secsTo(program.stop));
        if (name == u"Y")
            return QString::number(start.date().year());
        if (name == u"m")
            return _two(start.date().month());
        if (name == u"d")
            return _two(start.date().day());
        if (name == u"H")
            return _two(start.time().hour());
        if (name == u"M")
            return _two(start.time().minute());
        if (name == u"S")
            return _two(start.time().second());
        return std::nullopt;
    };

    QString filled;
    qsizetype copied = 0;
    for (const QRegularExpressionMatch &match : placeholder.globalMatch(sourceTemplate)) {
        const OptString replacement = value(match.capturedView(1));
        if (!replacement)
            continue;
        filled += QStringView(sourceTemplate).sliced(copied, match.capturedStart() - copied);
        filled += *replacement;
        copied = match.capturedEnd();
    }
    filled += QStringView(sourceTemplate).sliced(copied);
    return filled;
}

} // namespace

bool _inArchive(const MediaItem &channel, const EpgProgram &program, const QDateTime &now)
{
    if (channel.archiveDays <= 0)
        return false;
    const qint64 start = program.start.toMSecsSinceEpoch();
    const qint64 at = now.toMSecsSinceEpoch();
    return start < at && start > at - std::min(channel.archiveDays, maxArchiveDays) * msecsPerDay;
}

QString _two(int n) { return QString::number(n).rightJustified(2, u'0'); }

QString xtreamTimeshiftUrl(const QString &serverBase, const QString &encodedUser, const QString &encodedPassword,
                           const QString &streamId, const EpgProgram &program,
                           std::optional<std::chrono::seconds> serverOffset)
{
    const qint64 seconds = program.start.secsTo(program.stop);
    const qint64 minutes = std::clamp<qint64>(seconds > 0 ? (seconds + 59) / 60 : 0, 1, 1440);

    QString startText;
    if (program.serverStart) {
        const QString &text = *program.serverStart;
        startText = text.left(10) + u':' + text.mid(11, 2) + u'-' + text.mid(14, 2);
    } else {
        const QDateTime start = program.start.toUTC().addSecs(serverOffset.value_or(std::chrono::seconds(0)).count());
        startText = QString::number(start.date().year()) + u'-' + _two(start.date().month()) + u'-'
            + _two(start.date().day()) + u':' + _two(start.time().hour()) + u'-' + _two(start.time().minute());
    }
    return serverBase + QLatin1StringView("/timeshift/") + encodedUser + u'/' + encodedPassword + u'/'
        + QString::number(minutes) + u'/' + startText + u'/' + streamId + QLatin1StringView(".ts");
}

OptString m3uCatchupUrl(const QString &mode, const EpgProgram &program, const OptString &sourceTemplate,
                        const QString &streamUrl, const QDateTime &now)
{
    const QString lowerMode = mode.toLower();
    if (lowerMode == u"shift") {
        return streamUrl + (streamUrl.contains(u'?') ? u'&' : u'?') + QLatin1StringView("utc=")
            + QString::number(program.start.toSecsSinceEpoch()) + QLatin1StringView("&lutc=")
            + QString::number(now.toSecsSinceEpoch());
    }
    if (lowerMode != u"default" && lowerMode != u"append")
        return std::nullopt;
    if (!sourceTemplate || sourceTemplate->isEmpty())
        return std::nullopt;
    const QString filled = fillCatchupPlaceholders(*sourceTemplate, program, now);
    if (lowerMode == u"default" && filled.contains(QLatin1StringView("://")))
        return filled;
    return streamUrl + filled;
}

OptString xtreamReplayUrl(const QString &serverBase, const QString &encodedUser, const QString &encodedPassword,
                          const MediaItem &channel, const EpgProgram &program,
                          std::optional<std::chrono::seconds> serverOffset, const QDateTime &now)
{
    if (!program.hasArchive || !_inArchive(channel, program, now))
        return std::nullopt;
    return xtreamTimeshiftUrl(serverBase, encodedUser, encodedPassword, channel.id, program, serverOffset);
}

OptString m3uReplayUrl(const MediaItem &channel, const EpgProgram &program, const QDateTime &now)
{
    if (!channel.catchupMode || !_inArchive(channel, program, now))
        return std::nullopt;
    return m3uCatchupUrl(*channel.catchupMode, program, channel.catchupSource, channel.url.value_or(channel.id), now);
}

} // namespace epg
