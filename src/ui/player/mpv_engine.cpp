/*
 * Drives libmpv and turns its events into the engine's reports. Opening and stopping are
 * synchronous, while most other requests are queued. When libmpv has events, wakeup queues one
 * drain on this object's thread, which passes them to handleEvent and property changes on to
 * handleProperty. _awaitedEntry links the two sides: from open until the new entry starts it holds
 * that entry's id, and reports about the file just left are dropped; otherwise it is -1. Without a
 * handle, after a failed start or dispose, requests do nothing, except that open reports an error.
 */
#include "player/mpv_engine.h"

#include "player/mpv_properties.h"

#include <QDir>
#include <QQuickWindow>
#include <QStandardPaths>

#include <mpv/client.h>

#include <algorithm>
#include <clocale>
#include <cmath>

namespace {
// The observed properties, told apart by their reply id.
enum class Observed : quint64 { pause = 1, coreIdle, pausedForCache, timePos, duration, trackList, videoParams, subText, eofReached };

struct Observation {
    Observed id;
    const char *name;
    mpv_format format;
};

// The format decides what the event data points to, so it must agree with the cast in
// handleProperty: a flag is an int, a string a char pointer.
constexpr Observation observations[] = {
    {Observed::pause, mpv::property::pause, MPV_FORMAT_FLAG},
    {Observed::coreIdle, mpv::property::coreIdle, MPV_FORMAT_FLAG},
    {Observed::pausedForCache, mpv::property::pausedForCache, MPV_FORMAT_FLAG},
    {Observed::timePos, mpv::property::timePos, MPV_FORMAT_DOUBLE},
    {Observed::duration, mpv::property::duration, MPV_FORMAT_DOUBLE},
    {Observed::trackList, mpv::property::trackList, MPV_FORMAT_NODE},
    {Observed::videoParams, mpv::property::videoParams, MPV_FORMAT_NODE},
    {Observed::subText, mpv::property::subText, MPV_FORMAT_STRING},
    {Observed::eofReached, mpv::property::eofReached, MPV_FORMAT_FLAG},
};

// Pause, idling and cache waiting describe the player as a whole and are followed even while a new
// entry is awaited. The others describe one file, so late values from the previous one must be
// kept out.
bool isPerFile(Observed id)
{
    return id != Observed::pause && id != Observed::coreIdle && id != Observed::pausedForCache;
}

milliseconds fromSeconds(double value)
{
    // 1.2346 seconds become 1235 ms; negative, infinite and NaN values become 0.
    return std::isfinite(value) && value > 0 ? milliseconds(qint64(std::llround(value * 1000))) : milliseconds(0);
}

// The result points into `map`, so it must not be used after the node's contents are freed. It is
// null for a missing key or a node that is not a map.
const mpv_node *mapValue(const mpv_node &map, const char *key)
{
    if (map.format != MPV_FORMAT_NODE_MAP)
        return nullptr;
    for (int i = 0; i < map.u.list->num; ++i) {
        if (qstrcmp(map.u.list->keys[i], key) == 0)
            return &map.u.list->values[i];
    }
    return nullptr;
}

OptString textValue(const mpv_node &map, const char *key)
{
    const mpv_node *value = mapValue(map, key);
    if (!value || value->format != MPV_FORMAT_STRING)
        return std::nullopt;
    return QString::fromUtf8(value->u.string);
}

qint64 intValue(const mpv_node &map, const char *key)
{
    const mpv_node *value = mapValue(map, key);
    if (!value)
        return 0;
    // Integers pass unchanged, doubles lose their fraction (24.9 gives 24), and a missing or other
    // value counts as 0.
    if (value->format == MPV_FORMAT_INT64)
        return value->u.int64;
    if (value->format == MPV_FORMAT_DOUBLE && std::isfinite(value->u.double_))
        return qint64(value->u.double_);
    return 0;
}

bool flagValue(const mpv_node &map, const char *key)
{
    const mpv_node *value = mapValue(map, key);
    return value && value->format == MPV_FORMAT_FLAG && value->u.flag;
}

QList<player::Track> tracksFrom(const mpv_node &list)
{
    // Entries that are neither audio nor subtitle are kept too, with the track's default kind.
    QList<player::Track> tracks;
    if (list.format != MPV_FORMAT_NODE_ARRAY)
        return tracks;
    for (int i = 0; i < list.u.list->num; ++i) {
        const mpv_node &entry = list.u.list->values[i];
        const OptString type = textValue(entry, mpv::key::type);
        player::Track track{.id = QString::number(intValue(entry, mpv::key::id)),
                            .language = textValue(entry, mpv::key::lang),
                            .title = textValue(entry, mpv::key::title),
                            .selected = flagValue(entry, mpv::key::selected)};
        if (type == QLatin1String("audio"))
            track.kind = player::Track::Kind::audio;
        else if (type == QLatin1String("sub"))
            track.kind = player::Track::Kind::subtitle;
        tracks.append(track);
    }
    return tracks;
}

// The displayed width, taking the height instead when the video is turned on its side.
int displayWidth(const mpv_node &params)
{
    const qint64 rotate = intValue(params, mpv::key::rotate);
    // 90 and 270 both leave 90, while 0 and 180 leave 0. A 1920x1080 picture turned by 270 is
    // therefore 1080 wide.
    const bool sideways = rotate % 180 == 90;
    return int(intValue(params, sideways ? mpv::key::displayHeight : mpv::key::displayWidth));
}

MpvEngine::Options &sharedOverrides()
{
    // One list for the whole process, read when an engine is constructed; changing it does not
    // touch engines that already exist.
    static MpvEngine::Options options;
    return options;
}

QByteArray cacheDirectory()
{
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/mpv");
    QDir().mkpath(dir);
    return QDir::toNativeSeparators(dir).toUtf8();
}
} // namespace

