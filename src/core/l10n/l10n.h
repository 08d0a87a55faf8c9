#pragma once
// Every user-visible text is English in the program and passes through tr(); the
// English text is the key. Arabic, French and Spanish come from a built-in table.

#include "models.h"
#include "services/playlist_source.h"

#include <QHash>
#include <QLocale>

#include <exception>

namespace l10n {

// AppLanguage.fromCode: the member whose name equals `code` exactly.
std::optional<AppLanguage> languageFromCode(const OptString &code);

// Replaces a deprecated ISO 639 code by its current one ("iw" -> "he").
QString currentLanguageCode(const QString &code);

// The stored language, else the device locale's language when supported, else English.
AppLanguage resolveLanguage(std::optional<AppLanguage> stored, const QLocale &device);

// The language the interface is shown in now (set by the application root).
AppLanguage uiLanguage();
void setUiLanguage(AppLanguage language);

QString translate(AppLanguage language, const QString &key, const MessageArgs &args = {});
QString tr(const QString &key, const MessageArgs &args = {});
bool isRtl();

// The user-facing text of any failure.
QString errorMessage(const std::exception &error);
QString errorMessage(const std::exception_ptr &error);

// The table itself, for checks: key -> translation, for ar, fr and es.
const QHash<QString, QString> &translations(AppLanguage language);
// The English keys in table order.
const QStringList &translationKeys();

} // namespace l10n
