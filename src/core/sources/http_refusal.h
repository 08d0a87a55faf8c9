#pragma once
// Why a provider refused a playlist download: a Cloudflare browser check, a Cloudflare
// firewall block page or the provider's own server, told apart from the answer alone,
// and the failure the user reads, with a one-line description for the provider.

#include "models.h"
#include "net/http_client.h"
#include "sources/playlist_source.h"

struct Refusal {
    RefusalSource source = RefusalSource::providerServer;
    std::optional<int> errorCode; // Cloudflare's 1000-1099 number, only for a block page
    OptString rayId;

    bool operator==(const Refusal &) const = default;
};

// Reads the headers and the first 32 KiB of the body. Accepts any answer.
Refusal classifyRefusal(const HttpResponse &answer);
// A short technical phrase naming the refusal.
QString describeRefusal(const Refusal &refusal);

// "HTTP 403 · body: web page, 5.2 KB · content-type: text/html · server: cloudflare · behind Cloudflare"
QString describeResponse(const HttpResponse &answer);
// What the body looks like: "empty", "gzip", "web page", "JSON", "M3U" or "text".
QString bodyKind(const QByteArray &bytes);
// "512 B", "1.5 KB", "2.0 MB".
QString sizeLabel(qint64 count);

// The failure to raise for a refused download (status outside 200-299) of `config`'s M3U
// link. For an Xtream Codes get.php link refused with 401 or 403 it first checks, with
// one player API request over `client`, whether the same account logs in.
QCoro::Task<PlaylistException> refused(HttpResponse answer, PlaylistConfig config,
                                       std::shared_ptr<HttpClient> client);
// True when the account logs in through the player API, false when the login is rejected
// as a wrong username or password, nothing when that cannot be told.
QCoro::Task<std::optional<bool>> sameAccountWorks(XtreamLinkDetails linkDetails,
                                                  std::shared_ptr<HttpClient> client);
