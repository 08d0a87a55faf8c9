/*
 * Picks the interface language and turns English keys into its texts. The choice lives in one
 * atomic that tr() reads through uiLanguage() on each call, so a change affects later lookups but
 * not strings already returned. Failures take the same path: their keys are translated and joined
 * into one message.
 */
#include "l10n/l10n.h"

#include <atomic>

namespace l10n {

namespace {

// -1 while the interface follows the default locale; otherwise an AppLanguage.
std::atomic<int> chosenLanguage{-1};

} // namespace

std::optional<AppLanguage> languageFromCode(const OptString &code)
{
    if (!code)
        return std::nullopt;
    return enumFromName<AppLanguage>(*code);
}

AppLanguage resolveLanguage(std::optional<AppLanguage> stored, const QLocale &device)
{
    if (stored)
        return *stored;
    // The code is modernised before the lookup: "iw" becomes "he", which names no member, so the
    // result is English, while "ar" gives Arabic.
    const QString code = currentLanguageCode(QLocale::languageToCode(device.language()));
    return languageFromCode(code).value_or(AppLanguage::en);
}

AppLanguage uiLanguage()
{
    const int chosen = chosenLanguage.load(std::memory_order_relaxed);
    if (chosen < 0)
        return resolveLanguage(std::nullopt, QLocale());
    return static_cast<AppLanguage>(chosen);
}

void setUiLanguage(std::optional<AppLanguage> language)
{
    // Enum values start at 0, so -1 cannot clash with a language. Relaxed order is enough because
    // no other data is published with this value.
    chosenLanguage.store(language ? static_cast<int>(*language) : -1, std::memory_order_relaxed);
}

QString translate(AppLanguage language, const QString &key, const MessageArgs &args)
{
    return fillPlaceholders(translations(language).value(key, key), args);
}

QString tr(const QString &key, const MessageArgs &args)
{
    return translate(uiLanguage(), key, args);
}

bool isRtl()
{
    return uiLanguage() == AppLanguage::ar;
}

QString errorMessage(const std::exception &error)
{
    const auto *failure = dynamic_cast<const PlaylistException *>(&error);
    // Deliberately not in the table: an unexpected failure reads the same in every language.
    if (!failure)
        return tr(QStringLiteral("Something went wrong. Try again."));
    QStringList texts;
    texts.reserve(failure->keys.size());
    // Each key is filled from the same args, and the sentences keep the order of keys.
    for (const QString &key : failure->keys)
        texts.append(tr(key, failure->args));
    return texts.join(QLatin1Char(' '));
}

QString errorMessage(const std::exception_ptr &error)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const std::exception &failure) {
        return errorMessage(failure);
    } catch (...) {
    }
    // Reached for a null pointer or a thrown object that is not a std::exception; a plain
    // exception fails the cast above and so gets the general text.
    return errorMessage(std::exception());
}

} // namespace l10n
