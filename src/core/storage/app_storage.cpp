#include "storage/app_storage.h"

#include "storage/chunked_secure_store.h"
#include "storage/keychain_secure_store.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>

namespace {
const QString playlistsKey = QStringLiteral("playlists");
const QString loginDraftKey = QStringLiteral("login_draft");
const QString parentalPinKey = QStringLiteral("parental_pin");
const QString inboxKeyKey = QStringLiteral("inbox_key");
const QString activePlaylistKey = QStringLiteral("active_playlist");
const QString languageKey = QStringLiteral("language");
const QString subtitleSizeKey = QStringLiteral("subtitle_size");
const QString resumePositionsKey = QStringLiteral("resume_positions");
const QString itemKeyKey = QStringLiteral("item_key");
// A verbatim copy of saved playlists that could not be understood, taken before they are replaced.
const QString playlistsBackupKey = QStringLiteral("playlists_backup");
// Each playlist's lists live in "lists/<scope>/favorites" and ".../recent"; older versions kept
// them under "favorites:<name>" and "recent:<name>" with raw item keys.
const QString listsGroup = QStringLiteral("lists/");
const QString favoritesKind = QStringLiteral("favorites");
const QString recentKind = QStringLiteral("recent");
const QString playlistTag = QStringLiteral("l");
// An episode's resume entry names its series ("s"); a series' marker names the episode watched
// to its end ("f"). Both hold stored keys only.
const QString seriesTag = QStringLiteral("s");
const QString finishedTag = QStringLiteral("f");

// Secrets that older installations kept in the plain store, in the order they are moved.
const QStringList oldPlainSecrets{playlistsKey, loginDraftKey, parentalPinKey};

// Writes (or, given an invalid value, removes) one setting and saves it at once, so that a
// failure reaches the caller.
void writeSetting(QSettings &settings, const QString &key, const QVariant &value)
{
    if (value.isValid())
        settings.setValue(key, value);
    else
        settings.remove(key);
    settings.sync();
    if (settings.status() != QSettings::NoError)
        throw SettingsWriteError("The settings could not be saved (" + key.toStdString() + ")");
}

QStringList withoutDuplicates(const QStringList &list)
{
    QStringList unique;
    QSet<QString> seen;
    for (const QString &text : list) {
        if (!seen.contains(text)) {
            seen.insert(text);
            unique.append(text);
        }
    }
    return unique;
}

// A JSON value as text: strings as they are, anything else in its JSON form.
QString jsonValueText(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(wrapped.mid(1, wrapped.size() - 2));
}

// Nothing when the text is not a list of playlists.
std::optional<QList<PlaylistConfig>> parsePlaylists(const QString &text)
{
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
    if (!doc.isArray())
        return std::nullopt;
    QList<PlaylistConfig> list;
    for (const QJsonValue &element : doc.array()) {
        if (!element.isObject())
            return std::nullopt;
        try {
            list.append(PlaylistConfig::fromJson(element.toObject()));
        } catch (const std::invalid_argument &) {
            return std::nullopt;
        }
    }
    return list;
}

OptString secretValue(const QMap<QString, QString> &secrets, const QString &key)
{
    const auto found = secrets.constFind(key);
    return found != secrets.cend() ? OptString(*found) : std::nullopt;
}

OrderedJsonObject resumeEntries(const QSettings &settings)
{
    return readOrderedJson(settings.value(resumePositionsKey).toString().toUtf8()).value_or(OrderedJsonObject{});
}

// Whether a resume entry was saved under the active playlist (`scope`, empty when there is none).
bool inScope(const QJsonValue &entry, const QString &scope)
{
    return !scope.isEmpty() && entry.toObject().value(playlistTag).toString() == scope;
}

// A whole number field of a resume entry; none when missing or not one.
std::optional<qint64> wholeField(const QJsonValue &entry, const QString &name)
{
    const QJsonValue value = entry.toObject().value(name);
    const double number = value.toDouble(std::nan(""));
    if (!value.isDouble() || std::trunc(number) != number || std::abs(number) > 1e15)
        return std::nullopt;
    return qint64(number);
}
} // namespace

