#pragma once
// Checks a pasted playlist or guide link.

#include <QString>
#include <QUrl>

#include <optional>

// Joins a link wrapped over lines, adds "http://" when there is no scheme and accepts only
// http and https links with a host. Throws PlaylistException with the sentence to show.
QUrl normalizePlaylistUrl(const QString &text);

// `text` read as a link (browsers' tolerance for unescaped characters) when it has a host.
std::optional<QUrl> parseLinkWithHost(const QString &text);
