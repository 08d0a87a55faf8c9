#include "ecma_text.h"

bool isEcmaSpace(QChar c)
{
    return (c.isSpace() && c.unicode() != 0x85) || c.unicode() == 0xFEFF;
}

QRegularExpression ecmaPattern(QString pattern, QRegularExpression::PatternOptions options)
{
    pattern.replace(QLatin1String("\\s"), QLatin1String("[") + QLatin1String(kEcmaSpaceClass) + QLatin1String("]"));
    return QRegularExpression(pattern, options);
}
