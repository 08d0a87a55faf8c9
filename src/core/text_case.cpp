/*
 * Lower-cases text in two steps: toLowerFull() first rewrites each capital sigma that ends a word,
 * looking both ways with casedLetterAround(), then leaves everything else to QString::toLower().
 */
#include "text_case.h"

#include <QList>

namespace {

constexpr char32_t kCapitalSigma = 0x03A3;
constexpr char32_t kFinalSigma = 0x03C2;

bool isCased(char32_t c)
{
    const QChar::Category category = QChar::category(c);
    return category == QChar::Letter_Uppercase || category == QChar::Letter_Lowercase
        || category == QChar::Letter_Titlecase;
}

// Marks, format characters, modifiers and the apostrophes and dots found inside words.
bool isCaseIgnorable(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_Enclosing:
    case QChar::Other_Format:
    case QChar::Letter_Modifier:
    case QChar::Symbol_Modifier:
        return true;
    default:
        break;
    }
    switch (c) {
    case 0x0027: case 0x002E: case 0x003A: case 0x00B7: case 0x0387: case 0x05F4: case 0x2018:
    case 0x2019: case 0x2024: case 0x2027: case 0xFE13: case 0xFE52: case 0xFE55: case 0xFF07:
    case 0xFF0E: case 0xFF1A:
        return true;
    default:
        return false;
    }
}

// Whether a cased letter comes first when walking from `at` in `step` direction, skipping
// case-ignorable characters.
bool casedLetterAround(const QList<uint> &codes, qsizetype at, int step)
{
    for (qsizetype i = at + step; i >= 0 && i < codes.size(); i += step) {
        // An apostrophe or accent does not end the word, so in "ΑΣ'Α" the sigma still counts as
        // followed by a letter.
        if (isCaseIgnorable(codes[i]))
            continue;
        return isCased(codes[i]);
    }
    return false;
}

} // namespace

QString toLowerFull(const QString &text)
{
    if (!text.contains(QChar(char16_t(kCapitalSigma))))
        return text.toLower();
    // One element per code point, so a letter stored as a surrogate pair is examined whole.
    QList<uint> codes = text.toUcs4();
    for (qsizetype i = 0; i < codes.size(); ++i) {
        // In "ΣΑΣ" the first sigma has no letter before it and becomes "σ"; the last has one
        // before and none after, so it becomes "ς", which toLower() keeps.
        if (codes[i] == kCapitalSigma && casedLetterAround(codes, i, -1) && !casedLetterAround(codes, i, +1))
            codes[i] = kFinalSigma;
    }
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(codes.constData()), codes.size()).toLower();
}
