#include "shell/image_network.h"

#include <QNetworkReply>
#include <QTimer>

ImageNetworkAccessManager::ImageNetworkAccessManager(Limits limits, QObject *parent)
    : QNetworkAccessManager(parent)
    , _limits(limits)
{
}

QNetworkReply *ImageNetworkAccessManager::createRequest(Operation op, const QNetworkRequest &request,
                                                        QIODevice *outgoingData)
{
    QNetworkRequest limited(request);
    const QString scheme = request.url().scheme();
    // An empty address fails at once as an unknown protocol: nothing is read, nothing is sent.
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        limited.setUrl(QUrl());
    QNetworkReply *reply = QNetworkAccessManager::createRequest(op, limited, outgoingData);
    // Aborts are queued: the image loader must not see its reply finish inside one of its signals.
    const auto stop = [reply] { QMetaObject::invokeMethod(reply, &QNetworkReply::abort, Qt::QueuedConnection); };
    QTimer::singleShot(_limits.totalTime, reply, stop);
    connect(reply, &QNetworkReply::downloadProgress, reply, [stop, max = _limits.maxBytes](qint64 received, qint64 total) {
        if (received > max || total > max)
            stop();
    });
    return reply;
}

QNetworkAccessManager *ImageNetworkFactory::create(QObject *parent)
{
    return new ImageNetworkAccessManager(_limits, parent);
}
