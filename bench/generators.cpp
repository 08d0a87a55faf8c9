/*
 * Builds a playlist and a guide by appending UTF-8 byte strings, with each variation worked out
 * from loop indexes and the seed. The playlist is one header line and then one block per index.
 * The guide settles its channel count first, writes the channel elements, then goes through the
 * same channels again for their programmes. Both passes take ids from guideChannelId, so a
 * programme's channel attribute matches a declared channel.
 */
#include "generators.h"

#include <QHash>

#include <algorithm>

namespace {

// The last digit of i + seed picks the kind: 0 to 5 live, 6 and 7 films, 8 and 9 series, so ten
// entries in a row hold six, two and two.
QByteArray entryLines(int i, quint32 seed)
{
    static const char *const groups[] = {"AR | News", "AR | Sports", "FR | Cinéma", "UK | Entertainment", "Kids",
                                         "ES | Deportes", "DE | Dokus", "Music"};
    // Providers list a group's entries together.
    const QByteArray group = groups[(i / 400 + seed) % 8] + QByteArray(" ") + QByteArray::number((i / 50) % 37);
    const QByteArray n = QByteArray::number(i);
    // The sum is unsigned, so a large seed wraps round and the remainder stays within 0 to 9.
    switch ((i + seed) % 10) {
    case 6:
    case 7:
        return "#EXTINF:-1 tvg-id=\"\" tvg-name=\"Film " + n + " (2021)\" tvg-logo=\"http://img.cdn.example-provider.org/images/t/p/w600/"
            + QByteArray::number(qHash(n, seed), 16) + ".jpg\" group-title=\"VOD | " + group + "\",Film " + n
            + " (2021)\nhttp://provider.example.net:8080/movie/k7Hq2Lm9Xw4Z/P3vR8tN6yQ1/" + n + ".mkv\n";
    case 8:
    case 9: {
        // With seed 0, entry 48 divides by three and becomes the Arabic show 1, S01 E18; entry 49
        // becomes "Show 1", S02 E19.
        const QByteArray show = i % 3 ? "Show " + QByteArray::number(i / 40) : "مسلسل " + QByteArray::number(i / 40);
        const QByteArray episode = "S0" + QByteArray::number(1 + i % 4) + " E" + QByteArray::number(10 + i % 20);
        return "#EXTINF:-1 tvg-id=\"\" tvg-name=\"" + show + " " + episode + "\" tvg-logo=\"http://img.cdn.example-provider.org/images/s/"
            + n + ".jpg\" group-title=\"Series | " + group + "\"," + show + " " + episode
            + "\nhttp://provider.example.net:8080/series/k7Hq2Lm9Xw4Z/P3vR8tN6yQ1/" + n + ".mkv\n";
    }
    default:
        return "#EXTINF:-1 tvg-id=\"channel" + n + ".example\" tvg-name=\"Channel " + n + " HD\" tvg-logo=\"http://logos.cdn.example-provider.org/channels/"
            + n + ".png\" group-title=\"" + group + "\" catchup=\"default\" catchup-days=\"7\" catchup-source=\"?utc={utc}&lutc={lutc}\","
            + (i % 7 ? "Channel " : "Télé ") + n + " HD\nhttp://provider.example.net:8080/live/k7Hq2Lm9Xw4Z/P3vR8tN6yQ1/" + n + ".ts\n";
    }
}

// Converting to UTC first is what makes the fixed +0000 offset true for a time in any zone.
QByteArray xmltvTime(const QDateTime &at)
{
    return at.toUTC().toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1() + " +0000";
}

} // namespace

QByteArray generatePlaylist(int entries, quint32 seed)
{
    QByteArray text = "#EXTM3U url-tvg=\"http://guide.example.org/xmltv.php?username=someuser&password=somepass\" "
                      "x-tvg-url=\"http://guide.example.org/epg.xml.gz\"\n";
    // Widened before multiplying: ten million entries need 3.4 billion bytes, more than an int
    // holds.
    text.reserve(qsizetype(entries) * 340);
    for (int i = 0; i < entries; ++i)
        text += entryLines(i, seed);
    return text;
}

QByteArray guideChannelId(int index) { return "ch" + QByteArray::number(index) + ".example"; }

// `channels` is read and written: a count of zero or less is replaced by the one chosen here,
// which the caller needs to name the channels afterwards.
QByteArray generateGuide(qint64 targetBytes, const QDateTime &now, int &channels, quint32 seed)
{
    constexpr qint64 programmeBytes = 330;
    // 48 half hours a day for ten days is 480 programmes. A target of 120,000,000 bytes gives 757
    // channels, and the next division then gives 480 programmes each.
    if (channels <= 0)
        channels = int(std::max<qint64>(1, targetBytes / (programmeBytes * 10 * 48)));
    // At least one programme per channel, so many channels with a small target make a guide larger
    // than asked.
    const int programmesPerChannel = int(std::max<qint64>(1, targetBytes / (programmeBytes * channels)));
    QByteArray xml;
    xml.reserve(targetBytes + targetBytes / 8);
    xml += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE tv SYSTEM \"xmltv.dtd\">\n<tv generator-info-name=\"bench\">\n";
    for (int c = 0; c < channels; ++c) {
        xml += "<channel id=\"" + guideChannelId(c) + "\"><display-name>UK: Channel " + QByteArray::number(c)
            + " HD</display-name><display-name>Ch " + QByteArray::number(c) + "</display-name><icon src=\"http://img/"
            + QByteArray::number(c) + ".png\"/></channel>\n";
    }
    // Four fifths of the programmes before `now`, as a guide kept for catch-up has them.
    const QDateTime first = now.addSecs(-qint64(programmesPerChannel) * 1800 * 4 / 5 - qint64(seed % 48) * 60);
    for (int c = 0; c < channels; ++c) {
        const QByteArray id = guideChannelId(c);
        for (int p = 0; p < programmesPerChannel; ++p) {
            const QDateTime start = first.addSecs(p * 1800);
            // When p + seed divides by seven the title is CDATA with a bare ampersand, otherwise
            // text with an entity. The same test must choose the opening and the closing, or the
            // CDATA section would be left open.
            xml += "<programme start=\"" + xmltvTime(start) + "\" stop=\"" + xmltvTime(start.addSecs(1800))
                + "\" channel=\"" + id + "\"><title lang=\"en\">" + ((p + seed) % 7 ? "Evening News &amp; Weather " : "<![CDATA[Film & Talk ")
                + QByteArray::number(p) + ((p + seed) % 7 ? "" : "]]>")
                + "</title><desc lang=\"en\">Headlines, sport and the weather for tonight and tomorrow, with guests. "
                  "Épisode spécial — نشرة الأخبار</desc><category>News</category></programme>\n";
        }
    }
    xml += "</tv>\n";
    return xml;
}
