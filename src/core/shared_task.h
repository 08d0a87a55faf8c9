#pragma once
// A task whose one result (or failure) many callers await: a QCoro::Task can be awaited only
// once, but a playlist load or a guide load is shared by every screen that asks during it.

#include <QCoroTask>

#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

template <typename T> class SharedTask {
public:
    // No task: isValid() is false.
    SharedTask() = default;
    // Runs `task` (already started, as QCoro tasks are) to its end, whoever awaits it.
    explicit SharedTask(QCoro::Task<T> task)
        : _state(std::make_shared<State>())
    {
        drive(std::move(task), _state);
    }

    bool isValid() const { return _state != nullptr; }
    bool isFinished() const { return _state && _state->finished; }
    bool failed() const { return _state && _state->failure; }
    // The result, once the task has finished without failure.
    const T *result() const { return _state && _state->value ? &*_state->value : nullptr; }

    // Completes with a copy of the result, or fails with the task's failure.
    QCoro::Task<T> get() const { return wait(_state); }

    bool operator==(const SharedTask &other) const { return _state == other._state; }

private:
    struct State {
        std::optional<T> value;
        std::exception_ptr failure;
        bool finished = false;
        std::vector<std::coroutine_handle<>> waiters;
    };

    // Holds a plain pointer: g++ 12 destroys some temporaries of a co_await expression twice,
    // which a shared_ptr inside would not survive. The awaiting frame keeps the state alive.
    struct Finished {
        State *state;
        bool await_ready() const noexcept { return state->finished; }
        void await_suspend(std::coroutine_handle<> waiter) { state->waiters.push_back(waiter); }
        void await_resume() const noexcept {}
    };

    static QCoro::Task<void> drive(QCoro::Task<T> task, std::shared_ptr<State> state)
    {
        try {
            state->value.emplace(co_await std::move(task));
        } catch (...) {
            state->failure = std::current_exception();
        }
        state->finished = true;
        // Every waiter resumes in the order it came; one that starts new waits adds them to a
        // list that is no longer read.
        for (const std::coroutine_handle<> waiter : std::exchange(state->waiters, {}))
            waiter.resume();
    }

    static QCoro::Task<T> wait(std::shared_ptr<State> state)
    {
        co_await Finished{state.get()};
        if (state->failure)
            std::rethrow_exception(state->failure);
        // A copy made here: QCoro's return_value moves from any non-const lvalue it is given.
        co_return T(*state->value);
    }

    std::shared_ptr<State> _state;
};
