// The Xtream Codes short guide (get_short_epg): JSON whose titles may be Base64.

#include "fuzz_support.h"
#include "guide/epg_parser.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QJsonDocument doc = QJsonDocument::fromJson(fuzz::bytes(data, size));
    // A document that fails to parse yields an empty object here, so malformed input still goes
    // through the reader.
    const QJsonValue answer = doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object());
    QList<EpgProgram> programmes = epg::parseXtreamShortEpg(answer);
    // nowNextFrom gets the list ordered by start and a fixed moment, not the clock, so replaying
    // an input repeats the same run.
    std::sort(programmes.begin(), programmes.end(),
              [](const EpgProgram &a, const EpgProgram &b) { return a.start < b.start; });
    (void)epg::nowNextFrom(programmes, QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC));
    return 0;
}
