/*
 * Builds an AppState over test storage whose playlist sources answer from scripts, and gives QML
 * the means to drive and inspect it. Answers are kept by playlist name in _logins; the source
 * factory and login look them up at the moment they are needed. Changes to the state run as
 * coroutines that QML waits for as tasks, while the getters read storage directly.
 */
#include "ui_harness.h"

#include "load_progress.h"
#include "scripted_source.h"
#include "storage_support.h"

#include <QBuffer>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJSValue>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTest>

namespace {

AccountInfo accountFrom(const QVariantMap &map)
{
    auto text = [&map](const char *key) -> OptString {
        const QVariant value = map.value(QString::fromLatin1(key));
        return value.isValid() && !value.isNull() ? OptString(value.toString()) : std::nullopt;
    };
    // A missing count stays nullopt, so it differs from a real 0.
    auto number = [&map](const char *key) -> std::optional<qint64> {
        const QVariant value = map.value(QString::fromLatin1(key));
        return value.isValid() && !value.isNull() ? std::optional(value.toLongLong()) : std::nullopt;
    };
    AccountInfo account;
    account.username = text("username");
    account.status = text("status");
    // Expects ISO text; unreadable text gives an invalid date, not an empty optional.
    if (const auto expires = text("expiresAt"))
        account.expiresAt = QDateTime::fromString(*expires, Qt::ISODate);
    account.activeConnections = number("active");
    account.maxConnections = number("max");
    return account;
}

// Any kind other than "xtream" and "m3uFile" gives an M3U link. The name "Home TV" becomes the
// username "hometv".
PlaylistConfig configFor(const QString &name, const QString &kind, const QTemporaryDir &dir)
{
    PlaylistConfig config;
    config.name = name;
    if (kind == u"xtream") {
        config.server = QStringLiteral("http://127.0.0.1:9/");
        config.username = name.toLower().remove(QLatin1Char(' '));
        config.password = QStringLiteral("secret");
    } else if (kind == u"m3uFile") {
        // Only the path is set; no file is written here.
        config.localFile = dir.filePath(name + QStringLiteral(".m3u"));
    } else {
        config.m3uUrl = QStringLiteral("http://127.0.0.1:9/") + name + QStringLiteral(".m3u");
    }
    return config;
}

QCoro::Task<bool> clearState(AppState *state)
{
    // Ends only at an empty list, so it relies on each logout taking a playlist away.
    while (!state->storage().playlists().isEmpty())
        co_await state->logout();
    co_await state->storage().setParentalPin(std::nullopt);
    co_await state->setLanguage(std::nullopt);
    co_await state->storage().setSubtitleSize(SubtitleSize::medium);
    co_await state->storage().clearLoginDraft();
    co_return true;
}

// Turns an exception from connect into a warning and the result false, so a test can check a
// refused login as a plain value. The config is taken by value to survive suspension.
QCoro::Task<bool> connectPlaylist(AppState *state, PlaylistConfig config)
{
    try {
        co_await state->connect(config);
        co_return true;
    } catch (const std::exception &error) {
        qWarning("addPlaylist: %s", error.what());
        co_return false;
    }
}

QCoro::Task<bool> storeActiveIndex(AppState *state, int index)
{
    co_await state->storage().setActiveIndex(index);
    co_return true;
}

QCoro::Task<bool> storePin(AppState *state, OptString pin)
{
    co_await state->storage().setParentalPin(pin);
    co_return true;
}

} // namespace

UiHarness::UiHarness(const QTemporaryDir &dir, InboxSetup inbox, Sources sources, QObject *parent)
    : QObject(parent)
    , _dir(dir)
{
    auto storage = openTestStorage(dir);
    // The factory captures this and runs whenever the state needs a source, so the harness has to
    // outlive its use.
    SourceFactory factory = [this, sources](const PlaylistConfig &config) -> std::shared_ptr<PlaylistSource> {
        // Thrown before the counter rises, so a playlist without a source does not count as a
        // source made.
        if (script(config.name).toString() == u"nosource")
            throw std::logic_error("no playlist source is available for this playlist");
        ++_sourcesMade;
        emit changed();
        if (sources == Sources::real)
            return PlaylistSource::from(config);
        // A catalogue script goes before the login script; the latter serves only while no
        // catalogue is set.
        if (auto scripted = _catalog.sourceFor(config))
            return scripted;
        // The answer is looked up when the source asks, not when it is made, so setLogin also
        // reaches sources that already exist.
        return std::make_shared<ScriptedSource>(config, [this](const PlaylistConfig &c) { return login(c); });
    };
    _state = std::make_unique<AppState>(std::move(storage), std::move(factory), std::move(inbox));
}

// The URL handlers point at this object and must be gone before it is.
UiHarness::~UiHarness()
{
    captureLinks(false);
}

// A value from QML can arrive wrapped in a QJSValue. It is unwrapped here because login chooses by
// the variant's type and would not recognise a wrapped map. An unknown name gives an invalid
// variant.
QVariant UiHarness::script(const QString &name) const
{
    const QVariant value = _logins.value(name);
    return value.metaType() == QMetaType::fromType<QJSValue>() ? value.value<QJSValue>().toVariant() : value;
}

