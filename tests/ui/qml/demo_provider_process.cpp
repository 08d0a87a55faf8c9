/*
 * Runs the demo provider as a child process and turns its standard output into properties. Output
 * arrives in read, which cuts it into lines for readLine to match against the known fields. One
 * changed signal serves all the properties, and a failed or ended process is reported through the
 * problem text.
 */
#include "demo_provider_process.h"

#include <QRegularExpression>

DemoProviderProcess::DemoProviderProcess(const QString &program, QObject *parent)
    : QObject(parent)
{
    // Errors go straight to the test's own error output, which leaves only standard output to
    // parse.
    _process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    connect(&_process, &QProcess::readyReadStandardOutput, this, &DemoProviderProcess::read);
    connect(&_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError) {
        _problem = QStringLiteral("the demo provider failed: ") + _process.errorString();
        emit changed();
    });
    // Ending is a problem even with code 0, because the program has to run as long as this object
    // does.
    connect(&_process, &QProcess::finished, this, [this](int code) {
        _problem = QStringLiteral("the demo provider ended with code %1").arg(code);
        emit changed();
    });
    // Port 0: the system picks a free one, which the program prints in its links.
    _process.start(program, {QStringLiteral("--port"), QStringLiteral("0")});
}

DemoProviderProcess::~DemoProviderProcess()
{
    if (_process.state() == QProcess::NotRunning)
        return;
    // Cut before terminate, so that the intended stop does not run the handlers above on a
    // half-destroyed object.
    _process.disconnect(this);
    _process.terminate();
    if (!_process.waitForFinished(5000)) {
        _process.kill();
        _process.waitForFinished(2000);
    }
}

void DemoProviderProcess::read()
{
    _pending += _process.readAllStandardOutput();
    qsizetype end;
    // A chunk may stop in mid-line: "User" followed by "name: x\n" is matched only once the
    // newline is there, and a UTF-8 character split between chunks is whole again.
    while ((end = _pending.indexOf('\n')) >= 0) {
        readLine(QString::fromUtf8(_pending.left(end)));
        _pending.remove(0, end + 1);
    }
    emit changed();
}

// The lines of the program's instructions and of its clip maker that the journeys need.
void DemoProviderProcess::readLine(const QString &line)
{
    static const QList<std::pair<QRegularExpression, QString DemoProviderProcess::*>> fields{
        {QRegularExpression(QStringLiteral("Server:\\s+(\\S+)")), &DemoProviderProcess::_server},
        {QRegularExpression(QStringLiteral("Username:\\s+(\\S+)")), &DemoProviderProcess::_username},
        {QRegularExpression(QStringLiteral("Password:\\s+(\\S+)")), &DemoProviderProcess::_password},
        {QRegularExpression(QStringLiteral("^\\s*M3U link\\s+(\\S+)")), &DemoProviderProcess::_m3uLink},
        {QRegularExpression(QStringLiteral("^\\s*Refused link\\s+(\\S+)")), &DemoProviderProcess::_refusedLink},
    };
    // The first matching pattern takes the line, and a later line for the same field overwrites
    // its value.
    for (const auto &[pattern, field] : fields) {
        if (const auto match = pattern.match(line); match.hasMatch()) {
            this->*field = match.captured(1);
            return;
        }
    }
    if (line.contains(QLatin1String("the clips are ready")))
        _clipsReady = true;
    else if (line.contains(QLatin1String("could not")) || line.contains(QLatin1String("cannot")))
        _problem = line;
}
