#pragma once
// The audio and subtitle languages the user chose last in a film or an episode, kept in the
// plain settings and preferred when the next one opens.

#include <QString>

namespace track_memory {

QString audioLanguage();
// A language code, "no" for subtitles switched off, empty when nothing was chosen yet.
QString subtitleLanguage();
void rememberAudio(const QString &language);
void rememberSubtitle(const QString &language);

} // namespace track_memory
