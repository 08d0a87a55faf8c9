#pragma once
// The catalogue sections' generated items and their baseline: the plain reading of a catalogue
// screen's filter, which lower-cases every name at every keystroke and compares it with the text.

#include "models.h"

// Provider-like names: two of ten words (Arabic and accented ones among them), the number, HD.
inline QString generatedName(int i)
{
    static const char *const words[] = {"News", "Sport", "Cinéma", "Kids", "Music", "Docu", "Télé", "قناة", "Movies", "Family"};
    return QString::fromUtf8(words[i % 10]) + QLatin1Char(' ') + QString::fromUtf8(words[(i / 10) % 10])
        + QStringLiteral(" %1 HD").arg(i);
}

// `count` items of `type`, `perCategory` to a category; ids are unique across types.
inline QList<MediaItem> generateItems(ContentType type, int count, int perCategory, int firstId = 0)
{
    QList<MediaItem> items;
    items.reserve(count);
    for (int i = 0; i < count; ++i) {
        MediaItem item;
        item.id = QString::number(firstId + i);
        item.type = type;
        item.categoryId = QString::number(i / perCategory);
        item.name = generatedName(i);
        item.url = QStringLiteral("http://127.0.0.1:9/") + enumName(type) + QLatin1Char('/') + item.id;
        items.append(item);
    }
    return items;
}

// Every item, every time: the category test (none when `categoryId` is empty), then the name.
inline qsizetype plainPass(const QList<MediaItem> &items, const QString &categoryId, const QString &typed)
{
    const QString query = typed.trimmed().toLower();
    qsizetype kept = 0;
    for (const MediaItem &item : items) {
        if ((categoryId.isEmpty() || item.categoryId == categoryId) && (query.isEmpty() || item.name.toLower().contains(query)))
            ++kept;
    }
    return kept;
}
