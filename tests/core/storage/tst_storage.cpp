// AppStorage and ResumeStore over a real INI file and the real keyring; an in-memory secure store
// only where a failure or Credential Manager's size limit must be forced.

#include "json_util.h"
#include "models.h"
#include "storage_support.h"
#include "storage/app_storage.h"
#include "storage/chunked_secure_store.h"
#include "storage/keychain_secure_store.h"
#include "test_support.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono_literals;

namespace {
// The password defaults to one shared value, so two calls that differ just in the user describe
// two accounts, and a test names a password only where a changed one matters.
PlaylistConfig xtream(const QString &name, const QString &server, const QString &user, const QString &password = QStringLiteral("pw"))
{
    PlaylistConfig config;
    config.name = name;
    config.server = server;
    config.username = user;
    config.password = password;
    return config;
}

// Without a guide link epgUrl stays unset, which the stored layout writes as null rather than as
// an empty text.
PlaylistConfig m3u(const QString &name, const QString &url, const OptString &epg = std::nullopt)
{
    PlaylistConfig config;
    config.name = name;
    config.m3uUrl = url;
    config.epgUrl = epg;
    return config;
}

// The id doubles as the name. Stored keys join type and id, so item("2", ContentType::movie) is
// looked for as "movie:2" and item("1") as "live:1".
MediaItem item(const QString &id, ContentType type = ContentType::live)
{
    MediaItem media;
    media.id = id;
    media.name = id;
    media.type = type;
    return media;
}

QStringList namesOf(const QList<PlaylistConfig> &list)
{
    QStringList names;
    for (const PlaylistConfig &config : list)
        names.append(config.name);
    return names;
}

// Gives the text AppStorage itself stores for this list, key order included. Tests use it both to
// seed the playlists entry before an open and to compare what a write left there character by
// character.
QString playlistsText(const QList<PlaylistConfig> &list)
{
    QList<OrderedJsonObject> elements;
    for (const PlaylistConfig &config : list)
        elements.append(config.toJson());
    return QString::fromUtf8(writeOrderedJsonArray(elements));
}

// The user and the password carry 60 letters of padding each, so a playlist takes well over 120
// bytes. Four of them already exceed the 256-byte entry limit used in
// damagedManifestIsNeverWrittenOver. The number in each field keeps the accounts distinct, so none
// replaces another when they are added one by one.
QList<PlaylistConfig> manyPlaylists(int count)
{
    QList<PlaylistConfig> list;
    for (int i = 0; i < count; ++i)
        list.append(xtream(QStringLiteral("Provider %1").arg(i),
                           QStringLiteral("http://line%1.example.test:8080").arg(i),
                           QStringLiteral("user-%1-").arg(i) + QString(60, QLatin1Char('u')),
                           QStringLiteral("password-%1-").arg(i) + QString(60, QLatin1Char('p'))));
    return list;
}

// Where a playlist's list is kept in the settings file.
QString listKey(const AppStorage &storage, const QString &playlist, const char *kind)
{
    // The scope stands in for the playlist's name, so the path reads "lists/", 32 hex digits, then
    // "/favorites" or "/recent". itemKeys() is an optional that is dereferenced here unchecked:
    // call this only on a storage whose item_key could be read.
    return QStringLiteral("lists/") + storage.itemKeys()->scope(playlist) + QLatin1Char('/') + QLatin1String(kind);
}

// Turns readable keys such as "live:1" into what the settings file holds. The list is taken by
// value because storeAll works in place on it; plain ids come out unchanged, while links are
// replaced by a keyed form that depends on this storage's secret.
QStringList storedForm(const AppStorage &storage, QStringList itemKeys)
{
    ItemKeys::storeAll(storage.itemKeys(), itemKeys);
    return itemKeys;
}

// One fixed playlist for the tests that just need something to add; they then look for the name
// "New".
PlaylistConfig newPlaylist()
{
    return m3u(QStringLiteral("New"), QStringLiteral("http://new.test/l.m3u"));
}

// addPlaylist hands back the playlist as stored, while secureWriteNamed needs a task without a
// result, so this coroutine drops it. The storage is held by reference and must outlive the task.
QCoro::Task<void> addNewPlaylist(AppStorage &storage)
{
    co_await storage.addPlaylist(newPlaylist());
}

// The writes that replace a secure value, by name, for tables.
QCoro::Task<void> secureWriteNamed(AppStorage &storage, const QString &operation)
{
    // This is no coroutine itself: it picks an operation and returns that operation's task, so an
    // exception thrown by the write reaches whoever awaits the returned task.
    if (operation == QLatin1String("addPlaylist"))
        return addNewPlaylist(storage);
    if (operation == QLatin1String("savePlaylists"))
        return storage.savePlaylists({newPlaylist()});
    // Index 0 refers to the list shown at the time of the call, so the caller must have at least
    // one playlist loaded.
    if (operation == QLatin1String("removePlaylist"))
        return storage.removePlaylist(0);
    if (operation == QLatin1String("setParentalPin"))
        return storage.setParentalPin(QStringLiteral("1111"));
    if (operation == QLatin1String("clearLoginDraft"))
        return storage.clearLoginDraft();
    // A name that matched nothing above ends here too, so a new row in the table needs its own
    // branch or it would quietly test the inbox key.
    return storage.setInboxPrivateKey(QStringLiteral("new-key"));
}
} // namespace

// Runs AppStorage against a settings file in a temporary folder and, unless a test passes another
// store, the real keyring. At most one storage made by open() exists at a time: each open()
// destroys the one before, so a reference from an earlier open() must not be used after a later
// one. Most tests write, open again and compare, so that they check what was saved and not what
// was still in memory.
class TestStorage : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void playlistsRoundTripInFixedKeyOrder();
    void storedPlaylistsThatCannotBeParsed_data();
    void storedPlaylistsThatCannotBeParsed();
    void damagedPlaylistsAreKeptBeforeReplaced();
    void damagedManifestIsNeverWrittenOver();
    void activePlaylistClampsIndex_data();
    void activePlaylistClampsIndex();
    void addPlaylistReplacesOrRenames_data();
    void addPlaylistReplacesOrRenames();
    void removePlaylist();
    void largePlaylistsSurviveReopening_data();
    void largePlaylistsSurviveReopening();

    void favoritesToggleWithinTheActivePlaylist();
    void recentKeepsFiftyNewestFirst();
    void listsSurviveReloadingTheFile_data();
    void listsSurviveReloadingTheFile();
    void languageAndSubtitleSize();

    void secretsSurviveReopening();
    void loginDraftReadsAnyJson_data();
    void loginDraftReadsAnyJson();

    void resumeRules_data();
    void resumeRules();
    void resumeKeepsTheNewest200InSavingOrder();
    void resumeIgnoresMalformedEntries_data();
    void resumeIgnoresMalformedEntries();
    void episodeAtItsEndMarksItsSeries_data();
    void episodeAtItsEndMarksItsSeries();

    void noAccountReachesThePlainSettings();
    void oldListsAndResumeKeysMoveAtStart();
    void oldListsFollowNamesTheyStoodFor();
    void unreadableSecretLeavesOldEntriesInPlace();
    void listsOfNamesDifferingInCaseOrSlashesStayApart();
    void removingPlaylistForgetsItsLists();

    void openMovesOldPlainSecrets();
    void secureValueWinsOverPlainCopy();
    void failedMoveKeepsPlainCopyAndGoesOn();

    void failedReadAtOpenIsReadAgainBeforeWriting();
    void writeRefusedWhileValueStaysUnreadable_data();
    void writeRefusedWhileValueStaysUnreadable();
    void unreadableKeyKeepsPlainCopyUntilReadable_data();
    void unreadableKeyKeepsPlainCopyUntilReadable();
    void writeFailuresReachTheCaller();

private:
    // QSettings shares what it loaded among all instances over one path, so every open, and every
    // look at what is on disk, reads a fresh copy of the file.
    QString copyOfSettingsFile();
    std::unique_ptr<QSettings> reloadedSettings();
    // Call it before open() to lay down what an earlier run would have left in the settings file.
    void setPlain(const QString &key, const QVariant &value);
    QVariant plainOnDisk(const QString &key);

    // Builds a new store object on each call; the entries live in the keyring under _service, so
    // separate objects see the same values.
    std::unique_ptr<SecureStore> keyring() const;
    OptString rawSecret(const QString &key) const;
    // Without an argument the storage runs over the real keyring.
    AppStorage &open(std::unique_ptr<SecureStore> secure = {});
    AppStorage &openOver(const std::shared_ptr<MemorySecureStore::State> &state);

    // Replaced before each test, which deletes the previous folder with the settings file and its
    // copies.
    std::unique_ptr<QTemporaryDir> _dir;
    // Only counts up, so that each copy gets a path QSettings has not loaded before.
    int _copies = 0;
    QString _settingsPath; // the file the open storage works on
    // Shared by keyring(), rawSecret() and the stores built in the tests, so that they look at the
    // same entries.
    QString _service;
    // Owns what open() returns a reference to. Declared last, it is destroyed first, while the
    // folder with its settings file still exists.
    std::unique_ptr<AppStorage> _storage;
};

// ---- Fixture ----

void TestStorage::initTestCase()
{
    // A failure in initTestCase makes Qt Test skip the test functions, so a machine without a
    // usable keyring gives this one clear message instead of a failure per test.
    const QString problem = secretServiceProblem();
    if (!problem.isEmpty())
        QFAIL(qPrintable(problem));
}

