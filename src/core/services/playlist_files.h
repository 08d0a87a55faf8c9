#pragma once
// Imported playlist files: a checked private copy under the application's data folder.

#include "models.h"

#include <QCoroTask>

// Deletes an imported copy; a missing file or any other failure is ignored.
QCoro::Task<void> deleteImportedPlaylist(QString path);
