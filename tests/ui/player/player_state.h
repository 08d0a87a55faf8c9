#pragma once
// The application state the player screen works with: real storage in a temporary folder,
// made current for the screens.

#include "shell/app_scope.h"
#include "app_state.h"
#include "storage_support.h"
#include "test_support.h"

struct PlayerState {
    QTemporaryDir dir;
    std::unique_ptr<AppState> state;

    PlayerState()
    {
        state = std::make_unique<AppState>(openTestStorage(dir));
        AppScope::setState(state.get());
    }
    AppStorage &storage() { return state->storage(); }
};
