/*
 * Opens INI settings inside a test's temporary folder and lets coroutines wait for a Gate.
 */
#include "test_support.h"

#include <QCoroSignal>

std::unique_ptr<QSettings> temporarySettings(const QTemporaryDir &dir, const QString &name)
{
    return std::make_unique<QSettings>(dir.filePath(name), QSettings::IniFormat);
}

QCoro::Task<void> Gate::pass()
{
    // Waiting on an open gate could hang, since opened() may not be emitted again.
    if (!isOpen)
        co_await qCoro(this, &Gate::opened);
}
