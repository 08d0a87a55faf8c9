/*
 * Keeps one process-wide record of the latest requests. Each request overwrites its own field and
 * raises the shared count, even when the value is the same as before, and readers get a reference
 * to the live record, not a snapshot.
 */
#include "shell/platform_window_mode.h"

namespace window_mode {

namespace {
Requests &requests()
{
    static Requests state;
    return state;
}
} // namespace

void requestSystemUi(SystemUi mode)
{
    requests().systemUi = mode;
    ++requests().count;
}

void requestOrientations(const QList<Orientation> &orientations)
{
    requests().orientations = orientations;
    ++requests().count;
}

const Requests &lastRequests()
{
    return requests();
}

QString name(SystemUi mode)
{
    return mode == SystemUi::normal ? QStringLiteral("normal") : QStringLiteral("immersiveSticky");
}

QString name(Orientation orientation)
{
    switch (orientation) {
    case Orientation::portraitUp:
        return QStringLiteral("portraitUp");
    case Orientation::landscapeLeft:
        return QStringLiteral("landscapeLeft");
    case Orientation::landscapeRight:
        return QStringLiteral("landscapeRight");
    }
    // Reached only by a value outside the enumerators, which gets an empty name.
    return {};
}

} // namespace window_mode
