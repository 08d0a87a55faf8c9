#include "models.h"

#include <QTest>

class TestModels : public QObject {
    Q_OBJECT
private slots:
    void placeholder() {}
};

QTEST_GUILESS_MAIN(TestModels)
#include "tst_models.moc"