// ---- ResumeStore ----

QCoro::Task<void> ResumeStore::save(QString key, std::chrono::milliseconds position, std::chrono::milliseconds duration,
                                    OptString seriesKey)
{
    using namespace std::chrono_literals;
    const bool worthKeeping = duration >= 180s && position > 30s && position < duration - 90s;
    const bool finished = seriesKey && duration > 0ms && position >= duration - std::min<std::chrono::milliseconds>(90s, duration / 2);

    co_await _storage->ensureItemKeys();
    const ItemKeys keys = *_storage->_itemKeys;
    QSettings &settings = *_storage->_settings;
    const QString stored = keys.resume(key);
    const QString scope = _storage->scope();
    const auto append = [&](OrderedJsonObject &entries, const QString &entryKey, QJsonObject entry) {
        entries.removeIf([&](const auto &member) { return member.first == entryKey; });
        entry.insert(QStringLiteral("t"), QDateTime::currentMSecsSinceEpoch());
        if (!scope.isEmpty())
            entry.insert(playlistTag, scope);
        entries.append({entryKey, entry});
    };
    OrderedJsonObject entries = resumeEntries(settings);
    entries.removeIf([&](const auto &member) { return member.first == stored; });
    if (worthKeeping) {
        QJsonObject entry{
            {QStringLiteral("p"), qint64(std::chrono::duration_cast<std::chrono::seconds>(position).count())},
            // Read by Continue watching for its progress bar; older versions ignore it.
            {QStringLiteral("d"), qint64(std::chrono::duration_cast<std::chrono::seconds>(duration).count())},
        };
        if (seriesKey)
            entry.insert(seriesTag, keys.resume(*seriesKey));
        append(entries, stored, entry);
    } else if (finished) {
        // Kept beside the positions, without "p": older versions and positionFor() pass it by.
        append(entries, keys.resume(*seriesKey), QJsonObject{{finishedTag, stored}});
    }
    while (entries.size() > maxEntries)
        entries.removeFirst();
    writeSetting(settings, resumePositionsKey, QString::fromUtf8(writeOrderedJson(entries)));
}

std::optional<std::chrono::seconds> ResumeStore::positionFor(const QString &key) const
{
    const std::optional<ItemKeys> &keys = _storage->itemKeys();
    if (!keys)
        return std::nullopt;
    const QString stored = keys->resume(key);
    const OrderedJsonObject entries = resumeEntries(*_storage->_settings);
    const auto found = std::find_if(entries.cbegin(), entries.cend(),
                                    [&](const auto &member) { return member.first == stored; });
    if (found == entries.cend() || !found->second.isObject())
        return std::nullopt;
    const auto seconds = wholeField(found->second, QStringLiteral("p"));
    return seconds ? std::optional(std::chrono::seconds(*seconds)) : std::nullopt;
}

// What `read` makes of each of the active playlist's resume entries that it does not pass by
// (an empty optional), newest first. `read` gets the stored key, the entry, when it was saved
// and its place among the stored entries (later saves higher).
template <typename T, typename Read> QList<T> ResumeStore::scopedNewestFirst(Read read) const
{
    const QString scope = _storage->scope();
    QList<T> list;
    int order = 0;
    for (const auto &[key, value] : resumeEntries(*_storage->_settings)) {
        ++order;
        if (!inScope(value, scope))
            continue;
        // Stored oldest first: prepended, so that equal times still come newest first.
        if (std::optional<T> item = read(key, value, wholeField(value, QStringLiteral("t")).value_or(0), order))
            list.prepend(std::move(*item));
    }
    std::ranges::stable_sort(list, std::greater{}, &T::savedAt);
    return list;
}