void TestStorage::init()
{
    // Qt Test calls init before each test function and again before each data row, so rows never
    // see each other's settings.
    _dir = std::make_unique<QTemporaryDir>();
    _settingsPath = _dir->filePath(QStringLiteral("settings.ini"));
    _service = testKeychainService();
}

void TestStorage::cleanup()
{
    // The storage goes first, so that it no longer uses the settings file or the keyring while the
    // entries below are removed.
    _storage.reset();
    // Removal goes through the chunked layer, so that a large value takes its pieces with it and
    // not just the entry under its key.
    auto store = keyring();
    for (const QString &key : AppStorage::secureKeys()) {
        // Each key has its own try block: a test may leave an entry that cannot be removed
        // normally, and the remaining keys must still be tried.
        try {
            await(store->remove(key));
        } catch (const SecureStoreError &) {
        }
    }
}

QString TestStorage::copyOfSettingsFile()
{
    const QString copy = _dir->filePath(QStringLiteral("settings-%1.ini").arg(++_copies));
    // Before the first write there is no file to copy. The path returned then names a missing
    // file, which QSettings treats as empty settings, so a first start needs no special case.
    if (QFile::exists(_settingsPath))
        QFile::copy(_settingsPath, copy);
    return copy;
}

std::unique_ptr<QSettings> TestStorage::reloadedSettings()
{
    // From here on the storage works on the copy, so _settingsPath has to move along; otherwise
    // setPlain and plainOnDisk would go on using the file of the previous storage.
    _settingsPath = copyOfSettingsFile();
    return temporarySettings(*_dir, QFileInfo(_settingsPath).fileName());
}

void TestStorage::setPlain(const QString &key, const QVariant &value)
{
    // QSettings writes its changes out when it is destroyed, so the value is on disk once this
    // method returns and the next open() copies it along.
    QSettings settings(_settingsPath, QSettings::IniFormat);
    settings.setValue(key, value);
}

QVariant TestStorage::plainOnDisk(const QString &key)
{
    // Returns an invalid QVariant when the key is missing, which the tests use to show that an
    // entry was removed. A change still waiting in memory is not in the copy, so a check through
    // here also fails when the storage has not written it out yet.
    return QSettings(copyOfSettingsFile(), QSettings::IniFormat).value(key);
}

std::unique_ptr<SecureStore> TestStorage::keyring() const
{
    // The same layers as in the first test file's large-value test: splitting on top, the real
    // keyring below.
    return std::make_unique<ChunkedSecureStore>(std::make_unique<KeychainSecureStore>(_service));
}

OptString TestStorage::rawSecret(const QString &key) const
{
    // Goes round the chunked layer to show the entry as the keyring holds it. For a value within
    // the limit that is the value itself, for a split one its manifest, and for a missing key
    // nothing.
    return await(KeychainSecureStore(_service).read(key));
}

AppStorage &TestStorage::open(std::unique_ptr<SecureStore> secure)
{
    // The old storage has to be gone before reloadedSettings() copies its file, so that changes it
    // writes while closing are in the copy.
    _storage.reset();
    _storage = await(AppStorage::open(reloadedSettings(), secure ? std::move(secure) : keyring()));
    return *_storage;
}

AppStorage &TestStorage::openOver(const std::shared_ptr<MemorySecureStore::State> &state)
{
    // There is no chunked layer here, so state->entries holds whole values that can be compared
    // with playlistsText(). The state is shared with the test, which can therefore seed entries,
    // force failures and open again over the same contents.
    return open(std::make_unique<MemorySecureStore>(state));
}

// ---- Playlists ----

