#pragma once
// The platform's system-bar and orientation controls. Desktop windows have neither, so the
// requests only take note of what was asked last; tests read that back.

#include <QList>
#include <QString>

namespace window_mode {

enum class SystemUi {
    normal,          // both system overlays shown (status bar and navigation bar)
    immersiveSticky, // bars hidden; a swipe shows them briefly
};

enum class Orientation { portraitUp, landscapeLeft, landscapeRight };

void requestSystemUi(SystemUi mode);
// An empty list lifts every restriction.
void requestOrientations(const QList<Orientation> &orientations);

struct Requests {
    SystemUi systemUi = SystemUi::normal;
    QList<Orientation> orientations;
    int count = 0; // how many requests were made
};
const Requests &lastRequests();

QString name(SystemUi mode);
QString name(Orientation orientation);

} // namespace window_mode
