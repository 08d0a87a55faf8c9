/*
 * Presents the application state to the settings screen and runs its changes as coroutines. Simple
 * getters read straight from `AppState` and its storage; the playlist rows are a copy, renewed by
 * `refresh` whenever the state reports a change. The invokable operations convert QML text to
 * typed values, then hand over to free coroutines that turn exceptions into translated text, so
 * QML gets a message instead of an error. Those coroutines hold the objects through `QPointer`,
 * because either may be destroyed while a task is suspended, and test them again after each wait
 * before touching them.
 */
#include "shell/settings_controller.h"

#include "shell/account_text.h"
#include "shell/app_scope.h"
#include "app_log.h"
#include "app_state.h"
#include "app_version.h"
#include "l10n/l10n.h"
#include "shell/parental_pin.h"
#include "shell/website.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>

void SavedPlaylistsModel::reset(const QList<PlaylistConfig> &playlists, int activeIndex)
{
    // The same number of rows are changed in place, so that the rows (and the focus on one of
    // them) stay across a switch.
    if (playlists.size() == _playlists.size() && !playlists.isEmpty()) {
        _playlists = playlists;
        _activeIndex = activeIndex;
        // Every row is reported as changed, since a new active index alters two rows even when the
        // playlists are equal. An empty list never gets here, as it has no first or last row to
        // name.
        emit dataChanged(index(0), index(int(_playlists.size()) - 1));
        return;
    }
    beginResetModel();
    _playlists = playlists;
    _activeIndex = activeIndex;
    endResetModel();
}

int SavedPlaylistsModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat: only the invalid root index has children.
    return parent.isValid() ? 0 : int(_playlists.size());
}

QVariant SavedPlaylistsModel::data(const QModelIndex &index, int role) const
{
    // Rejects rows outside the list before the array access below.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const PlaylistConfig &config = _playlists[index.row()];
    switch (role) {
    case NameRole:
        return config.name;
    case KindRole:
        return account_text::kindName(account_text::playlistKind(config));
    case ActiveRole:
        return index.row() == _activeIndex;
    default:
        return {};
    }
}

QHash<int, QByteArray> SavedPlaylistsModel::roleNames() const
{
    return {{NameRole, "name"}, {KindRole, "kind"}, {ActiveRole, "active"}};
}

SettingsController::SettingsController(QObject *parent)
    : QObject(parent)
    , _state(AppScope::state())
{
    connect(_state, &AppState::changed, this, &SettingsController::refresh);
    // The signal covers later changes only, so the first fill is done by hand.
    refresh();
}

void SettingsController::refresh()
{
    _playlists.reset(_state->storage().playlists(), _state->storage().activeIndex());
    emit changed();
}

bool SettingsController::hasAccount() const
{
    return _state->account().has_value();
}

QString SettingsController::maskedUsername() const
{
    const auto &account = _state->account();
    // A missing account and an account without a username are both passed on as no value.
    return account_text::maskUsername(account ? account->username : std::nullopt);
}

QString SettingsController::accountStatus() const
{
    const auto &account = _state->account();
    return account ? account_text::status(*account) : QString();
}

QString SettingsController::accountExpiry() const
{
    return account_text::expiryIsoDate(_state->account());
}

QString SettingsController::connections() const
{
    const auto &account = _state->account();
    return account ? account_text::connections(*account) : QString();
}

bool SettingsController::parentalLock() const
{
    return _state->storage().parentalPin().has_value();
}

QString SettingsController::language() const
{
    const auto language = _state->language();
    return language ? enumName(*language) : QString();
}

QVariantList SettingsController::languages() const
{
    QVariantList list;
    // The cast relies on the enumerators running from 0 without gaps.
    for (size_t i = 0; i < enumCount<AppLanguage>(); ++i) {
        const auto language = static_cast<AppLanguage>(i);
        list.append(QVariantMap{{QStringLiteral("code"), enumName(language)},
                                {QStringLiteral("label"), languageLabel(language)}});
    }
    return list;
}

QString SettingsController::subtitleSize() const
{
    return enumName(_state->storage().subtitleSize());
}

QString SettingsController::versionText() const
{
    return QStringLiteral("KAVRIN 4K " KAVRIN_VERSION);
}

QString SettingsController::logFile() const
{
    return QDir::toNativeSeparators(AppLog::filePath());
}

bool SettingsController::openLogFolder() const
{
    // The file appears with the first warning; the folder is there to open before that.
    const QString folder = QFileInfo(AppLog::filePath()).absolutePath();
    // Creates missing parent folders as well, and does nothing when the folder exists.
    QDir().mkpath(folder);
    return links::openExternal(QUrl::fromLocalFile(folder));
}

bool SettingsController::inboxAvailable() const
{
    return _state->inbox() != nullptr;
}