void TestStorage::playlistsRoundTripInFixedKeyOrder()
{
    AppStorage &storage = open();
    // Nothing stored is a normal first start: an empty list and no active playlist, not an error.
    QCOMPARE(storage.playlists(), QList<PlaylistConfig>());
    QCOMPARE(storage.activePlaylist(), std::nullopt);

    const PlaylistConfig sport = xtream(QStringLiteral("Sport"), QStringLiteral("http://s.test:8080"), QStringLiteral("u"), QStringLiteral("p"));
    const PlaylistConfig films = m3u(QStringLiteral("Films"), QStringLiteral("http://x.test/l.m3u"), QStringLiteral("http://x.test/e.xml"));
    await(storage.addPlaylist(sport));
    await(storage.addPlaylist(films));

    // Compared as text, since parsing would hide a change in key order. Fields that do not apply
    // are written as null rather than left out: the account has no m3uUrl, the link no server.
    const QString layout = QString::fromUtf8(
        R"([{"name":"Sport","server":"http://s.test:8080","username":"u","password":"p","m3uUrl":null,"localFile":null,"epgUrl":null},)"
        R"({"name":"Films","server":null,"username":null,"password":null,"m3uUrl":"http://x.test/l.m3u","localFile":null,"epgUrl":"http://x.test/e.xml"}])");
    QCOMPARE(rawSecret(QStringLiteral("playlists")), OptString(layout));
    // Adding a playlist makes it the active one; Films came second, so the stored index is 1.
    QCOMPARE(plainOnDisk(QStringLiteral("active_playlist")).toInt(), 1);

    AppStorage &reopened = open();
    QCOMPARE(reopened.playlists(), (QList<PlaylistConfig>{sport, films}));
    // The active playlist is kept as an index, so this also checks that the list and the index
    // were saved in step.
    QCOMPARE(reopened.activePlaylist(), std::optional(films));
}

void TestStorage::storedPlaylistsThatCannotBeParsed_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("not JSON") << QStringLiteral("[{\"name\":") << QStringList();
    QTest::newRow("an object") << QString::fromUtf8(R"({"name":"Sport"})") << QStringList();
    // One bad element makes the whole list unreadable. The valid playlist A is not shown alone,
    // since saving that shorter list later would lose the rest.
    QTest::newRow("element not an object") << QString::fromUtf8(R"([{"name":"A","m3uUrl":"http://a"},"B"])") << QStringList();
    // B has a user and a password but neither server nor link, so it cannot be turned into a
    // playlist, and A is held back with it.
    QTest::newRow("Xtream element without server")
        << QString::fromUtf8(R"([{"name":"A","m3uUrl":"http://a"},{"name":"B","username":"u","password":"p"}])") << QStringList();
    // A missing or null name is the one gap that is filled in: both elements load under the name
    // "Playlist" and the list counts as readable.
    QTest::newRow("element without name")
        << QString::fromUtf8(R"([{"m3uUrl":"http://a"},{"name":null,"localFile":"/f.m3u"}])")
        << QStringList{QStringLiteral("Playlist"), QStringLiteral("Playlist")};
}

void TestStorage::storedPlaylistsThatCannotBeParsed()
{
    QFETCH(QString, stored);
    QFETCH(QStringList, names);
    // Written straight to the keyring, so that the storage meets the text for the first time when
    // it opens.
    await(keyring()->write(QStringLiteral("playlists"), stored));
    AppStorage &storage = open();
    QCOMPARE(namesOf(storage.playlists()), names);
    QVERIFY(storage.unreadableSecrets().isEmpty()); // read fine, only not understood
    // An empty names column stands for a list that could not be understood, so one column drives
    // both checks.
    QCOMPARE(storage.playlistsUnreadable(), names.isEmpty());
    QCOMPARE(rawSecret(QStringLiteral("playlists")), OptString(stored)); // opening changes nothing
}

void TestStorage::damagedPlaylistsAreKeptBeforeReplaced()
{
    // Cut off inside a key, as a value that was only partly written would be.
    const QString damaged = QStringLiteral("[{\"name\":\"Sport\",\"server\":\"http://s.test\",\"username\":\"u\",\"passw");
    await(keyring()->write(QStringLiteral("playlists"), damaged));
    AppStorage &storage = open();
    QVERIFY(storage.playlistsUnreadable());
    await(storage.addPlaylist(newPlaylist()));
    // The text could be read though not parsed, so there is something to keep: it moves to
    // playlists_backup unchanged before the new list takes its place.
    QCOMPARE(rawSecret(QStringLiteral("playlists_backup")), OptString(damaged));
    QCOMPARE(namesOf(open().playlists()), QStringList{QStringLiteral("New")});
    // The open() in the line above destroyed the object behind the earlier reference, so the check
    // has to go through _storage.
    QVERIFY(!_storage->playlistsUnreadable());

    // A second damaged list never replaces the first copy, nor is it replaced itself.
    const QString another = QStringLiteral("{\"not\": \"a list\"}");
    await(keyring()->write(QStringLiteral("playlists"), another));
    AppStorage &again = open();
    // The backup place is taken by the first damaged text. Saving would have to give up one of the
    // two texts, so the add is refused and both stay as they were.
    QVERIFY_THROWS_EXCEPTION(SecureStoreError, await(again.addPlaylist(newPlaylist())));
    QCOMPARE(rawSecret(QStringLiteral("playlists")), OptString(another));
    QCOMPARE(rawSecret(QStringLiteral("playlists_backup")), OptString(damaged));
}

void TestStorage::damagedManifestIsNeverWrittenOver()
{
    // A list too big for one entry, its manifest then damaged in the keyring.
    AppStorage &storage = open(std::make_unique<ChunkedSecureStore>(std::make_unique<KeychainSecureStore>(_service), 256));
    await(storage.savePlaylists(manyPlaylists(4)));
    // With the pieces under other keys, the raw entry under "playlists" is now the manifest; the
    // next check makes sure that the list really was split.
    const OptString manifest = rawSecret(QStringLiteral("playlists"));
    QVERIFY(manifest && manifest->startsWith(QStringLiteral("kavrin-chunked/1 ")));
    // The letter in the manifest says which set of pieces is current, and a first write uses a.
    // Naming c instead leaves text that still starts like a manifest but no longer leads to the
    // pieces. It is written below the chunked layer, which would otherwise store this text as a
    // new value of its own.
    await(KeychainSecureStore(_service).write(QStringLiteral("playlists"), QString(*manifest).replace(QStringLiteral(" a "), QStringLiteral(" c "))));

    AppStorage &reopened = open(std::make_unique<ChunkedSecureStore>(std::make_unique<KeychainSecureStore>(_service), 256));
    QVERIFY(reopened.playlistsUnreadable());
    QVERIFY(reopened.playlists().isEmpty());
    // Unlike a list that merely fails to parse, this one gives no text that could be set aside as
    // a backup, so adding is refused instead of replacing the entry.
    QVERIFY_THROWS_EXCEPTION(SecureStoreError, await(reopened.addPlaylist(newPlaylist())));
    QCOMPARE(rawSecret(QStringLiteral("playlists")), OptString(QString(*manifest).replace(QStringLiteral(" a "), QStringLiteral(" c "))));
}

void TestStorage::activePlaylistClampsIndex_data()
{
    QTest::addColumn<QVariant>("storedIndex");
    QTest::addColumn<int>("playlistCount");
    QTest::addColumn<QString>("active");
    // An invalid QVariant means that the test leaves the setting out altogether.
    QTest::newRow("absent") << QVariant() << 3 << QStringLiteral("P0");
    QTest::newRow("second") << QVariant(1) << 3 << QStringLiteral("P1");
    // An index past the end goes to the last playlist: 7 of three becomes 2, so P2.
    QTest::newRow("7 of three") << QVariant(7) << 3 << QStringLiteral("P2");
    // A negative index goes to the first playlist, and so does a text that is no number in the
    // next row.
    QTest::newRow("negative") << QVariant(-2) << 3 << QStringLiteral("P0");
    QTest::newRow("not a number") << QVariant(QStringLiteral("x")) << 3 << QStringLiteral("P0");
    // With an empty list there is nothing to clamp to, so no playlist is active; the empty name
    // stands for that.
    QTest::newRow("no playlists") << QVariant(2) << 0 << QString();
}

void TestStorage::activePlaylistClampsIndex()
{
    QFETCH(QVariant, storedIndex);
    QFETCH(int, playlistCount);
    QFETCH(QString, active);
    QList<PlaylistConfig> list;
    for (int i = 0; i < playlistCount; ++i)
        list.append(m3u(QStringLiteral("P%1").arg(i), QStringLiteral("http://p%1.test").arg(i)));
    // For an empty list the entry is left out, so the last row tests a missing value and not a
    // stored empty array.
    if (!list.isEmpty())
        await(keyring()->write(QStringLiteral("playlists"), playlistsText(list)));
    if (storedIndex.isValid())
        setPlain(QStringLiteral("active_playlist"), storedIndex);

    // Both the list and the index must be in place before this open, because the storage reads
    // them while opening.
    const auto found = open().activePlaylist();
    QCOMPARE(found ? found->name : QString(), active);
}

// The last name in each row is the one the added playlist must end up with. The same account under
// the same name is replaced and moves to the end, another account under a taken name gets a
// number, and a different name is simply added, even for a known account.
void TestStorage::addPlaylistReplacesOrRenames_data()
{
    QTest::addColumn<QList<PlaylistConfig>>("saved");
    QTest::addColumn<PlaylistConfig>("added");
    QTest::addColumn<QStringList>("names");

    const QString server = QStringLiteral("http://s.test");
    // The server is the same throughout, so these accounts differ by user alone; the password does
    // not count towards which account it is.
    const auto account = [&](const QString &name, const QString &user, const QString &password = QStringLiteral("pw")) {
        return xtream(name, server, user, password);
    };
    QTest::newRow("new name") << QList{account(QStringLiteral("Sport"), QStringLiteral("a"))}
                              << account(QStringLiteral("News"), QStringLiteral("b"))
                              << QStringList{QStringLiteral("Sport"), QStringLiteral("News")};
    QTest::newRow("other account under a taken name")
        << QList{account(QStringLiteral("Sport"), QStringLiteral("a"))} << account(QStringLiteral("Sport"), QStringLiteral("b"))
        << QStringList{QStringLiteral("Sport"), QStringLiteral("Sport (2)")};
    QTest::newRow("third account") << QList{account(QStringLiteral("Sport"), QStringLiteral("a")), account(QStringLiteral("Sport (2)"), QStringLiteral("b"))}
                                   << account(QStringLiteral("Sport"), QStringLiteral("c"))
                                   << QStringList{QStringLiteral("Sport"), QStringLiteral("Sport (2)"), QStringLiteral("Sport (3)")};
    // Numbers are tried from 2 upwards and the first free one is taken: with "Sport" and "Sport
    // (3)" saved, the new one becomes "Sport (2)" and not "Sport (4)".
    QTest::newRow("first free number") << QList{account(QStringLiteral("Sport"), QStringLiteral("a")), account(QStringLiteral("Sport (3)"), QStringLiteral("c"))}
                                       << account(QStringLiteral("Sport"), QStringLiteral("b"))
                                       << QStringList{QStringLiteral("Sport"), QStringLiteral("Sport (3)"), QStringLiteral("Sport (2)")};
    // Server and user match, so the new password updates the saved Sport. It goes from the front
    // to the end, and the list still has two entries.
    QTest::newRow("same account, new password moves to the end")
        << QList{account(QStringLiteral("Sport"), QStringLiteral("a"), QStringLiteral("old")), m3u(QStringLiteral("Films"), QStringLiteral("http://f.test"))}
        << account(QStringLiteral("Sport"), QStringLiteral("a"), QStringLiteral("new"))
        << QStringList{QStringLiteral("Films"), QStringLiteral("Sport")};
    // For a link playlist the link decides whether it is the same one, so a changed guide address
    // replaces the old entry without a number.
    QTest::newRow("same link, new guide")
        << QList{m3u(QStringLiteral("Films"), QStringLiteral("http://f.test"), QStringLiteral("http://old.xml"))}
        << m3u(QStringLiteral("Films"), QStringLiteral("http://f.test"), QStringLiteral("http://new.xml")) << QStringList{QStringLiteral("Films")};
    QTest::newRow("same account under another name")
        << QList{account(QStringLiteral("Sport"), QStringLiteral("a"))} << account(QStringLiteral("Sport HD"), QStringLiteral("a"))
        << QStringList{QStringLiteral("Sport"), QStringLiteral("Sport HD")};
    // The link equals the account's server address, yet a link and an account are different
    // playlists, so the second one is numbered.
    QTest::newRow("link and account under one name")
        << QList{account(QStringLiteral("Sport"), QStringLiteral("a"))} << m3u(QStringLiteral("Sport"), QStringLiteral("http://s.test"))
        << QStringList{QStringLiteral("Sport"), QStringLiteral("Sport (2)")};
    // The name itself holds "%2". Were the number put in by QString::arg on a text that contains
    // the name, the name's own marker could be filled in; it must come through untouched.
    QTest::newRow("placeholder-like name") << QList{account(QStringLiteral("100%2"), QStringLiteral("a"))}
                                           << account(QStringLiteral("100%2"), QStringLiteral("b"))
                                           << QStringList{QStringLiteral("100%2"), QStringLiteral("100%2 (2)")};
}

void TestStorage::addPlaylistReplacesOrRenames()
{
    QFETCH(QList<PlaylistConfig>, saved);
    QFETCH(PlaylistConfig, added);
    QFETCH(QStringList, names);
    AppStorage &storage = open();
    await(storage.savePlaylists(saved));

    // The result is the playlist as stored, perhaps under a new name. A caller that goes on using
    // the name it passed in could end up with the other account.
    const PlaylistConfig stored = await(storage.addPlaylist(added));
    PlaylistConfig expected = added;
    // Only the name may differ from what was passed in; the other fields are compared as well.
    expected.name = names.last();
    QCOMPARE(stored, expected);

    AppStorage &reopened = open();
    QCOMPARE(namesOf(reopened.playlists()), names);
    QCOMPARE(reopened.playlists().last(), expected);
    // The added playlist is at the end and is now active, also when it replaced an entry further
    // up.
    QCOMPARE(reopened.activeIndex(), names.size() - 1);
}

void TestStorage::removePlaylist()
{
    AppStorage &storage = open();
    const QList<PlaylistConfig> list{m3u(QStringLiteral("A"), QStringLiteral("http://a")), m3u(QStringLiteral("B"), QStringLiteral("http://b")),
                                     m3u(QStringLiteral("C"), QStringLiteral("http://c"))};
    await(storage.savePlaylists(list));
    await(storage.setActiveIndex(2));

    // Three playlists have the indexes 0 to 2, so 3 is the first one out of range. It must throw
    // before anything changes, which the next two checks confirm.
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, await(storage.removePlaylist(3)));
    QCOMPARE(storage.playlists(), list);
    QCOMPARE(storage.activeIndex(), 2);

    await(storage.removePlaylist(1));
    AppStorage &reopened = open();
    QCOMPARE(namesOf(reopened.playlists()), (QStringList{QStringLiteral("A"), QStringLiteral("C")}));
    // C was active at index 2 and now sits at 1, but the active index goes back to 0, so A is
    // active after this removal.
    QCOMPARE(reopened.activeIndex(), 0);
}

void TestStorage::largePlaylistsSurviveReopening_data()
{
    QTest::addColumn<bool>("realKeyring");
    QTest::newRow("store with Credential Manager's limit") << false;
    QTest::newRow("real keyring") << true;
}

void TestStorage::largePlaylistsSurviveReopening()
{
    QFETCH(bool, realKeyring);
    auto state = std::make_shared<MemorySecureStore::State>();
    state->maxEntryBytes = ChunkedSecureStore::credentialManagerLimit; // refuses anything larger
    // Each call builds a new store over the same contents, either the shared state or the keyring
    // service, so the second open behaves like a restart.
    const auto secureStore = [&]() -> std::unique_ptr<SecureStore> {
        if (realKeyring)
            return keyring();
        return std::make_unique<ChunkedSecureStore>(std::make_unique<MemorySecureStore>(state));
    };

    const QList<PlaylistConfig> list = manyPlaylists(40);
    // Guards the test itself: if the playlists became shorter, the value might fit into few
    // entries and splitting would hardly be tested.
    QVERIFY(playlistsText(list).toUtf8().size() > 4 * ChunkedSecureStore::credentialManagerLimit);
    AppStorage &storage = open(secureStore());
    // Added one at a time, the value is rewritten 40 times and grows past the entry limit on the
    // way, so later writes replace values that are already split.
    for (const PlaylistConfig &config : list)
        await(storage.addPlaylist(config));

    AppStorage &reopened = open(secureStore());
    QCOMPARE(reopened.playlists(), list);
    QVERIFY(reopened.unreadableSecrets().isEmpty());
}

// ---- Plain settings ----

void TestStorage::favoritesToggleWithinTheActivePlaylist()
{
    AppStorage &storage = open();
    // Without a playlist the scope is the empty name.
    QVERIFY(await(storage.toggleFavorite(item(QStringLiteral("0")))));
    // A plain id is stored readably, with its type in front; just the playlist's name is hidden
    // behind the scope.
    QCOMPARE(plainOnDisk(listKey(storage, QString(), "favorites")).toStringList(), QStringList{QStringLiteral("live:0")});

    await(storage.savePlaylists({m3u(QStringLiteral("A"), QStringLiteral("http://a")), m3u(QStringLiteral("B"), QStringLiteral("http://b"))}));
    // Playlist A is active now. What was marked while there was no playlist stays under the empty
    // name and does not show up in A.
    QVERIFY(storage.favorites().isEmpty());
    // toggleFavorite returns the new state: true when the item became a favorite, false when it
    // was taken off, as for item 1 two lines further down.
    QVERIFY(await(storage.toggleFavorite(item(QStringLiteral("1")))));
    QVERIFY(await(storage.toggleFavorite(item(QStringLiteral("2"), ContentType::movie))));
    QVERIFY(!await(storage.toggleFavorite(item(QStringLiteral("1")))));
    QCOMPARE(storage.favorites(), QStringList{QStringLiteral("movie:2")});
    // Marking an item again puts it at the end instead of its old place, so 1 now comes after 2.
    QVERIFY(await(storage.toggleFavorite(item(QStringLiteral("1")))));
    QCOMPARE(storage.favorites(), (QStringList{QStringLiteral("movie:2"), QStringLiteral("live:1")}));

    await(storage.setActiveIndex(1));
    QVERIFY(storage.favorites().isEmpty());
    QVERIFY(await(storage.toggleFavorite(item(QStringLiteral("3"), ContentType::series))));

    AppStorage &reopened = open();
    // B was active when the storage closed, so its list comes back first without setting the
    // index.
    QCOMPARE(reopened.favorites(), QStringList{QStringLiteral("series:3")});
    await(reopened.setActiveIndex(0));
    QCOMPARE(reopened.favorites(), (QStringList{QStringLiteral("movie:2"), QStringLiteral("live:1")}));
    QCOMPARE(plainOnDisk(listKey(reopened, QStringLiteral("A"), "favorites")).toStringList(), reopened.favorites());
}

void TestStorage::recentKeepsFiftyNewestFirst()
{
    AppStorage &storage = open();
    await(storage.savePlaylists({m3u(QStringLiteral("A"), QStringLiteral("http://a"))}));
    for (int i = 0; i < 60; ++i)
        await(storage.markWatched(item(QString::number(i))));
    // Item 30 is still in the list at this point. Watching it again must move it to the front, not
    // add it a second time or push another item out.
    await(storage.markWatched(item(QStringLiteral("30"))));

    QStringList expected{QStringLiteral("live:30")};
    // Builds item 30 followed by 59 downwards without 30, up to the maximum. With a maximum of 50
    // that leaves 49 places after the first, so the list ends at live:10 and items 0 to 9 have
    // dropped out.
    for (int i = 59; expected.size() < AppStorage::maxRecent; --i) {
        if (i != 30)
            expected.append(QStringLiteral("live:%1").arg(i));
    }
    QCOMPARE(open().recent(), expected);
}

void TestStorage::listsSurviveReloadingTheFile_data()
{
    QTest::addColumn<QStringList>("toggled"); // item ids, toggled in this order
    QTest::addColumn<QStringList>("favorites");
    // Toggling twice leaves an empty favorites list, which must also read back as empty, while the
    // recent list still holds the item once.
    QTest::newRow("emptied") << QStringList{QStringLiteral("1"), QStringLiteral("1")} << QStringList();
    QTest::newRow("one") << QStringList{QStringLiteral("1")} << QStringList{QStringLiteral("live:1")};
    // An INI file separates list elements with commas and writes a list of one like a plain text,
    // so an element that contains commas is the case most likely to come back as several.
    QTest::newRow("one link with commas")
        << QStringList{QStringLiteral("http://h.test/a,b;c=d, e")} << QStringList{QStringLiteral("live:http://h.test/a,b;c=d, e")};
    QTest::newRow("awkward link")
        << QStringList{QStringLiteral("rtmp://h.test/q\"u\\o/عربي")} << QStringList{QStringLiteral("live:rtmp://h.test/q\"u\\o/عربي")};
    // An empty id still gives the element "live:", so the list has one entry and must not come
    // back empty.
    QTest::newRow("empty id") << QStringList{QString()} << QStringList{QStringLiteral("live:")};
    // Several elements in one list with quotes, a backslash, commas, Arabic letters and a text
    // that QSettings itself uses to mark an invalid value.
    QTest::newRow("awkward texts")
        << QStringList{QStringLiteral("@Invalid()"), QStringLiteral("a, b"), QStringLiteral("q\"u\\o"), QStringLiteral("عربي")}
        << QStringList{QStringLiteral("live:@Invalid()"), QStringLiteral("live:a, b"), QStringLiteral("live:q\"u\\o"), QStringLiteral("live:عربي")};
}

void TestStorage::listsSurviveReloadingTheFile()
{
    QFETCH(QStringList, toggled);
    QFETCH(QStringList, favorites);
    AppStorage &storage = open();
    for (const QString &id : toggled) {
        await(storage.toggleFavorite(item(id)));
        await(storage.markWatched(item(id)));
    }
    AppStorage &reopened = open();
    // Links are not stored readably, so the expected keys are converted with the secret of the
    // reopened storage. It is the same secret as before, which is why keys saved earlier still
    // match.
    QCOMPARE(reopened.favorites(), storedForm(reopened, favorites));
    // An id watched twice counts once: for "1", "1" the list has one entry.
    QCOMPARE(reopened.recent().size(), QSet<QString>(toggled.cbegin(), toggled.cend()).size());
    QCOMPARE(reopened.recent().first(), reopened.storedKey(item(toggled.last())));
}

void TestStorage::languageAndSubtitleSize()
{
    AppStorage &storage = open();
    QCOMPARE(storage.language(), std::nullopt);
    // Medium is the default when nothing is stored, and at the end of this test also when the
    // stored name is unknown.
    QCOMPARE(storage.subtitleSize(), SubtitleSize::medium);
    await(storage.setLanguage(QStringLiteral("ar")));
    await(storage.setSubtitleSize(SubtitleSize::large));

    AppStorage &reopened = open();
    QCOMPARE(reopened.language(), OptString(QStringLiteral("ar")));
    QCOMPARE(reopened.subtitleSize(), SubtitleSize::large);
    QCOMPARE(plainOnDisk(QStringLiteral("subtitle_size")).toString(), QStringLiteral("large"));

    // Setting no language takes it back to the state of a first start, where the program has no
    // choice stored.
    await(reopened.setLanguage(std::nullopt));
    setPlain(QStringLiteral("subtitle_size"), QStringLiteral("huge"));
    AppStorage &again = open();
    QCOMPARE(again.language(), std::nullopt);
    QCOMPARE(again.subtitleSize(), SubtitleSize::medium);
}

// ---- Other secrets ----

void TestStorage::secretsSurviveReopening()
{
    AppStorage &storage = open();
    await(storage.setParentalPin(QStringLiteral("1234")));
    await(storage.setInboxPrivateKey(QStringLiteral("private-key")));
    await(storage.saveLoginDraft({{QStringLiteral("mode"), QStringLiteral("m3u")},
                                  {QStringLiteral("name"), QStringLiteral("Films")},
                                  {QStringLiteral("m3u"), QStringLiteral("http://f.test/l.m3u")},
                                  {QStringLiteral("password"), QStringLiteral("secret")},
                                  {QStringLiteral("other"), QStringLiteral("x")}}));
    // The draft is written with six fixed fields in a fixed order. Those not given, such as epg,
    // become empty texts, while the password and the unknown field passed in above are dropped and
    // never reach the keyring.
    const QString draft = QString::fromUtf8(R"({"mode":"m3u","name":"Films","m3u":"http://f.test/l.m3u","epg":"","server":"","username":""})");
    QCOMPARE(rawSecret(QStringLiteral("login_draft")), OptString(draft));

    AppStorage &reopened = open();
    QCOMPARE(reopened.parentalPin(), OptString(QStringLiteral("1234")));
    QCOMPARE(reopened.inboxPrivateKey(), OptString(QStringLiteral("private-key")));
    QCOMPARE(reopened.loginDraft().value(QStringLiteral("m3u")), QStringLiteral("http://f.test/l.m3u"));
    // keys() gives them in alphabetical order, not in the stored one, and shows again that no
    // password came back.
    QCOMPARE(reopened.loginDraft().keys(), (QStringList{QStringLiteral("epg"), QStringLiteral("m3u"), QStringLiteral("mode"),
                                                        QStringLiteral("name"), QStringLiteral("server"), QStringLiteral("username")}));

    await(reopened.setParentalPin(std::nullopt));
    await(reopened.clearLoginDraft());
    // Clearing removes the entry itself; an empty text left behind would read as a PIN that is
    // set.
    QCOMPARE(rawSecret(QStringLiteral("parental_pin")), std::nullopt);
    QCOMPARE(rawSecret(QStringLiteral("login_draft")), std::nullopt);
    AppStorage &again = open();
    QCOMPARE(again.parentalPin(), std::nullopt);
    QVERIFY(again.loginDraft().isEmpty());
}

void TestStorage::loginDraftReadsAnyJson_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QVariantMap>("draft");
    // A draft is a convenience, so text that cannot be used gives an empty draft instead of an
    // error.
    QTest::newRow("not JSON") << QStringLiteral("{\"mode\":") << QVariantMap();
    QTest::newRow("an array") << QStringLiteral("[\"m3u\"]") << QVariantMap();
    // Values of other types are turned into their JSON text, so 12 becomes "12", null becomes
    // "null" and the array becomes "[1]".
    QTest::newRow("other value types")
        << QString::fromUtf8(R"({"mode":"xtream","n":12,"b":true,"z":null,"l":[1]})")
        << QVariantMap{{QStringLiteral("mode"), QStringLiteral("xtream")}, {QStringLiteral("n"), QStringLiteral("12")},
                       {QStringLiteral("b"), QStringLiteral("true")}, {QStringLiteral("z"), QStringLiteral("null")},
                       {QStringLiteral("l"), QStringLiteral("[1]")}};
}

void TestStorage::loginDraftReadsAnyJson()
{
    QFETCH(QString, stored);
    QFETCH(QVariantMap, draft);
    auto state = std::make_shared<MemorySecureStore::State>();
    state->entries.insert(QStringLiteral("login_draft"), stored);
    QVariantMap found;
    // The entries are copied one by one into a QVariantMap, the type of the data column, so that
    // QCOMPARE has the same type on both sides.
    const auto read = openOver(state).loginDraft();
    for (auto it = read.cbegin(); it != read.cend(); ++it)
        found.insert(it.key(), it.value());
    QCOMPARE(found, draft);
}

// ---- Resume positions ----

void TestStorage::resumeRules_data()
{
    QTest::addColumn<int>("positionMs");
    QTest::addColumn<int>("durationMs");
    QTest::addColumn<int>("kept"); // seconds, -1 for none
    // A position is kept when it is past 30 s and more than 90 s before the end. For a film of 600
    // s that means above 30 and below 510 s.
    QTest::newRow("25 s of a film") << 25'000 << 600'000 << -1;
    QTest::newRow("exactly 30 s") << 30'000 << 600'000 << -1;
    // The limit is checked on the exact time and the seconds are cut afterwards: 30.9 s is past 30
    // s, so it is kept and stored as 30.
    QTest::newRow("30.9 s") << 30'900 << 600'000 << 30;
    QTest::newRow("31 s of 10 minutes") << 31'000 << 600'000 << 31;
    // 180 s less 90 s is 90 s, so 95 s already counts as the end, while 60 s in the next row is
    // kept.
    QTest::newRow("95 s of a 3-minute clip") << 95'000 << 180'000 << -1;
    QTest::newRow("60 s of a 3-minute clip") << 60'000 << 180'000 << 60;
    // For 120 s the last 90 s begin at 30 s, exactly where the first rule ends, so no position in
    // such a clip can be kept.
    QTest::newRow("2-minute clip") << 60'000 << 120'000 << -1;
    QTest::newRow("just before the last 90 s") << 509'999 << 600'000 << 509;
    QTest::newRow("the last 90 s") << 510'000 << 600'000 << -1;
}

void TestStorage::resumeRules()
{
    QFETCH(int, positionMs);
    QFETCH(int, durationMs);
    QFETCH(int, kept);
    const QString key = QStringLiteral("movie:123");
    ResumeStore resume = open().resume();
    // An earlier position is forgotten when the new one is not worth keeping.
    await(resume.save(key, 100s, 600s));
    await(resume.save(key, std::chrono::milliseconds(positionMs), std::chrono::milliseconds(durationMs)));

    // Read through a new storage, so that a forgotten position is shown to be gone from the
    // settings file and not just from memory.
    const auto found = open().resume().positionFor(key);
    QCOMPARE(found ? int(found->count()) : -1, kept);
}

// An episode saved at its end leaves a marker for its series (and no position); a kept position
// names its series instead. Films never leave one.
void TestStorage::episodeAtItsEndMarksItsSeries_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("duration");
    QTest::addColumn<bool>("episode");
    QTest::addColumn<bool>("finished");
    QTest::newRow("the last 90 s") << 510 << 600 << true << true;
    QTest::newRow("the end") << 600 << 600 << true << true;
    QTest::newRow("before the last 90 s") << 509 << 600 << true << false;
    QTest::newRow("the start") << 20 << 600 << true << false;
    // An episode is finished from the later of two points: 90 s before its end or its half. For
    // 600 s that is 510 rather than 300, for 120 s it is 60 rather than 30, so a short episode is
    // not finished after a quarter.
    QTest::newRow("the last half of a 2-minute episode") << 60 << 120 << true << true;
    QTest::newRow("the first half of a 2-minute episode") << 59 << 120 << true << false;
    // The film is in its last 90 s as well, but it is saved without a series, so there is nothing
    // to mark.
    QTest::newRow("a film at its end") << 595 << 600 << false << false;
}

void TestStorage::episodeAtItsEndMarksItsSeries()
{
    QFETCH(int, position);
    QFETCH(int, duration);
    QFETCH(bool, episode);
    QFETCH(bool, finished);
    AppStorage &storage = open();
    await(storage.savePlaylists({m3u(QStringLiteral("A"), QStringLiteral("http://a.test"))}));
    const QString key = QStringLiteral("episode:e1");
    // The series is the sole difference between an episode and a film here; without it the save
    // can leave no marker.
    const OptString series = episode ? OptString(QStringLiteral("series:s1")) : std::nullopt;
    await(storage.resume().save(QStringLiteral("episode:e0"), 100s, 600s, series)); // an earlier one, still going
    await(storage.resume().save(key, std::chrono::seconds(position), std::chrono::seconds(duration), series));

    const ItemKeys keys = *storage.itemKeys(); // a copy: reopening drops the storage
    const QList<FinishedSeries> marks = open().resume().finishedSeries();
    QCOMPARE(marks.size(), finished ? 1 : 0);
    if (finished) {
        // Both keys in the marker are in their stored form, so they have to be compared through
        // keys.resume() and not with the readable texts.
        QCOMPARE(marks.first().key, keys.resume(*series));
        QCOMPARE(marks.first().episode, keys.resume(key));
        QCOMPARE(open().resume().positionFor(key), std::nullopt);
    }
    const QList<ResumeEntry> entries = open().resume().entries();
    QVERIFY(!entries.isEmpty());
    // Entries come newest first: when e1 was kept as well, the earlier e0 is the last one, and
    // when e1 was finished, e0 is the one left.
    QCOMPARE(entries.last().key, keys.resume(QStringLiteral("episode:e0")));
    QCOMPARE(entries.last().series, series ? keys.resume(*series) : QString());
    // Markers and positions must not be mixed up, or the series itself would appear among the
    // things to resume.
    if (series) // the marker is no position
        QVERIFY(std::ranges::none_of(entries, [&](const ResumeEntry &entry) { return entry.key == keys.resume(*series); }));
}

void TestStorage::resumeKeepsTheNewest200InSavingOrder()
{
    const qint64 start = QDateTime::currentMSecsSinceEpoch();
    ResumeStore resume = open().resume();
    const auto key = [](int i) { return QStringLiteral("episode:42/%1").arg(i); };
    // The loop includes maxEntries, so it saves one position more than fits, and the oldest,
    // number 0, has to go.
    for (int i = 0; i <= ResumeStore::maxEntries; ++i)
        await(resume.save(key(i), 100s, 600s));
    QCOMPARE(resume.positionFor(key(0)), std::nullopt);
    QCOMPARE(resume.positionFor(key(1)), std::optional(100s));

    await(resume.save(key(1), 200s, 600s)); // saved again: now the newest
    // The list is full again, so this pushes out the oldest. That is number 2, because number 1
    // was saved again just before.
    await(resume.save(key(201), 100s, 600s));

    const ItemKeys keys = *_storage->itemKeys();
    QStringList expected;
    // What remains is 3 to 200, then 1, then 201: 198 and two more, so exactly 200 entries with
    // the oldest first.
    for (int i = 3; i <= 200; ++i)
        expected.append(keys.resume(key(i)));
    expected << keys.resume(key(1)) << keys.resume(key(201));
    // The order in the file decides what is dropped next, so the text is read with the reader that
    // keeps it; a QJsonObject would sort the names.
    const auto stored = readOrderedJson(plainOnDisk(QStringLiteral("resume_positions")).toString().toUtf8());
    QVERIFY(stored);
    QStringList order;
    for (const auto &[name, entry] : *stored) {
        order.append(name);
        // The field t holds the time of saving in milliseconds since 1970, so it must lie between
        // the start of the test and now.
        const qint64 savedAt = entry.toObject().value(QStringLiteral("t")).toInteger();
        QVERIFY(savedAt >= start && savedAt <= QDateTime::currentMSecsSinceEpoch());
    }
    QCOMPARE(order, expected);
    QCOMPARE(open().resume().positionFor(key(1)), std::optional(200s));
}

void TestStorage::resumeIgnoresMalformedEntries_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("position");
    QTest::newRow("not JSON") << QStringLiteral("{\"k\":") << -1;
    QTest::newRow("an array") << QStringLiteral("[1]") << -1;
    QTest::newRow("entry not an object") << QString::fromUtf8(R"({"k":31})") << -1;
    QTest::newRow("position as text") << QString::fromUtf8(R"({"k":{"p":"31","t":1}})") << -1;
    // Positions are whole seconds. A fraction is refused like a text instead of being cut to 31.
    QTest::newRow("fractional position") << QString::fromUtf8(R"({"k":{"p":31.5,"t":1}})") << -1;
    QTest::newRow("no position") << QString::fromUtf8(R"({"k":{"t":1}})") << -1;
    QTest::newRow("well formed") << QString::fromUtf8(R"({"k":{"p":31,"t":1}})") << 31;
}

