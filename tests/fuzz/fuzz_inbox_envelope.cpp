// Envelopes from the playlist inbox: the JSON item and its Base64 fields read strictly.
// (Opening is left out: it is a coroutine, and the tag of fuzzed input never verifies.)

#include "fuzz_support.h"
#include "inbox/playlist_inbox_crypto.h"

#include <QJsonDocument>
#include <QJsonObject>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QJsonDocument doc = QJsonDocument::fromJson(fuzz::bytes(data, size));
    (void)InboxEnvelope::fromJson(doc.object());
    (void)decodeBase64Strictly(fuzz::text(data, std::min<size_t>(size, 4096)));
    return 0;
}
