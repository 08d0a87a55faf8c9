/*
 * Turns plain programme lists into the two kinds of guide a provider serves: one XMLTV document
 * for all channels, and JSON listings for a single stream. playerApiAnswer looks first for an
 * answer a test has set for the stream and only then builds one from schedules, while xmltvAnswer
 * serves fullGuide as it stands. loadDemo fills schedules and fullGuide from the same runs, so
 * both guides agree on times and titles.
 */
#include "fake_guides.h"

#include "fake_provider.h"

#include <QJsonArray>

namespace {

QByteArray xmlEscaped(const QString &text)
{
    // Escapes the double quote as well as <, > and &, so the result fits both element text and
    // attributes. Single quotes stay as they are, so attributes must be written in double quotes.
    return text.toHtmlEscaped().toUtf8();
}

QByteArray xmltvTime(const QDateTime &time)
{
    // The offset is a fixed text, so it is true only because the time is converted to UTC first:
    // 14:30 at +02:00 gives "...123000 +0000".
    return time.toUTC().toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1() + " +0000";
}

QString base64(const QString &text)
{
    return QString::fromLatin1(text.toUtf8().toBase64());
}

} // namespace

QByteArray xmltvDocument(const QList<FakeChannel> &channels, const QList<FakeProgramme> &programmes)
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tv generator-info-name=\"fake provider\">\n";
    for (const auto &[id, names] : channels) {
        xml += "  <channel id=\"" + xmlEscaped(id) + "\">\n";
        for (const QString &name : names)
            xml += "    <display-name>" + xmlEscaped(name) + "</display-name>\n";
        xml += "  </channel>\n";
    }
    for (const FakeProgramme &p : programmes) {
        xml += "  <programme start=\"" + xmltvTime(p.start) + "\" stop=\"" + xmltvTime(p.stop) + "\" channel=\""
            + xmlEscaped(p.channel) + "\">\n    <title lang=\"en\">" + xmlEscaped(p.title) + "</title>\n";
        // A programme without a description gets no desc element at all; the short guide sends an
        // empty text instead.
        if (p.description)
            xml += "    <desc lang=\"en\">" + xmlEscaped(*p.description) + "</desc>\n";
        xml += "  </programme>\n";
    }
    return xml + "</tv>\n";
}

QJsonObject shortEpgAnswer(const QList<FakeProgramme> &programmes)
{
    QJsonArray listings;
    int id = 1;
    for (const FakeProgramme &p : programmes) {
        const QString format = QStringLiteral("yyyy-MM-dd HH:mm:ss");
        // Each time is given twice, as UTC text and as Unix seconds in a string, both taken from
        // the same QDateTime so that they cannot disagree.
        listings.append(QJsonObject{
            {"id", QString::number(id++)},
            {"epg_id", "1"},
            {"title", base64(p.title)},
            {"lang", "en"},
            {"start", p.start.toUTC().toString(format)},
            {"end", p.stop.toUTC().toString(format)},
            {"description", base64(p.description.value_or(QString()))},
            {"channel_id", p.channel},
            {"start_timestamp", QString::number(p.start.toSecsSinceEpoch())},
            {"stop_timestamp", QString::number(p.stop.toSecsSinceEpoch())},
            {"now_playing", 0},
            {"has_archive", p.hasArchive ? 1 : 0},
        });
    }
    return QJsonObject{{"epg_listings", listings}};
}

QList<FakeProgramme> programmeRun(const QString &channel, const QDateTime &first, int count, int minutes)
{
    QList<FakeProgramme> run;
    for (int i = 0; i < count; ++i) {
        // Every start is counted from `first`: with 30 minutes, i = 3 gives 3 * 30 * 60 = 5400
        // seconds, and its stop equals the start of i = 4. The cast comes first so that the
        // product is computed in 64 bits.
        const QDateTime start = first.addSecs(qint64(i) * minutes * 60);
        run.append({channel, start, start.addSecs(qint64(minutes) * 60),
                    QStringLiteral("%1 programme %2").arg(channel).arg(i + 1), QStringLiteral("Episode %1.").arg(i + 1)});
    }
    return run;
}

bool FakeGuides::isGuideAction(const QString &action)
{
    return action == QLatin1String("get_short_epg") || action == QLatin1String("get_simple_data_table");
}

FakeResponse FakeGuides::playerApiAnswer(const QString &action, const FakeRequest &request) const
{
    const QString streamId = request.queryValue(QStringLiteral("stream_id"));
    const bool shortGuide = action == QLatin1String("get_short_epg");
    const QMap<QString, QJsonValue> &given = shortGuide ? shortEpg : dataTable;
    FakeResponse response;
    // An answer set by a test goes out untouched, without the filter and limit below. Searching
    // with constFind lets a stored null count as an answer too.
    if (const auto answer = given.constFind(streamId); answer != given.cend()) {
        response = FakeResponse::json(*answer);
    } else {
        // A stream without a schedule gives an empty list, and so an answer with empty
        // epg_listings rather than an error.
        QList<FakeProgramme> programmes = schedules.value(streamId);
        if (shortGuide) {
            const QDateTime now = QDateTime::currentDateTimeUtc();
            const int limit = request.queryValue(QStringLiteral("limit")).toInt();
            // A programme still running is kept, one that stops exactly now is dropped. This has
            // to come before the limit, or ended programmes would use up its places. A missing or
            // unreadable limit reads as 0 and cuts nothing.
            programmes.removeIf([&now](const FakeProgramme &p) { return p.stop <= now; });
            if (limit > 0)
                programmes = programmes.mid(0, limit);
        }
        response = FakeResponse::json(shortEpgAnswer(programmes));
    }
    if (shortGuide)
        response.delay = shortGuideDelay;
    return response;
}

FakeResponse FakeGuides::xmltvAnswer() const
{
    if (!fullGuide)
        return FakeResponse::withStatus(404, "not found");
    return FakeResponse::text(*fullGuide, "application/xml");
}

void FakeGuides::loadDemo(const QList<std::pair<QString, QString>> &channels)
{
    QDateTime first = QDateTime::currentDateTimeUtc().addDays(-1);
    // Starts on a full UTC hour: at 14:37 the run begins yesterday at 14:00. Its 8 * 48 = 384 half
    // hours last eight days, so it ends at 14:00 a week from today.
    first.setTime(QTime(first.time().hour(), 0));
    QList<FakeChannel> guideChannels;
    QList<FakeProgramme> all;
    for (qsizetype i = 0; i < channels.size(); ++i) {
        const auto &[streamId, channelId] = channels[i];
        QList<FakeProgramme> programmes = programmeRun(channelId, first, 8 * 48);
        for (FakeProgramme &p : programmes)
            p.hasArchive = true;
        guideChannels.append({channelId, {channelId}});
        all += programmes;
        // Without a schedule the second channel gets empty listings from both guide actions, yet
        // its programmes are still in the full guide.
        if (i != 1)
            schedules.insert(streamId, programmes);
    }
    fullGuide = xmltvDocument(guideChannels, all);
}
