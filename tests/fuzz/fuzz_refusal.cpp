// A provider's refusal: status, headers and body read to tell the user what happened.
// Input: two status bytes, then header lines ("Name: value"), a blank line, the body.

#include "fuzz_support.h"
#include "net/http_client.h"
#include "sources/http_refusal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    HttpResponse answer;
    answer.status = (data[0] << 8 | data[1]) % 1000;
    const QByteArray rest = fuzz::bytes(data + 2, size - 2);
    const qsizetype blank = rest.indexOf("\n\n");
    const QByteArray head = blank < 0 ? rest : rest.left(blank);
    answer.body = blank < 0 ? QByteArray() : rest.mid(blank + 2);
    for (const QByteArray &line : head.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
            answer.headers.append({line.left(colon), line.mid(colon + 1).trimmed()});
    }
    (void)describeRefusal(classifyRefusal(answer));
    (void)describeResponse(answer);
    (void)bodyKind(answer.body);
    return 0;
}
