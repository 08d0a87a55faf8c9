#include "command_line.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QUrl>

#include <cstdio>

namespace {

const QCommandLineOption websiteOption(QStringLiteral("website"),
                                       QStringLiteral("Product website address (default: the built-in one, or "
                                                      "$KAVRIN_WEBSITE_URL)."),
                                       QStringLiteral("address"));
const QCommandLineOption inboxOption(QStringLiteral("inbox-service"),
                                     QStringLiteral("Playlist inbox service address (default: the built-in one, or "
                                                    "$KAVRIN_INBOX_SERVICE_URL)."),
                                     QStringLiteral("address"));

void describe(QCommandLineParser &parser)
{
    parser.setApplicationDescription(QStringLiteral("KAVRIN 4K, an IPTV player for the playlists of your own provider."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOptions({websiteOption, inboxOption});
}

void complain(const QString &text)
{
    std::fputs(qPrintable(QStringLiteral("kavrin4k: ") + text + QLatin1Char('\n')), stderr);
}

// The option's value, else the environment's; an empty value counts as given (no inbox).
std::optional<QString> chosen(const QCommandLineParser &parser, const QCommandLineOption &option, const char *variable)
{
    if (parser.isSet(option))
        return parser.value(option);
    if (qEnvironmentVariableIsSet(variable))
        return qEnvironmentVariable(variable);
    return std::nullopt;
}

bool isWebAddress(const QString &address)
{
    const QUrl url(address, QUrl::StrictMode);
    return url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"))
        && !url.host().isEmpty();
}

} // namespace

void answerHelpOrVersion(int &argc, char **argv)
{
    static const QList<QByteArray> asks = {"-h", "--help", "-?", "--help-all", "-v", "--version"};
    bool asked = false;
    for (int i = 1; i < argc; ++i)
        asked = asked || asks.contains(QByteArray(argv[i]));
    if (!asked)
        return;
    // No window, so no display is needed to ask.
    QCoreApplication application(argc, argv);
    QCommandLineParser parser;
    describe(parser);
    parser.process(application); // prints and exits
}

std::optional<ProductAddresses> productAddressesFrom(const QStringList &arguments)
{
    QCommandLineParser parser;
    describe(parser);
    if (!parser.parse(arguments)) {
        complain(parser.errorText() + QStringLiteral(" (see --help)"));
        return std::nullopt;
    }
    ProductAddresses addresses = ProductAddresses::builtIn();
    if (const auto website = chosen(parser, websiteOption, "KAVRIN_WEBSITE_URL")) {
        if (!isWebAddress(*website)) {
            complain(QStringLiteral("the website address must be an http or https link: ") + *website);
            return std::nullopt;
        }
        addresses.website = *website;
    }
    if (const auto inbox = chosen(parser, inboxOption, "KAVRIN_INBOX_SERVICE_URL")) {
        if (!inbox->isEmpty() && !isWebAddress(*inbox)) {
            complain(QStringLiteral("the inbox service address must be an http or https link: ") + *inbox);
            return std::nullopt;
        }
        addresses.inboxService = *inbox;
    }
    return addresses;
}
