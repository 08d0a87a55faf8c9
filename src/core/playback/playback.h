#pragma once
// Small pure helpers of the player.

#include <QString>

#include <optional>

// 64-bit FNV-1a over the UTF-8 bytes, 16 lower-case hex digits. Resume keys are made with it
// and stored, so it must never change.
QString stableHash(const QString &text);

// Whether the player may open `url`: only "scheme://host…" links of the network protocols that
// providers stream over. Anything else in a playlist, a catch-up link or a template ("file:",
// "edl:", "lavf:", "av:", a bare path) would make the player read local files or chain protocols.
bool isNetworkStream(const QString &url);

// The name of an audio or subtitle track in the track sheet.
QString trackLabel(const QString &fallback, const std::optional<QString> &language, const std::optional<QString> &title);

// Resume keys of films and episodes (live channels and replays have none).
QString movieResumeKey(const QString &movieId);
QString episodeResumeKey(const QString &seriesId, const QString &episodeId);
// The key a series' episodes are stored under together: which one was watched to its end.
QString seriesResumeKey(const QString &seriesId);
