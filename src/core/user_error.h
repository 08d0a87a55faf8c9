#pragma once
// The exception that carries every failure meant for the user: English keys and their
// placeholder values, translated only where they are shown.

#include "models.h"

#include <QList>
#include <QStringList>
#include <QVariant>

#include <exception>
#include <utility>

// Placeholder values in insertion order: {name} -> value.
using MessageArgs = QList<std::pair<QString, QVariant>>;

// Replaces every "{name}" of `text` by the text form of its value, in the order of `args`.
QString fillPlaceholders(QString text, const MessageArgs &args);

class PlaylistException : public std::exception {
public:
    struct Options {
        MessageArgs args;
        OptString details;
        QStringList more;
        std::optional<bool> sameAccountWorksViaXtream;
    };

    explicit PlaylistException(const QString &text, Options options = {});

    QStringList keys;          // main text first, then the further texts
    MessageArgs args;
    OptString details;         // technical one-line description of a failed HTTP answer
    std::optional<bool> sameAccountWorksViaXtream;

    // English, placeholders filled, texts joined by one space. Never translated.
    QString message() const;
    const char *what() const noexcept override { return _what.constData(); }

private:
    QByteArray _what;
};
