#pragma once
// The demo provider: the demo catalogue served by a FakeProvider as a real provider would,
// through an Xtream Codes account, an M3U link with its guide, a get.php link that Cloudflare
// refuses while its account works through Xtream Codes, and a plain M3U link Cloudflare refuses
// outright; beside it, the product's
// playlist inbox and the website page that sends playlists into it.

#include "demo_catalog.h"
#include "demo_media.h"
#include "fake_inbox_service.h"
#include "fake_provider.h"

#include <QHash>
#include <QObject>
#include <QUrl>

class DemoServer : public QObject {
    Q_OBJECT
public:
    static DemoAccount xtreamAccount();  // shown as the Xtream Codes account
    static DemoAccount refusedAccount(); // in the refused get.php link

    // Serves the catalogue on the provider, which must already listen: links carry its port.
    DemoServer(FakeProvider &provider, DemoMedia &media, QObject *parent = nullptr);

    const DemoCatalog &catalog() const { return _catalog; }
    QString server() const;  // the Xtream Codes server address
    QUrl m3uLink() const;
    QUrl guideLink() const;  // the gzip XMLTV guide the M3U header names
    QUrl refusedLink() const;
    QUrl refusedPlainLink() const;       // a plain M3U link refused by a Cloudflare challenge
    static QByteArray refusedPlainRayId(); // the Ray ID its challenge page names
    QUrl inboxAddress() const; // the inbox service address to start the program with
    QUrl uploadPage() const;   // where a playlist is typed for the inbox

    // What to type in the program to add each playlist, for the terminal.
    QString instructions() const;

private:
    void serveStreams();
    void serveImages();
    FakeResponse live(const QStringList &parts, const FakeRequest &request) const;
    bool knownAccount(const QString &username, const QString &password) const;

    FakeProvider &_provider;
    DemoMedia &_media;
    DemoCatalog _catalog;
    FakeInboxService _inbox;
    QHash<QString, QByteArray> _images; // drawn once, by path
};
