#pragma once
// M3U and M3U8 playlists: raw bytes in, entries and the header's guide links out.
// Pure functions without state; parseM3uBytes is what the background worker runs.
//
// The scanner reads UTF-8 bytes in one pass and decodes only the fields it keeps, with the
// same meaning as decoding the whole text first (malformed sequences become U+FFFD, every
// U+FEFF is dropped).

#include "models.h"
#include "sources/m3u_entries.h"
#include "ecma_text.h" // kEcmaSpaceClass, for the patterns of the M3U readers

#include <QByteArrayView>

#include <utility>

struct M3uParseResult {
    M3uEntries entries; // point into the playlist's text, which they keep
    QStringList guideUrls;
    std::optional<M3uProblem> problem;
};

// Unpacks gzip, diagnoses web pages and non-playlists, parses. Never fails.
M3uParseResult parseM3uBytes(const QByteArray &bytes);

// The entries of an M3U text, in file order.
QList<M3uEntry> parseM3u(const QString &text);
QList<M3uEntry> parseM3uUtf8(QByteArrayView utf8);

// The guide links of the first #EXTM3U line (url-tvg, x-tvg-url, tvg-url), in order, without duplicates.
QStringList parseM3uGuideUrls(const QString &text);
QStringList parseM3uGuideUrlsUtf8(QByteArrayView utf8);

namespace m3u_detail {

// Attribute names lower-cased, in order of first appearance; a repeated name takes its last value.
using AttributeMap = QList<std::pair<QString, QString>>;

// Every `name=value` of a tag line: value "double quoted", 'single quoted' or bare.
AttributeMap attributes(QByteArrayView utf8);

struct Extinf {
    AttributeMap attributes;
    OptString title; // trimmed text after the first comma outside double quotes
};
// `line` is a whole #EXTINF line, tag included.
Extinf parseExtinf(QByteArrayView line);

} // namespace m3u_detail
