#pragma once
// The parental PIN rules: a new PIN is 4 to 6 digits; a typed PIN is compared as text.

#include "models.h"

namespace parental_pin {

// The trimmed text when it is 4 to 6 decimal digits, else nothing.
OptString acceptableNewPin(const QString &typed);
// Exactly the stored text, character for character (no trimming; "0123" is not "123").
bool matches(const QString &typed, const OptString &stored);

} // namespace parental_pin
