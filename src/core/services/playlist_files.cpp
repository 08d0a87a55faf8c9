/*
 * Removes the file synchronously, before the caller receives its task.
 */
#include "services/playlist_files.h"

#include <QFile>

QCoro::Task<void> deleteImportedPlaylist(QString path)
{
    QFile::remove(path);
    co_return;
}
