// kavrin_bench [section ...]: runs the named sections, or all of them.

#include "bench.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#ifdef KAVRIN_BENCH_APP
#include "player/mpv_engine.h"

#include <QGuiApplication>
#endif

#include <algorithm>
#include <cstdio>
#include <vector>

#ifdef Q_OS_LINUX
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

std::vector<BenchSection> &sections()
{
    static std::vector<BenchSection> list;
    return list;
}

#ifdef Q_OS_LINUX
// kB values of /proc/self/status.
qint64 statusKiB(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

// Peak resident memory that `work` adds, measured in a fresh child so that nothing the parent
// freed earlier (and that would be reused without growing) hides it.
double peakExtraMiBInChild(const std::function<void()> &work)
{
    int channel[2];
    if (pipe(channel) != 0)
        return -1;
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        // Hand back what the parent freed, then start the peak at what is left, so that
        // reusing the parent's free memory counts as growth.
        malloc_trim(0);
        if (QFile clear(QStringLiteral("/proc/self/clear_refs")); clear.open(QIODevice::WriteOnly))
            clear.write("5");
        const qint64 before = statusKiB("VmRSS:");
        work();
        const double peak = double(statusKiB("VmHWM:") - before) / 1024.0;
        const ssize_t written = write(channel[1], &peak, sizeof peak);
        _exit(written == sizeof peak ? 0 : 1);
    }
    close(channel[1]);
    double peak = -1;
    if (read(channel[0], &peak, sizeof peak) != sizeof peak)
        peak = -1;
    close(channel[0]);
    waitpid(child, nullptr, 0);
    return peak;
}
#endif

} // namespace

bool registerBenchSection(const BenchSection &section)
{
    sections().push_back(section);
    return true;
}

double bestSeconds(const std::function<void()> &work, int repeats)
{
    double best = -1;
    for (int i = 0; i < std::max(1, repeats); ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        if (best < 0 || seconds < best)
            best = seconds;
    }
    return best;
}

double peakExtraMiB(const std::function<void()> &work)
{
#ifdef Q_OS_LINUX
    return peakExtraMiBInChild(work);
#else
    Q_UNUSED(work);
    return -1;
#endif
}

double residentMiB()
{
#ifdef Q_OS_LINUX
    malloc_trim(0);
    return double(statusKiB("VmRSS:")) / 1024.0;
#else
    return -1;
#endif
}

int intArgument(const QStringList &arguments, const QString &name, int fallback)
{
    const qsizetype at = arguments.indexOf(name);
    bool ok = false;
    const int value = at >= 0 && at + 1 < arguments.size() ? arguments[at + 1].toInt(&ok) : 0;
    return ok ? value : fallback;
}

int main(int argc, char **argv)
{
#ifdef KAVRIN_BENCH_APP
#ifdef Q_OS_LINUX
    // Video is drawn through OpenGL on the X server (xvfb-run); without one the other sections
    // run offscreen and the player section says that it cannot draw.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", qEnvironmentVariableIsSet("DISPLAY") ? "xcb" : "offscreen");
#endif
    QGuiApplication app(argc, argv);
    MpvEngine::prepareApplication();
#else
    QCoreApplication app(argc, argv);
#endif
    QStringList arguments = app.arguments().mid(1);
    std::sort(sections().begin(), sections().end(),
              [](const BenchSection &a, const BenchSection &b) { return qstrcmp(a.name, b.name) < 0; });
    if (arguments.contains(QStringLiteral("--help"))) {
        std::printf("kavrin_bench [section ...] [options]\nsections:\n");
        for (const BenchSection &section : sections())
            std::printf("  %-14s %s\n", section.name, section.summary);
        return 0;
    }
    QStringList wanted;
    for (const QString &argument : arguments) {
        if (argument.startsWith(QLatin1String("--")))
            break;
        wanted << argument;
    }
    for (const BenchSection &section : sections()) {
        if (wanted.isEmpty() || wanted.contains(QLatin1String(section.name))) {
            std::printf("== %s: %s\n", section.name, section.summary);
            std::fflush(stdout);
            section.run(arguments);
        }
    }
    return 0;
}