MpvHandle::~MpvHandle()
{
    // Runs when the last owner of the shared handle lets go, so another holder keeps the player
    // alive past dispose().
    mpv_terminate_destroy(_handle);
}

MpvEngine::MpvEngine(const Options &overrides, QObject *parent)
    : PlayerEngine(parent)
{
    mpv_handle *handle = mpv_create();
    // _mpv stays empty, and open() later reports that the engine could not be started.
    if (!handle)
        return;
    _mpv = std::make_shared<MpvHandle>(handle);
    // Options go in before mpv_initialize, and the last value set for a name wins: built-in ones,
    // the cache directory, shared overrides, then this engine's own.
    for (const auto &[name, value] : mpv::engineOptions)
        setOption(name, value);
    setOption("cache-dir", cacheDirectory());
    for (const auto &[name, value] : sharedOverrides() + overrides)
        setOption(name.constData(), value);
    // libmpv before 0.36 lacks this option; the engine then picks the first subtitle itself.
    _pickFirstSubtitle = _rejectedOptions.removeAll(QString::fromLatin1(mpv::subsFallback)) > 0;

    mpv_request_log_messages(handle, mpv::logLevel);
    // The id given here returns as reply_userdata, by which handleProperty knows the property.
    for (const Observation &o : observations)
        mpv_observe_property(handle, quint64(o.id), o.name, o.format);
    // The hook makes libmpv hold a file until it is continued, so it is added only when the
    // subtitle choice needs it.
    if (_pickFirstSubtitle)
        mpv_hook_add(handle, 0, mpv::preloadedHook, 0);
    mpv_set_wakeup_callback(handle, &MpvEngine::wakeup, this);
    if (mpv_initialize(handle) < 0) {
        mpv_set_wakeup_callback(handle, nullptr, nullptr);
        _mpv.reset();
    }
}

void MpvEngine::prepareApplication()
{
    // Qt takes this choice only before the first Quick window is created.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    // libmpv refuses to start unless LC_NUMERIC is "C", and on Unix the Qt application object sets
    // the locale from the environment. Call this after creating that object and before the first
    // engine.
    std::setlocale(LC_NUMERIC, "C");
}

void MpvEngine::setSharedOverrides(const Options &overrides)
{
    sharedOverrides() = overrides;
}

MpvEngine::~MpvEngine()
{
    dispose();
}

void MpvEngine::dispose()
{
    if (!_mpv)
        return;
    // Detached first, so libmpv's threads stop calling into an object that may be about to go. A
    // drain already queued finds _mpv empty and reads nothing.
    mpv_set_wakeup_callback(_mpv->get(), nullptr, nullptr);
    command({"stop"});
    _mpv.reset();
}

void MpvEngine::setOption(const char *name, const QByteArray &value)
{
    // A refused option does not stop the start; its name is kept, and the constructor looks there
    // for the subtitle fallback.
    if (mpv_set_option_string(_mpv->get(), name, value.constData()) < 0)
        _rejectedOptions.append(QString::fromUtf8(name));
}

