#pragma once
// The product website and its inbox service for the screen tests: a loopback fake inbox, and
// what a user does on the website.

#include "app_state.h"
#include "fake_inbox_service.h"

#include <QObject>

#include <memory>

class InboxWebsite : public QObject {
    Q_OBJECT
public:
    explicit InboxWebsite(QObject *parent = nullptr);

    // What the application state's inbox is made with: this service and a fixed machine.
    InboxSetup inboxSetup() const;

    // Sends an Xtream Codes playlist of that name to the device; false when the website refuses.
    Q_INVOKABLE bool send(const QString &deviceId, const QString &code, const QString &name);
    // While unreachable, the service answers every request with a gateway error page.
    Q_INVOKABLE void setReachable(bool reachable);
    Q_INVOKABLE int registrations() const { return _service->registrations(); }

private:
    FakeProvider _provider;
    std::unique_ptr<FakeInboxService> _service;
};
