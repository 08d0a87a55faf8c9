#pragma once
// The network of the screens' images: logos, posters and stills are named by providers, so they
// come only over http and https, in at most 20 seconds and 8 MiB each.

#include <QNetworkAccessManager>
#include <QQmlNetworkAccessManagerFactory>

#include <chrono>

class ImageNetworkAccessManager : public QNetworkAccessManager {
public:
    struct Limits {
        std::chrono::milliseconds totalTime{20'000}; // from the request to the last byte
        qint64 maxBytes = 8 * 1024 * 1024;
    };

    explicit ImageNetworkAccessManager(Limits limits, QObject *parent = nullptr);

protected:
    QNetworkReply *createRequest(Operation op, const QNetworkRequest &request, QIODevice *outgoingData) override;

private:
    Limits _limits;
};

// Set on every QML engine of the program and of the screen tests.
class ImageNetworkFactory : public QQmlNetworkAccessManagerFactory {
public:
    explicit ImageNetworkFactory(ImageNetworkAccessManager::Limits limits = {}) : _limits(limits) {}
    QNetworkAccessManager *create(QObject *parent) override;

private:
    ImageNetworkAccessManager::Limits _limits;
};
