#pragma once
// The part every browsing controller shares: one load at a time, shown as loading, failed (with
// its translated text) or loaded; a load started again (Retry) makes an earlier one's answer
// count for nothing, and an answer that arrives after the screen is gone is dropped. Also the
// heart, which every browsing screen offers.

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QVariant>

#include <exception>
#include <functional>

class AppState;

// Awaits `task` without throwing: its failure goes to `failure` unless one is there already.
// Lets a load wait for every request it started before it gives up.
template <typename T> QCoro::Task<std::optional<T>> settle(QCoro::Task<T> task, std::exception_ptr &failure)
{
    try {
        co_return co_await std::move(task);
    } catch (...) {
        if (!failure)
            failure = std::current_exception();
    }
    co_return std::nullopt;
}

class BrowseController : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(bool loading READ loading NOTIFY loadChanged)
    Q_PROPERTY(bool failed READ failed NOTIFY loadChanged)
    Q_PROPERTY(bool loaded READ loaded NOTIFY loadChanged)
    // What went wrong, in the interface language.
    Q_PROPERTY(QString errorText READ errorText NOTIFY loadChanged)

public:
    explicit BrowseController(QObject *parent = nullptr);
    ~BrowseController() override;

    bool loading() const { return _status == Status::loading; }
    bool failed() const { return _status == Status::failed; }
    bool loaded() const { return _status == Status::loaded; }
    QString errorText() const { return _errorText; }

    // `item` is a MediaItem (the `item` role of the lists). The application state announces
    // the change; a heart that could not be stored keeps showing what is stored.
    Q_INVOKABLE void toggleFavorite(const QVariant &item);

signals:
    void loadChanged();

protected:
    // The one application state; screens exist only once it does.
    static AppState &state();

    // Shows the load as running and hands `onLoaded` its answer once it arrives, unless another
    // load was started meanwhile or this controller is gone. A failure shows its text.
    template <typename T> void startLoad(QCoro::Task<T> task, std::function<void(T)> onLoaded)
    {
        follow(QPointer<BrowseController>(this), begin(), std::move(task), std::move(onLoaded));
    }

private:
    enum class Status { idle, loading, failed, loaded };

    int begin();
    void finish(int generation, std::exception_ptr failure);

    template <typename T>
    static QCoro::Task<void> follow(QPointer<BrowseController> self, int generation, QCoro::Task<T> task,
                                    std::function<void(T)> onLoaded)
    {
        std::exception_ptr failure;
        std::optional<T> answer = co_await settle(std::move(task), failure);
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
