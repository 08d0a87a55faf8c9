#include "guide/xmltv_stream.h"

#include "guide/xmltv_scan.h"

#include <stdexcept>

namespace epg {

namespace {

// More unread text than this (an element that never closes, in a hostile body) and the slice
// reader gives way to the whole-text one, which answers such bodies within the ceiling.
constexpr qsizetype kMaxHeldBytes = qsizetype(32) << 20;

// The walks of parseXmltvChannelNames and parseXmltv over one stream, each at its own place in
// the text held: only what a walk has yet to read is kept.
class StreamReader {
public:
    // Without `choose`, no channel names are read and the programmes kept are those of `wanted`.
    StreamReader(ChooseChannels choose, QSet<QString> wanted, QDateTime from, QDateTime to)
        : _choose(std::move(choose))
        , _wanted(std::move(wanted))
        , _from(std::move(from))
        , _to(std::move(to))
    {
        _channelWalk.done = !_choose;
    }

    void add(QByteArrayView unpacked)
    {
        if (_overflowed)
            return;
        _repair.add(unpacked, _text);
        walk(false);
        dropRead();
    }

    void finish()
    {
        if (_overflowed)
            return;
        _repair.finish(_text);
        walk(true);
        _text.clear();
    }

    bool overflowed() const { return _overflowed; }
    // The channels chosen when the first programme came; nothing when none came.
    const std::optional<QSet<QString>> &chosen() const { return _chosen; }
    ChannelNameIndex names() const { return _names.index(); }
    GuideMap takeGuide() { return _programmes ? _programmes->take() : GuideMap(); }

private:
    struct Walk {
        qsizetype at = 0; // in _text
        bool done = false;
    };

    void walk(bool last)
    {
        run(scan::channelScanner(), _channelWalk, last, [this](const auto &channel) { _names.add(channel); });
        run(scan::programmeScanner(), _programmeWalk, last, [this](const auto &programme) {
            if (!_programmes) {
                _chosen = _choose ? _choose(_names.index()) : _wanted;
                _programmes.emplace(*_chosen, _from, _to);
            }
            _programmes->add(programme);
        });
    }

    template <typename Take> void run(const scan::ElementScanner &scanner, Walk &walk, bool last, const Take &take)
    {
        while (!walk.done) {
            const scan::ElementScanner::Step step = scanner.step(_text, walk.at, last);
            if (step.element) {
                walk.at = step.element->end;
                take(*step.element);
                continue;
            }
            walk.done = !step.needMore;
            walk.at = step.keepFrom;
            return;
        }
    }

    void dropRead()
    {
        qsizetype read = _text.size();
        for (Walk *walk : {&_channelWalk, &_programmeWalk}) {
            if (!walk->done)
                read = std::min(read, walk->at);
        }
        _text.remove(0, read);
        _channelWalk.at -= read;
        _programmeWalk.at -= read;
        if (_text.size() > kMaxHeldBytes) {
            _overflowed = true;
            _text = QByteArray();
        }
    }

    ChooseChannels _choose;
    QSet<QString> _wanted;
    QDateTime _from;
    QDateTime _to;
    scan::Utf8Repair _repair;
    QByteArray _text; // unpacked, repaired text that a walk has yet to read
    Walk _channelWalk;
    Walk _programmeWalk;
    scan::ChannelNames _names;
    std::optional<QSet<QString>> _chosen;
    std::optional<scan::Programmes> _programmes;
    bool _overflowed = false;
};

void unpackInto(StreamReader &reader, QByteArrayView gzip, qsizetype sliceBytes, qsizetype maxBytes)
{
    const GunzipResult::Error error = gunzipSlices(gzip, sliceBytes, [&reader](QByteArrayView slice) { reader.add(slice); },
                                                   maxBytes);
    if (error != GunzipResult::Error::none)
        throw std::runtime_error("the guide is not a valid gzip stream");
    reader.finish();
}

QByteArray wholeText(QByteArrayView gzip, qsizetype maxBytes)
{
    return decodeGuideBody(gzip.toByteArray(), [maxBytes](const QByteArray &body) -> std::optional<QByteArray> {
        GunzipResult unpacked = gunzip(body, maxBytes);
        return unpacked.ok() ? std::optional(std::move(unpacked.data)) : std::nullopt;
    });
}

} // namespace

XmltvRead readGzipXmltv(QByteArrayView gzip, const ChooseChannels &choose, const QDateTime &from, const QDateTime &to,
                        qsizetype sliceBytes, qsizetype maxBytes)
{
    StreamReader reader(choose, {}, from, to);
    unpackInto(reader, gzip, sliceBytes, maxBytes);
    if (reader.overflowed()) {
        const QByteArray text = wholeText(gzip, maxBytes);
        XmltvRead read{parseXmltvChannelNames(text), {}};
        read.guide = parseXmltv(text, choose(read.names), from, to);
        return read;
    }
    XmltvRead read{reader.names(), {}};
    const QSet<QString> wanted = choose(read.names);
    if (!reader.chosen() || *reader.chosen() == wanted)
        read.guide = reader.takeGuide();
    else // a channel came after the first programme and changed the choice
        read.guide = readGzipXmltvProgrammes(gzip, wanted, from, to, sliceBytes, maxBytes);
    return read;
}

GuideMap readGzipXmltvProgrammes(QByteArrayView gzip, const QSet<QString> &wantedChannelIds, const QDateTime &from,
                                 const QDateTime &to, qsizetype sliceBytes, qsizetype maxBytes)
{
    StreamReader reader({}, wantedChannelIds, from, to);
    unpackInto(reader, gzip, sliceBytes, maxBytes);
    if (reader.overflowed())
        return parseXmltv(wholeText(gzip, maxBytes), wantedChannelIds, from, to);
    return reader.takeGuide();
}

} // namespace epg
