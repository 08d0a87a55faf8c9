// Values of Xtream Codes answers as the source reads them: texts, whole numbers and the
// server's clock offset, over every value of any JSON document.

#include "fuzz_support.h"
#include "sources/xtream_source.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
void visit(const QJsonValue &value, int depth)
{
    (void)textOf(value);
    (void)cleanText(value);
    (void)parseWholeNumber(textOf(value));
    (void)xtreamServerOffset(value);
    if (depth > 64)
        return;
    if (value.isArray()) {
        for (const QJsonValue &element : value.toArray())
            visit(element, depth + 1);
    } else if (value.isObject()) {
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            visit(it.value(), depth + 1);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QJsonDocument doc = QJsonDocument::fromJson(fuzz::bytes(data, size));
    visit(doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object()), 0);
    return 0;
}
