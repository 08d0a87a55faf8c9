#pragma once
// A link to one HLS stream, added where a playlist of channels was expected.

#include <QByteArray>

// True for an HLS master or media playlist: #EXT-X-STREAM-INF or #EXT-X-TARGETDURATION lines.
// Only asked of a download that gave no channels, so #EXTINF entries never count here.
bool isHlsStream(const QByteArray &bytes);
