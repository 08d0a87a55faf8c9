// XMLTV guides: channel names, then the programmes of every channel named there, over a window
// that holds any time the input can name.

#include "fuzz_support.h"
#include "guide/epg_parser.h"

#include <QSet>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray xml = fuzz::bytes(data, size);
    const epg::ChannelNameIndex names = epg::parseXmltvChannelNames(xml);
    QSet<QString> wanted(names.cbegin(), names.cend());
    wanted.insert(QStringLiteral("a"));
    static const QDateTime from = QDateTime::fromSecsSinceEpoch(0, Qt::UTC);
    static const QDateTime to = QDateTime::fromSecsSinceEpoch(8'000'000'000LL, Qt::UTC);
    (void)epg::parseXmltv(xml, wanted, from, to);
    (void)epg::parseXmltvTime(QString::fromUtf8(xml.left(64)));
    return 0;
}
