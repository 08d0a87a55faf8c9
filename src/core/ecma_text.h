#pragma once
// White space as ECMAScript's \s sees it, in one place. PCRE's own \s is ASCII-only unless
// Unicode properties are switched on, which would also widen \d, \w and \b; QChar::isSpace
// counts U+0085, which ECMAScript does not, and misses U+FEFF, which it does.

#include <QChar>
#include <QRegularExpression>
#include <QString>

// ECMAScript's \s as the body of a regular-expression class: "[%1]" or "[%1,;]".
inline constexpr char kEcmaSpaceClass[] =
    "\\t\\n\\x{0B}\\f\\r \\x{A0}\\x{1680}\\x{2000}-\\x{200A}\\x{2028}\\x{2029}\\x{202F}\\x{205F}\\x{3000}\\x{FEFF}";

// One UTF-16 unit matched by ECMAScript's \s.
bool isEcmaSpace(QChar c);
// One byte of UTF-8 text: only the ASCII spaces; the others take more than one byte.
inline bool isEcmaSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// `pattern` with every \s replaced by the ECMAScript class. For patterns without \s inside a
// character class and without an escaped backslash before an "s".
QRegularExpression ecmaPattern(QString pattern, QRegularExpression::PatternOptions options = {});
