// Every text element of the screens and widgets reads its text as plain text. Most of them show
// names and descriptions from providers, guides or the inbox; the one that does not today may
// tomorrow, so the rule holds for all of them.

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

namespace {
// The elements of `qml` that draw text and do not set the plain format, as "line N".
QStringList markupElements(const QString &qml)
{
    static const QRegularExpression element(QStringLiteral(R"(\b(Text|Label|TextEdit|TextArea)\s*\{)"));
    static const QRegularExpression plain(QStringLiteral(R"(\btextFormat\s*:\s*(Text|TextEdit)\.PlainText\b)"));
    QStringList found;
    for (auto it = element.globalMatch(qml); it.hasNext();) {
        const auto match = it.next();
        // The element's own lines: its block without the blocks nested in it.
        QString own;
        int depth = 1;
        for (qsizetype i = match.capturedEnd(); i < qml.size() && depth > 0; ++i) {
            const QChar c = qml.at(i);
            depth += c == u'{' ? 1 : c == u'}' ? -1 : 0;
            if (depth == 1 && c != u'}')
                own += c;
        }
        if (!plain.match(own).hasMatch())
            found << QStringLiteral("line %1").arg(qml.left(match.capturedStart()).count(u'\n') + 1);
    }
    return found;
}
} // namespace

class TestQmlPlainText : public QObject {
    Q_OBJECT

private slots:
    void scannerFindsElements_data()
    {
        QTest::addColumn<QString>("qml");
        QTest::addColumn<int>("found");
        QTest::newRow("label without format") << "Item {\n Label { text: name }\n}" << 1;
        QTest::newRow("plain label") << "Label { textFormat: Text.PlainText; text: name }" << 0;
        QTest::newRow("format of a child only") << "Text { Item { textFormat: Text.PlainText } }" << 1;
        QTest::newRow("rich text") << "Text { textFormat: Text.RichText }" << 1;
        QTest::newRow("content item") << "Button { contentItem: Label { text: t } }" << 1;
        QTest::newRow("own type") << "PlainLabel { text: name }\nTextField { }" << 0;
    }
    void scannerFindsElements()
    {
        QFETCH(QString, qml);
        QFETCH(int, found);
        QCOMPARE(markupElements(qml).size(), found);
    }

    void everyTextElementIsPlain()
    {
        int files = 0;
        QStringList offenders;
        for (QDirIterator it(QStringLiteral(KAVRIN_QML_DIR), {QStringLiteral("*.qml")}, QDir::Files,
                             QDirIterator::Subdirectories);
             it.hasNext();) {
            QFile file(it.next());
            QVERIFY(file.open(QIODevice::ReadOnly));
            ++files;
            for (const QString &where : markupElements(QString::fromUtf8(file.readAll())))
                offenders << file.fileName() + u' ' + where;
        }
        QVERIFY(files > 20);
        QVERIFY2(offenders.isEmpty(), qPrintable(QStringLiteral("use PlainLabel or textFormat: Text.PlainText at ")
                                                 + offenders.join(QStringLiteral(", "))));
    }
};

QTEST_GUILESS_MAIN(TestQmlPlainText)
#include "tst_qml_plain_text.moc"
