/*
 * Keeps the preferred track languages in the settings; reading before any choice was stored gives
 * an empty string.
 */
#include "player/track_memory.h"

#include <QSettings>

namespace track_memory {

namespace {
const QString audioKey = QStringLiteral("player/audioLanguage");
const QString subtitleKey = QStringLiteral("player/subtitleLanguage");
} // namespace

QString audioLanguage()
{
    return QSettings().value(audioKey).toString();
}

QString subtitleLanguage()
{
    return QSettings().value(subtitleKey).toString();
}

void rememberAudio(const QString &language)
{
    // A track without a known language arrives as empty and must not wipe the one remembered
    // earlier.
    if (!language.isEmpty())
        QSettings().setValue(audioKey, language);
}

void rememberSubtitle(const QString &language)
{
    // "no" is not empty, so switching subtitles off is stored like a language.
    if (!language.isEmpty())
        QSettings().setValue(subtitleKey, language);
}

} // namespace track_memory
