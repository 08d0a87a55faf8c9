#pragma once
// The demo provider program for the end-to-end journeys: started on a free loopback port with
// its clips in the cache folder of the test's HOME, read from what it prints (the playlists a
// user would type), and stopped when the test ends.

#include <QObject>
#include <QProcess>

class DemoProviderProcess : public QObject {
    Q_OBJECT
    // Set once the program has printed where it listens.
    Q_PROPERTY(bool listening READ listening NOTIFY changed)
    // Set once every clip exists, so that channels, films and episodes play.
    Q_PROPERTY(bool clipsReady READ clipsReady NOTIFY changed)
    // What went wrong (the program ended, ffmpeg failed); empty while all is well.
    Q_PROPERTY(QString problem READ problem NOTIFY changed)
    // The Xtream Codes account, the M3U link and the get.php link that Cloudflare refuses.
    Q_PROPERTY(QString server READ server NOTIFY changed)
    Q_PROPERTY(QString username READ username NOTIFY changed)
    Q_PROPERTY(QString password READ password NOTIFY changed)
    Q_PROPERTY(QString m3uLink READ m3uLink NOTIFY changed)
    Q_PROPERTY(QString refusedLink READ refusedLink NOTIFY changed)

public:
    explicit DemoProviderProcess(const QString &program, QObject *parent = nullptr);
    ~DemoProviderProcess() override;

    bool listening() const { return !_m3uLink.isEmpty() && !_refusedLink.isEmpty(); }
    bool clipsReady() const { return _clipsReady; }
    QString problem() const { return _problem; }
    QString server() const { return _server; }
    QString username() const { return _username; }
    QString password() const { return _password; }
    QString m3uLink() const { return _m3uLink; }
    QString refusedLink() const { return _refusedLink; }

signals:
    void changed();

private:
    void read();
    void readLine(const QString &line);

    QProcess _process;
    QByteArray _pending; // an unfinished line
    bool _clipsReady = false;
    QString _problem;
    QString _server;
    QString _username;
    QString _password;
    QString _m3uLink;
    QString _refusedLink;
};
