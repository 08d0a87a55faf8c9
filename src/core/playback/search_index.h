#pragma once
// Search over channels, films and series at once. Names are folded once, when the index is
// made (on a worker for big playlists): case, accents and the variant forms of Arabic letters
// compare equal. A search is then one scan of all the folded names laid end to end, and a text
// that only lengthens the one before looks only at that one's matches.

#include "models.h"

#include <QSet>

namespace search {

// The form names and search texts are compared in: case-folded, without accents or other
// combining marks, compatibility forms decomposed (Arabic presentation forms, ligatures), the
// Arabic alef forms as bare alef, teh marbuta as heh, alef maksura as yeh, without tatweel,
// runs of white space as one space, trimmed.
QString fold(QStringView text);

class SearchIndex {
public:
    SearchIndex() = default;
    // The items of the three catalogues; their order within a kind is kept in the results.
    explicit SearchIndex(QList<MediaItem> items);

    const QList<MediaItem> &items() const { return _items; }
    qsizetype size() const { return _items.size(); }

    // The key of an item's category in `hidden` (category ids are per kind): "movie:12".
    static QString categoryKey(const MediaItem &item);

    // Positions in items() of the items whose folded name contains the folded `query`, of
    // categories not in `hidden` (category keys): names that start with it first, then the others, each in
    // catalogue order. Nothing for an empty query.
    QList<int> find(const QString &query, const QSet<QString> &hidden = {});

private:
    QList<int> scan(const QString &folded) const;
    QList<int> narrow(const QList<int> &rows, const QString &folded) const;

    QList<MediaItem> _items;
    QString _names;             // the folded names, each followed by '\n'
    QList<qsizetype> _starts;   // where each item's name starts in _names
    // The last search, so that typing on narrows it.
    QString _lastQuery;
    QList<int> _lastRows;
};

} // namespace search
