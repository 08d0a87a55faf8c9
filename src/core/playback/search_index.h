#pragma once
// Search over channels, films and series at once. Names are folded once, when the index is
// made (on a worker for big playlists): case, accents and the variant forms of Arabic letters
// compare equal. Each name also has a mask of the characters in it, so that a search reads
// only the names that hold all of the text's characters (and none for a lone character that
// no other shares its bit with); a text that contains an earlier one looks only at that one's
// matches, and erasing a letter goes back to the answer kept for the shorter text.

#include "item_list.h"
#include "models.h"

#include <QHash>
#include <QSet>

#include <array>
#include <limits>
#include <vector>

namespace search {

// The form names and search texts are compared in: case-folded, without accents or other
// combining marks, compatibility forms decomposed (Arabic presentation forms, ligatures), the
// Arabic alef forms as bare alef, teh marbuta as heh, alef maksura as yeh, without tatweel,
// runs of white space as one space, trimmed.
QString fold(QStringView text);

// What a search finds of one kind: how many items, and the first of them in the order shown.
struct Group {
    int matches = 0;
    QList<int> shown; // positions in SearchIndex::items()

    bool operator==(const Group &) const = default;
};

// The groups by kind, in the order of ContentType: channels, films, series.
using Answer = std::array<Group, 3>;

class SearchIndex {
public:
    SearchIndex() = default;
    // The items of the three catalogues; their order within a kind is kept in the results.
    explicit SearchIndex(ItemList items);

    const ItemList &items() const { return _items; }
    qsizetype size() const { return _items.size(); }

    // The key of an item's category in `hidden` (category ids are per kind): "movie:12".
    static QString categoryKey(const MediaItem &item);
    static QString categoryKey(ContentType type, const QString &categoryId);

    // The items whose folded name contains the folded `query`, of categories not in `hidden`
    // (category keys), grouped by kind: names that start with it first, then the others, each
    // in catalogue order; at most `maxShown` of a group are listed, all are counted. Nothing
    // for an empty query.
    Answer find(const QString &query, const QSet<QString> &hidden = {},
                int maxShown = std::numeric_limits<int>::max());

private:
    // One bit for each character a name holds: every ASCII character has its own, the others
    // share the bits by a hash.
    struct CharMask {
        quint64 bits[2] = {0, 0};
        void add(QChar c);
        bool covers(const CharMask &wanted) const
        {
            return (bits[0] & wanted.bits[0]) == wanted.bits[0] && (bits[1] & wanted.bits[1]) == wanted.bits[1];
        }
        static int bitOf(QChar c);
    };

    // Positions of the items whose name contains `folded`: of all, or of `among` only.
    std::vector<int> matching(QStringView folded, const std::vector<int> *among) const;
    QStringView nameAt(int row) const;
    // The matches this query keeps from the kept answers, which it then extends.
    const std::vector<int> &matchesOf(const QString &folded);

    ItemList _items;
    QString _names;                   // the folded names laid end to end, each followed by '\n'
    std::vector<qsizetype> _starts;   // where each item's name starts in _names, then _names.size()
    std::vector<quint8> _kinds;       // ContentType of each item
    std::vector<int> _categories;     // each item's position in _categoryKeys
    QStringList _categoryKeys;        // distinct categoryKey()s
    QHash<QString, int> _categoryPositions;
    std::vector<CharMask> _masks;      // each item's name's characters
    // The one character of the names that has each bit, or noCharacter / sharedBit.
    static constexpr int noCharacter = -1, sharedBit = -2;
    std::array<int, 128> _bitOwners;

    // Answers of earlier searches, each text containing the one before, so that typing on
    // narrows the last and erasing finds its answer here. All matches, hidden ones too.
    std::vector<std::pair<QString, std::vector<int>>> _answers;
};

} // namespace search
