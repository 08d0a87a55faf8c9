/*
 * Builds the English text of a failure by filling the placeholders of each key and joining the
 * results.
 */
#include "user_error.h"

QString fillPlaceholders(QString text, const MessageArgs &args)
{
    for (const auto &[name, value] : args)
        text.replace(QLatin1Char('{') + name + QLatin1Char('}'), value.toString());
    return text;
}

// message() reads keys and args, so _what must stay declared after them; storing the bytes lets
// what() return a pointer without building anything.
PlaylistException::PlaylistException(const QString &text, Options options)
    : keys(QStringList{text} + options.more)
    , args(std::move(options.args))
    , details(std::move(options.details))
    , sameAccountWorksViaXtream(options.sameAccountWorksViaXtream)
    , _what(message().toUtf8())
{
}

QString PlaylistException::message() const
{
    QStringList filled;
    filled.reserve(keys.size());
    for (const QString &key : keys)
        filled.append(fillPlaceholders(key, args));
    return filled.join(QLatin1Char(' '));
}
