#pragma once
// Every user-visible text is English in the program and passes through tr(); the
// English text is the key. Arabic, French and Spanish come from a built-in table.

#include "models.h"
#include "user_error.h"

#include <QHash>
#include <QLocale>

#include <exception>

namespace l10n {

// AppLanguage.fromCode: the member whose name equals `code` exactly ("EN" gives nothing).
std::optional<AppLanguage> languageFromCode(const OptString &code);

// Replaces a deprecated ISO 639 code by its current one ("iw" -> "he"); other codes unchanged.
QString currentLanguageCode(const QString &code);

// The stored language, else the device locale's language when supported, else English.
AppLanguage resolveLanguage(std::optional<AppLanguage> stored, const QLocale &device);

// The language the interface is shown in now. Until the application root sets one (or after it
// sets nothing), it follows the application's default locale.
AppLanguage uiLanguage();
void setUiLanguage(std::optional<AppLanguage> language);

// The translation of `key` (the key itself for English or when missing), placeholders filled.
QString translate(AppLanguage language, const QString &key, const MessageArgs &args = {});
// translate() in the interface language.
QString tr(const QString &key, const MessageArgs &args = {});
// True when the interface reads right to left (Arabic).
bool isRtl();

// The user-facing text of any failure, in the interface language.
QString errorMessage(const std::exception &error);
QString errorMessage(const std::exception_ptr &error);

// The table itself, for checks: key -> translation, for ar, fr and es (empty for en).
const QHash<QString, QString> &translations(AppLanguage language);
// The English keys in table order.
const QStringList &translationKeys();

} // namespace l10n
