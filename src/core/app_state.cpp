#include "app_state.h"

#include "l10n/l10n.h"
#include "net/http_client.h"
#include "sources/playlist_files.h"
#include "inbox/playlist_inbox.h"
#include "sources/xtream_link.h"

#include <QRegularExpression>

AppState::AppState(std::unique_ptr<AppStorage> storage, SourceFactory sourceFactory, InboxSetup inboxSetup,
                   QObject *parent)
    : QObject(parent)
    , _storage(std::move(storage))
    , _sourceFactory(std::move(sourceFactory))
    , _inboxSetup(std::move(inboxSetup))
    , _deviceIdentity(_inboxSetup.machineId)
{
}

AppState::~AppState() = default;

std::optional<AppLanguage> AppState::language() const
{
    return l10n::languageFromCode(_storage->language());
}

QCoro::Task<void> AppState::setLanguage(std::optional<AppLanguage> language)
{
    // Worked out before the await: g++ 12 mis-evaluates a conditional inside a co_await operand.
    OptString code;
    if (language)
        code = enumName(*language);
    co_await _storage->setLanguage(code);
    emit changed();
}

QCoro::Task<bool> AppState::restore()
{
    const auto config = playlist();
    if (!config)
        co_return false;
    auto source = _sourceFactory(*config);
    _source = source;
    try {
        _account = co_await source->login();
    } catch (...) {
        // The home screen opens anyway; the catalogue screens show the failure when they load.
    }
    co_return true;
}

QCoro::Task<void> AppState::connectExactly(PlaylistConfig config)
{
    auto source = _sourceFactory(config);
    auto account = co_await source->login();
    co_await _storage->addPlaylist(config);
    _source = std::move(source);
    _account = std::move(account);
    emit changed();
}

QCoro::Task<ConnectResult> AppState::connect(PlaylistConfig config)
{
    std::exception_ptr refusal;
    std::optional<bool> accountWorksViaXtream;
    try {
        co_await connectExactly(config);
        co_return ConnectResult::connected;
    } catch (const PlaylistException &error) {
        refusal = std::current_exception();
        accountWorksViaXtream = error.sameAccountWorksViaXtream;
    }
    // Other failures passed through above. A refused get.php link whose account works
    // through the player API is loaded through Xtream Codes instead.
    const auto link = config.m3uUrl ? parseXtreamLink(*config.m3uUrl) : std::nullopt;
    if (!link || accountWorksViaXtream != true)
        std::rethrow_exception(refusal);

    PlaylistConfig xtream;
    xtream.name = config.name;
    xtream.server = link->server;
    xtream.username = link->username;
    xtream.password = link->password;
    co_await connectExactly(xtream);
    co_return ConnectResult::loadedThroughXtream;
}

QCoro::Task<void> AppState::switchTo(int index)
{
    co_await _storage->setActiveIndex(index);
    const auto config = playlist();
    Q_ASSERT(config);
    auto source = _sourceFactory(*config);
    _source = source;
    // A failed login keeps the new index and source; the previous account is not this
    // playlist's, so it goes.
    try {
        _account = co_await source->login();
    } catch (...) {
        _account.reset();
        throw;
    }
    emit changed();
}

void AppState::reload()
{
    // A fresh source drops every cache of the old one; no login, the account stays.
    if (const auto config = playlist())
        _source = _sourceFactory(*config);
    emit changed();
}

QCoro::Task<void> AppState::logout()
{
    const auto list = _storage->playlists();
    if (!list.isEmpty()) {
        const int index = std::clamp(_storage->activeIndex(), 0, int(list.size()) - 1);
        const OptString localFile = list[index].localFile;
        co_await _storage->removePlaylist(index);
        if (localFile)
            co_await deleteImportedPlaylist(*localFile);
    }
    _source.reset();
    _account.reset();
    emit changed();
}

bool AppState::isFavorite(const MediaItem &item) const
{
    return _storage->isFavorite(item);
}

QCoro::Task<void> AppState::toggleFavorite(MediaItem item)
{
    co_await _storage->toggleFavorite(item);
    emit changed();
}

bool AppState::isLocked(const Category &category) const
{
    static const QRegularExpression adult(QStringLiteral("adult|xxx|\\+18|18\\+|porn"),
                                          QRegularExpression::CaseInsensitiveOption);
    return _storage->parentalPin().has_value() && adult.match(category.name).hasMatch();
}

PlaylistInbox *AppState::inbox()
{
    if (_inbox || _inboxSetup.serviceAddress.isEmpty())
        return _inbox.get();
    if (!_inboxSetup.http)
        _inboxSetup.http = std::make_shared<HttpClient>();
    _inbox = std::make_unique<PlaylistInbox>(
        PlaylistInbox::endpointFrom(QUrl(_inboxSetup.serviceAddress)), _inboxSetup.http,
        std::make_unique<AppStorageInboxKeys>(*_storage), [this] { return _deviceIdentity.deviceHash(); },
        QRandomGenerator::system());
    return _inbox.get();
}
