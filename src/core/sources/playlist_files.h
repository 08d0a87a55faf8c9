#pragma once
// Imported playlist files: a checked private copy under the application's data folder.

#include "models.h"

#include <QCoroTask>

#include <stdexcept>

// A picked file that could not be read, or a copy that could not be written. Not meant for
// the user as it stands: the screen shows "This file could not be opened." for it.
class PlaylistFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A bigger file is refused rather than read whole into memory.
inline constexpr qint64 kMaxPlaylistFileBytes = qint64(1) << 30; // 1 GiB

// Where imported copies live: the application data folder + "/playlists".
QString importedPlaylistsFolder();

// The playlist name for a picked file: its name without a final .m3u, .m3u8 or .txt
// (any letter case); "My Playlist" when nothing is left.
QString playlistNameForFile(const QString &fileName);

// `pickedPath` is what the open-file dialog ("Choose an M3U playlist") gave: nothing when the
// user cancelled (the result is then nothing), an empty path for a file with no path on disk.
// Reads and parses on a background worker, then writes the bytes unchanged to a new
// "playlist_<ms>.m3u" in `folder` and flushes them to disk before it succeeds. A file that is
// no usable playlist throws PlaylistException and writes nothing; read and write failures
// throw PlaylistFileError.
QCoro::Task<std::optional<ImportedPlaylist>> importPlaylistFile(std::optional<QString> pickedPath,
                                                                QString folder = importedPlaylistsFolder());

// Removes what an import killed half-way leaves in `folder`: an empty claimed "playlist_<ms>.m3u"
// (a finished copy is never empty) and the temporary file it was being written through.
// Returns how many files went.
int removeUnfinishedImports(const QString &folder = importedPlaylistsFolder());

// Deletes an imported copy; a missing file or any other failure is ignored.
QCoro::Task<void> deleteImportedPlaylist(QString path);
