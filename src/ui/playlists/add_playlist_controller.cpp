#include "playlists/add_playlist_controller.h"

#include "shell/app_scope.h"
#include "app_state.h"
#include "l10n/l10n.h"
#include "sources/playlist_files.h"
#include "sources/playlist_source.h"
#include "sources/playlist_url.h"
#include "sources/xtream_link.h"

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QGuiApplication>
#include <QLocale>

#include <algorithm>

// Draft writes go out one at a time, the newest last: the secure store keeps no order between
// requests in flight, and a burst of keystrokes must never leave an older draft stored. It
// outlives the screen, so a change typed just before leaving is still written.
class DraftWriter : public std::enable_shared_from_this<DraftWriter> {
public:
    explicit DraftWriter(QPointer<AppState> state) : _state(std::move(state)) {}

    bool busy() const { return _running; }

    void save(QMap<QString, QString> draft)
    {
        _pending = std::move(draft);
        start();
    }
    // Queued behind the saves before it, so none of them can bring the draft back.
    void clear()
    {
        _pending = QMap<QString, QString>();
        start();
    }

private:
    void start()
    {
        if (_running)
            return;
        _running = true;
        drain(shared_from_this());
    }

    static QCoro::Task<void> drain(std::shared_ptr<DraftWriter> self)
    {
        while (self->_pending && self->_state) {
            const QMap<QString, QString> draft = std::move(*self->_pending);
            self->_pending.reset();
            try {
                if (draft.isEmpty())
                    co_await self->_state->storage().clearLoginDraft();
                else
                    co_await self->_state->storage().saveLoginDraft(draft);
            } catch (...) {
                // A draft that cannot be kept is no reason to interrupt the user.
            }
        }
        self->_running = false;
    }

    QPointer<AppState> _state;
    std::optional<QMap<QString, QString>> _pending; // an empty map clears the draft
    bool _running = false;
};

namespace {

QString myPlaylist()
{
    return QStringLiteral("My Playlist");
}

QString requiredProblem(const QString &value)
{
    return value.trimmed().isEmpty() ? l10n::tr(QStringLiteral("Required")) : QString();
}

QString linkProblem(const QString &value)
{
    try {
        normalizePlaylistUrl(value);
        return {};
    } catch (const PlaylistException &failure) {
        return l10n::errorMessage(failure);
    }
}

QString m3uLinkProblem(const QString &value)
{
    if (value.trimmed().isEmpty())
        return l10n::tr(QStringLiteral("Paste a playlist link, or import a file below"));
    return linkProblem(value);
}

QString epgLinkProblem(const QString &value)
{
    return value.trimmed().isEmpty() ? QString() : linkProblem(value);
}

// A name the user has not chosen, which an imported file may replace.
bool isDefaultName(const QString &text)
{
    const QString name = text.trimmed();
    return name.isEmpty() || name == myPlaylist() || name == l10n::tr(myPlaylist());
}

OptString trimmedOrNothing(const QString &text)
{
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? OptString() : OptString(trimmed);
}

// Always English: it is meant for the provider. `details` describes the answer only, so the
// note holds neither the link nor the password.
QString providerNote(const QString &details, bool getPhpLink)
{
    const QString when = QLocale::c().toString(QDateTime::currentDateTimeUtc(), QStringLiteral("yyyy-MM-dd HH:mm"));
    const QString question =
        getPhpLink ? QStringLiteral("Question: is M3U (get.php) download enabled for my line, and is anything "
                                    "blocking it for playlist apps?")
                   : QStringLiteral("Question: is this playlist link still valid, and is anything blocking it for "
                                    "playlist apps?");
    return QStringLiteral("M3U playlist download refused (") + when + QStringLiteral(" UTC).\n") + details
        + QLatin1Char('\n') + question;
}

} // namespace

AddPlaylistController::AddPlaylistController(QObject *parent)
    : QObject(parent)
    , _state(AppScope::state())
    , _importFolder(importedPlaylistsFolder())
{
    _drafts = std::make_shared<DraftWriter>(_state);
    _texts[size_t(Field::name)] = l10n::tr(myPlaylist());
    restoreDraft();
}

AddPlaylistController::~AddPlaylistController()
{
    // While a connect runs it may still store the copy; it cleans up after itself.
    if (!_busy)
        dropPickedFile();
}

void AddPlaylistController::restoreDraft()
{
    if (!_state)
        return;
    const QMap<QString, QString> draft = _state->storage().loginDraft();
    if (draft.isEmpty())
        return;
    _xtreamMode = draft.value(QStringLiteral("mode")) != QLatin1String("m3u");
    if (draft.contains(QStringLiteral("name")))
        _texts[size_t(Field::name)] = draft.value(QStringLiteral("name"));
    _texts[size_t(Field::m3uLink)] = draft.value(QStringLiteral("m3u"));
    _texts[size_t(Field::epgLink)] = draft.value(QStringLiteral("epg"));
    _texts[size_t(Field::server)] = draft.value(QStringLiteral("server"));
    _texts[size_t(Field::username)] = draft.value(QStringLiteral("username"));
}

