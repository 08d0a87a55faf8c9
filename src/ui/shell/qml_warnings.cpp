#include "shell/qml_warnings.h"

#include <QDebug>
#include <QQmlEngine>
#include <QQmlError>

namespace {
// The Image inside Artwork.qml, which shows a placeholder when its picture does not load.
bool isArtworkFailure(const QQmlError &error)
{
    return error.object() && error.object()->objectName() == QLatin1String("artworkImage");
}
} // namespace

void forwardQmlWarnings(QQmlEngine *engine)
{
    engine->setOutputWarningsToStandardError(false);
    QObject::connect(engine, &QQmlEngine::warnings, engine, [](const QList<QQmlError> &errors) {
        for (const QQmlError &error : errors) {
            if (!isArtworkFailure(error))
                qWarning().noquote() << error.toString();
        }
    });
}
