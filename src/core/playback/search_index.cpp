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

namespace {
// Answers kept besides the scan's: enough for a long text typed letter by letter; beyond it
// the oldest go.
constexpr size_t maxKeptAnswers = 16;
} // namespace

SearchIndex::SearchIndex(QList<MediaItem> items)
    : _items(std::move(items))
{
    const qsizetype count = _items.size();
    _starts.reserve(size_t(count) + 1);
    _kinds.reserve(size_t(count));
    _categories.reserve(size_t(count));
    for (const MediaItem &item : std::as_const(_items)) {
        _starts.push_back(_names.size());
        _names.append(fold(item.name));
        _names.append(QLatin1Char('\n'));
        _kinds.push_back(quint8(item.type));
        const QString key = categoryKey(item);
        auto position = _categoryPositions.constFind(key);
        if (position == _categoryPositions.cend()) {
            position = _categoryPositions.insert(key, int(_categoryKeys.size()));
            _categoryKeys.append(key);
        }
        _categories.push_back(*position);
    }
    _starts.push_back(_names.size());
    _names.squeeze();
    _frequencies.assign(0x10000, 0);
    for (const QChar c : std::as_const(_names))
        ++_frequencies[c.unicode()];
}

QString SearchIndex::categoryKey(const MediaItem &item)
{
    return enumName(item.type) + QLatin1Char(':') + item.categoryId;
}

QStringView SearchIndex::nameAt(int row) const
{
    return QStringView(_names).sliced(_starts[row], _starts[row + 1] - _starts[row] - 1);
}

std::vector<int> SearchIndex::scan(QStringView folded) const
{
    // Looks for the needle's rarest character with the vectorised character search, and
    // compares the whole needle only where that character stands.
    qsizetype anchor = 0;
    for (qsizetype i = 1; i < folded.size(); ++i) {
        if (_frequencies[folded[i].unicode()] < _frequencies[folded[anchor].unicode()])
            anchor = i;
    }
    const QStringView names(_names);
    const QChar anchorChar = folded[anchor];
    const qsizetype length = folded.size();
    std::vector<int> rows;
    size_t row = 0;
    qsizetype from = 0; // the earliest place a match may start
    for (;;) {
        const qsizetype at = names.indexOf(anchorChar, from + anchor);
        if (at < 0)
            break;
        const qsizetype start = at - anchor;
        if (start + length > names.size() || names.sliced(start, length) != folded) {
            from = start + 1;
            continue;
        }
        // The item whose name holds the match, and on past the end of its name.
        while (_starts[row + 1] <= start)
            ++row;
        rows.push_back(int(row));
        from = _starts[++row];
    }
    return rows;
}

std::vector<int> SearchIndex::narrow(const std::vector<int> &among, QStringView folded) const
{
    std::vector<int> kept;
    for (int row : among) {
        if (nameAt(row).contains(folded))
            kept.push_back(row);
    }
    return kept;
}

const std::vector<int> &SearchIndex::matchesOf(const QString &folded)
{
    // The longest kept text that this one contains: every match is among its matches, in the
    // same order.
    while (!_answers.empty() && !folded.contains(_answers.back().first))
        _answers.pop_back();
    if (!_answers.empty() && _answers.back().first == folded)
        return _answers.back().second;
    std::vector<int> rows = _answers.empty() ? scan(folded) : narrow(_answers.back().second, folded);
    if (_answers.size() == maxKeptAnswers)
        _answers.erase(_answers.begin());
    _answers.emplace_back(folded, std::move(rows));
    return _answers.back().second;
}

Answer SearchIndex::find(const QString &query, const QSet<QString> &hidden, int maxShown)
{
    const QString folded = fold(query);
    if (folded.isEmpty())
        return {};
    std::vector<bool> blocked(size_t(_categoryKeys.size()), false);
    for (const QString &key : hidden) {
        const auto position = _categoryPositions.constFind(key);
        if (position != _categoryPositions.cend())
            blocked[size_t(*position)] = true;
    }

    // Names that start with the text go in `shown`, the others wait in `others`; once both
    // hold maxShown, the rest are only counted.
    Answer answer;
    std::array<QList<int>, 3> others;
    for (int row : matchesOf(folded)) {
        if (blocked[size_t(_categories[row])])
            continue;
        const int kind = _kinds[row];
        Group &group = answer[kind];
        ++group.matches;
        if (group.shown.size() < maxShown || others[kind].size() < maxShown) {
            if (nameAt(row).startsWith(folded)) {
                if (group.shown.size() < maxShown)
                    group.shown.append(row);
            } else if (others[kind].size() < maxShown) {
                others[kind].append(row);
            }
        }
    }
    for (int kind = 0; kind < 3; ++kind)
        answer[kind].shown.append(others[kind].first(std::min(others[kind].size(), maxShown - answer[kind].shown.size())));
    return answer;
}

} // namespace search
