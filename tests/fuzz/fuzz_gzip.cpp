// gzip bodies of guides and playlists, with a small output cap so that bombs end quickly.

#include "fuzz_support.h"
#include "guide/epg_parser.h"
#include "net/gzip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = fuzz::bytes(data, size);
    (void)gunzip(input, qsizetype(1) << 22);
    try {
        (void)epg::decodeGuideBody(input, [](const QByteArray &gzip) -> std::optional<QByteArray> {
            const GunzipResult unpacked = gunzip(gzip, qsizetype(1) << 22);
            return unpacked.ok() ? std::optional(unpacked.data) : std::nullopt;
        });
    } catch (const std::runtime_error &) {
        // A damaged guide is reported as such: that is the expected answer.
    }
    return 0;
}
