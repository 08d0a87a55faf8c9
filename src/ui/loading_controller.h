#pragma once
// The part every browsing controller shares: one load at a time shown as loading, failed
// (with its translated text) or done. A load started again (Retry) makes any earlier one's
// answer count for nothing, and an answer that arrives after the screen is gone is dropped.

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>

#include <exception>
#include <functional>

class AppState;

class LoadingController : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(bool loading READ loading NOTIFY loadChanged)
    Q_PROPERTY(bool failed READ failed NOTIFY loadChanged)
    Q_PROPERTY(bool loaded READ loaded NOTIFY loadChanged)
    // What went wrong, in the interface language.
    Q_PROPERTY(QString errorText READ errorText NOTIFY loadChanged)

public:
    explicit LoadingController(QObject *parent = nullptr);

    bool loading() const { return _status == Status::loading; }
    bool failed() const { return _status == Status::failed; }
    bool loaded() const { return _status == Status::loaded; }
    QString errorText() const { return _errorText; }

signals:
    void loadChanged();

protected:
    // The one application state; screens exist only once it does.
    static AppState &state();

    // Shows the load as running and hands `onLoaded` its answer once it arrives, unless another
    // load was started meanwhile or this controller is gone. A failure shows its text.
    template <typename T> void startLoad(QCoro::Task<T> task, std::function<void(T)> onLoaded)
    {
        follow(QPointer<LoadingController>(this), begin(), std::move(task), std::move(onLoaded));
    }

private:
    enum class Status { idle, loading, failed, loaded };

    int begin();
    void finish(int generation, std::exception_ptr failure);

    template <typename T>
    static QCoro::Task<void> follow(QPointer<LoadingController> self, int generation, QCoro::Task<T> task,
                                    std::function<void(T)> onLoaded)
    {
        std::exception_ptr failure;
        std::optional<T> answer;
        try {
            answer.emplace(co_await std::move(task));
        } catch (...) {
            failure = std::current_exception();
        }
        if (!self || generation != self->_generation)
            co_return;
        if (answer)
            onLoaded(std::move(*answer));
        self->finish(generation, failure);
    }

    Status _status = Status::idle;
    QString _errorText;
    int _generation = 0;
};
