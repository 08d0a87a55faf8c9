/*
 * Loads a Markdown document from the resources and serves it to QML as a list of typed lines.
 * LegalDocument picks the file by document and interface language, legal::load falls back to
 * English, and legal::render classifies the text line by line. Loading starts once the QML
 * component is complete and is repeated when doc changes.
 */
#include "shell/legal_document.h"

#include "l10n/l10n.h"

#include <QFile>

namespace legal {

Line classify(QStringView line)
{
    // Files with CRLF endings keep the carriage return after the split at the line feed.
    if (line.endsWith(u'\r'))
        line.chop(1);
    // The space matters: "## Scope" does not match "# " and reaches the heading test below, while
    // "### Scope" matches neither and becomes a paragraph with its marks.
    if (line.startsWith(u"# ") || line.trimmed().isEmpty())
        return {LineKind::gap, {}};
    if (line.startsWith(u"## "))
        return {LineKind::heading, line.mid(3).toString()};
    if (line.startsWith(u"- "))
        return {LineKind::bullet, line.mid(2).toString()};
    return {LineKind::paragraph, line.toString()};
}

QList<Line> render(const QString &text)
{
    QList<Line> lines;
    // Empty parts are kept, so a text ending in a line feed yields one last gap. The views point
    // into text; classify copies what it keeps.
    for (const QStringView line : QStringView(text).split(u'\n'))
        lines.append(classify(line));
    return lines;
}

QString assetPath(LegalDoc doc, AppLanguage language, const QString &directory)
{
    return directory + QLatin1Char('/') + enumName(doc) + QLatin1Char('_') + enumName(language)
        + QStringLiteral(".md");
}

namespace {
OptString readText(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened gives nothing, whereas an empty one gives an empty text and so
    // counts as loaded.
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return QString::fromUtf8(file.readAll());
}
} // namespace

OptString load(LegalDoc doc, AppLanguage language, const QString &directory)
{
    if (auto text = readText(assetPath(doc, language, directory)))
        return text;
    return readText(assetPath(doc, AppLanguage::en, directory));
}

} // namespace legal

LegalDocument::LegalDocument(QObject *parent)
    : QAbstractListModel(parent)
{
}

QString LegalDocument::doc() const
{
    return _doc ? enumName(*_doc) : QString();
}

void LegalDocument::setDoc(const QString &doc)
{
    const auto value = enumFromName<LegalDoc>(doc);
    if (value == _doc)
        return;
    _doc = value;
    emit docChanged();
    // Before completion the value is only stored; componentComplete does the first load.
    if (_complete)
        reload();
}

void LegalDocument::componentComplete()
{
    _complete = true;
    reload();
}

void LegalDocument::reload()
{
    const OptString text = _doc ? legal::load(*_doc, l10n::uiLanguage()) : std::nullopt;
    beginResetModel();
    _lines = text ? legal::render(*text) : QList<legal::Line>();
    endResetModel();
    // Signalled only when the outcome flips, and after the reset, so handlers already find the new
    // lines. Switching between two readable documents emits nothing here.
    if (_loaded != text.has_value()) {
        _loaded = text.has_value();
        emit loadedChanged();
    }
}

int LegalDocument::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(_lines.size());
}

QVariant LegalDocument::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const legal::Line &line = _lines[index.row()];
    switch (role) {
    case KindRole:
        switch (line.kind) {
        case legal::LineKind::gap:
            return QStringLiteral("gap");
        case legal::LineKind::heading:
            return QStringLiteral("heading");
        case legal::LineKind::bullet:
            return QStringLiteral("bullet");
        case legal::LineKind::paragraph:
            return QStringLiteral("paragraph");
        }
        return {};
    case TextRole:
        return line.text;
    default:
        return {};
    }
}

QHash<int, QByteArray> LegalDocument::roleNames() const
{
    return {{KindRole, "kind"}, {TextRole, "text"}};
}
