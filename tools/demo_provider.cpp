// Serves the demo catalogue on 127.0.0.1 until it is killed.
//   kavrin_demo_provider [port]     (no port: the system picks a free one)

#include "fake_provider.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const quint16 port = argc > 1 ? quint16(QString::fromLocal8Bit(argv[1]).toUShort()) : 0;

    FakeProvider provider;
    provider.loadDemoCatalog();
    QTextStream out(stdout);
    if (!provider.listen(port)) {
        QTextStream(stderr) << "could not listen on 127.0.0.1:" << port << "\n";
        return 1;
    }
    out << "port " << provider.port() << "\n"
        << "Xtream Codes server: " << provider.baseUrl() << "  username: demo  password: demo\n"
        << "M3U link: " << provider.baseUrl() << "/get.php?username=demo&password=demo&type=m3u_plus&output=ts\n";
    out.flush();
    return app.exec();
}
