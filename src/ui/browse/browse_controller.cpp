#include "browse/browse_controller.h"

#include "freed_memory.h"
#include "shell/app_scope.h"
#include "l10n/l10n.h"

namespace {
QCoro::Task<void> toggleStoredFavorite(QPointer<AppState> state, MediaItem item)
{
    try {
        co_await state->toggleFavorite(item);
    } catch (const std::exception &) {
        // Nothing was stored, so nothing changes on screen.
    }
}
} // namespace

BrowseController::BrowseController(QObject *parent)
    : QObject(parent)
{
}

BrowseController::~BrowseController()
{
    // A closed screen's catalogue is gone by now (the members of the screen's own controller go first).
    returnFreedMemory();
}

AppState &BrowseController::state()
{
    return *AppScope::state();
}

void BrowseController::toggleFavorite(const QVariant &item)
{
    if (item.canConvert<MediaItem>())
        toggleStoredFavorite(&state(), item.value<MediaItem>());
}

int BrowseController::begin()
{
    _status = Status::loading;
    _errorText.clear();
    emit loadChanged();
    return ++_generation;
}

void BrowseController::finish(int generation, std::exception_ptr failure)
{
    if (generation != _generation)
        return;
    _status = failure ? Status::failed : Status::loaded;
    _errorText = failure ? l10n::errorMessage(failure) : QString();
    emit loadChanged();
    // The workers that read and indexed a big catalogue left what they let go in their heaps.
    returnFreedMemory();
}
