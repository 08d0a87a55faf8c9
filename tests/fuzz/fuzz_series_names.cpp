// Episode names of M3U series ("Show.S01E02"): read as title, season and episode.

#include "fuzz_support.h"
#include "sources/series_grouping.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (const auto name = parseEpisodeName(fuzz::text(data, size)))
        (void)seriesKey(name->title);
    return 0;
}
