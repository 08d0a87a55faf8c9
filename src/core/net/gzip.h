#pragma once
// gzip bodies (downloaded playlists and guides): detection and inflate with a ceiling,
// so that a small hostile file cannot unpack into all of the machine's memory.

#include <QByteArray>
#include <QByteArrayView>

#include <functional>

// What any body may unpack to unless the caller asks for less. Real playlists and guides
// stay far below it; a gzip bomb stops here instead of exhausting memory.
inline constexpr qsizetype kMaxGunzipBytes = qsizetype(1) << 30; // 1 GiB

// More than two bytes that start with the gzip magic 1F 8B.
bool looksLikeGzip(QByteArrayView bytes);

struct GunzipResult {
    enum class Error { none, corrupt, tooLarge };
    QByteArray data; // empty unless error is none
    Error error = Error::none;
    bool ok() const { return error == Error::none; }
};

// One gzip member holding `data`. For the fake provider, fixtures and benchmarks: the program
// itself only ever unpacks.
QByteArray gzipCompress(QByteArrayView data, int level = 6);

// Unpacks every gzip member of `bytes` (as gzip -d does); bytes after the last member
// that are not another member are ignored. A truncated or damaged stream is `corrupt`;
// output beyond `maxBytes` stops the work and gives `tooLarge`.
GunzipResult gunzip(QByteArrayView bytes, qsizetype maxBytes = kMaxGunzipBytes);

// Unpacks as gunzip does, handing the output to `take` in slices of `sliceBytes` (the last one
// shorter) instead of holding it: for bodies too large to keep unpacked. The error comes only
// at the end, so slices already taken stand for nothing unless the answer is `none`.
GunzipResult::Error gunzipSlices(QByteArrayView bytes, qsizetype sliceBytes, const std::function<void(QByteArrayView)> &take,
                                 qsizetype maxBytes = kMaxGunzipBytes);