void AddPlaylistController::saveDraft()
{
    _drafts->save({
        {QStringLiteral("mode"), _xtreamMode ? QStringLiteral("xtream") : QStringLiteral("m3u")},
        {QStringLiteral("name"), name()},
        {QStringLiteral("m3u"), m3uLink()},
        {QStringLiteral("epg"), epgLink()},
        {QStringLiteral("server"), server()},
        {QStringLiteral("username"), username()},
    });
}

bool AddPlaylistController::assign(Field field, const QString &value)
{
    QString &slot = _texts[size_t(field)];
    if (slot == value)
        return false;
    slot = value;
    // An edited field drops its error until the next Connect.
    if (!error(field).isEmpty()) {
        _errors[size_t(field)].clear();
        emit errorsChanged();
    }
    switch (field) {
    case Field::name: emit nameChanged(); break;
    case Field::server: emit serverChanged(); break;
    case Field::username: emit usernameChanged(); break;
    case Field::password: emit passwordChanged(); break;
    case Field::m3uLink:
        emit m3uLinkChanged();
        emit xtreamLinkChanged();
        break;
    case Field::epgLink: emit epgLinkChanged(); break;
    case Field::count: break;
    }
    return true;
}

void AddPlaylistController::setText(Field field, const QString &value)
{
    // The password never reaches the draft.
    if (assign(field, value) && field != Field::password)
        saveDraft();
}

void AddPlaylistController::setXtreamMode(bool xtream)
{
    if (_xtreamMode == xtream)
        return;
    _xtreamMode = xtream;
    // The other mode's fields keep their texts; errors belong to the fields that were shown.
    setErrors({});
    emit xtreamModeChanged();
    saveDraft();
}

void AddPlaylistController::setPasswordHidden(bool hidden)
{
    if (_passwordHidden == hidden)
        return;
    _passwordHidden = hidden;
    emit passwordHiddenChanged();
}

void AddPlaylistController::setErrors(const FieldTexts &errors)
{
    if (_errors == errors)
        return;
    _errors = errors;
    emit errorsChanged();
}

bool AddPlaylistController::validate()
{
    FieldTexts errors;
    if (_xtreamMode) {
        for (const Field field : {Field::server, Field::username, Field::password})
            errors[size_t(field)] = requiredProblem(text(field));
    } else {
        if (!_pickedFile)
            errors[size_t(Field::m3uLink)] = m3uLinkProblem(m3uLink());
        errors[size_t(Field::epgLink)] = epgLinkProblem(epgLink());
    }
    setErrors(errors);
    return std::all_of(errors.cbegin(), errors.cend(), [](const QString &e) { return e.isEmpty(); });
}

PlaylistConfig AddPlaylistController::config() const
{
    PlaylistConfig config;
    const QString chosenName = name().trimmed();
    config.name = chosenName.isEmpty() ? l10n::tr(myPlaylist()) : chosenName;
    if (_xtreamMode) {
        config.server = server().trimmed();
        config.username = username().trimmed();
        config.password = password().trimmed();
        return config;
    }
    // The link is kept as typed; the source normalises it at each download.
    if (_pickedFile)
        config.localFile = _pickedFile->path;
    else
        config.m3uUrl = m3uLink().trimmed();
    config.epgUrl = trimmedOrNothing(epgLink());
    return config;
}

std::optional<XtreamLinkDetails> AddPlaylistController::xtreamLink() const
{
    if (_pickedFile)
        return std::nullopt;
    return parseXtreamLink(m3uLink());
}

bool AddPlaylistController::xtreamLinkRisky() const
{
    const auto link = xtreamLink();
    return link && link->riskyPassword;
}

bool AddPlaylistController::savingDraft() const
{
    return _drafts->busy();
}

QUrl AddPlaylistController::importFolder()
{
    const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    const bool usable = !downloads.isEmpty() && QFileInfo(downloads).isDir();
    return QUrl::fromLocalFile(usable ? downloads : QDir::homePath());
}

bool AddPlaylistController::inboxAvailable() const
{
    return _state && _state->inbox();
}

void AddPlaylistController::setBusy(bool busy)
{
    if (_busy == busy)
        return;
    _busy = busy;
    emit busyChanged();
}

void AddPlaylistController::setImporting(bool importing)
{
    if (_importing == importing)
        return;
    _importing = importing;
    emit importingChanged();
}

void AddPlaylistController::connectPlaylist()
{
    // While a file is still being imported, what would be connected is not known yet.
    if (_busy || _importing || !_state || !validate())
        return;
    setBusy(true);
    runConnect(this, _state, _drafts, config());
}

