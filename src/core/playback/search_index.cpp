/*
 * Turns item names into folded text and answers searches by substring tests on it. The constructor
 * does the costly work once: it lays the folded names in one string, numbers the categories and
 * gives each name a character mask. A search folds its text the same way, takes the matching rows
 * from `matchesOf()`, which reuses a kept answer or scans through `matching()`, and then groups
 * them by kind with hidden categories left out. Searching changes the kept answers, so the
 * reference `matchesOf()` returns holds only until its next call.
 */
#include "playback/search_index.h"

#include <algorithm>

namespace search {

namespace {
// An Arabic letter's plain form, or the letter itself.
char16_t plainArabic(char16_t c)
{
    // Wasla, teh marbuta and alef maksura have no decomposition, so `fold()` still meets them
    // after normalizing and needs this table.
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
        // Line breaks count as white space here, so folded text never holds the '\n' that ends
        // each name in the index.
        if (c.isSpace()) {
            if (!space)
                folded.append(QLatin1Char(' '));
            space = true;
            continue;
        }
        space = false;
        folded.append(QChar(plainArabic(c.unicode())));
    }
    // Runs were already joined, so at most one space is left to drop: "  Él  Cid " has become "el
    // cid " by now and ends as "el cid".
    if (folded.endsWith(QLatin1Char(' ')))
        folded.chop(1);
    return folded;
}

namespace {
// Answers kept besides the scan's: enough for a long text typed letter by letter; beyond it
// the oldest go.
constexpr size_t maxKeptAnswers = 16;
} // namespace

SearchIndex::SearchIndex(ItemList items)
    : _items(std::move(items))
{
    const qsizetype count = _items.size();
    _starts.reserve(size_t(count) + 1);
    _kinds.reserve(size_t(count));
    _categories.reserve(size_t(count));
    for (qsizetype row = 0; row < count; ++row) {
        _starts.push_back(_names.size());
        _names.append(fold(_items.name(row)));
        _names.append(QLatin1Char('\n'));
        const ContentType type = _items.type(row);
        _kinds.push_back(quint8(type));
        const QString key = categoryKey(type, _items.categoryId(row));
        auto position = _categoryPositions.constFind(key);
        if (position == _categoryPositions.cend()) {
            position = _categoryPositions.insert(key, int(_categoryKeys.size()));
            _categoryKeys.append(key);
        }
        _categories.push_back(*position);
    }
    // This closing entry gives the last name its end; `nameAt()` needs it, so the masks can only
    // be filled after it.
    _starts.push_back(_names.size());
    _names.squeeze();
    _masks.resize(size_t(count));
    std::vector<bool> seen(0x10000, false);
    _bitOwners.fill(noCharacter);
    for (size_t row = 0; row < size_t(count); ++row) {
        for (const QChar c : nameAt(int(row))) {
            _masks[row].add(c);
            // Without this test, a second 'a' would find its bit owned and mark it as shared.
            if (seen[c.unicode()])
                continue;
            seen[c.unicode()] = true;
            int &owner = _bitOwners[size_t(CharMask::bitOf(c))];
            owner = owner == noCharacter ? int(c.unicode()) : sharedBit;
        }
    }
}

int SearchIndex::CharMask::bitOf(QChar c)
{
    const char16_t unit = c.unicode();
    // The top 7 bits of the 32-bit product give 0 to 127, so a hashed character can fall on an
    // ASCII one's bit: U+0627 gets 51, the bit of '3'.
    return unit < 128 ? unit : int((quint32(unit) * 2654435761u) >> 25);
}

void SearchIndex::CharMask::add(QChar c)
{
    const int bit = bitOf(c);
    bits[bit >> 6] |= quint64(1) << (bit & 63);
}

QString SearchIndex::categoryKey(const MediaItem &item)
{
    return categoryKey(item.type, item.categoryId);
}

QString SearchIndex::categoryKey(ContentType type, const QString &categoryId)
{
    return enumName(type) + QLatin1Char(':') + categoryId;
}

QStringView SearchIndex::nameAt(int row) const
{
    return QStringView(_names).sliced(_starts[row], _starts[row + 1] - _starts[row] - 1);
}

std::vector<int> SearchIndex::matching(QStringView folded, const std::vector<int> *among) const
{
    CharMask wanted;
    for (const QChar c : folded)
        wanted.add(c);
    // A lone character that owns its bit: the masks alone answer.
    const bool masksAnswer = folded.size() == 1 && _bitOwners[size_t(CharMask::bitOf(folded[0]))] == folded[0].unicode();
    std::vector<int> rows;
    const size_t count = among ? among->size() : _masks.size();
    for (size_t i = 0; i < count; ++i) {
        const int row = among ? (*among)[i] : int(i);
        // Shared bits can let a wrong name through but never hold back a right one, so the text
        // test is still needed unless the masks alone answer.
        if (_masks[size_t(row)].covers(wanted) && (masksAnswer || nameAt(row).contains(folded)))
            rows.push_back(row);
    }
    return rows;
}

const std::vector<int> &SearchIndex::matchesOf(const QString &folded)
{
    // The longest kept text that this one contains: every match is among its matches, in the
    // same order.
    while (!_answers.empty() && !folded.contains(_answers.back().first))
        _answers.pop_back();
    // After "a", "ab" and "abc", going back to "ab" drops "abc" above and finds "ab" last.
    if (!_answers.empty() && _answers.back().first == folded)
        return _answers.back().second;
    // The scan may read a list inside `_answers`, so it has to end before the erase and the append
    // move the entries.
    std::vector<int> rows = matching(folded, _answers.empty() ? nullptr : &_answers.back().second);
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
    // The other matches only fill the places left: with maxShown 2, prefix match 5 and others 1
    // and 3, the list is 5, 1 while `matches` is 3.
    for (int kind = 0; kind < 3; ++kind)
        answer[kind].shown.append(others[kind].first(std::min(others[kind].size(), maxShown - answer[kind].shown.size())));
    return answer;
}

} // namespace search