void TestStorage::resumeIgnoresMalformedEntries()
{
    QFETCH(QString, stored);
    QFETCH(int, position);
    // The entry is under its readable key, as an older settings file has it, so opening has to
    // move it before it can be found.
    setPlain(QStringLiteral("resume_positions"), stored);
    ResumeStore resume = open().resume();
    const auto found = resume.positionFor(QStringLiteral("k"));
    QCOMPARE(found ? int(found->count()) : -1, position);

    // The next save starts again from what could be read.
    await(resume.save(QStringLiteral("m"), 100s, 600s));
    QCOMPARE(resume.positionFor(QStringLiteral("m")), std::optional(100s));
    const auto after = resume.positionFor(QStringLiteral("k"));
    // A save keeps the readable entries next to the new one, while the malformed ones stay without
    // a position.
    QCOMPARE(after ? int(after->count()) : -1, position);
}

// ---- Keys without the account ----

namespace {
// User and password are words that appear nowhere else, so a search through the raw settings file
// finds a leak under whatever key it may sit.
const QString accountLink = QStringLiteral("http://line.test:8080/movie/SECRETUSER/SECRETPASS/77.mkv");
const QString accountChannel = QStringLiteral("http://line.test:8080/SECRETUSER/SECRETPASS/5");
} // namespace