void MpvEngine::command(std::initializer_list<const char *> args)
{
    if (!_mpv)
        return;
    std::vector<const char *> list(args);
    // libmpv finds the end of the arguments by this null pointer.
    list.push_back(nullptr);
    mpv_command_async(_mpv->get(), 0, list.data());
}

void MpvEngine::setProperty(const char *name, const QByteArray &value)
{
    if (!_mpv)
        return;
    // For the string format libmpv wants the address of a char pointer. It copies the text before
    // returning, so `value` need not live longer.
    const char *text = value.constData();
    mpv_set_property_async(_mpv->get(), 0, name, MPV_FORMAT_STRING, &text);
}

void MpvEngine::open(const QString &url)
{
    forgetMedia();
    // From here a seek is stored for the new file instead of going to the old one.
    _fileLoaded = false;
    _pendingSeek.reset();
    if (!_mpv) {
        emit errorReported(QStringLiteral("libmpv could not be started"));
        return;
    }
    // In order and at once (asynchronous requests could overtake the load), so that the new
    // entry's id is known before its first report arrives.
    mpv_handle *mpv = _mpv->get();
    // Stop also clears libmpv's playlist, which is why the entry appended next is at position 0.
    const char *stop[] = {"stop", nullptr};
    mpv_command(mpv, stop);
    mpv_set_property_string(mpv, mpv::property::pause, "yes");
    const QByteArray link = url.toUtf8();
    // "append" only queues the link; playback starts when the playlist position is set at the end.
    const char *load[] = {"loadfile", link.constData(), "append", nullptr};
    mpv_node result{};
    if (mpv_command_ret(mpv, load, &result) < 0) {
        _awaitedEntry = -1;
        emit errorReported(QStringLiteral("loadfile was refused"));
        return;
    }
    // If the id is 7, per-file reports are ignored until the start event of entry 7 sets this back
    // to -1.
    _awaitedEntry = intValue(result, "playlist_entry_id");
    mpv_free_node_contents(&result);
    mpv_set_property_string(mpv, mpv::property::pause, "no");
    mpv_set_property_string(mpv, mpv::property::playlistPos, "0");
}

void MpvEngine::stop()
{
    forgetMedia();
    // Nothing is awaited any more, so a new file's start is not expected until the next open().
    _awaitedEntry = -1;
    _fileLoaded = false;
    _pendingSeek.reset();
    if (!_mpv)
        return;
    // At once, so that the connection is closed before anything else is opened.
    const char *stop[] = {"stop", nullptr};
    mpv_command(_mpv->get(), stop);
}

void MpvEngine::setVolume(int percent)
{
    // Values outside the range are pulled in: 130 becomes 100.
    setProperty(mpv::property::volume, QByteArray::number(std::clamp(percent, 0, 100)));
}

void MpvEngine::setMuted(bool muted)
{
    setProperty(mpv::property::mute, muted ? "yes" : "no");
}

void MpvEngine::setPreferredLanguages(const QString &audio, const QString &subtitle)
{
    setProperty(mpv::property::alang, audio.toUtf8());
    // "no" turns subtitles off and clears the language. With "de", slang becomes "de" and sid
    // "auto", which lets libmpv choose by language.
    const bool off = subtitle == QLatin1String("no");
    setProperty(mpv::property::slang, off ? QByteArray() : subtitle.toUtf8());
    setProperty(mpv::property::sid, off ? "no" : "auto");
}

void MpvEngine::setPaused(bool paused)
{
    setProperty(mpv::property::pause, paused ? "yes" : "no");
}

void MpvEngine::seek(milliseconds position)
{
    // libmpv cannot seek before a file is loaded. Only the latest position is kept, and
    // MPV_EVENT_FILE_LOADED carries it out.
    if (!_fileLoaded) {
        _pendingSeek = position;
        return;
    }
    // libmpv expects seconds: 90500 ms are sent as "90.5000".
    const QByteArray target = QByteArray::number(double(position.count()) / 1000.0, 'f', 4);
    command({"seek", target.constData(), "absolute"});
}

void MpvEngine::setAudioTrack(const QString &id)
{
    setProperty(mpv::property::aid, id.toUtf8());
}

void MpvEngine::setSubtitleTrack(const QString &id)
{
    setProperty(mpv::property::sid, id.toUtf8());
}

