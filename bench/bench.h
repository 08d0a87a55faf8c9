#pragma once
// The bench executable's sections and measuring helpers. A section registers itself from its
// own bench_<area>.cpp:  static const bool registered = registerBenchSection({"m3u", "…", &run});

#include <QStringList>

#include <functional>

struct BenchSection {
    const char *name;
    const char *summary;
    void (*run)(const QStringList &arguments);
};

bool registerBenchSection(const BenchSection &section);

// Best wall-clock time of `repeats` runs of `work`.
double bestSeconds(const std::function<void()> &work, int repeats);

// Peak resident memory (MiB) that one run of `work` adds, measured in a child process on
// Linux; negative elsewhere. Measure before the parent has run heavy work of its own: the
// child would otherwise reuse the parent's freed memory without growing.
double peakExtraMiB(const std::function<void()> &work);

// The process's resident memory now (MiB), after handing free memory back; negative where it
// cannot be read.
double residentMiB();

// "--name value" from the arguments, or the fallback.
int intArgument(const QStringList &arguments, const QString &name, int fallback);