void TestStorage::noAccountReachesThePlainSettings()
{
    AppStorage &storage = open();
    await(storage.addPlaylist(m3u(QStringLiteral("Line"), QStringLiteral("http://line.test/get.php?u=1"))));
    const MediaItem film = item(accountLink, ContentType::movie);
    const MediaItem channel = item(accountChannel);
    QVERIFY(await(storage.toggleFavorite(film)));
    await(storage.markWatched(channel));
    // Resume positions are saved under type and id as well, so for a link this key holds the
    // account just like the lists do.
    await(storage.resume().save(QStringLiteral("movie:") + accountLink, 100s, 600s));

    QFile file(copyOfSettingsFile());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray plain = file.readAll();
    // The search covers the bytes of the whole file, so a leak in a key name counts as much as one
    // in a value. On a failure the file's contents are printed.
    QVERIFY2(!plain.contains("SECRET") && !plain.contains("line.test:8080"), plain.constData());
    // The secret behind the keys is in the keyring, 32 random bytes.
    const OptString secret = rawSecret(QStringLiteral("item_key"));
    // The secret is stored as text with two characters for each byte, hence 64.
    QVERIFY(secret && secret->size() == 64);

    AppStorage &reopened = open();
    QVERIFY(reopened.isFavorite(film));
    QVERIFY(!reopened.isFavorite(channel));
    QCOMPARE(reopened.recent(), QStringList{reopened.storedKey(channel)});
    // The type stays readable and the "#" marks that a replaced link follows, not an id.
    QVERIFY(reopened.storedKey(channel).startsWith(QStringLiteral("live:#")));
    QCOMPARE(reopened.resume().positionFor(QStringLiteral("movie:") + accountLink), std::optional(100s));
    // Keys without a link are kept as they are, as older versions read them.
    QCOMPARE(reopened.storedKey(item(QStringLiteral("123"))), QStringLiteral("live:123"));
}