qreal SettingsController::subtitlePreviewSize(const QString &size) const
{
    const auto value = enumFromName<SubtitleSize>(size);
    // An unknown size name gives 0. A player size of 40 would give a preview of 24.
    return value ? 0.6 * subtitleFontSize(*value) : 0;
}

QString SettingsController::acceptablePin(const QString &typed) const
{
    return parental_pin::acceptableNewPin(typed).value_or(QString());
}

namespace {
// The list shows the stored index even when the login failed, so it is read again either way.
QCoro::Task<QString> switchPlaylist(QPointer<SettingsController> controller, QPointer<AppState> state, int index)
{
    QString failure;
    // The failure of an earlier attempt is cleared first, so it does not stay on screen during the
    // new login.
    AppScope::setFailedPlaylist({});
    // The task runs at once up to its first wait, so this is set before `switchTo` returns and a
    // second call already finds a switch under way.
    controller->setSwitchingIndex(index);
    try {
        co_await state->switchTo(index);
    } catch (const std::exception &error) {
        failure = l10n::errorMessage(error);
        if (state) {
            // The failed login leaves the new index in place, so this is the playlist that failed,
            // not the one used before.
            const auto playlist = state->playlist();
            AppScope::setFailedPlaylist(playlist ? playlist->name : QString());
            // Its source and index changed and its account went: every screen redraws.
            emit state->changed();
        }
    }
    if (controller) {
        // Runs after success and failure alike; otherwise `switching` would stay true and block
        // every later switch.
        controller->setSwitchingIndex(-1);
        controller->refresh();
    }
    co_return failure;
}

// Gives a refused switch the same kind of result as a real one, finished at once, so the caller in
// QML needs no special case.
QCoro::Task<QString> nothingToDo()
{
    co_return QString();
}

QCoro::Task<QString> storeLanguage(QPointer<AppState> state, std::optional<AppLanguage> language)
{
    try {
        co_await state->setLanguage(language);
    } catch (const std::exception &) {
        // Kept for this run all the same: the interface follows the choice.
        if (state)
            emit state->changed();
        co_return l10n::tr("The language could not be saved. It applies only until the program closes.");
    }
    co_return QString();
}

QCoro::Task<void> storeSubtitleSize(QPointer<SettingsController> controller, QPointer<AppState> state,
                                    SubtitleSize size)
{
    try {
        co_await state->storage().setSubtitleSize(size);
    } catch (const std::exception &) {
        // The picker keeps showing what is stored.
    }
    // Emitted after a failure too, so that bound items read the size from the storage again.
    if (controller)
        emit controller->subtitleSizeChanged();
}

// The storage keeps the new value in memory even when the secure store refuses it.
QCoro::Task<QString> storePin(QPointer<AppState> state, OptString pin)
{
    // Decides which of the two notices fits: setting a PIN and removing one fail with opposite
    // consequences after a restart.
    const bool locking = pin.has_value();
    QString failure;
    try {
        co_await state->storage().setParentalPin(pin);
    } catch (const std::exception &) {
        failure = locking ? l10n::tr("The PIN could not be saved. The lock lasts only until the program closes.")
                          : l10n::tr("The PIN could not be removed. The lock comes back when the program restarts.");
    }
    // Also needed after a failed save, because the lock in force has changed for this run either
    // way.
    if (state)
        state->reload();
    co_return failure;
}

QCoro::Task<QString> removeActivePlaylist(QPointer<AppState> state)
{
    try {
        co_await state->logout();
    } catch (const std::exception &error) {
        co_return l10n::errorMessage(error);
    }
    co_return QString();
}
} // namespace

void SettingsController::setSwitchingIndex(int index)
{
    // `switching` is derived from this index, so one signal serves both properties, and an
    // unchanged value raises none.
    if (_switchingIndex == index)
        return;
    _switchingIndex = index;
    emit switchingChanged();
}

QCoro::QmlTask SettingsController::switchTo(int index)
{
    if (switching())
        return nothingToDo();
    return switchPlaylist(this, _state, index);
}

QCoro::QmlTask SettingsController::setLanguage(const QString &code)
{
    // Empty text becomes no value, which means following the device, and is kept apart from a real
    // code before the lookup.
    return storeLanguage(_state, l10n::languageFromCode(code.isEmpty() ? OptString() : OptString(code)));
}

void SettingsController::setSubtitleSize(const QString &size)
{
    // An unknown name is ignored. The task is not awaited; it carries on by itself and reports
    // through `subtitleSizeChanged`.
    if (const auto value = enumFromName<SubtitleSize>(size))
        storeSubtitleSize(this, _state, *value);
}

QCoro::QmlTask SettingsController::setParentalPin(const QString &pin)
{
    // Empty text becomes no value, which `storePin` takes as removing the lock.
    return storePin(_state, pin.isEmpty() ? OptString() : OptString(pin));
}

QCoro::QmlTask SettingsController::logout()
{
    return removeActivePlaylist(_state);
}