QList<ResumeEntry> ResumeStore::entries() const
{
    return scopedNewestFirst<ResumeEntry>(
        [](const QString &key, const QJsonValue &value, qint64 savedAt, int order) -> std::optional<ResumeEntry> {
            const auto position = wholeField(value, QStringLiteral("p"));
            if (!position)
                return std::nullopt;
            const auto duration = wholeField(value, QStringLiteral("d"));
            return ResumeEntry{.key = key,
                               .position = std::chrono::seconds(*position),
                               .savedAt = savedAt,
                               .savedOrder = order,
                               .duration = duration && *duration > 0 ? std::optional(std::chrono::seconds(*duration))
                                                                     : std::nullopt,
                               .series = value.toObject().value(seriesTag).toString()};
        });
}

QList<FinishedSeries> ResumeStore::finishedSeries() const
{
    return scopedNewestFirst<FinishedSeries>(
        [](const QString &key, const QJsonValue &value, qint64 savedAt, int order) -> std::optional<FinishedSeries> {
            const QString episode = value.toObject().value(finishedTag).toString();
            if (episode.isEmpty())
                return std::nullopt;
            return FinishedSeries{.key = key, .episode = episode, .savedAt = savedAt, .savedOrder = order};
        });
}

void ResumeStore::forget(const QString &storedKey)
{
    QSettings &settings = *_storage->_settings;
    OrderedJsonObject entries = resumeEntries(settings);
    if (entries.removeIf([&](const auto &member) { return member.first == storedKey; }) > 0)
        writeSetting(settings, resumePositionsKey, QString::fromUtf8(writeOrderedJson(entries)));
}

// ---- AppStorage: opening ----

AppStorage::AppStorage(std::unique_ptr<QSettings> settings, std::unique_ptr<SecureStore> secureStore)
    : _settings(std::move(settings))
    , _secureStore(std::move(secureStore))
{
}

AppStorage::~AppStorage() = default;

const QStringList &AppStorage::secureKeys()
{
    static const QStringList keys{playlistsKey, loginDraftKey, parentalPinKey, inboxKeyKey, itemKeyKey, playlistsBackupKey};
    return keys;
}

QCoro::Task<std::unique_ptr<AppStorage>> AppStorage::open()
{
    // Under the organisation and application names the program sets at start.
    auto settings = std::make_unique<QSettings>();
    auto secureStore = std::make_unique<ChunkedSecureStore>(std::make_unique<KeychainSecureStore>());
    co_return co_await open(std::move(settings), std::move(secureStore));
}

QCoro::Task<std::unique_ptr<AppStorage>> AppStorage::open(std::unique_ptr<QSettings> settings,
                                                          std::unique_ptr<SecureStore> secureStore)
{
    std::unique_ptr<AppStorage> storage(new AppStorage(std::move(settings), std::move(secureStore)));
    // A store that cannot be read leaves the program running as if nothing were stored.
    SecureEntries entries = co_await storage->_secureStore->readAll(secureKeys());
    storage->_secrets = std::move(entries.values);
    storage->_unreadable = QSet<QString>(entries.unreadable.cbegin(), entries.unreadable.cend());
    storage->checkPlaylistsParse();

    for (const QString &key : oldPlainSecrets) {
        if (storage->_unreadable.contains(key)) {
            // Whether the secure store already holds a newer value is unknown: the plain copy stays
            // where it is and serves this run; the next write reads the secure store again first.
            if (const OptString plain = storage->oldPlainSecret(key))
                storage->_secrets.insert(key, *plain);
            continue;
        }
        co_await storage->moveOldSecret(key);
    }

    // The secret exists once a playlist was saved; an older version's lists need it at once.
    if (const OptString secret = secretValue(storage->_secrets, itemKeyKey))
        storage->_itemKeys = ItemKeys::fromSecret(*secret);
    const bool oldKeysLeft = storage->_settings->contains(resumePositionsKey)
        || std::ranges::any_of(storage->_settings->childKeys(), [](const QString &key) {
               return key.startsWith(favoritesKind + QLatin1Char(':')) || key.startsWith(recentKind + QLatin1Char(':'));
           })
        || std::ranges::any_of(storage->_settings->childGroups(), [](const QString &group) {
               return group.startsWith(favoritesKind + QLatin1Char(':')) || group.startsWith(recentKind + QLatin1Char(':'));
           });
    if (!storage->_itemKeys && (oldKeysLeft || !storage->playlists().isEmpty())) {
        try {
            co_await storage->ensureItemKeys();
        } catch (const std::runtime_error &) {
            // Without the secret nothing is moved: the old entries stay for a later start.
        }
    }
    if (storage->_itemKeys)
        storage->migrateOldKeys();
    co_return storage;
}

