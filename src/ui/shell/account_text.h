#pragma once
// How the home and settings screens describe the active playlist and its provider account.

#include "models.h"

namespace account_text {

// "-" when absent or empty, "•••" under three characters, else the first two and five "•".
QString maskUsername(const OptString &username);

enum class PlaylistKind { xtream, m3uLink, m3uFile };
PlaylistKind playlistKind(const PlaylistConfig &config);
QString kindName(PlaylistKind kind); // "xtream", "m3uLink", "m3uFile"

// The account's status counts as good when unknown or "active" in any letter case.
bool statusOk(const std::optional<AccountInfo> &account);
// The expiry date in local time: "2026-03-09" (settings) or "09/03/2026" (home); empty when
// there is no account or no expiry date.
QString expiryIsoDate(const std::optional<AccountInfo> &account);
QString expiryDayMonthYear(const std::optional<AccountInfo> &account);
// "1 / 3"; no active count gives 0, no maximum gives "-".
QString connections(const AccountInfo &account);
// The status, or "-" when absent.
QString status(const AccountInfo &account);

} // namespace account_text
