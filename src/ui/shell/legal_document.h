#pragma once
// A legal document (privacy policy, terms of use) in the interface language, read from the
// shipped Markdown files and cut into the few kinds of line the legal screen draws.

#include "models.h"

#include <QAbstractListModel>
#include <QQmlEngine>

namespace legal {

enum class LineKind { gap, heading, bullet, paragraph };

struct Line {
    LineKind kind;
    QString text; // without its Markdown marker; empty for a gap
    bool operator==(const Line &) const = default;
};

// "# " (the title) and blank lines are gaps; "## " a heading; "- " a bullet; the rest paragraphs.
// No inline formatting is read.
Line classify(QStringView line);
QList<Line> render(const QString &text);

inline QString defaultDirectory() { return QStringLiteral(":/assets/legal"); }
// "<directory>/<doc>_<code>.md"
QString assetPath(LegalDoc doc, AppLanguage language, const QString &directory = defaultDirectory());
// The document in `language`, else in English; nothing when neither can be read.
OptString load(LegalDoc doc, AppLanguage language, const QString &directory = defaultDirectory());

} // namespace legal

class LegalDocument : public QAbstractListModel, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    // "privacy" or "terms"
    Q_PROPERTY(QString doc READ doc WRITE setDoc NOTIFY docChanged)
    Q_PROPERTY(bool loaded READ loaded NOTIFY loadedChanged)

public:
    enum Role { KindRole = Qt::UserRole + 1, TextRole };

    explicit LegalDocument(QObject *parent = nullptr);

    QString doc() const;
    void setDoc(const QString &doc);
    bool loaded() const { return _loaded; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void classBegin() override {}
    void componentComplete() override;

signals:
    void docChanged();
    void loadedChanged();

private:
    void reload();

    std::optional<LegalDoc> _doc;
    QList<legal::Line> _lines;
    bool _loaded = false;
    bool _complete = false;
};
