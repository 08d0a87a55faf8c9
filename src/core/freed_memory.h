#pragma once
// Gives memory back to the system after a big playlist's lists were dropped. glibc keeps what
// was freed in its heaps, and a closed screen's catalogue of 150,000 items leaves pages there
// that the program may not ask for again for a long time. Elsewhere the C runtime's heap gives
// large freed blocks back by itself, and this does nothing.

#include <functional>
#include <memory>

// Asks for it a second after the last request, once deferred deletions (a closed screen's
// items) are done too, and on a worker, since it walks every heap.
void returnFreedMemory();

// Runs `release` on a worker, then returns what it freed; at once when no application runs.
void freeOnWorker(std::function<void()> release);

// A shared value freed on a worker by whichever owner lets it go last: a big playlist's
// catalogue is hundreds of thousands of blocks, 10 to 20 ms of the interface thread to free
// when a playlist is switched or reloaded.
template <typename T> std::shared_ptr<const T> sharedFreedOnWorker(T value)
{
    return std::shared_ptr<const T>(new T(std::move(value)),
                                    [](const T *kept) { freeOnWorker([kept] { delete kept; }); });
}
