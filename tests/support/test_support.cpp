#include "test_support.h"

std::unique_ptr<QSettings> temporarySettings(const QTemporaryDir &dir, const QString &name)
{
    return std::make_unique<QSettings>(dir.filePath(name), QSettings::IniFormat);
}
