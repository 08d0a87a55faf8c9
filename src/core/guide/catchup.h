#pragma once
// Catch-up (replay) links for past programmes: the Xtream Codes timeshift path and the M3U
// catch-up modes. Pure computations; the present time is always passed in.

#include "models.h"

#include <chrono>

namespace epg {

// Whether the programme started inside the channel's catch-up window: archiveDays above 0,
// start before `now` and after `now` minus archiveDays days (both strictly).
bool _inArchive(const MediaItem &channel, const EpgProgram &program, const QDateTime &now);

// Two-digit decimal text: 7 -> "07".
QString _two(int n);

// <server>/timeshift/<user>/<password>/<minutes>/<YYYY-MM-DD:hh-mm>/<streamId>.ts, the start
// in the provider's wall-clock time: its own start text when the programme has one, else the
// UTC start moved by the provider's clock offset. User and password come already encoded.
QString xtreamTimeshiftUrl(const QString &serverBase, const QString &encodedUser, const QString &encodedPassword,
                           const QString &streamId, const EpgProgram &program,
                           std::optional<std::chrono::seconds> serverOffset);

// The M3U catch-up link for mode "default", "append" or "shift" (any letter case); nothing for
// another mode or a template-based mode without a template.
OptString m3uCatchupUrl(const QString &mode, const EpgProgram &program, const OptString &sourceTemplate,
                        const QString &streamUrl, const QDateTime &now);

// replayUrl of an Xtream Codes source: needs the provider's archive flag and the catch-up window.
OptString xtreamReplayUrl(const QString &serverBase, const QString &encodedUser, const QString &encodedPassword,
                          const MediaItem &channel, const EpgProgram &program,
                          std::optional<std::chrono::seconds> serverOffset, const QDateTime &now);

// replayUrl of an M3U source: needs the channel's catch-up mode and the catch-up window.
OptString m3uReplayUrl(const MediaItem &channel, const EpgProgram &program, const QDateTime &now);

} // namespace epg