QCoro::Task<void> AppStorage::ensureItemKeys()
{
    if (_itemKeys)
        co_return;
    co_await ensureReadable(itemKeyKey);
    if (const OptString secret = secretValue(_secrets, itemKeyKey)) {
        // A damaged secret is never replaced: every stored key depends on it.
        _itemKeys = ItemKeys::fromSecret(*secret);
        if (!_itemKeys)
            throw SecureStoreError(SecureStoreError::Reason::unreadable,
                                   QStringLiteral("The saved key of favorites and resume positions is damaged."));
        co_return;
    }
    const QString secret = ItemKeys::newSecret();
    co_await secureWrite(itemKeyKey, secret);
    _itemKeys = ItemKeys::fromSecret(secret);
}

// ---- AppStorage: moving keys of older versions ----

void AppStorage::migrateOldKeys()
{
    try {
        migrateOldLists();
        migrateOldResumeKeys();
    } catch (const SettingsWriteError &) {
        // Old entries are removed only after their new form was saved: tried again next start.
    }
}

void AppStorage::migrateOldLists()
{
    // Without the saved playlists, old lists cannot be matched to the playlists they belong to.
    if (_unreadable.contains(playlistsKey))
        return;
    QStringList names;
    for (const PlaylistConfig &config : playlists())
        names.append(config.name);
    // QSettings turned "\" into "/" and the registry ignored case: an old list belongs to the
    // playlist of that very name, else to every playlist whose name it stood for.
    const auto ownersOf = [&](const QString &oldName) {
        if (names.contains(oldName))
            return QStringList{oldName};
        QStringList owners;
        for (const QString &name : names) {
            if (QString(name).replace(QLatin1Char('\\'), QLatin1Char('/')).compare(oldName, Qt::CaseInsensitive) == 0)
                owners.append(name);
        }
        return owners.isEmpty() ? QStringList{oldName} : owners;
    };
    for (const QString &oldKey : _settings->allKeys()) {
        for (const QString &kind : {favoritesKind, recentKind}) {
            const QString prefix = kind + QLatin1Char(':');
            if (!oldKey.startsWith(prefix))
                continue;
            QStringList moved;
            for (const QString &key : _settings->value(oldKey).toStringList())
                moved.append(_itemKeys->stored(key));
            for (const QString &owner : ownersOf(oldKey.mid(prefix.size()))) {
                const QString newKey = listsGroup + _itemKeys->scope(owner) + QLatin1Char('/') + kind;
                // A list already moved by an interrupted start comes first: it is the newer one.
                QStringList merged = withoutDuplicates(_settings->value(newKey).toStringList() + moved);
                if (kind == recentKind && merged.size() > maxRecent)
                    merged.resize(maxRecent);
                writeSetting(*_settings, newKey, merged);
            }
            writeSetting(*_settings, oldKey, QVariant());
        }
    }
}

