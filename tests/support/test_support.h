#pragma once
// Shared by the tests: run a coroutine to completion, and a private place for files and settings.

#include <QCoroTask>
#include <QSettings>
#include <QTemporaryDir>

#include <memory>

// Runs the task on a local event loop and gives its result (rethrowing its failure).
template <typename T> T await(QCoro::Task<T> &&task)
{
    return QCoro::waitFor(std::move(task));
}

// A settings store in a fresh INI file of its own.
std::unique_ptr<QSettings> temporarySettings(const QTemporaryDir &dir, const QString &name = QStringLiteral("settings.ini"));
