#pragma once
// The one interface every screen uses to reach the active playlist, its factory,
// and the exception that carries every failure meant for the user.

#include "models.h"

#include <QCoroTask>
#include <QVariant>

#include <exception>
#include <functional>
#include <memory>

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

class PlaylistSource : public std::enable_shared_from_this<PlaylistSource> {
public:
    virtual ~PlaylistSource() = default;

    virtual const PlaylistConfig &config() const = 0;

    // The first call on a new source; yields the account for Xtream Codes, nothing for M3U.
    virtual QCoro::Task<std::optional<AccountInfo>> login() = 0;
    virtual QCoro::Task<QList<Category>> categories(ContentType type) = 0;
    virtual QCoro::Task<QList<MediaItem>> items(ContentType type) = 0;
    virtual QCoro::Task<SeriesDetails> seriesDetails(MediaItem series) = 0;
    virtual QCoro::Task<QList<EpgProgram>> guide(MediaItem channel) = 0;
    virtual QCoro::Task<NowNext> nowNext(MediaItem channel) = 0;
    // Only what is already loaded; never starts a download.
    virtual std::optional<NowNext> peekNowNext(const MediaItem &channel) = 0;
    virtual OptString replayUrl(const MediaItem &channel, const EpgProgram &program) = 0;

    // M3U sources for configs without a server, Xtream Codes sources otherwise.
    static std::shared_ptr<PlaylistSource> from(const PlaylistConfig &config);
};

using SourceFactory = std::function<std::shared_ptr<PlaylistSource>(const PlaylistConfig &)>;
