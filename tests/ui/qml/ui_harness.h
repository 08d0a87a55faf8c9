#pragma once
// What the screen tests drive the application with: the real state over a private settings
// file and the real keyring, playlists whose logins each test scripts, a recorder of the links
// handed to the system, a loopback image server and screenshots of what the tests saw.

#include "app_state.h"
#include "catalog_script.h"
#include "fake_provider.h"

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QTemporaryDir>
#include <qcoro/qcoroqmltask.h>

class UiHarness : public QObject {
    Q_OBJECT
    Q_PROPERTY(int sourcesMade READ sourcesMade NOTIFY changed)
    Q_PROPERTY(QStringList openedLinks READ openedLinks NOTIFY changed)
    // Catalogues for the playlists added while it holds a script (browsing screens' tests).
    Q_PROPERTY(CatalogScript *catalog READ catalog CONSTANT)

public:
    // Where the playlists' sources come from: the scripts of addPlaylist and CatalogScript, or
    // the program's own sources over the network (end-to-end journeys).
    enum class Sources { scripted, real };

    // Opens the test storage of `dir` (settings file inside it, keyring service named after it).
    // The state has an inbox when `inbox` names a service.
    explicit UiHarness(const QTemporaryDir &dir, InboxSetup inbox = InboxSetup::none(),
                       Sources sources = Sources::scripted, QObject *parent = nullptr);
    ~UiHarness() override;

    AppState *state() const { return _state.get(); }
    int sourcesMade() const { return _sourcesMade; }
    QStringList openedLinks() const { return _openedLinks; }
    CatalogScript *catalog() { return &_catalog; }

    // No playlists, no PIN, language following the device, medium subtitles, no add-playlist
    // draft, links not captured.
    Q_INVOKABLE QCoro::QmlTask reset();
    // Saves a playlist through AppState.connect. kind: "xtream", "m3uLink" or "m3uFile".
    // account: {username, status, expiresAt (ISO date-time), active, max}, null for none,
    // "fail" for a refused login, or {m3uRefused: status, details, xtreamWorks} for a refused M3U
    // download (Xtream Codes logins pass). Later logins of the same name give the same unless setLogin;
    // setLogin(name, "nosource") makes the next sources of that playlist impossible to make.
    Q_INVOKABLE QCoro::QmlTask addPlaylist(const QString &name, const QString &kind, const QVariant &account);
    Q_INVOKABLE void setLogin(const QString &name, const QVariant &account);
    Q_INVOKABLE QCoro::QmlTask setActiveIndex(int index);
    Q_INVOKABLE QCoro::QmlTask setParentalPin(const QString &pin);

    Q_INVOKABLE QString parentalPin() const;
    Q_INVOKABLE QString subtitleSize() const;
    Q_INVOKABLE QString storedLanguage() const;
    Q_INVOKABLE QStringList playlistNames() const;
    Q_INVOKABLE int activeIndex() const;

    // While on, https and file links go to openedLinks instead of the system; while off, they go to the
    // system, which has no browser in the tests.
    Q_INVOKABLE void captureLinks(bool on);
    Q_INVOKABLE void clearOpenedLinks();
    // A small PNG served over loopback HTTP, as /poster.png or as another `path` of the same server.
    Q_INVOKABLE QString imageUrl(const QString &path = QStringLiteral("/poster.png"));
    // How many requests that server has had for `path`.
    Q_INVOKABLE int imageRequests(const QString &path) const;
    // Writes a file into the user's Downloads folder (made when missing); gives its URL.
    Q_INVOKABLE QUrl writeDownload(const QString &name, const QString &text) const;
    // Presses and releases, in the window that shows `item`, a key that keyClick cannot type
    // (QtTest knows no text for a remote's Guide or media keys, and stops at them).
    Q_INVOKABLE void pressKey(QQuickItem *item, int key) const;
    // Saves what the window shows as <build>/tests/screenshots/<name>.png.
    Q_INVOKABLE bool saveScreenshot(QQuickItem *item, const QString &name) const;
    // Stands for a playlist download and scan that have come this far.
    Q_INVOKABLE void setLoadProgress(double bytes, double entries) const;

    // Removes everything the tests stored.
    void clearStorage();

public slots:
    void openLink(const QUrl &url);

signals:
    void changed();

private:
    QVariant script(const QString &name) const;
    std::optional<AccountInfo> login(const PlaylistConfig &config) const;

    const QTemporaryDir &_dir;
    std::unique_ptr<AppState> _state;
    QMap<QString, QVariant> _logins;
    int _sourcesMade = 0;
    QStringList _openedLinks;
    bool _capturing = false;
    std::unique_ptr<FakeProvider> _images;
    CatalogScript _catalog;
};
