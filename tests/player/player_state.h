#pragma once
// The application state the player screen works with: real storage in a temporary folder
// (secrets stay in memory: the player never touches them), made current for the screens.

#include "app_scope.h"
#include "app_state.h"
#include "test_support.h"

class MemorySecureStore : public SecureStore {
public:
    QCoro::Task<std::optional<QMap<QString, QString>>> readAll() override { co_return _values; }
    QCoro::Task<void> write(QString key, QString value) override
    {
        _values.insert(key, value);
        co_return;
    }
    QCoro::Task<void> remove(QString key) override
    {
        _values.remove(key);
        co_return;
    }

private:
    QMap<QString, QString> _values;
};

struct PlayerState {
    QTemporaryDir dir;
    std::unique_ptr<AppState> state;

    PlayerState()
    {
        state = std::make_unique<AppState>(
            await(AppStorage::open(temporarySettings(dir), std::make_unique<MemorySecureStore>())));
        AppScope::setState(state.get());
    }
    AppStorage &storage() { return state->storage(); }
};