OptString MpvEngine::readTrackId(const char *property)
{
    if (!_mpv)
        return std::nullopt;
    char *value = mpv_get_property_string(_mpv->get(), property);
    if (!value)
        return std::nullopt;
    // Copied first, because the text belongs to libmpv's allocator and must be released with
    // mpv_free.
    const QString id = QString::fromUtf8(value);
    mpv_free(value);
    return id;
}

OptString MpvEngine::audioTrackId()
{
    return readTrackId(mpv::property::aid);
}

OptString MpvEngine::subtitleTrackId()
{
    return readTrackId(mpv::property::sid);
}

void MpvEngine::enableVideoOutput()
{
    // The engine is already initialised here, so these are set as properties rather than through
    // setOption.
    for (const auto &[name, value] : mpv::videoOutputOptions)
        setProperty(name, value);
}

void MpvEngine::setFill(bool fill)
{
    // 1.0 crops the picture until it fills the window, 0.0 shows it whole.
    setProperty(mpv::property::panscan, fill ? "1.0" : "0.0");
}

bool MpvEngine::isStreamError(QStringView prefix, QStringView text)
{
    // Recoverable messages are sorted out first, since the check below goes by prefix alone and
    // would count them as errors if their prefix is listed there.
    for (const auto &[recoverablePrefix, start] : mpv::recoverableErrors) {
        if (prefix == QLatin1String(recoverablePrefix) && text.startsWith(QLatin1String(start)))
            return false;
    }
    for (const char *errorPrefix : mpv::errorPrefixes) {
        if (prefix == QLatin1String(errorPrefix))
            return true;
    }
    return prefix == QLatin1String(mpv::networkPrefix) && text.startsWith(QLatin1String(mpv::networkTextStart));
}

void MpvEngine::wakeup(void *context)
{
    auto *self = static_cast<MpvEngine *>(context);
    // libmpv may call this from its own threads and allows no calls back into it here, so the work
    // is only queued. The exchange lets the first wakeup queue a drain; further ones add nothing
    // until that drain begins.
    if (!self->_drainQueued.exchange(true))
        QMetaObject::invokeMethod(self, &MpvEngine::drain, Qt::QueuedConnection);
}

void MpvEngine::drain()
{
    // Cleared before reading, so an event that arrives during the loop queues another drain;
    // cleared afterwards, that wakeup could be lost.
    _drainQueued = false;
    // A report may lead the screen to dispose of the engine; nothing is read after that.
    while (_mpv) {
        // A timeout of 0 never waits. The event is valid only until the next mpv_wait_event, so it
        // is handled before the loop goes on.
        const mpv_event *event = mpv_wait_event(_mpv->get(), 0);
        if (event->event_id == MPV_EVENT_NONE)
            break;
        handleEvent(*event);
    }
}

void MpvEngine::handleEvent(const mpv_event &event)
{
    switch (event.event_id) {
    case MPV_EVENT_START_FILE:
        // The start of any other entry changes nothing, so its reports stay ignored.
        if (static_cast<const mpv_event_start_file *>(event.data)->playlist_entry_id == _awaitedEntry) {
            _awaitedEntry = -1;
            observeFile();
        }
        break;
    case MPV_EVENT_FILE_LOADED:
        // Only the file opened last counts: it has started once no entry is awaited.
        if (_awaitedEntry < 0) {
            // Set before the stored seek is sent, or seek() would only store it again.
            _fileLoaded = true;
            if (const auto position = std::exchange(_pendingSeek, std::nullopt))
                seek(*position);
        }
        break;
    case MPV_EVENT_HOOK: {
        // The file is open and its tracks are known, but none is chosen yet: the moment to
        // choose without making the engine seek again. The engine waits for our answer.
        const auto *hook = static_cast<const mpv_event_hook *>(event.data);
        if (_awaitedEntry < 0 && qstrcmp(hook->name, mpv::preloadedHook) == 0)
            pickFirstSubtitle();
        // Sent whether or not a subtitle was picked; libmpv holds the file until it gets this.
        mpv_hook_continue(_mpv->get(), hook->id);
        break;
    }
    case MPV_EVENT_PROPERTY_CHANGE:
        handleProperty(event.reply_userdata, *static_cast<const mpv_event_property *>(event.data));
        break;
    case MPV_EVENT_LOG_MESSAGE: {
        const auto *message = static_cast<const mpv_event_log_message *>(event.data);
        const QString prefix = QString::fromUtf8(message->prefix);
        const QString text = QString::fromUtf8(message->text).trimmed();
        // Lower levels are more severe, so this lets fatal messages and errors through. Messages
        // logged while a new entry is awaited may belong to the file just left.
        if (_awaitedEntry < 0 && message->log_level <= MPV_LOG_LEVEL_ERROR && isStreamError(prefix, text))
            emit errorReported(prefix + QStringLiteral(": ") + text);
        break;
    }
    default:
        break;
    }
}

