// M3U playlists: the whole reader, its guide links and one #EXTINF line on its own.

#include "fuzz_support.h"
#include "sources/m3u_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = fuzz::bytes(data, size);
    (void)parseM3uBytes(input);
    (void)parseM3uGuideUrlsUtf8(input);
    (void)m3u_detail::parseExtinf(input.left(4096));
    return 0;
}
