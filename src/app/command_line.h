#pragma once
// The program's command line: --help and --version, and the product addresses for this run.

#include "shell/website.h"

#include <QStringList>

#include <optional>

// When the arguments ask for --help or --version, prints the answer without opening a window
// and exits the process; otherwise returns at once.
void answerHelpOrVersion(int &argc, char **argv);

// The website and inbox addresses for this run: --website and --inbox-service, else the
// environment variables KAVRIN_WEBSITE_URL and KAVRIN_INBOX_SERVICE_URL, else the built-in
// ones. Nothing, after printing why, when an option is unknown or an address is no http(s) link.
std::optional<ProductAddresses> productAddressesFrom(const QStringList &arguments);