void AppStorage::migrateOldResumeKeys()
{
    const OrderedJsonObject entries = resumeEntries(*_settings);
    if (std::ranges::all_of(entries, [](const auto &member) { return ItemKeys::isStoredResumeKey(member.first); }))
        return;
    OrderedJsonObject moved;
    for (const auto &[key, value] : entries) {
        const QString stored = ItemKeys::isStoredResumeKey(key) ? key : _itemKeys->resume(key);
        moved.removeIf([&](const auto &member) { return member.first == stored; });
        moved.append({stored, value});
    }
    writeSetting(*_settings, resumePositionsKey, QString::fromUtf8(writeOrderedJson(moved)));
}

void AppStorage::forgetPlaylistLists(const QString &name)
{
    if (!_itemKeys)
        return;
    const QString scope = _itemKeys->scope(name);
    writeSetting(*_settings, listsGroup + scope, QVariant());
    OrderedJsonObject entries = resumeEntries(*_settings);
    const auto removed = entries.removeIf([&](const auto &member) {
        return member.second.toObject().value(playlistTag).toString() == scope;
    });
    if (removed > 0)
        writeSetting(*_settings, resumePositionsKey, QString::fromUtf8(writeOrderedJson(entries)));
}

OptString AppStorage::oldPlainSecret(const QString &key) const
{
    const QVariant value = _settings->value(key);
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

QCoro::Task<void> AppStorage::moveOldSecret(QString key)
{
    const OptString plain = oldPlainSecret(key);
    if (!plain)
        co_return;
    try {
        // A value already in the secure store wins; the plain copy is dropped either way, but only
        // once the secure store holds the secret.
        if (!_secrets.contains(key))
            co_await secureWrite(key, *plain);
        writeSetting(*_settings, key, QVariant());
    } catch (const std::runtime_error &) {
        // Moved on a later start; this run uses the value from memory.
    }
}

// ---- AppStorage: secure writes ----

QStringList AppStorage::unreadableSecrets() const
{
    QStringList keys;
    for (const QString &key : secureKeys()) {
        if (_unreadable.contains(key))
            keys.append(key);
    }
    return keys;
}

QCoro::Task<void> AppStorage::ensureReadable(QString key)
{
    if (!_unreadable.contains(key))
        co_return;
    std::optional<QString> value;
    try {
        value = co_await _secureStore->read(key);
    } catch (const SecureStoreError &error) {
        throw SecureStoreError(SecureStoreError::Reason::unreadable,
                               QStringLiteral("\"%1\" was left unchanged: its saved value could not be read "
                                              "from the secure credential store, and writing now could "
                                              "replace it. %2")
                                   .arg(key, QString::fromStdString(error.what())));
    }
    _unreadable.remove(key);
    if (value)
        _secrets.insert(key, *value);
    else
        _secrets.remove(key);
    if (key == playlistsKey)
        checkPlaylistsParse();
    if (oldPlainSecrets.contains(key))
        co_await moveOldSecret(key);
}

QCoro::Task<void> AppStorage::secureWrite(QString key, OptString value)
{
    co_await ensureReadable(key);
    // Memory first: the rest of the run sees the new value even when the store refuses it.
    if (value) {
        _secrets.insert(key, *value);
        co_await _secureStore->write(key, *value);
    } else {
        _secrets.remove(key);
        co_await _secureStore->remove(key);
    }
}

// ---- AppStorage: playlists ----

QList<PlaylistConfig> AppStorage::playlists() const
{
    const OptString text = secretValue(_secrets, playlistsKey);
    return text ? parsePlaylists(*text).value_or(QList<PlaylistConfig>()) : QList<PlaylistConfig>();
}

bool AppStorage::playlistsUnreadable() const
{
    return _unreadable.contains(playlistsKey) || _damagedPlaylists.has_value();
}

void AppStorage::checkPlaylistsParse()
{
    const OptString text = secretValue(_secrets, playlistsKey);
    if (text && !parsePlaylists(*text))
        _damagedPlaylists = text;
    else
        _damagedPlaylists.reset();
}

QCoro::Task<void> AppStorage::keepDamagedPlaylists()
{
    if (!_damagedPlaylists)
        co_return;
    const OptString backup = co_await _secureStore->read(playlistsBackupKey);
    if (backup && *backup != *_damagedPlaylists)
        throw SecureStoreError(SecureStoreError::Reason::unreadable,
                               QStringLiteral("The saved playlists could not be read and were left unchanged: an "
                                              "earlier copy of unreadable playlists is kept under \"%1\".")
                                   .arg(playlistsBackupKey));
    if (!backup)
        co_await _secureStore->write(playlistsBackupKey, *_damagedPlaylists);
    _damagedPlaylists.reset();
}

int AppStorage::activeIndex() const
{
    return _settings->value(activePlaylistKey).toInt();
}

std::optional<PlaylistConfig> AppStorage::activePlaylist() const
{
    const QList<PlaylistConfig> list = playlists();
    if (list.isEmpty())
        return std::nullopt;
    return list.at(std::clamp(activeIndex(), 0, int(list.size()) - 1));
}

QCoro::Task<void> AppStorage::savePlaylists(QList<PlaylistConfig> list)
{
    QList<OrderedJsonObject> elements;
    elements.reserve(list.size());
    for (const PlaylistConfig &config : list)
        elements.append(config.toJson());
    co_await ensureReadable(playlistsKey);
    co_await keepDamagedPlaylists();
    co_await secureWrite(playlistsKey, QString::fromUtf8(writeOrderedJsonArray(elements)));
}

QCoro::Task<PlaylistConfig> AppStorage::addPlaylist(PlaylistConfig config)
{
    // The list is read, changed and written back: it must be the one really stored.
    co_await ensureReadable(playlistsKey);
    QList<PlaylistConfig> list = playlists();
    list.removeIf([&](const PlaylistConfig &saved) { return saved.name == config.name && saved.sameSource(config); });

    QSet<QString> names;
    for (const PlaylistConfig &saved : list)
        names.insert(saved.name);
    PlaylistConfig stored = config;
    for (int n = 2; names.contains(stored.name); ++n)
        stored.name = config.name + QStringLiteral(" (") + QString::number(n) + QLatin1Char(')');

    list.append(stored);
    // Its favorites will need the keys; better to learn now that the secure store refuses them.
    co_await ensureItemKeys();
    co_await savePlaylists(list);
    co_await setActiveIndex(int(list.size()) - 1);
    co_return stored;
}

QCoro::Task<void> AppStorage::removePlaylist(int index)
{
    const QList<PlaylistConfig> shown = playlists();
    if (index < 0 || index >= shown.size())
        throw std::out_of_range("no saved playlist at index " + std::to_string(index));
    co_await ensureReadable(playlistsKey);
    // Read again, the stored list may differ from the one shown: remove the playlist the caller
    // meant, wherever it is now (and nothing when the store never held it).
    QList<PlaylistConfig> list = playlists();
    const qsizetype at = list == shown ? index : list.indexOf(shown.at(index));
    if (at >= 0)
        list.removeAt(at);
    co_await savePlaylists(list);
    co_await setActiveIndex(0);
    if (at >= 0)
        forgetPlaylistLists(shown.at(index).name);
}

QCoro::Task<void> AppStorage::setActiveIndex(int index)
{
    writeSetting(*_settings, activePlaylistKey, index);
    co_return;
}

// ---- AppStorage: per-playlist lists ----

QString AppStorage::scope() const
{
    // Without a playlist the lists are kept under the empty name, as they always were.
    const auto active = activePlaylist();
    return _itemKeys ? _itemKeys->scope(active ? active->name : QString()) : QString();
}

QString AppStorage::listKey(const QString &kind) const
{
    const QString group = scope();
    return group.isEmpty() ? QString() : listsGroup + group + QLatin1Char('/') + kind;
}

QString AppStorage::storedKey(const MediaItem &item) const
{
    return _itemKeys ? _itemKeys->stored(item.favoriteKey()) : item.favoriteKey();
}

QStringList AppStorage::favorites() const
{
    const QString key = listKey(favoritesKind);
    return key.isEmpty() ? QStringList() : withoutDuplicates(_settings->value(key).toStringList());
}

bool AppStorage::isFavorite(const MediaItem &item) const
{
    return favorites().contains(storedKey(item));
}

QCoro::Task<bool> AppStorage::toggleFavorite(MediaItem item)
{
    co_await ensureItemKeys();
    const ItemKeys keys = *_itemKeys;
    QStringList list = favorites();
    const QString key = keys.stored(item.favoriteKey());
    const bool added = list.removeAll(key) == 0;
    if (added)
        list.append(key);
    writeSetting(*_settings, listKey(favoritesKind), list);
    co_return added;
}

QStringList AppStorage::recent() const
{
    const QString key = listKey(recentKind);
    return key.isEmpty() ? QStringList() : _settings->value(key).toStringList();
}

QCoro::Task<void> AppStorage::markWatched(MediaItem item)
{
    co_await ensureItemKeys();
    const ItemKeys keys = *_itemKeys;
    QStringList list = recent();
    const QString key = keys.stored(item.favoriteKey());
    list.removeAll(key);
    list.prepend(key);
    if (list.size() > maxRecent)
        list.resize(maxRecent);
    writeSetting(*_settings, listKey(recentKind), list);
}

// ---- AppStorage: preferences ----

OptString AppStorage::language() const
{
    const QVariant value = _settings->value(languageKey);
    return value.isValid() ? OptString(value.toString()) : std::nullopt;
}

QCoro::Task<void> AppStorage::setLanguage(OptString code)
{
    writeSetting(*_settings, languageKey, code ? QVariant(*code) : QVariant());
    co_return;
}

SubtitleSize AppStorage::subtitleSize() const
{
    return enumFromName<SubtitleSize>(_settings->value(subtitleSizeKey).toString()).value_or(SubtitleSize::medium);
}

QCoro::Task<void> AppStorage::setSubtitleSize(SubtitleSize size)
{
    writeSetting(*_settings, subtitleSizeKey, enumName(size));
    co_return;
}

// ---- AppStorage: other secrets ----

OptString AppStorage::parentalPin() const
{
    return secretValue(_secrets, parentalPinKey);
}

QCoro::Task<void> AppStorage::setParentalPin(OptString pin)
{
    co_await secureWrite(parentalPinKey, std::move(pin));
}

const QStringList &AppStorage::loginDraftKeys()
{
    static const QStringList keys{QStringLiteral("mode"),   QStringLiteral("name"),
                                  QStringLiteral("m3u"),    QStringLiteral("epg"),
                                  QStringLiteral("server"), QStringLiteral("username")};
    return keys;
}

QMap<QString, QString> AppStorage::loginDraft() const
{
    const QJsonDocument doc = QJsonDocument::fromJson(_secrets.value(loginDraftKey).toUtf8());
    QMap<QString, QString> draft;
    const QJsonObject object = doc.object();
    for (auto it = object.constBegin(); it != object.constEnd(); ++it)
        draft.insert(it.key(), jsonValueText(it.value()));
    return draft;
}

QCoro::Task<void> AppStorage::saveLoginDraft(QMap<QString, QString> draft)
{
    OrderedJsonObject members;
    for (const QString &key : loginDraftKeys())
        members.append({key, draft.value(key)});
    co_await secureWrite(loginDraftKey, QString::fromUtf8(writeOrderedJson(members)));
}

QCoro::Task<void> AppStorage::clearLoginDraft()
{
    co_await secureWrite(loginDraftKey, std::nullopt);
}

OptString AppStorage::inboxPrivateKey() const
{
    return secretValue(_secrets, inboxKeyKey);
}

QCoro::Task<void> AppStorage::setInboxPrivateKey(QString key)
{
    co_await secureWrite(inboxKeyKey, std::move(key));
}
