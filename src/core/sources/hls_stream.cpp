/*
 * Searches the whole body for either tag, case-sensitively, wherever it stands.
 */
#include "sources/hls_stream.h"

bool isHlsStream(const QByteArray &bytes)
{
    return bytes.contains("#EXT-X-STREAM-INF") || bytes.contains("#EXT-X-TARGETDURATION");
}
