/*
 * Writes JSON by joining pieces that Qt has encoded, and reads it in two passes. Qt first parses
 * and validates the text, then a byte scan of the top level recovers the key order that the parsed
 * object no longer has. Values come from that parsed object, so objects nested inside them keep
 * Qt's sorted keys.
 */
#include "json_util.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
QByteArray valueText(const QJsonValue &value)
{
    // QJsonDocument only writes arrays and objects: wrap, then strip the brackets.
    const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    // Compact text of an array holding 5 is "[5]": dropping one byte at each end leaves 5.
    return wrapped.mid(1, wrapped.size() - 2);
}

// Skips one JSON string starting at text[i] == '"'; gives the index after it or -1.
qsizetype skipString(const QByteArray &text, qsizetype i)
{
    for (++i; i < text.size(); ++i) {
        // A backslash takes the next byte with it, so the escaped quote in "a\"b" does not end the
        // string.
        if (text[i] == '\\')
            ++i;
        else if (text[i] == '"')
            return i + 1;
    }
    return -1;
}
} // namespace

QByteArray writeOrderedJson(const OrderedJsonObject &members)
{
    QByteArray out = "{";
    for (qsizetype i = 0; i < members.size(); ++i) {
        if (i)
            out += ',';
        // Keys go through valueText too, which quotes them and escapes what JSON requires.
        out += valueText(members[i].first) + ':' + valueText(members[i].second);
    }
    return out + '}';
}

QByteArray writeOrderedJsonArray(const QList<OrderedJsonObject> &elements)
{
    QByteArray out = "[";
    for (qsizetype i = 0; i < elements.size(); ++i) {
        if (i)
            out += ',';
        out += writeOrderedJson(elements[i]);
    }
    return out + ']';
}

std::optional<OrderedJsonObject> readOrderedJson(const QByteArray &text)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonObject object = doc.object();

    // The text is valid JSON: walk its top level and note each key where it first appears.
    OrderedJsonObject ordered;
    ordered.reserve(object.size());
    int depth = 0;
    bool expectKey = false;
    for (qsizetype i = 0; i < text.size();) {
        const char c = text[i];
        if (c == '"') {
            const qsizetype end = skipString(text, i);
            // Strings inside nested values sit deeper than 1, and a top-level string value comes
            // after expectKey was cleared, so neither is mistaken for a key.
            if (depth == 1 && expectKey) {
                // Decoding the key resolves its escapes, so it matches the spelling that object
                // uses for the lookup.
                const QString key = QJsonDocument::fromJson("[" + text.mid(i, end - i) + "]").array().at(0).toString();
                const bool seen = std::any_of(ordered.cbegin(), ordered.cend(),
                                              [&](const auto &member) { return member.first == key; });
                // For {"b":1,"a":2,"b":3} this gives b=3, then a=2: object already holds the last
                // b.
                if (!seen)
                    ordered.append({key, object.value(key)});
                expectKey = false;
            }
            i = end;
            continue;
        }
        if (c == '{' || c == '[') {
            ++depth;
            expectKey = (c == '{' && depth == 1);
        } else if (c == '}' || c == ']') {
            --depth;
        } else if (c == ',' && depth == 1) {
            expectKey = true;
        }
        ++i;
    }
    return ordered;
}
