#pragma once
// Recognises an M3U link of the Xtream Codes form (…/get.php?username=…&password=…).

#include "models.h"

// The server and account inside the link, or nothing when it is no such link. Never fails.
std::optional<XtreamLinkDetails> parseXtreamLink(const QString &text);

// decodeURIComponent: %XX sequences to UTF-8 text, "+" kept; nothing for a malformed escape
// or an invalid UTF-8 result.
OptString decodeUriComponent(const QString &text);

// Removes every CR and LF, then trims: a link wrapped over lines is joined again.
QString joinLinkLines(const QString &text);
