#pragma once
// The playlist syntax read the slow, obvious way: decode the whole text, split it with a
// regular expression and match each tag line with the attribute pattern. The benchmark's
// baseline and the tests' oracle for the byte scanner.

#include "models.h"

#include <utility>

namespace m3u_reference {

using AttributeMap = QList<std::pair<QString, QString>>;

AttributeMap attributes(const QString &text);
std::pair<AttributeMap, OptString> parseExtinf(const QString &line);
QList<M3uEntry> parseM3u(const QString &text);
QStringList parseM3uGuideUrls(const QString &text);

struct ParseResult {
    QList<M3uEntry> entries;
    QStringList guideUrls;
    std::optional<M3uProblem> problem;
};
ParseResult parseM3uBytes(const QByteArray &bytes);

} // namespace m3u_reference