// The text "fail" refuses the login, a map describes the account or a refused download, and
// anything else, undefined included, passes without account details.
std::optional<AccountInfo> UiHarness::login(const PlaylistConfig &config) const
{
    const QVariant answer = script(config.name);
    if (answer.typeId() == QMetaType::QString && answer.toString() == u"fail")
        throw PlaylistException(QStringLiteral("Wrong username or password."));
    if (answer.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariantMap map = answer.toMap();
    // A refused M3U download; an Xtream Codes login of the same playlist passes.
    if (map.contains(QStringLiteral("m3uRefused"))) {
        if (config.isXtream())
            return std::nullopt;
        const QVariant details = map.value(QStringLiteral("details"));
        // The {code} in the message is filled from args: m3uRefused: 403 supplies 403 for it.
        throw PlaylistException(
            QStringLiteral("Access refused (error {code}). Check your username and password, or ask your provider "
                           "whether M3U is enabled for your line."),
            {.args = {{QStringLiteral("code"), map.value(QStringLiteral("m3uRefused")).toInt()}},
             .details = details.isValid() ? OptString(details.toString()) : std::nullopt,
             .sameAccountWorksViaXtream = map.value(QStringLiteral("xtreamWorks")).toBool()});
    }
    return accountFrom(map);
}

// Links, logins and the catalogue are cleared at once; logouts and stored settings follow in the
// returned task, so a test has to wait for it before it goes on.
QCoro::QmlTask UiHarness::reset()
{
    captureLinks(false);
    clearOpenedLinks();
    _logins.clear();
    _catalog.clear();
    return clearState(_state.get());
}

QCoro::QmlTask UiHarness::addPlaylist(const QString &name, const QString &kind, const QVariant &account)
{
    // Stored before connecting, because the factory and login look the answer up by name during
    // the connection.
    _logins.insert(name, account);
    return connectPlaylist(_state.get(), configFor(name, kind, _dir));
}

void UiHarness::setLogin(const QString &name, const QVariant &account)
{
    _logins.insert(name, account);
}

QCoro::QmlTask UiHarness::setActiveIndex(int index)
{
    return storeActiveIndex(_state.get(), index);
}

// An empty text removes the PIN.
QCoro::QmlTask UiHarness::setParentalPin(const QString &pin)
{
    return storePin(_state.get(), pin.isEmpty() ? OptString() : OptString(pin));
}

QString UiHarness::parentalPin() const
{
    return _state->storage().parentalPin().value_or(QString());
}

QString UiHarness::subtitleSize() const
{
    return enumName(_state->storage().subtitleSize());
}

QString UiHarness::storedLanguage() const
{
    return _state->storage().language().value_or(QString());
}

QStringList UiHarness::playlistNames() const
{
    QStringList names;
    for (const PlaylistConfig &config : _state->storage().playlists())
        names.append(config.name);
    return names;
}

int UiHarness::activeIndex() const
{
    return _state->storage().activeIndex();
}

void UiHarness::captureLinks(bool on)
{
    // Makes repeated calls harmless, such as the switch-off in reset, in cleanup and in the
    // destructor.
    if (on == _capturing)
        return;
    _capturing = on;
    // file: the folders the program shows, such as the log's.
    for (const QString scheme : {QStringLiteral("https"), QStringLiteral("file")}) {
        // Qt finds the method by this name at run time, so renaming openLink would break the
        // capture without a compile error.
        if (on)
            QDesktopServices::setUrlHandler(scheme, this, "openLink");
        else
            QDesktopServices::unsetUrlHandler(scheme);
    }
}

void UiHarness::clearOpenedLinks()
{
    _openedLinks.clear();
    emit changed();
}

void UiHarness::openLink(const QUrl &url)
{
    _openedLinks.append(url.toString(QUrl::FullyEncoded));
    emit changed();
}

// An existing file of that name is overwritten. An empty URL tells that the folder or the file
// could not be written.
QUrl UiHarness::writeDownload(const QString &name, const QString &text) const
{
    const QDir downloads(QStandardPaths::writableLocation(QStandardPaths::DownloadLocation));
    if (!downloads.mkpath(QStringLiteral(".")))
        return {};
    QFile file(downloads.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0)
        return {};
    return QUrl::fromLocalFile(file.fileName());
}

QString UiHarness::imageUrl(const QString &path)
{
    // The image server starts at the first request for a URL, so tests without images never open
    // one.
    if (!_images) {
        _images = std::make_unique<FakeProvider>();
        _images->listen();
        QImage image(64, 64, QImage::Format_RGB32);
        image.fill(QColor(0x22, 0xC3, 0xE6));
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        // Every path gets the same picture, so paths differ only in their request counts. The
        // bytes are captured by value because the handler outlives this call.
        _images->route(QStringLiteral("/*"), [png](const FakeRequest &) { return FakeResponse::text(png, "image/png"); });
    }
    return _images->url(path).toString();
}

int UiHarness::imageRequests(const QString &path) const
{
    return _images ? int(_images->requestCount(path)) : 0;
}

// The key goes to the window, so the item with focus receives it, which need not be the one passed
// in.
void UiHarness::pressKey(QQuickItem *item, int key) const
{
    if (item && item->window())
        QTest::sendKeyEvent(QTest::Click, item->window(), Qt::Key(key), QString(), Qt::NoModifier);
}

bool UiHarness::saveScreenshot(QQuickItem *item, const QString &name) const
{
    if (!item || !item->window())
        return false;
    const QString dir = QStringLiteral(KAVRIN_UI_SCREENSHOT_DIR);
    QDir().mkpath(dir);
    return item->window()->grabWindow().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// Doubles carry counts beyond the range of int, such as 3000000000 bytes, from QML without loss.
void UiHarness::setLoadProgress(double bytes, double entries) const
{
    loadprogress::start();
    loadprogress::setDownloaded(qint64(bytes));
    loadprogress::addEntries(qint64(entries));
}

void UiHarness::clearStorage()
{
    clearTestStorage(_dir);
}
