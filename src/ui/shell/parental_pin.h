#pragma once
// The parental PIN rules: a new PIN is 4 to 6 digits; a typed PIN is compared as text; after
// five wrong PINs in a row each further try waits, longer each time.

#include "models.h"

#include <chrono>

namespace parental_pin {

// The trimmed text when it is 4 to 6 decimal digits, else nothing.
OptString acceptableNewPin(const QString &typed);
// Exactly the stored text, character for character (no trimming; "0123" is not "123").
bool matches(const QString &typed, const OptString &stored);

// Wrong PINs in a row: the first four cost nothing; from the fifth on, the next try waits 30 s,
// then twice as long after each further wrong PIN, up to an hour. The right PIN starts over.
class Throttle {
public:
    using Clock = std::chrono::steady_clock;

    // Whole seconds until a PIN may be tried again, rounded up; 0 when it may now.
    int secondsLeft(Clock::time_point now = Clock::now()) const;
    // Compares `typed` with `stored` and counts the outcome. Always false, without comparing,
    // while a wait runs.
    bool check(const QString &typed, const OptString &stored, Clock::time_point now = Clock::now());

private:
    int _failures = 0;
    Clock::time_point _nextTry{};
};

} // namespace parental_pin