void TestStorage::oldListsAndResumeKeysMoveAtStart()
{
    await(keyring()->write(QStringLiteral("playlists"), playlistsText({m3u(QStringLiteral("Sport"), QStringLiteral("http://s.test"))})));
    // The older layout named the list after the playlist in readable form. One element carries an
    // account link and must be hidden, the other is a plain id and stays as it is.
    setPlain(QStringLiteral("favorites:Sport"), QStringList{QStringLiteral("live:") + accountChannel, QStringLiteral("movie:9")});
    QStringList recent;
    for (int i = 0; i < 60; ++i)
        recent.append(QStringLiteral("live:%1").arg(i));
    setPlain(QStringLiteral("recent:Sport"), recent);
    setPlain(QStringLiteral("resume_positions"), QString::fromUtf8(R"({"movie:aa":{"p":40,"t":1},"movie:bb":{"p":50,"t":2}})"));

    AppStorage &storage = open();
    QVERIFY(storage.isFavorite(item(accountChannel)));
    QVERIFY(storage.isFavorite(item(QStringLiteral("9"), ContentType::movie)));
    // The old list is longer than the maximum. It is newest first, so the front is kept and the
    // last ten are dropped if the maximum is 50.
    QCOMPARE(storage.recent(), recent.mid(0, AppStorage::maxRecent));
    QCOMPARE(storage.resume().positionFor(QStringLiteral("movie:aa")), std::optional(40s));
    QCOMPARE(storage.resume().positionFor(QStringLiteral("movie:bb")), std::optional(50s));

    QVERIFY(!plainOnDisk(QStringLiteral("favorites:Sport")).isValid());
    QVERIFY(!plainOnDisk(QStringLiteral("recent:Sport")).isValid());
    QFile file(copyOfSettingsFile());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray plain = file.readAll();
    // The old resume keys were readable, even without a link in them; after the move they must be
    // gone from the file too.
    QVERIFY2(!plain.contains("SECRET") && !plain.contains("movie:aa"), plain.constData());

    // Moved once: a second start finds the same.
    AppStorage &reopened = open();
    // The second start finds keys that are already in their stored form and must leave them alone;
    // converting them twice would make them impossible to find.
    QCOMPARE(reopened.favorites(), storedForm(reopened, {QStringLiteral("live:") + accountChannel, QStringLiteral("movie:9")}));
    QCOMPARE(reopened.resume().positionFor(QStringLiteral("movie:bb")), std::optional(50s));
}

void TestStorage::oldListsFollowNamesTheyStoodFor()
{
    // QSettings stored "A\B" as "A/B"; the registry kept "Kids" and "KIDS" in one value.
    await(keyring()->write(QStringLiteral("playlists"),
                           playlistsText({m3u(QStringLiteral("A\\B"), QStringLiteral("http://a.test")),
                                          m3u(QStringLiteral("Kids"), QStringLiteral("http://k.test")),
                                          m3u(QStringLiteral("KIDS"), QStringLiteral("http://k2.test"))})));
    // The entry says A/B while the saved playlist is called A\B, so the match has to treat both
    // slashes alike.
    setPlain(QStringLiteral("favorites:A/B"), QStringList{QStringLiteral("live:1")});
    setPlain(QStringLiteral("favorites:kids"), QStringList{QStringLiteral("live:2")});
    setPlain(QStringLiteral("favorites:Gone"), QStringList{QStringLiteral("live:3")});

    AppStorage &storage = open();
    // The one old list stood for both spellings, so Kids and KIDS each get their own copy of it.
    for (int index : {1, 2}) {
        await(storage.setActiveIndex(index));
        QCOMPARE(storage.favorites(), QStringList{QStringLiteral("live:2")});
    }
    await(storage.setActiveIndex(0));
    QCOMPARE(storage.favorites(), QStringList{QStringLiteral("live:1")});
    // A list of no saved playlist is kept for a playlist of that name.
    QCOMPARE(plainOnDisk(listKey(storage, QStringLiteral("Gone"), "favorites")).toStringList(), QStringList{QStringLiteral("live:3")});
}

