#include "app_log.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QRegularExpression>
#include <QStandardPaths>

namespace applog {

QString scrubbed(const QString &line)
{
    struct Rule {
        QRegularExpression pattern;
        QString replacement;
    };
    constexpr auto caseless = QRegularExpression::CaseInsensitiveOption;
    static const Rule rules[] = {
        // scheme://user:password@host
        {QRegularExpression(QStringLiteral(R"re(([a-z][a-z0-9+.\-]*://)[^/\s@?#]+@)re"), caseless), QStringLiteral("\\1•••@")},
        // ?username=…&password=…&pin=…
        {QRegularExpression(QStringLiteral(R"re(([?&;](?:user(?:name)?|pass(?:word|wd)?|pwd|pin|token|auth|key)=)[^&\s"'<>]*)re"),
                            caseless),
         QStringLiteral("\\1•••")},
        // /live/<user>/<password>/<id>.ts and the other Xtream Codes stream kinds
        {QRegularExpression(QStringLiteral(R"re((/(?:live|movie|series|timeshift|catchup)/)[^/\s]+/[^/\s]+(?=/))re"), caseless),
         QStringLiteral("\\1•••/•••")},
        // password: x, "pin": "1234"
        {QRegularExpression(QStringLiteral(R"re((\b(?:password|passwd|pin)"?\s*[:=]\s*"?)[^"\s,;&}]+)re"), caseless),
         QStringLiteral("\\1•••")},
    };
    QString text = line;
    for (const Rule &rule : rules)
        text.replace(rule.pattern, rule.replacement);
    return text;
}

} // namespace applog

namespace {

const QString kFileName = QStringLiteral("kavrin4k.log");

struct LogFile {
    QMutex mutex;
    QString folder;
    qint64 maxBytes = AppLog::kMaxBytes;
    QFile file;
    QtMessageHandler previous = nullptr;
    bool installed = false;

    QString oldFile(int number) const
    {
        return folder + QStringLiteral("/kavrin4k.%1.log").arg(number);
    }

    // kavrin4k.log becomes kavrin4k.1.log, which becomes .2, …; the oldest is dropped.
    void rotate()
    {
        file.close();
        QFile::remove(oldFile(AppLog::kOldFiles));
        for (int number = AppLog::kOldFiles - 1; number >= 1; --number)
            QFile::rename(oldFile(number), oldFile(number + 1));
        QFile::rename(file.fileName(), oldFile(1));
    }

    void write(const QByteArray &line)
    {
        if (file.isOpen() && file.size() + line.size() > maxBytes)
            rotate();
        if (!file.isOpen() && !(QDir().mkpath(folder) && file.open(QIODevice::WriteOnly | QIODevice::Append)))
            return; // nowhere to write: the terminal still gets the message
        file.write(line);
        file.flush();
    }
};

LogFile &logFile()
{
    static LogFile log;
    return log;
}

const char *levelName(QtMsgType type)
{
    switch (type) {
    case QtWarningMsg:
        return "warning";
    case QtCriticalMsg:
        return "error";
    case QtFatalMsg:
        return "fatal";
    default:
        return "info";
    }
}

void handleMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    const QString clean = applog::scrubbed(message);
    LogFile &log = logFile();
    QtMessageHandler previous = nullptr;
    {
        QMutexLocker lock(&log.mutex);
        previous = log.previous;
        if (type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg) {
            const QString category = QString::fromUtf8(context.category ? context.category : "default");
            log.write((QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs) + QLatin1Char(' ')
                       + QLatin1String(levelName(type)) + QStringLiteral(" [") + category + QStringLiteral("] ") + clean
                       + QLatin1Char('\n'))
                          .toUtf8());
        }
    }
    if (previous)
        previous(type, context, clean);
}

} // namespace

QString AppLog::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/logs");
}

void AppLog::install(const QString &folder, qint64 maxBytes)
{
    LogFile &log = logFile();
    QMutexLocker lock(&log.mutex);
    log.file.close();
    log.folder = folder;
    log.maxBytes = maxBytes;
    log.file.setFileName(folder + QLatin1Char('/') + kFileName);
    if (log.installed)
        return;
    log.installed = true;
    log.previous = qInstallMessageHandler(handleMessage); // calls no handler, so the lock is free to hold
}

void AppLog::uninstall()
{
    LogFile &log = logFile();
    QMutexLocker lock(&log.mutex);
    if (!log.installed)
        return;
    qInstallMessageHandler(log.previous);
    log.installed = false;
    log.previous = nullptr;
    log.file.close();
}

QString AppLog::filePath()
{
    LogFile &log = logFile();
    QMutexLocker lock(&log.mutex);
    return log.installed ? log.file.fileName() : defaultFolder() + QLatin1Char('/') + kFileName;
}
