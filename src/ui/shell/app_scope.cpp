#include "shell/app_scope.h"

#include "l10n/l10n.h"
#include "load_progress.h"
#include "shell/account_text.h"
#include "shell/parental_pin.h"

namespace {
QPointer<AppState> g_state;
QString g_failedPlaylist;
}

void AppScope::setFailedPlaylist(const QString &name)
{
    g_failedPlaylist = name;
}

void AppScope::setState(AppState *state)
{
    g_state = state;
}

AppState *AppScope::state()
{
    Q_ASSERT_X(g_state, "AppScope", "the application state is made before any screen");
    return g_state;
}

AppScope *AppScope::create(QQmlEngine *engine, QJSEngine *)
{
    auto *scope = new AppScope(state());
    QJSEngine::setObjectOwnership(scope, QJSEngine::CppOwnership);
    scope->setParent(engine);
    return scope;
}

AppScope::AppScope(AppState *state, QObject *parent)
    : QObject(parent)
    , _state(state)
{
    QObject::connect(_state, &AppState::changed, this, &AppScope::changed);
}

bool AppScope::hasPlaylist() const
{
    return _state->playlist().has_value();
}

QString AppScope::playlistName() const
{
    const auto playlist = _state->playlist();
    return playlist ? playlist->name : QString();
}

bool AppScope::isXtream() const
{
    const auto playlist = _state->playlist();
    return playlist && playlist->isXtream();
}

QString AppScope::languageCode() const
{
    const auto language = _state->language();
    return language ? enumName(*language) : QString();
}

bool AppScope::rtl() const
{
    return l10n::isRtl();
}

bool AppScope::hasAccount() const
{
    return _state->account().has_value();
}

bool AppScope::accountStatusOk() const
{
    return account_text::statusOk(_state->account());
}

QString AppScope::accountExpiresOn() const
{
    return account_text::expiryDayMonthYear(_state->account());
}

bool AppScope::inboxAvailable() const
{
    return _state->inbox() != nullptr;
}

QString AppScope::failedPlaylist() const
{
    // Another playlist made active since (added, removed), or an account that logged in since,
    // leaves the failure behind.
    const QString name = playlistName();
    return !g_failedPlaylist.isEmpty() && name == g_failedPlaylist && !_state->account() ? name : QString();
}

QString AppScope::isolate(const QString &text) const
{
    // Marks of the text's own direction at both ends: the text is laid out in a right-to-left
    // paragraph, where a neutral at an end ("+" of "Adults 18+") would take the paragraph's side.
    // (Qt's text layout does not honour the Unicode isolates.)
    if (text.isEmpty())
        return text;
    const QChar mark = text.isRightToLeft() ? QChar(0x200F) : QChar(0x200E);
    return mark + text + mark;
}

void AppScope::reload()
{
    _state->reload();
}

bool AppScope::checkParentalPin(const QString &typed)
{
    return _pinThrottle.check(typed, _state->storage().parentalPin());
}

int AppScope::parentalPinWait() const
{
    return _pinThrottle.secondsLeft();
}

namespace {
// The splash screen waits for this, so it always settles: should making the source fail (a
// playlist kind this build cannot read), the home screen still opens over the saved playlist.
QCoro::Task<bool> restoreSaved(QPointer<AppState> state)
{
    try {
        co_return co_await state->restore();
    } catch (const std::exception &) {
        co_return state && state->playlist().has_value();
    }
}
} // namespace

QCoro::QmlTask AppScope::restore()
{
    return restoreSaved(_state);
}

namespace {
QCoro::Task<bool> storeLanguage(QPointer<AppState> state, std::optional<AppLanguage> language)
{
    try {
        co_await state->setLanguage(language);
        co_return true;
    } catch (const std::exception &) {
        co_return false;
    }
}
} // namespace

QCoro::QmlTask AppScope::setLanguage(const QString &code)
{
    return storeLanguage(_state, l10n::languageFromCode(code.isEmpty() ? OptString() : OptString(code)));
}

QVariantMap AppScope::loadProgress() const
{
    return {{QStringLiteral("bytes"), loadprogress::downloadedBytes()},
            {QStringLiteral("entries"), loadprogress::entriesRead()}};
}

QString AppScope::fill(const QString &text, const QVariantMap &args) const
{
    MessageArgs ordered;
    for (auto it = args.cbegin(); it != args.cend(); ++it)
        ordered.append({it.key(), it.value()});
    return fillPlaceholders(text, ordered);
}
