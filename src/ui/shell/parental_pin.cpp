/*
 * Validates and compares PIN text, and keeps the failure count and the moment of the next allowed
 * try that slow down repeated guessing.
 */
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

int Throttle::secondsLeft(Clock::time_point now) const
{
    if (now >= _nextTry)
        return 0;
    // Rounding up keeps the result above 0 while any fraction of a wait remains, so `check` stays
    // closed until the very end.
    return int(std::chrono::ceil<std::chrono::seconds>(_nextTry - now).count());
}

bool Throttle::check(const QString &typed, const OptString &stored, Clock::time_point now)
{
    using namespace std::chrono_literals;
    if (secondsLeft(now) > 0)
        return false;
    if (matches(typed, stored)) {
        _failures = 0;
        return true;
    }
    constexpr int freeTries = 4;
    // Failure 5 shifts by 0 (30 s), failure 6 by 1 (60 s), failure 11 by 6 (1920 s). From failure
    // 12 the shift stays at 7, and its 3840 s are cut to one hour.
    if (++_failures > freeTries)
        _nextTry = now + std::min<std::chrono::seconds>(30s * (1LL << std::min(_failures - freeTries - 1, 7)), 1h);
    return false;
}

} // namespace parental_pin
