#pragma once
// The product website and the WhatsApp support chat, opened by the system (browser or app).

#include "models.h"

#include <QObject>
#include <QQmlEngine>
#include <QUrl>
#include <qcoro/qcoroqmltask.h>

namespace links {

// The host of an address with its port when it names one, as shown to the user
// ("https://kavrin4k.app/help" -> "kavrin4k.app", "http://127.0.0.1:8787/" -> "127.0.0.1:8787").
QString hostAndPort(const QString &address);
// A support number is 8 to 15 digits and nothing else (international form without "+").
bool isSupportPhone(const QString &phone);
// https://<host>/<phone>?text=<greeting>[, a line break and "My Device ID: <id>"]
QUrl whatsAppLink(const QString &host, const QString &phone, const OptString &deviceId);
// Hands the link to the system; false when the system could not open it.
bool openExternal(const QUrl &url);

} // namespace links

// The product's website and inbox service for this run: the built-in ones unless the command
// line or the environment named others at start (the demo provider does).
struct ProductAddresses {
    QString website;
    QString inboxService; // empty: no inbox

    static ProductAddresses builtIn();
    static const ProductAddresses &current();
    static void use(const ProductAddresses &addresses);
};

class Website : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString address READ address CONSTANT)
    Q_PROPERTY(QString host READ host CONSTANT)
    Q_PROPERTY(bool whatsAppAvailable READ whatsAppAvailable CONSTANT)

public:
    explicit Website(QObject *parent = nullptr);

    QString address() const;
    QString host() const;
    bool whatsAppAvailable() const;

    // False when the system could not open the website.
    Q_INVOKABLE bool open() const;
    // Resolves false when the system could not open the support chat.
    Q_INVOKABLE QCoro::QmlTask openWhatsApp() const;
};
