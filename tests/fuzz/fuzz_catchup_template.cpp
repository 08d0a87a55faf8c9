// Catch-up templates of M3U entries (catchup-source, with {utc}, ${start}, {Y}…) filled for
// a programme, for every catch-up mode. Input: mode, NUL, template.

#include "fuzz_support.h"
#include "guide/catchup.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto [mode, sourceTemplate] = fuzz::twoTexts(data, size);
    EpgProgram programme;
    programme.title = QStringLiteral("News");
    programme.start = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);
    programme.stop = programme.start.addSecs(size % 100000);
    const QDateTime now = programme.start.addSecs(3600);
    const QString stream = QStringLiteral("http://line.test/live/u/p/5.ts");
    for (const QString &candidate : {mode, QStringLiteral("default"), QStringLiteral("append"), QStringLiteral("shift"),
                                     QStringLiteral("flussonic"), QStringLiteral("xc")})
        (void)epg::m3uCatchupUrl(candidate, programme, sourceTemplate, stream, now);
    return 0;
}
