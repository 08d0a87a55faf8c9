#pragma once
// Shared by the tests: run a coroutine to completion, and a private place for files and settings.

#include <QCoroTask>
#include <QObject>
#include <QSettings>
#include <QTemporaryDir>

#include <exception>
#include <memory>
#include <optional>
#include <type_traits>

namespace detail {
template <typename T> using Caught = std::conditional_t<std::is_void_v<T>, bool, std::optional<T>>;

// QCoro::waitFor swallows a failure of the task it waits for; keep it to rethrow it.
template <typename T> QCoro::Task<Caught<T>> catching(QCoro::Task<T> task, std::exception_ptr *failure)
{
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
            co_return true;
        } else {
            co_return co_await std::move(task);
        }
    } catch (...) {
        *failure = std::current_exception();
    }
    co_return Caught<T>{};
}
} // namespace detail

// Runs the task on a local event loop and gives its result, rethrowing its failure.
template <typename T> T await(QCoro::Task<T> &&task)
{
    std::exception_ptr failure;
    auto result = QCoro::waitFor(detail::catching(std::move(task), &failure));
    if (failure)
        std::rethrow_exception(failure);
    if constexpr (!std::is_void_v<T>)
        return std::move(*result);
}

// A settings store in a fresh INI file of its own.
std::unique_ptr<QSettings> temporarySettings(const QTemporaryDir &dir, const QString &name = QStringLiteral("settings.ini"));

// A door a test opens by hand; coroutines that reach it later pass straight through.
class Gate : public QObject {
    Q_OBJECT
public:
    bool isOpen = false;
    void open()
    {
        isOpen = true;
        emit opened();
    }
    // Waits until the door is open.
    QCoro::Task<void> pass();
signals:
    void opened();
};
