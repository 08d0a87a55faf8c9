/*
 * Keeps a fake inbox service on a loopback server and plays the website's user. The server lives
 * as long as this object while the service on it can be replaced, so the address given out by
 * inboxSetup outlasts a change of reachability.
 */
#include "inbox_website.h"

#include "inbox_fixture.h"

InboxWebsite::InboxWebsite(QObject *parent)
    : QObject(parent)
{
    _provider.listen();
    _service = std::make_unique<FakeInboxService>(_provider);
}

InboxSetup InboxWebsite::inboxSetup() const
{
    InboxSetup setup;
    setup.serviceAddress = _service->serviceAddress().toString();
    setup.http = std::make_shared<HttpClient>(testLimits());
    setup.machineId = [] { return fixedMachineId(QStringLiteral("0123456789abcdef0123456789abcdef")); };
    return setup;
}

bool InboxWebsite::send(const QString &deviceId, const QString &code, const QString &name)
{
    // The username follows from the name: "My List" logs in as "mylist".
    const QJsonObject payload = inboxXtreamPayload(name, QStringLiteral("http://127.0.0.1:9/"),
                                                   name.toLower().remove(QLatin1Char(' ')), QStringLiteral("secret"));
    return _service->deliver(deviceId, code, payload) == FakeInboxService::Delivery::delivered;
}

void InboxWebsite::setReachable(bool reachable)
{
    if (reachable)
        _service = std::make_unique<FakeInboxService>(_provider); // routes again, devices forgotten
    else
        _provider.serve(QStringLiteral("/inbox"), FakeResponse::withStatus(502, "<html>Bad Gateway</html>"));
}
