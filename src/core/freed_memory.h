#pragma once
// Gives memory back to the system after a big playlist's lists were dropped. glibc keeps what
// was freed in its heaps, and a closed screen's catalogue of 150,000 items leaves pages there
// that the program may not ask for again for a long time. Elsewhere the C runtime's heap gives
// large freed blocks back by itself, and this does nothing.

// Asks for it a second after the last request, once deferred deletions (a closed screen's
// items) are done too, and on a worker, since it walks every heap.
void returnFreedMemory();