void MpvEngine::handleProperty(quint64 reply, const mpv_event_property &property)
{
    const auto which = Observed(reply);
    if (_awaitedEntry >= 0 && isPerFile(which))
        return;
    // A property without a value arrives as MPV_FORMAT_NONE. The helpers below then give false, 0
    // or an empty node, which become no tracks and width 0.
    const bool present = property.format != MPV_FORMAT_NONE && property.data;
    const auto flag = [&] { return present && *static_cast<const int *>(property.data) != 0; };
    const auto number = [&] { return present ? *static_cast<const double *>(property.data) : 0.0; };
    const mpv_node none{};
    const auto node = [&]() -> const mpv_node & { return present ? *static_cast<const mpv_node *>(property.data) : none; };

    switch (which) {
    case Observed::pause:
        // Stored before the buffering report, which depends on it.
        _paused = flag();
        reportPlaying(!_paused);
        reportBufferingState();
        break;
    case Observed::coreIdle:
        _coreIdle = flag();
        reportBufferingState();
        break;
    case Observed::pausedForCache:
        _pausedForCache = flag();
        reportBufferingState();
        break;
    case Observed::timePos:
        reportPosition(fromSeconds(number()));
        break;
    case Observed::duration:
        reportDuration(fromSeconds(number()));
        break;
    case Observed::trackList:
        reportTracks(tracksFrom(node()));
        break;
    case Observed::videoParams:
        reportVideoWidth(displayWidth(node()));
        break;
    case Observed::eofReached:
        // Observing afresh also delivers the current value, so false is normal here and ends
        // nothing.
        if (flag() && _fileLoaded)
            emit endReached();
        break;
    case Observed::subText:
        reportSubtitleText(present ? QString::fromUtf8(*static_cast<char *const *>(property.data)) : QString());
        break;
    default:
        break;
    }
}

// libmpv reports a property only when it differs from what it reported last, and the file
// just left may have had the same size or duration. Observing afresh makes it report the
// current values of the new file once more.
void MpvEngine::observeFile()
{
    for (const Observation &o : observations) {
        if (!isPerFile(o.id))
            continue;
        // Removed first, because observing the same id again would add a second observation and
        // double the reports.
        mpv_unobserve_property(_mpv->get(), quint64(o.id));
        mpv_observe_property(_mpv->get(), quint64(o.id), o.name, o.format);
    }
}

// What subs-fallback=yes does: when no subtitle would be chosen (none is marked default or
// forced, and no preferred language is set), take the first one, for this file only.
void MpvEngine::pickFirstSubtitle()
{
    mpv_node list{};
    // If the list cannot be read, the choice is left to libmpv.
    if (mpv_get_property(_mpv->get(), mpv::property::trackList, MPV_FORMAT_NODE, &list) < 0)
        return;
    std::optional<qint64> first;
    bool chosenAnyway = false;
    for (int i = 0; list.format == MPV_FORMAT_NODE_ARRAY && i < list.u.list->num; ++i) {
        const mpv_node &track = list.u.list->values[i];
        if (textValue(track, mpv::key::type) != QLatin1String("sub"))
            continue;
        // With subtitles 1 and 2 and neither flagged, 1 is chosen; if 2 is forced, the choice
        // stays with libmpv.
        if (!first)
            first = intValue(track, mpv::key::id);
        chosenAnyway |= flagValue(track, mpv::key::isDefault) || flagValue(track, mpv::key::forced);
    }
    mpv_free_node_contents(&list);
    // At once: the engine goes on choosing tracks as soon as the hook is continued.
    if (first && !chosenAnyway)
        mpv_set_property_string(_mpv->get(), mpv::property::fileLocalSid, QByteArray::number(*first).constData());
}

// Waiting for data: stalled for the cache, or idle although nobody paused it (opening, seeking).
void MpvEngine::reportBufferingState()
{
    // An idle core while paused is not buffering, but waiting for the cache counts even then.
    reportBuffering(_pausedForCache || (_coreIdle && !_paused));
}
