#pragma once

#include <qcoro/qcorotask.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QObject>

#include <coroutine>
#include <exception>
#include <optional>
#include <type_traits>
#include <utility>

namespace platform {

// Runs a coroutine to its end for a caller that cannot await it (a modal
// dialog's request, a test): a nested event loop runs until the task is done.
// Its result comes back, and so does an exception it threw (QCoro's own
// waitFor would lose it and never return).
template <typename T> T blockOn(QCoro::Task<T> task) {
    QEventLoop loop;
    bool done = false;
    std::exception_ptr error;
    std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> result{};
    auto run = [&]() -> QCoro::Task<> {
        try {
            if constexpr (std::is_void_v<T>)
                co_await std::move(task);
            else
                result.emplace(co_await std::move(task));
        } catch (...) {
            error = std::current_exception();
        }
        done = true;
        loop.quit();
    };
    QCoro::Task<> running = run();
    if (!done)
        loop.exec();
    if (error)
        std::rethrow_exception(error);
    if constexpr (!std::is_void_v<T>)
        return std::move(*result);
}

// Lets a coroutine sleep until another part of the program wakes it: it goes
// on at a later turn of the event loop. A wake-up while nobody waits is kept
// for the next wait.
class Wakeup final {
public:
    struct Awaiter {
        Wakeup* wakeup;
        bool await_ready() const noexcept { return std::exchange(wakeup->pending_, false); }
        void await_suspend(std::coroutine_handle<> waiter) noexcept { wakeup->waiter_ = waiter; }
        void await_resume() const noexcept {}
    };
    Awaiter wait() { return Awaiter{this}; }

    void notify() {
        if (!waiter_) {
            pending_ = true;
            return;
        }
        QMetaObject::invokeMethod(
            &guard_, [waiter = std::exchange(waiter_, {})] { waiter.resume(); }, Qt::QueuedConnection);
    }

private:
    QObject guard_; // a queued wake-up dies with the object
    std::coroutine_handle<> waiter_;
    bool pending_ = false;
};

// co_await yieldToEventLoop(): the event loop takes what is waiting (clicks,
// paints) before the coroutine goes on.
struct YieldToEventLoop {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiter) const {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [waiter] { waiter.resume(); }, Qt::QueuedConnection);
    }
    void await_resume() const noexcept {}
};
inline YieldToEventLoop yieldToEventLoop() {
    return {};
}

} // namespace platform
