// Links typed or pasted into the add-playlist form, and get.php links read as accounts.

#include "fuzz_support.h"
#include "user_error.h"
#include "sources/playlist_url.h"
#include "sources/xtream_link.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = fuzz::text(data, size);
    try {
        (void)normalizePlaylistUrl(text);
    } catch (const PlaylistException &) {
        // The sentence shown for a link that is refused: the expected answer.
    }
    (void)parseLinkWithHost(text);
    (void)parseXtreamLink(text);
    (void)decodeUriComponent(text);
    (void)joinLinkLines(text);
    return 0;
}