void TestStorage::unreadableSecretLeavesOldEntriesInPlace()
{
    auto state = std::make_shared<MemorySecureStore::State>();
    state->entries.insert(QStringLiteral("playlists"), playlistsText({m3u(QStringLiteral("Sport"), QStringLiteral("http://s.test"))}));
    // The secret exists but cannot be read for now. Making a new one would leave everything saved
    // under the old one impossible to find.
    state->entries.insert(QStringLiteral("item_key"), ItemKeys::newSecret());
    state->failingReads.insert(QStringLiteral("item_key"), 3); // at open, read again at open and at the toggle
    const QStringList favorites{QStringLiteral("live:") + accountChannel};
    setPlain(QStringLiteral("favorites:Sport"), favorites);
    const QString resume = QString::fromUtf8(R"({"movie:aa":{"p":40,"t":1}})");
    setPlain(QStringLiteral("resume_positions"), resume);
    const auto stored = state->entries;

    AppStorage &storage = openOver(state);
    // Without the secret there are no keys, and the storage says so openly instead of working with
    // a replacement.
    QCOMPARE(storage.itemKeys(), std::nullopt);
    // The old list is still in the file but is not shown, since it can be neither moved nor
    // matched without the secret.
    QVERIFY(storage.favorites().isEmpty());
    try {
        await(storage.toggleFavorite(item(QStringLiteral("1"))));
        QFAIL("a favorite was saved under keys that could not be read");
    } catch (const SecureStoreError &error) {
        QCOMPARE(error.reason(), SecureStoreError::Reason::unreadable);
    }
    QCOMPARE(state->entries, stored); // no new secret over the unread one
    QCOMPARE(plainOnDisk(QStringLiteral("favorites:Sport")).toStringList(), favorites);
    QCOMPARE(plainOnDisk(QStringLiteral("resume_positions")).toString(), resume);

    // The three failures are used up, so the same contents now open normally and the move that was
    // put off takes place.
    AppStorage &later = openOver(state);
    QVERIFY(later.isFavorite(item(accountChannel)));
    QCOMPARE(later.resume().positionFor(QStringLiteral("movie:aa")), std::optional(40s));
    QVERIFY(!plainOnDisk(QStringLiteral("favorites:Sport")).isValid());
}

void TestStorage::listsOfNamesDifferingInCaseOrSlashesStayApart()
{
    // The names differ by case or by the kind of slash, and "A" is also the start of "A/B", which
    // as a settings path would nest one playlist's entries inside another's.
    const QStringList names{QStringLiteral("Sport"), QStringLiteral("sport"), QStringLiteral("A/B"), QStringLiteral("A\\B"), QStringLiteral("A")};
    AppStorage &storage = open();
    QList<PlaylistConfig> list;
    for (const QString &name : names)
        list.append(m3u(name, QStringLiteral("http://x.test/") + QString::number(list.size())));
    await(storage.savePlaylists(list));
    for (int i = 0; i < names.size(); ++i) {
        await(storage.setActiveIndex(i));
        // Each playlist gets an item numbered like itself, so a list that ended up with the wrong
        // playlist shows at once in the loop after reopening.
        await(storage.toggleFavorite(item(QString::number(i))));
        await(storage.markWatched(item(QString::number(i))));
    }

    AppStorage &reopened = open();
    for (int i = 0; i < names.size(); ++i) {
        await(reopened.setActiveIndex(i));
        QCOMPARE(reopened.favorites(), QStringList{QStringLiteral("live:%1").arg(i)});
        QCOMPARE(reopened.recent(), QStringList{QStringLiteral("live:%1").arg(i)});
    }
    // One group per playlist, named in lower-case hex: no case, no slash for the registry to fold.
    QSettings onDisk(copyOfSettingsFile(), QSettings::IniFormat);
    onDisk.beginGroup(QStringLiteral("lists"));
    const QStringList groups = onDisk.childGroups();
    // Five names must give five groups; fewer would mean that two playlists share their lists.
    QCOMPARE(groups.size(), names.size());
    static const QRegularExpression hex(QStringLiteral("^[0-9a-f]{32}$"));
    for (const QString &group : groups)
        QVERIFY2(hex.match(group).hasMatch(), qPrintable(group));
}

void TestStorage::removingPlaylistForgetsItsLists()
{
    AppStorage &storage = open();
    await(storage.savePlaylists({m3u(QStringLiteral("A"), QStringLiteral("http://a.test")), m3u(QStringLiteral("B"), QStringLiteral("http://b.test"))}));
    for (int i : {0, 1}) {
        await(storage.setActiveIndex(i));
        // The same channel is marked in both playlists, so removing A must take away A's entry
        // without touching the equal one in B.
        await(storage.toggleFavorite(item(accountChannel)));
        await(storage.markWatched(item(accountChannel)));
        // A position belongs to the playlist that was active when it was saved, so movie:0 goes
        // with A and movie:1 stays with B.
        await(storage.resume().save(QStringLiteral("movie:%1").arg(i), 100s, 600s));
    }
    // B is active at index 1 when A is removed from index 0, and B then moves up to take that
    // place.
    await(storage.removePlaylist(0));

    AppStorage &reopened = open();
    QCOMPARE(reopened.resume().positionFor(QStringLiteral("movie:0")), std::nullopt);
    QCOMPARE(reopened.resume().positionFor(QStringLiteral("movie:1")), std::optional(100s));
    QVERIFY(!plainOnDisk(listKey(reopened, QStringLiteral("A"), "favorites")).isValid());
    QVERIFY(!plainOnDisk(listKey(reopened, QStringLiteral("A"), "recent")).isValid());
    QVERIFY(reopened.isFavorite(item(accountChannel))); // B, now the active one
    QCOMPARE(reopened.recent().size(), 1);
}

// ---- Moving old plain secrets ----

void TestStorage::openMovesOldPlainSecrets()
{
    const QString playlists = playlistsText({m3u(QStringLiteral("Old"), QStringLiteral("http://old.test"))});
    const QString draft = QString::fromUtf8(R"({"mode":"m3u","name":"Old"})");
    setPlain(QStringLiteral("playlists"), playlists);
    setPlain(QStringLiteral("login_draft"), draft);
    setPlain(QStringLiteral("parental_pin"), QStringLiteral("2468"));
    setPlain(QStringLiteral("language"), QStringLiteral("fr"));

    AppStorage &storage = open();
    QCOMPARE(namesOf(storage.playlists()), QStringList{QStringLiteral("Old")});
    QCOMPARE(storage.parentalPin(), OptString(QStringLiteral("2468")));
    QCOMPARE(storage.loginDraft().value(QStringLiteral("name")), QStringLiteral("Old"));

    // The old text is moved over exactly as it was. The draft keeps its two fields here, although
    // a newly saved one would have six.
    QCOMPARE(rawSecret(QStringLiteral("playlists")), OptString(playlists));
    QCOMPARE(rawSecret(QStringLiteral("login_draft")), OptString(draft));
    QCOMPARE(rawSecret(QStringLiteral("parental_pin")), OptString(QStringLiteral("2468")));
    for (const QString &key : {QStringLiteral("playlists"), QStringLiteral("login_draft"), QStringLiteral("parental_pin")})
        QVERIFY2(!plainOnDisk(key).isValid(), qPrintable(key));
    // Only secrets are moved; the language is an ordinary setting and has to stay where it is.
    QCOMPARE(plainOnDisk(QStringLiteral("language")).toString(), QStringLiteral("fr"));
}

void TestStorage::secureValueWinsOverPlainCopy()
{
    const QString secure = playlistsText({m3u(QStringLiteral("Secure"), QStringLiteral("http://s.test"))});
    await(keyring()->write(QStringLiteral("playlists"), secure));
    setPlain(QStringLiteral("playlists"), playlistsText({m3u(QStringLiteral("Plain"), QStringLiteral("http://p.test"))}));

    AppStorage &storage = open();
    QCOMPARE(namesOf(storage.playlists()), QStringList{QStringLiteral("Secure")});
    QCOMPARE(rawSecret(QStringLiteral("playlists")), OptString(secure));
    // The plain copy goes even though its contents differ and were not used, because a secret must
    // not stay in the settings file once the secure store has a value.
    QVERIFY(!plainOnDisk(QStringLiteral("playlists")).isValid());
}

void TestStorage::failedMoveKeepsPlainCopyAndGoesOn()
{
    auto state = std::make_shared<MemorySecureStore::State>();
    state->failingWrites.insert(QStringLiteral("playlists"));
    const QString playlists = playlistsText({m3u(QStringLiteral("Old"), QStringLiteral("http://old.test"))});
    setPlain(QStringLiteral("playlists"), playlists);
    setPlain(QStringLiteral("parental_pin"), QStringLiteral("2468"));

    AppStorage &storage = openOver(state);
    QCOMPARE(namesOf(storage.playlists()), QStringList{QStringLiteral("Old")}); // this run goes on with it
    QVERIFY(!state->entries.contains(QStringLiteral("playlists")));
    // The plain copy is now the only one, so it may be deleted only after the secure store has
    // taken the value.
    QVERIFY(plainOnDisk(QStringLiteral("playlists")).isValid());
    // One refused key does not stop the others: the PIN is moved in the same start.
    QCOMPARE(state->entries.value(QStringLiteral("parental_pin")), QStringLiteral("2468"));
    QVERIFY(!plainOnDisk(QStringLiteral("parental_pin")).isValid());

    state->failingWrites.clear();
    // Opening is what tries the move again, so the returned storage is not needed here.
    openOver(state);
    QCOMPARE(state->entries.value(QStringLiteral("playlists")), playlists);
    QVERIFY(!plainOnDisk(QStringLiteral("playlists")).isValid());
}

