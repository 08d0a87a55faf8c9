/*
 * Builds the website and support links and hands them to the system. The product addresses sit in
 * one process-wide value that starts as the built-in pair and that use() replaces; the support
 * host and phone are fixed at build time. QML reads the address and host as constants, so a
 * replacement has to come before QML first reads them.
 */
#include "shell/website.h"

#include "build_config.h"
#include "inbox/device_identity.h"

#include <QDesktopServices>
#include <QUrlQuery>

#include <algorithm>

namespace links {

QString hostAndPort(const QString &address)
{
    const QString shown = QUrl(address).toString(QUrl::RemoveScheme | QUrl::RemoveUserInfo | QUrl::RemovePath
                                                 | QUrl::RemoveQuery | QUrl::RemoveFragment);
    return shown.startsWith(QLatin1String("//")) ? shown.mid(2) : shown;
}

bool isSupportPhone(const QString &phone)
{
    if (phone.size() < 8 || phone.size() > 15)
        return false;
    // Compares with the ASCII digits, because QChar::isDigit() would also accept digits of other
    // scripts.
    return std::all_of(phone.cbegin(), phone.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

QUrl whatsAppLink(const QString &host, const QString &phone, const OptString &deviceId)
{
    QString message = QStringLiteral("Hello, I need help with KAVRIN 4K.");
    if (deviceId)
        message += QStringLiteral("\nMy Device ID: ") + *deviceId;
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(host);
    url.setPath(QLatin1Char('/') + phone);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("text"), message);
    url.setQuery(query);
    return url;
}

bool openExternal(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}

} // namespace links

namespace {
ProductAddresses &addressesInUse()
{
    // Created on first use, so a caller does not depend on the order in which statics are
    // initialized.
    static ProductAddresses addresses = ProductAddresses::builtIn();
    return addresses;
}

QCoro::Task<bool> openSupportChat()
{
    // Support asks for the Device ID; the chat opens without it when the machine has none.
    DeviceIdentity identity;
    // The coroutine may suspend here; identity lives in its frame and so outlasts the wait.
    const OptString deviceId = co_await identity.displayDeviceId();
    co_return links::openExternal(links::whatsAppLink(QStringLiteral(KAVRIN_WHATSAPP_HOST),
                                                      QStringLiteral(KAVRIN_SUPPORT_PHONE), deviceId));
}
} // namespace

ProductAddresses ProductAddresses::builtIn()
{
    return {QStringLiteral(KAVRIN_WEBSITE_URL), QStringLiteral(KAVRIN_INBOX_SERVICE_URL)};
}

const ProductAddresses &ProductAddresses::current()
{
    // The reference points at the shared value, so a later use() changes what its holder sees.
    return addressesInUse();
}

void ProductAddresses::use(const ProductAddresses &addresses)
{
    addressesInUse() = addresses;
}

Website::Website(QObject *parent)
    : QObject(parent)
{
}

QString Website::address() const
{
    return ProductAddresses::current().website;
}

QString Website::host() const
{
    return links::hostAndPort(address());
}

bool Website::whatsAppAvailable() const
{
    return links::isSupportPhone(QStringLiteral(KAVRIN_SUPPORT_PHONE));
}

bool Website::open() const
{
    return links::openExternal(QUrl(address()));
}

QCoro::QmlTask Website::openWhatsApp() const
{
    return openSupportChat();
}
