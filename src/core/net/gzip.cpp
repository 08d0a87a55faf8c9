#include "net/gzip.h"

#include <zlib.h>

#include <algorithm>
#include <utility>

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

// The output of a whole body, in one buffer grown as it fills.
class WholeOutput {
public:
    WholeOutput(QByteArrayView input, qsizetype maxBytes)
        : _maxBytes(std::max<qsizetype>(maxBytes, 0))
    {
        // A single member's trailer names its size (modulo 4 GiB): taken when it is plausible,
        // the output then needs neither growing nor trimming. Otherwise start at four times
        // the input and double.
        qsizetype expected = std::max<qsizetype>(input.size() * 4, 4096);
        // Deflate unpacks at most 1032 bytes per input byte, so a forged trailer reserves no
        // more than the stream could fill anyway.
        if (const qsizetype named = trailerSize(input);
            named >= input.size() / 2 && named <= input.size() * 1032 && named < (qsizetype(1) << 32) - 1)
            expected = named + 1; // one spare byte: the end of the stream is seen without growing
        _out.resize(std::min(expected, _maxBytes));
    }

    std::pair<char *, qsizetype> room()
    {
        if (_produced == _out.size())
            _out.resize(std::min(_maxBytes, _out.size() * 2));
        return {_out.data() + _produced, _out.size() - _produced};
    }
    void wrote(qsizetype bytes) { _produced += bytes; }

    QByteArray take()
    {
        _out.resize(_produced);
        if (_out.capacity() - _produced > _produced / 8)
            _out.squeeze();
        return std::move(_out);
    }

private:
    QByteArray _out;
    qsizetype _produced = 0;
    qsizetype _maxBytes;
};

// The output handed on a slice at a time, never held whole.
class SlicedOutput {
public:
    SlicedOutput(qsizetype sliceBytes, const std::function<void(QByteArrayView)> &take)
        : _slice(std::clamp<qsizetype>(sliceBytes, 1, kZlibSlice), Qt::Uninitialized)
        , _take(take)
    {
    }

    std::pair<char *, qsizetype> room() { return {_slice.data() + _filled, _slice.size() - _filled}; }
    void wrote(qsizetype bytes)
    {
        _filled += bytes;
        if (_filled == _slice.size())
            flush();
    }
    void flush()
    {
        if (_filled > 0)
            _take(QByteArrayView(_slice).first(_filled));
        _filled = 0;
    }

private:
    QByteArray _slice;
    qsizetype _filled = 0;
    const std::function<void(QByteArrayView)> &_take;
};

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

    // Unpacks every member of `input` into `output` (room() for where the next bytes go,
    // wrote() for how many went there), never more than `maxBytes`.
    template <typename Output> GunzipResult::Error run(QByteArrayView input, qsizetype maxBytes, Output &output)
    {
        if (!_ready)
            return GunzipResult::Error::corrupt;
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
            const bool atCeiling = produced >= maxBytes;
            char *target = &probe;
            qsizetype room = 1;
            if (!atCeiling) {
                const auto [at, size] = output.room();
                target = at;
                room = std::min({size, maxBytes - produced, kZlibSlice});
            }
            _stream.next_out = reinterpret_cast<Bytef *>(target);
            _stream.avail_out = uInt(room);
            const int status = inflate(&_stream, Z_NO_FLUSH);
            if (atCeiling && _stream.avail_out == 0)
                return GunzipResult::Error::tooLarge;
            if (!atCeiling) {
                produced += room - qsizetype(_stream.avail_out);
                output.wrote(room - qsizetype(_stream.avail_out));
            }
            if (status == Z_STREAM_END) {
                const qsizetype left = qsizetype(_stream.avail_in) + (input.size() - consumed);
                const QByteArrayView rest = input.last(left);
                if (!looksLikeGzip(rest) || inflateReset(&_stream) != Z_OK)
                    break;
                continue;
            }
            if (status == Z_BUF_ERROR && _stream.avail_out != 0)
                return GunzipResult::Error::corrupt; // input ended inside the stream
            if (status != Z_OK && status != Z_BUF_ERROR)
                return GunzipResult::Error::corrupt;
        }
        return GunzipResult::Error::none;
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
    WholeOutput output(bytes, maxBytes);
    const GunzipResult::Error error = Inflater().run(bytes, maxBytes, output);
    if (error != GunzipResult::Error::none)
        return {{}, error};
    return {output.take(), error};
}

GunzipResult::Error gunzipSlices(QByteArrayView bytes, qsizetype sliceBytes, const std::function<void(QByteArrayView)> &take,
                                 qsizetype maxBytes)
{
    SlicedOutput output(sliceBytes, take);
    const GunzipResult::Error error = Inflater().run(bytes, maxBytes, output);
    if (error == GunzipResult::Error::none)
        output.flush();
    return error;
}