// ---- A secure value that could not be read is never written over ----

void TestStorage::failedReadAtOpenIsReadAgainBeforeWriting()
{
    auto state = std::make_shared<MemorySecureStore::State>();
    const PlaylistConfig saved = m3u(QStringLiteral("Saved"), QStringLiteral("http://saved.test"));
    state->entries.insert(QStringLiteral("playlists"), playlistsText({saved}));
    state->failingReads.insert(QStringLiteral("playlists"), 1);

    AppStorage &storage = openOver(state);
    QVERIFY(storage.playlists().isEmpty());
    // The empty list above does not mean that nothing is saved; this is where a caller can tell
    // the two apart.
    QCOMPARE(storage.unreadableSecrets(), QStringList{QStringLiteral("playlists")});

    const PlaylistConfig added = m3u(QStringLiteral("Added"), QStringLiteral("http://added.test"));
    await(storage.addPlaylist(added));
    // Before writing, the value is read again, and this time it arrives. The new playlist is added
    // behind the saved one instead of replacing a list that merely looked empty.
    QCOMPARE(state->entries.value(QStringLiteral("playlists")), playlistsText({saved, added}));
    QCOMPARE(storage.playlists(), (QList<PlaylistConfig>{saved, added}));
    QCOMPARE(storage.activePlaylist(), std::optional(added));
    // The successful second read also takes the key off the list of unreadable ones.
    QVERIFY(storage.unreadableSecrets().isEmpty());
}

void TestStorage::writeRefusedWhileValueStaysUnreadable_data()
{
    // Pairs each operation with the secure key it replaces; just that key is made unreadable, so
    // the others show that they are not affected.
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("key");
    QTest::newRow("addPlaylist") << QStringLiteral("addPlaylist") << QStringLiteral("playlists");
    QTest::newRow("savePlaylists") << QStringLiteral("savePlaylists") << QStringLiteral("playlists");
    QTest::newRow("removePlaylist") << QStringLiteral("removePlaylist") << QStringLiteral("playlists");
    QTest::newRow("setParentalPin") << QStringLiteral("setParentalPin") << QStringLiteral("parental_pin");
    QTest::newRow("clearLoginDraft") << QStringLiteral("clearLoginDraft") << QStringLiteral("login_draft");
    QTest::newRow("setInboxPrivateKey") << QStringLiteral("setInboxPrivateKey") << QStringLiteral("inbox_key");
}

void TestStorage::writeRefusedWhileValueStaysUnreadable()
{
    QFETCH(QString, operation);
    QFETCH(QString, key);
    auto state = std::make_shared<MemorySecureStore::State>();
    state->entries = {{QStringLiteral("playlists"), playlistsText({m3u(QStringLiteral("Saved"), QStringLiteral("http://saved.test"))})},
                      {QStringLiteral("parental_pin"), QStringLiteral("2468")},
                      {QStringLiteral("login_draft"), QString::fromUtf8(R"({"mode":"m3u"})")},
                      {QStringLiteral("inbox_key"), QStringLiteral("old-key")}};
    state->failingReads.insert(key, 2); // at open and when the write reads it again
    // An old plain copy is what the program shows meanwhile.
    setPlain(QStringLiteral("playlists"), playlistsText({m3u(QStringLiteral("Plain"), QStringLiteral("http://plain.test"))}));
    AppStorage &storage = openOver(state);
    // Taken after opening, so that whatever opening itself wrote does not count as a change made
    // by the refused write.
    const auto stored = state->entries;

    try {
        await(secureWriteNamed(storage, operation));
        QFAIL("the write replaced a value that could not be read");
    } catch (const SecureStoreError &error) {
        QCOMPARE(error.reason(), SecureStoreError::Reason::unreadable);
        // The message names the key concerned, so that it is clear which value was left alone.
        QVERIFY2(QString::fromStdString(error.what()).contains(QLatin1Char('"') + key + QStringLiteral("\" was left unchanged")), error.what());
    }
    QCOMPARE(state->entries, stored);
    QCOMPARE(storage.unreadableSecrets(), QStringList{key});
    // The active index belongs to the list, so a refused write must not move it either, or it
    // would point into a list that was never saved.
    QVERIFY(!plainOnDisk(QStringLiteral("active_playlist")).isValid());

    // Once the store answers, the same write goes through over what is really stored.
    await(secureWriteNamed(storage, operation));
    QVERIFY(storage.unreadableSecrets().isEmpty());
    // The new playlist stands behind "Saved", the list from the secure store, and not behind
    // "Plain", which was merely shown while that list could not be read.
    if (operation == QLatin1String("addPlaylist"))
        QCOMPARE(namesOf(storage.playlists()), (QStringList{QStringLiteral("Saved"), QStringLiteral("New")}));
}

void TestStorage::unreadableKeyKeepsPlainCopyUntilReadable_data()
{
    QTest::addColumn<bool>("secureHasValue");
    QTest::addColumn<bool>("remove"); // remove the playlist shown, else add one
    QTest::newRow("add, secure value exists") << true << false;
    QTest::newRow("add, no secure value") << false << false;
    QTest::newRow("remove, secure value exists") << true << true;
    QTest::newRow("remove, no secure value") << false << true;
}

void TestStorage::unreadableKeyKeepsPlainCopyUntilReadable()
{
    QFETCH(bool, secureHasValue);
    QFETCH(bool, remove);
    auto state = std::make_shared<MemorySecureStore::State>();
    const PlaylistConfig secure = m3u(QStringLiteral("Secure"), QStringLiteral("http://s.test"));
    const PlaylistConfig plain = m3u(QStringLiteral("Plain"), QStringLiteral("http://p.test"));
    if (secureHasValue)
        state->entries.insert(QStringLiteral("playlists"), playlistsText({secure}));
    // One failure covers the read at open, so the write that follows gets an answer and learns
    // whether a secure value exists.
    state->failingReads.insert(QStringLiteral("playlists"), 1);
    setPlain(QStringLiteral("playlists"), playlistsText({plain}));

    AppStorage &storage = openOver(state);
    QCOMPARE(storage.playlists(), QList{plain}); // shown meanwhile
    QVERIFY(plainOnDisk(QStringLiteral("playlists")).isValid());

    const PlaylistConfig added = m3u(QStringLiteral("Added"), QStringLiteral("http://a.test"));
    // Once the store answers, its own list is the base if it has one; otherwise the plain copy is
    // the real list and the change applies to that.
    QList<PlaylistConfig> expected{secureHasValue ? secure : plain};
    if (remove) {
        // The plain copy is what was shown: the secure list keeps its own first playlist.
        await(storage.removePlaylist(0));
        // Takes something away only in the case without a secure value, leaving an empty list; the
        // list with "Secure" does not contain the plain playlist and stays whole.
        expected.removeOne(plain);
    } else {
        await(storage.addPlaylist(added));
        expected.append(added);
    }
    QCOMPARE(storage.playlists(), expected);
    QCOMPARE(state->entries.value(QStringLiteral("playlists")), playlistsText(expected));
    // The plain copy may go now, since the secure store holds a list that was written after a
    // successful read.
    QVERIFY(!plainOnDisk(QStringLiteral("playlists")).isValid());
    QCOMPARE(openOver(state).playlists(), expected);
}

void TestStorage::writeFailuresReachTheCaller()
{
    auto state = std::make_shared<MemorySecureStore::State>();
    state->failingWrites.insert(QStringLiteral("playlists"));
    AppStorage &storage = openOver(state);
    const PlaylistConfig added = m3u(QStringLiteral("Added"), QStringLiteral("http://a.test"));
    try {
        await(storage.addPlaylist(added));
        QFAIL("a refused write passed for a success");
    } catch (const SecureStoreError &error) {
        QCOMPARE(error.reason(), SecureStoreError::Reason::failed);
    }
    // The caller learns of the failure by the exception, yet the playlist stays usable in memory
    // until the program ends.
    QCOMPARE(storage.playlists(), QList{added}); // the run goes on with it

    // A settings file that cannot be written: its folder is a plain file.
    QFile blocker(_dir->filePath(QStringLiteral("blocker")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // Opening succeeds even with a file that can never be written; the problem shows only when
    // something has to be saved.
    auto unwritable = await(AppStorage::open(std::make_unique<QSettings>(blocker.fileName() + QStringLiteral("/settings.ini"), QSettings::IniFormat),
                                             std::make_unique<MemorySecureStore>()));
    // Plain settings report with their own exception type, so a caller can tell a settings file
    // that cannot be written from a keyring that refuses.
    QVERIFY_THROWS_EXCEPTION(SettingsWriteError, await(unwritable->setLanguage(QStringLiteral("fr"))));
    QVERIFY_THROWS_EXCEPTION(SettingsWriteError, await(unwritable->toggleFavorite(item(QStringLiteral("1")))));
    QVERIFY_THROWS_EXCEPTION(SettingsWriteError, await(unwritable->resume().save(QStringLiteral("movie:1"), 100s, 600s)));
}

// Gives the tests an application object and thus the event handling that waiting for the keyring
// needs, without requiring a display.
QTEST_GUILESS_MAIN(TestStorage)
#include "tst_storage.moc"
