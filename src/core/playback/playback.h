#pragma once
// Small pure helpers of the player.

#include <QString>

#include <optional>

// 64-bit FNV-1a over the UTF-8 bytes, 16 lower-case hex digits. Resume keys are made with it
// and stored, so it must never change.
QString stableHash(const QString &text);

// The name of an audio or subtitle track in the track sheet.
QString trackLabel(const QString &fallback, const std::optional<QString> &language, const std::optional<QString> &title);

// Resume keys of films and episodes (live channels and replays have none).
QString movieResumeKey(const QString &movieId);
QString episodeResumeKey(const QString &seriesId, const QString &episodeId);
