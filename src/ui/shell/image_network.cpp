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
    // Aborted at once: a queued abort would come after the reply had already finished with the
    // whole body. Qt's image loader only deletes the reply later, so finishing inside one of its
    // signals is safe.
    QTimer::singleShot(_limits.totalTime, reply, &QNetworkReply::abort);
    connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, max = _limits.maxBytes] {
        if (reply->header(QNetworkRequest::ContentLengthHeader).toLongLong() > max)
            reply->abort();
    });
    // Qt throttles download progress; what waits to be read shows each arrival.
    connect(reply, &QNetworkReply::readyRead, reply, [reply, max = _limits.maxBytes] {
        if (reply->bytesAvailable() > max)
            reply->abort();
    });
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply, max = _limits.maxBytes](qint64 received, qint64) {
        if (received > max)
            reply->abort();
    });
    return reply;
}

QNetworkAccessManager *ImageNetworkFactory::create(QObject *parent)
{
    return new ImageNetworkAccessManager(_limits, parent);
}
