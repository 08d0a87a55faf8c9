#include "playback/search_index.h"

#include <algorithm>

namespace search {

namespace {
// An Arabic letter's plain form, or the letter itself.
char16_t plainArabic(char16_t c)
{
    switch (c) {
    case u'\u0622': // alef with madda
    case u'\u0623': // with hamza above
    case u'\u0625': // with hamza below
    case u'\u0671': // wasla
        return u'\u0627';
    case u'\u0629': // teh marbuta
        return u'\u0647';
    case u'\u0649': // alef maksura
        return u'\u064A';
    default:
        return c;
    }
}

bool isMark(QChar c)
{
    const QChar::Category category = c.category();
    return category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining
        || category == QChar::Mark_Enclosing;
}
} // namespace

QString fold(QStringView text)
{
    // Decomposing splits accents and the Arabic hamza and madda from their letters.
    const QString decomposed = text.toString().normalized(QString::NormalizationForm_KD).toCaseFolded();
    QString folded;
    folded.reserve(decomposed.size());
    bool space = true; // drops leading white space
    for (const QChar c : decomposed) {
        if (isMark(c) || c.unicode() == u'\u0640') // tatweel
            continue;
        if (c.isSpace()) {
            if (!space)
                folded.append(QLatin1Char(' '));
            space = true;
            continue;
        }
        space = false;
        folded.append(QChar(plainArabic(c.unicode())));
    }
    if (folded.endsWith(QLatin1Char(' ')))
        folded.chop(1);
    return folded;
}

SearchIndex::SearchIndex(QList<MediaItem> items)
    : _items(std::move(items))
{
    _starts.reserve(_items.size());
    for (const MediaItem &item : std::as_const(_items)) {
        _starts.append(_names.size());
        _names.append(fold(item.name));
        _names.append(QLatin1Char('\n'));
    }
}

QString SearchIndex::categoryKey(const MediaItem &item)
{
    return enumName(item.type) + QLatin1Char(':') + item.categoryId;
}

QList<int> SearchIndex::scan(const QString &folded) const
{
    QList<int> rows;
    const QStringMatcher matcher(folded);
    qsizetype from = 0;
    while ((from = matcher.indexIn(_names, from)) >= 0) {
        // The item whose name holds the match, and on past the end of its name.
        const auto next = std::upper_bound(_starts.cbegin(), _starts.cend(), from);
        const int row = int(next - _starts.cbegin()) - 1;
        rows.append(row);
        from = next == _starts.cend() ? _names.size() : *next;
    }
    return rows;
}

QList<int> SearchIndex::narrow(const QList<int> &rows, const QString &folded) const
{
    QList<int> kept;
    for (int row : rows) {
        const qsizetype start = _starts[row];
        const qsizetype length = (row + 1 < _starts.size() ? _starts[row + 1] : _names.size()) - start - 1;
        if (QStringView(_names).mid(start, length).contains(folded))
            kept.append(row);
    }
    return kept;
}

QList<int> SearchIndex::find(const QString &query, const QSet<QString> &hidden)
{
    const QString folded = fold(query);
    if (folded.isEmpty()) {
        _lastQuery.clear();
        _lastRows.clear();
        return {};
    }
    const QList<int> rows = !_lastQuery.isEmpty() && folded.contains(_lastQuery) ? narrow(_lastRows, folded) : scan(folded);
    _lastQuery = folded;
    _lastRows = rows;

    // Read-only access: the item list is shared with the result lists, and a write access
    // would copy all of it.
    QList<int> first, rest;
    for (int row : rows) {
        if (!hidden.isEmpty() && hidden.contains(categoryKey(_items.at(row))))
            continue;
        (QStringView(_names).mid(_starts.at(row)).startsWith(folded) ? first : rest).append(row);
    }
    first.append(rest);
    return first;
}

} // namespace search
