#include "shell/parental_pin.h"

#include <QRegularExpression>

namespace parental_pin {

OptString acceptableNewPin(const QString &typed)
{
    static const QRegularExpression digits(QStringLiteral("\\A[0-9]{4,6}\\z"));
    const QString pin = typed.trimmed();
    if (!digits.match(pin).hasMatch())
        return std::nullopt;
    return pin;
}

bool matches(const QString &typed, const OptString &stored)
{
    return stored && typed == *stored;
}

} // namespace parental_pin
