/*
 * Keeps the status and error text of the newest load, told apart by a generation number.
 */
#include "loading_controller.h"

#include "app_scope.h"
#include "l10n/l10n.h"

LoadingController::LoadingController(QObject *parent)
    : QObject(parent)
{
}

AppState &LoadingController::state()
{
    return *AppScope::state();
}

int LoadingController::begin()
{
    _status = Status::loading;
    _errorText.clear();
    emit loadChanged();
    return ++_generation;
}

void LoadingController::finish(int generation, std::exception_ptr failure)
{
    // onLoaded may itself have started load 2; the end of load 1 must not then mark it as done.
    if (generation != _generation)
        return;
    _status = failure ? Status::failed : Status::loaded;
    _errorText = failure ? l10n::errorMessage(failure) : QString();
    emit loadChanged();
}