QCoro::Task<void> AddPlaylistController::runConnect(QPointer<AddPlaylistController> self, QPointer<AppState> state,
                                                    std::shared_ptr<DraftWriter> drafts, PlaylistConfig config)
{
    // Translated before the connect, in the language the user is reading now.
    const QString fallbackNotice =
        l10n::tr(QStringLiteral("Your provider blocks M3U downloads, so KAVRIN 4K loaded the same account through "
                                "Xtream Codes. Your channels, movies and series are the same."));
    std::optional<ConnectResult> result;
    std::exception_ptr failure;
    try {
        result = co_await state->connect(config);
    } catch (...) {
        failure = std::current_exception();
    }

    if (result) {
        drafts->clear();
        if (!self)
            co_return;
        self->_pickedFileStored = config.localFile.has_value();
        self->setBusy(false);
        emit self->connected(*result == ConnectResult::loadedThroughXtream ? fallbackNotice : QString());
        co_return;
    }
    if (!self) {
        // Nobody shows the picked file any more and no playlist refers to its copy.
        if (config.localFile)
            co_await deleteImportedPlaylist(*config.localFile);
        co_return;
    }
    // The draft stays, so the user can correct it and try again.
    self->setBusy(false);
    try {
        std::rethrow_exception(failure);
    } catch (const PlaylistException &error) {
        if (config.isXtream())
            emit self->message(l10n::errorMessage(error));
        else
            self->showM3uError(error);
    } catch (...) {
        emit self->message(l10n::errorMessage(std::current_exception()));
    }
}

void AddPlaylistController::showM3uError(const PlaylistException &failure)
{
    const bool offerXtream = hasXtreamLink();
    _providerNote = failure.details ? providerNote(*failure.details, offerXtream) : QString();
    emit m3uFailed(l10n::errorMessage(failure), offerXtream, _providerNote);
}

void AddPlaylistController::copyProviderNote()
{
    if (_providerNote.isEmpty())
        return;
    QGuiApplication::clipboard()->setText(_providerNote);
    emit message(l10n::tr(QStringLiteral("Copied. Paste it in your message to your provider.")));
}

void AddPlaylistController::useXtreamLogin()
{
    const auto link = xtreamLink();
    if (!link)
        return;
    // The name stays as the user left it.
    assign(Field::server, link->server);
    assign(Field::username, link->username);
    assign(Field::password, link->password);
    setPasswordHidden(true);
    if (!_xtreamMode) {
        _xtreamMode = true;
        setErrors({});
        emit xtreamModeChanged();
    }
    saveDraft();
    emit message(l10n::tr(QStringLiteral("Xtream Codes details filled in from your link. Tap Connect.")));
}

void AddPlaylistController::importFile(const QUrl &picked)
{
    if (_busy || _importing)
        return;
    setImporting(true);
    // A pick without a path on disk reads as an empty path: "This file could not be opened."
    runImport(this, picked.isLocalFile() ? picked.toLocalFile() : QString(), _importFolder);
}

QCoro::Task<void> AddPlaylistController::runImport(QPointer<AddPlaylistController> self, QString path, QString folder)
{
    std::optional<ImportedPlaylist> imported;
    QString problem;
    try {
        imported = co_await importPlaylistFile(path, folder);
    } catch (const PlaylistException &failure) {
        problem = l10n::errorMessage(failure);
    } catch (...) {
        problem = l10n::tr(QStringLiteral("This file could not be opened."));
    }
    if (!self) {
        if (imported)
            co_await deleteImportedPlaylist(imported->path);
        co_return;
    }
    self->setImporting(false);
    if (imported)
        self->adoptFile(*imported);
    else if (!problem.isEmpty())
        emit self->message(problem);
}

void AddPlaylistController::adoptFile(const ImportedPlaylist &file)
{
    dropPickedFile();
    _pickedFile = file;
    // The link field is hidden now, and its error with it.
    if (!error(Field::m3uLink).isEmpty()) {
        _errors[size_t(Field::m3uLink)].clear();
        emit errorsChanged();
    }
    emit pickedFileChanged();
    emit xtreamLinkChanged();
    if (isDefaultName(name()))
        setName(file.name);
}

void AddPlaylistController::removeFile()
{
    // A running connect may be storing this very copy.
    if (_busy || !_pickedFile)
        return;
    dropPickedFile();
    emit pickedFileChanged();
    emit xtreamLinkChanged();
}

void AddPlaylistController::dropPickedFile()
{
    // A copy no stored playlist refers to would stay on disk for good.
    if (_pickedFile && !_pickedFileStored)
        deleteImportedPlaylist(_pickedFile->path);
    _pickedFile.reset();
    _pickedFileStored = false;
}
