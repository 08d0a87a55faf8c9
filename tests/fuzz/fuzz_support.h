#pragma once
// Shared by the fuzz targets: the application object some Qt classes want, and the input as
// the types the readers take.

#include <QByteArray>
#include <QCoreApplication>
#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

namespace fuzz {

inline void ensureApplication()
{
    if (QCoreApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
}

inline QByteArray bytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

inline QString text(const uint8_t *data, size_t size)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
}

// The input cut at its first NUL into two texts (for readers that take two).
inline std::pair<QString, QString> twoTexts(const uint8_t *data, size_t size)
{
    const QByteArray all = bytes(data, size);
    const qsizetype cut = all.indexOf('\0');
    if (cut < 0)
        return {QString::fromUtf8(all), QString()};
    return {QString::fromUtf8(all.left(cut)), QString::fromUtf8(all.mid(cut + 1))};
}

} // namespace fuzz
