// gzip bodies of guides and playlists, with a small output cap so that bombs end quickly. A
// guide read as it unpacks must answer as the whole unpacked text does.

#include "fuzz_support.h"
#include "guide/epg_parser.h"
#include "guide/xmltv_stream.h"
#include "net/gzip.h"

#include <QSet>

#include <cstdlib>

namespace {

constexpr qsizetype kCap = qsizetype(1) << 22;

QSet<QString> everyNamedChannel(const epg::ChannelNameIndex &names) { return {names.cbegin(), names.cend()}; }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = fuzz::bytes(data, size);
    (void)gunzip(input, kCap);
    static const QDateTime from = QDateTime::fromSecsSinceEpoch(0, Qt::UTC);
    static const QDateTime to = QDateTime::fromSecsSinceEpoch(8'000'000'000LL, Qt::UTC);
    std::optional<epg::XmltvRead> whole;
    try {
        const QByteArray text = epg::decodeGuideBody(input, [](const QByteArray &gzip) -> std::optional<QByteArray> {
            const GunzipResult unpacked = gunzip(gzip, kCap);
            return unpacked.ok() ? std::optional(unpacked.data) : std::nullopt;
        });
        whole = epg::XmltvRead{epg::parseXmltvChannelNames(text), {}};
        whole->guide = epg::parseXmltv(text, everyNamedChannel(whole->names), from, to);
    } catch (const std::runtime_error &) {
        // A damaged guide is reported as such: that is the expected answer.
    }
    if (!looksLikeGzip(input))
        return 0;
    const qsizetype slice = 1 + qsizetype(size % 13);
    try {
        const epg::XmltvRead streamed = epg::readGzipXmltv(input, everyNamedChannel, from, to, slice, kCap);
        if (!whole || streamed.names != whole->names || !(streamed.guide == whole->guide))
            std::abort();
    } catch (const std::runtime_error &) {
        if (whole)
            std::abort();
    }
    return 0;
}
