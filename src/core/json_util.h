#pragma once
// JSON objects whose member order matters. QJsonObject sorts its keys, so the
// program's own stored formats are written and read through these helpers.

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

using OrderedJsonObject = QList<std::pair<QString, QJsonValue>>;

// Compact JSON text of the members in the given order.
QByteArray writeOrderedJson(const OrderedJsonObject &members);
// Compact JSON text of an array of ordered objects.
QByteArray writeOrderedJsonArray(const QList<OrderedJsonObject> &elements);

// Parses a JSON object keeping its member order; nothing when the text is not a
// JSON object. A repeated key keeps its first position and its last value.
std::optional<OrderedJsonObject> readOrderedJson(const QByteArray &text);
