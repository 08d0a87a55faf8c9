#include "net/gzip.h"

#include <zlib.h>

#include <algorithm>

bool looksLikeGzip(QByteArrayView bytes)
{
    return bytes.size() > 2 && uchar(bytes[0]) == 0x1F && uchar(bytes[1]) == 0x8B;
}

namespace {

// zlib counts in 32 bits; feed and drain it in slices it can describe.
constexpr qsizetype kZlibSlice = qsizetype(1) << 30;

// ISIZE, the last four bytes of a gzip member: its unpacked size modulo 2^32.
qsizetype trailerSize(QByteArrayView input)
{
    if (input.size() < 18)
        return -1;
    const auto *p = reinterpret_cast<const uchar *>(input.data() + input.size() - 4);
    return qsizetype(p[0]) | qsizetype(p[1]) << 8 | qsizetype(p[2]) << 16 | qsizetype(p[3]) << 24;
}

class Inflater {
public:
    Inflater() { _ready = inflateInit2(&_stream, 16 + MAX_WBITS) == Z_OK; }
    ~Inflater()
    {
        if (_ready)
            inflateEnd(&_stream);
    }
    Inflater(const Inflater &) = delete;
    Inflater &operator=(const Inflater &) = delete;

    GunzipResult run(QByteArrayView input, qsizetype maxBytes)
    {
        if (!_ready)
            return {{}, GunzipResult::Error::corrupt};
        QByteArray out;
        // A single member's trailer names its size (modulo 4 GiB): taken when it is plausible,
        // the output then needs neither growing nor trimming. Otherwise start at four times
        // the input and double.
        qsizetype expected = std::max<qsizetype>(input.size() * 4, 4096);
        // Deflate unpacks at most 1032 bytes per input byte, so a forged trailer reserves no
        // more than the stream could fill anyway.
        if (const qsizetype named = trailerSize(input);
            named >= input.size() / 2 && named <= input.size() * 1032 && named < (qsizetype(1) << 32) - 1)
            expected = named + 1; // one spare byte: the end of the stream is seen without growing
        out.resize(std::min(expected, std::max<qsizetype>(maxBytes, 0)));
        qsizetype produced = 0;
        qsizetype consumed = 0;
        for (;;) {
            if (_stream.avail_in == 0 && consumed < input.size()) {
                const qsizetype slice = std::min(kZlibSlice, input.size() - consumed);
                _stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(input.data() + consumed));
                _stream.avail_in = uInt(slice);
                consumed += slice;
            }
            // At the ceiling, a one-byte probe tells a stream that only has its trailer left
            // from one that would unpack further.
            char probe = 0;
            const bool atCeiling = produced == out.size() && produced >= maxBytes;
            if (produced == out.size() && !atCeiling)
                out.resize(std::min(maxBytes, out.size() * 2));
            const qsizetype room = atCeiling ? 1 : std::min(kZlibSlice, out.size() - produced);
            _stream.next_out = reinterpret_cast<Bytef *>(atCeiling ? &probe : out.data() + produced);
            _stream.avail_out = uInt(room);
            const int status = inflate(&_stream, Z_NO_FLUSH);
            if (atCeiling && _stream.avail_out == 0)
                return {{}, GunzipResult::Error::tooLarge};
            if (!atCeiling)
                produced += room - qsizetype(_stream.avail_out);
            if (status == Z_STREAM_END) {
                const qsizetype left = qsizetype(_stream.avail_in) + (input.size() - consumed);
                const QByteArrayView rest = input.last(left);
                if (!looksLikeGzip(rest) || inflateReset(&_stream) != Z_OK)
                    break;
                continue;
            }
            if (status == Z_BUF_ERROR && _stream.avail_out != 0)
                return {{}, GunzipResult::Error::corrupt}; // input ended inside the stream
            if (status != Z_OK && status != Z_BUF_ERROR)
                return {{}, GunzipResult::Error::corrupt};
        }
        out.resize(produced);
        if (out.capacity() - produced > produced / 8)
            out.squeeze();
        return {out, GunzipResult::Error::none};
    }

private:
    z_stream _stream{};
    bool _ready = false;
};

} // namespace

QByteArray gzipCompress(QByteArrayView data, int level)
{
    z_stream stream{};
    if (deflateInit2(&stream, level, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    QByteArray out(qsizetype(deflateBound(&stream, uLong(data.size()))), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.data()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    const int status = deflate(&stream, Z_FINISH);
    out.resize(status == Z_STREAM_END ? qsizetype(stream.total_out) : 0);
    deflateEnd(&stream);
    return out;
}

GunzipResult gunzip(QByteArrayView bytes, qsizetype maxBytes)
{
    Inflater inflater;
    return inflater.run(bytes, maxBytes);
}
