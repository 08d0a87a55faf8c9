/*
 * Turns a picked playlist into a private copy: the bytes are read and parsed on a worker thread,
 * and written out only if the parse found no problem. The worker reports through a plain result
 * struct, which the awaiting coroutine turns into an exception or an imported playlist. On disk, a
 * copy begins as an empty claimed name and gets its content in one rename, so the cleanup can tell
 * unfinished imports by file name and size alone.
 */
#include "sources/playlist_files.h"

#include "sources/m3u_parser.h"
#include "sources/playlist_source.h"

#include <QCoroFuture>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QtConcurrent>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

// QSaveFile::commit renames without syncing; the bytes must be on disk before the copy counts.
bool syncToDisk(QFileDevice &file)
{
    // Empties Qt's own write buffer first; the system call below sees only what has already
    // reached the file handle.
    if (!file.flush())
        return false;
#ifdef Q_OS_WIN
    return _commit(file.handle()) == 0;
#else
    return ::fsync(file.handle()) == 0;
#endif
}

// What the worker hands back; failures become exceptions on the caller's thread.
struct ImportOutcome {
    // Set only when the file was read but is no usable playlist; nothing has been written then.
    std::optional<M3uProblem> problem;
    QString failure; // PlaylistFileError text
    QString path;
    qint64 channelCount = 0;
};

// Reads in slices so that a device without a size (a pipe, /dev/zero) also stops at the ceiling.
QByteArray readPlaylistFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw PlaylistFileError("cannot open " + path.toStdString() + ": " + file.errorString().toStdString());
    QByteArray bytes;
    constexpr qint64 slice = 1 << 20;
    // The extra slice leaves room for the final read that returns 0. A 2.5 MiB file ends with a
    // buffer of 2.5 + 1 MiB, exactly what was reserved, so nothing is reallocated.
    bytes.reserve(std::min(file.size(), kMaxPlaylistFileBytes) + slice);
    for (;;) {
        const qsizetype start = bytes.size();
        bytes.resize(start + slice);
        const qint64 got = file.read(bytes.data() + start, slice);
        if (got < 0)
            throw PlaylistFileError("cannot read " + path.toStdString() + ": " + file.errorString().toStdString());
        // Cuts the slice back to what arrived, since a read may return less than asked; the next
        // one continues from there.
        bytes.resize(start + got);
        // Checked after each slice, so the buffer passes the ceiling by at most 1 MiB. A file of
        // exactly 1 GiB is still accepted.
        if (bytes.size() > kMaxPlaylistFileBytes)
            throw PlaylistFileError("file too large: " + path.toStdString());
        if (got == 0)
            return bytes;
    }
}

// Claims a file name no other copy has (two imports within one millisecond get different
// names), writes through a temporary file, syncs it and only then gives it its name.
QString writeCopy(const QString &folder, const QByteArray &bytes)
{
    if (!QDir().mkpath(folder))
        throw PlaylistFileError("cannot create " + folder.toStdString());
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    for (qint64 stamp = now; stamp < now + 1000; ++stamp) {
        const QString path = folder + QStringLiteral("/playlist_") + QString::number(stamp) + QStringLiteral(".m3u");
        QFile claim(path);
        // NewOnly makes creation fail if the name exists, so check and claim are one step. A taken
        // name moves on to the next millisecond number; any other failure would repeat, so it ends
        // the import.
        if (!claim.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            if (QFileInfo::exists(path))
                continue;
            throw PlaylistFileError("cannot create " + path.toStdString() + ": " + claim.errorString().toStdString());
        }
        claim.close();
        QSaveFile copy(path);
        if (copy.open(QIODevice::WriteOnly) && copy.write(bytes) == bytes.size() && syncToDisk(copy) && copy.commit())
            return path;
        // The reason is saved before the claimed empty file is removed, so a failed write gives
        // the name back.
        const std::string reason = copy.errorString().toStdString();
        QFile::remove(path);
        throw PlaylistFileError("cannot write " + path.toStdString() + ": " + reason);
    }
    throw PlaylistFileError("no free file name in " + folder.toStdString());
}

ImportOutcome importOnWorker(const QString &source, const QString &folder)
{
    ImportOutcome outcome;
    try {
        const QByteArray bytes = readPlaylistFile(source);
        // Parsing comes before writing so that a rejected file leaves no copy behind.
        const M3uParseResult parsed = parseM3uBytes(bytes);
        if (parsed.problem) {
            outcome.problem = parsed.problem;
            return outcome;
        }
        outcome.path = writeCopy(folder, bytes);
        // Counts every parsed entry, films and series episodes included.
        outcome.channelCount = parsed.entries.size();
    } catch (const PlaylistFileError &error) {
        outcome.failure = QString::fromStdString(error.what());
    }
    return outcome;
}

} // namespace

QString importedPlaylistsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/playlists");
}

QString playlistNameForFile(const QString &fileName)
{
    // Only the last extension goes: "tv.m3u.txt" becomes "tv.m3u", and ".m3u" becomes empty and
    // gets the default name.
    static const QRegularExpression extension(QStringLiteral("\\.(m3u8?|txt)\\z"),
                                              QRegularExpression::CaseInsensitiveOption);
    QString name = fileName;
    const QRegularExpressionMatch match = extension.match(name);
    if (match.hasMatch())
        name.truncate(match.capturedStart());
    return name.isEmpty() ? QStringLiteral("My Playlist") : name;
}

// A running import has the same empty file and temporary file on disk, so this must not run on a
// folder while an import is writing to it.
int removeUnfinishedImports(const QString &folder)
{
    static const QRegularExpression copyName(QStringLiteral("\\Aplaylist_\\d+\\.m3u\\z"));
    static const QRegularExpression temporaryName(QStringLiteral("\\Aplaylist_\\d+\\.m3u\\..+\\z"));
    int removed = 0;
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden);
    for (const QFileInfo &file : files) {
        const bool unfinished = temporaryName.match(file.fileName()).hasMatch()
            || (copyName.match(file.fileName()).hasMatch() && file.size() == 0);
        if (unfinished && QFile::remove(file.filePath()))
            ++removed;
    }
    return removed;
}

QCoro::Task<std::optional<ImportedPlaylist>> importPlaylistFile(std::optional<QString> pickedPath, QString folder)
{
    if (!pickedPath)
        co_return std::nullopt;
    if (pickedPath->isEmpty())
        throw PlaylistException(QStringLiteral("This file could not be opened."));

    // The worker gets its own copies of both strings, and this coroutine holds its parameters by
    // value, so neither depends on the caller's variables during the wait.
    const ImportOutcome outcome = co_await QtConcurrent::run(importOnWorker, *pickedPath, folder);
    if (outcome.problem == M3uProblem::empty)
        throw PlaylistException(QStringLiteral("This file has no channels in it."));
    if (outcome.problem)
        throw PlaylistException(QStringLiteral("This file is not an M3U playlist."));
    if (!outcome.failure.isEmpty())
        throw PlaylistFileError(outcome.failure.toStdString());
    co_return ImportedPlaylist{outcome.path, playlistNameForFile(QFileInfo(*pickedPath).fileName()),
                               outcome.channelCount};
}

QCoro::Task<void> deleteImportedPlaylist(QString path)
{
    if (!path.isEmpty())
        QFile::remove(path);
    co_return;
}
