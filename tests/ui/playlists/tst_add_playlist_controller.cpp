/*
 * Drives AddPlaylistController as a form would: text goes in through setters, connectPlaylist() or
 * importFile() starts the work, and the outcome is read from getters, signals, the stored draft
 * and the folder of copied files. The form takes no state as an argument, so restart() publishes
 * an AppState through AppScope before controller() makes one. The state gets its sources from a
 * factory that logs each config, and real sources talk to a provider on loopback. init() empties
 * storage, files and log before each test, while the provider and its one account last for the
 * whole run. Drafts are saved asynchronously, which is why tests call settle().
 */
#include "playlists/add_playlist_controller.h"
#include "shell/app_scope.h"
#include "app_state.h"
#include "fake_provider.h"
#include "l10n/l10n.h"
#include "scripted_source.h"
#include "storage_support.h"
#include "test_support.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

namespace {
const QString wrongLink = "This is not a valid playlist link. It should look like http://example.com/playlist.m3u";
const QString fallbackNotice = "Your provider blocks M3U downloads, so KAVRIN 4K loaded the same account through "
                               "Xtream Codes. Your channels, movies and series are the same.";
const QString accessRefused = "Access refused (error 403). Check your username and password, or ask your "
                              "provider whether M3U is enabled for your line.";
const QString unreachable = "Could not reach the server. Check the link and your internet connection.";

// Real sources against the loopback provider; `forcedFailure` replaces a login by a failure
// that the real sources cannot be made to raise.
struct Sources {
    // Expected to throw. While it is empty the factory makes real sources.
    std::function<void()> forcedFailure;
    // One entry per source made, in order. An empty list shows that no connection was started, and
    // a single entry that a second press was ignored.
    QList<PlaylistConfig> made;

    SourceFactory factory()
    {
        // Captures this, so the Sources object has to stay at its address for as long as the
        // AppState may call the factory. forcedFailure is looked up on each call, so a test can
        // set it after init() has built the state.
        return [this](const PlaylistConfig &config) -> std::shared_ptr<PlaylistSource> {
            made.append(config);
            if (!forcedFailure)
                return PlaylistSource::from(config);
            return std::make_shared<ScriptedSource>(config, [this](const PlaylistConfig &) -> std::optional<AccountInfo> {
                forcedFailure();
                // Reached only if forcedFailure returns without throwing; it gives the handler a
                // value to return.
                return std::nullopt;
            });
        };
    }
};

// The folder must exist already, since QFile does not create it. A failed QVERIFY leaves only this
// helper: the test is marked as failed, but its caller runs on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Three entries in two groups; pickedFileEntries() must report the 3 entries.
const QByteArray threeChannels = "#EXTM3U\n"
                                 "#EXTINF:-1 group-title=\"News\",One\nhttp://h/1.ts\n"
                                 "#EXTINF:-1 group-title=\"News\",Two\nhttp://h/2.ts\n"
                                 "#EXTINF:-1 group-title=\"Sport\",Three\nhttp://h/3.ts\n";
} // namespace

class TestAddPlaylistController : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    // Picked files are written at the top of this folder and the controller's copies go into
    // "copies" below it, so copies() does not count the picks themselves.
    QTemporaryDir files;
    FakeProvider provider;
    Sources sources;
    std::unique_ptr<AppState> state;

    // A new run of the program over the same storage.
    void restart()
    {
        // The assignment destroys the previous state, so forms made on it should be gone by then.
        // That is why the restart tests keep the first form in an inner scope.
        state = std::make_unique<AppState>(openTestStorage(dir), sources.factory(), InboxSetup::none());
        AppScope::setState(state.get());
    }

    std::unique_ptr<AddPlaylistController> controller()
    {
        auto form = std::make_unique<AddPlaylistController>();
        // Set before a file can be picked, so that copies land in the temporary folder, where
        // copies() looks for them.
        form->setImportFolder(files.path() + "/copies");
        return form;
    }

    // Waits until the draft changes made so far are in the secure store.
    static void settle(const AddPlaylistController &form)
    {
        QTRY_VERIFY_WITH_TIMEOUT(!form.savingDraft(), 10000);
    }

    // The draft as a new run of the program would read it.
    QMap<QString, QString> storedDraft() const { return openTestStorage(dir)->loginDraft(); }

    // A folder that does not exist lists as empty, so this also works before the first import.
    QStringList copies() const { return QDir(files.path() + "/copies").entryList(QDir::Files); }

    // The values go into the query unescaped, so pass only text without reserved characters such
    // as & or +.
    QString xtreamLink(const QString &user, const QString &password) const
    {
        return provider.baseUrl() + "/get.php?username=" + user + "&password=" + password + "&type=m3u_plus";
    }

    // Imports `bytes` as a file called `fileName` and waits for the outcome.
    void import(AddPlaylistController &form, const QString &fileName, const QByteArray &bytes)
    {
        const QString path = files.path() + '/' + fileName;
        writeFile(path, bytes);
        form.importFile(QUrl::fromLocalFile(path));
        // The import has to be under way as soon as importFile() returns. Otherwise the wait below
        // could pass before it had begun.
        QVERIFY(form.importing());
        QTRY_VERIFY_WITH_TIMEOUT(!form.importing(), 10000);
    }

private slots:
    void initTestCase()
    {
        const QString problem = secretServiceProblem();
        // The drafts need a working secret service. Failing here, rather than skipping, ends the
        // run before any test function starts.
        if (!problem.isEmpty())
            QFAIL(qPrintable(problem));
        QVERIFY(dir.isValid() && files.isValid());
        QVERIFY(provider.listen());
        // The only account: joe with "secret" gets in, while "wrong" or "s3cr3t" is refused.
        provider.xtream.accounts.insert("joe", "secret");
    }

    void init()
    {
        // The provider is shared by all tests, so a refusal set by an earlier one would make later
        // M3U downloads fail.
        provider.xtream.m3uRefusal.reset();
        // Some tests switch to French, Arabic or Spanish, while most expected messages are written
        // in English.
        l10n::setUiLanguage(AppLanguage::en);
        clearTestStorage(dir);
        // Removes picks and copies left by the previous test, which would upset the counts from
        // copies(). The folder is made again because writeFile() needs it.
        QDir(files.path()).removeRecursively();
        QDir().mkpath(files.path());
        // Empties the log and drops any forced failure by assigning in place, so the address
        // captured by the factory stays the same.
        sources = Sources{};
        // Comes after the wipe, so that the new state opens empty storage.
        restart();
    }

    void freshFormStartsInXtreamMode()
    {
        auto form = controller();
        QVERIFY(form->xtreamMode());
        QCOMPARE(form->name(), "My Playlist");
        QVERIFY(form->server().isEmpty() && form->m3uLink().isEmpty() && form->password().isEmpty());
        QVERIFY(form->passwordHidden());
        QVERIFY(!form->busy() && !form->hasPickedFile() && !form->hasXtreamLink());
        QVERIFY(!form->inboxAvailable());
    }

    void inboxEntryOnlyWithAnInboxService()
    {
        QVERIFY(!controller()->inboxAvailable());
        InboxSetup inbox;
        inbox.serviceAddress = "http://127.0.0.1:9/api/playlist";
        // The inbox setup is a constructor argument, so a second state is needed. Only the
        // presence of an address is tested; no request to it is awaited.
        state = std::make_unique<AppState>(openTestStorage(dir), sources.factory(), inbox);
        AppScope::setState(state.get());
        QVERIFY(controller()->inboxAvailable());
    }

    void defaultNameFollowsTheLanguage()
    {
        l10n::setUiLanguage(AppLanguage::fr);
        // The language is set before the form is made, and the expected text comes from the same
        // translation table, so no French wording is fixed here.
        QCOMPARE(controller()->name(), l10n::translate(AppLanguage::fr, "My Playlist"));
    }

    // ---- draft

    void draftSurvivesRestartWithoutPassword()
    {
        {
            auto form = controller();
            form->setXtreamMode(false);
            // The surrounding spaces are deliberate: a draft keeps text exactly as typed, and
            // trimming waits until connect.
            form->setName(" Family ");
            form->setM3uLink("http://h/list.m3u ");
            form->setEpgLink("http://h/guide.xml");
            form->setServer("http://line.example:8080");
            form->setUsername("joe");
            form->setPassword("top-secret");
            settle(*form);
        }
        const auto draft = state->storage().loginDraft();
        // The map lists its keys in sorted order, and there is none for the password. The loop
        // then makes sure that the password did not end up inside another value.
        QCOMPARE(draft.keys(), QStringList({"epg", "m3u", "mode", "name", "server", "username"}));
        for (const QString &value : draft)
            QVERIFY(!value.contains("top-secret"));

        restart();
        auto form = controller();
        QVERIFY(!form->xtreamMode());
        QCOMPARE(form->name(), " Family ");
        QCOMPARE(form->m3uLink(), "http://h/list.m3u ");
        QCOMPARE(form->epgLink(), "http://h/guide.xml");
        QCOMPARE(form->server(), "http://line.example:8080");
        QCOMPARE(form->username(), "joe");
        QCOMPARE(form->password(), "");
    }

    void passwordAloneWritesNoDraft()
    {
        auto form = controller();
        form->setPassword("secret");
        // Checked without waiting: a password edit must not even start a write.
        QVERIFY(!form->savingDraft());
        QVERIFY(storedDraft().isEmpty());
    }

    // Typing sends a write per key; a long link makes each draft bigger than one keyring entry.
    void burstOfEditsLeavesTheNewestDraft()
    {
        // The 30 links differ only in the number after the 3000 x's, so a late write of an older
        // draft would show up as a number other than 30.
        const QString longLink = "http://line.example/list.m3u?token=" + QString(3000, 'x');
        {
            auto form = controller();
            for (int i = 1; i <= 30; ++i)
                form->setM3uLink(longLink + QString::number(i));
            // A change to another field right after the burst must not bring back an older link.
            form->setXtreamMode(false);
            settle(*form);
        }
        restart();
        auto form = controller();
        QCOMPARE(form->m3uLink(), longLink + "30");
        QVERIFY(!form->xtreamMode());
    }

    void editJustBeforeLeavingIsStillStored()
    {
        {
            auto form = controller();
            // There is no settle() here on purpose: the form is destroyed while its write may
            // still be running, and the store is polled for the result instead.
            form->setUsername("last words");
        } // the screen is gone before the write completes
        QTRY_COMPARE_WITH_TIMEOUT(storedDraft().value("username"), "last words", 10000);
        QTest::qWait(200); // the writer's own request ends before the storage goes
    }

    // ---- validation

    void fieldChecksBlockTheConnect_data()
    {
        QTest::addColumn<bool>("xtream");
        QTest::addColumn<QStringList>("texts"); // server, username, password, m3u link, guide link
        QTest::addColumn<QStringList>("errors"); // server, username, password, m3u link, guide link
        const QString req = "Required";
        // An empty expected string means that the field shows no error. Here the three login
        // fields are reported together, not just the first one.
        QTest::newRow("xtream: all empty") << true << QStringList{"", "", "", "", ""} << QStringList{req, req, req, "", ""};
        QTest::newRow("xtream: blank server") << true << QStringList{"  ", "joe", "pw", "", ""}
                                              << QStringList{req, "", "", "", ""};
        // Fields of the other mode are not checked: the ftp guide link gets no error, and only the
        // missing password is reported.
        QTest::newRow("xtream: guide link ignored") << true << QStringList{"h", "joe", "", "", "ftp://x"}
                                                    << QStringList{"", "", req, "", ""};
        // A space and a line break count as no link at all, so the message asks for one instead of
        // complaining about spaces.
        QTest::newRow("m3u: no link, no file")
            << false << QStringList{"", "", "", " \n", ""}
            << QStringList{"", "", "", "Paste a playlist link, or import a file below", ""};
        QTest::newRow("m3u: spaces") << false << QStringList{"", "", "", "http://h/a list.m3u", ""}
                                     << QStringList{"", "", "", "The link contains spaces. Copy it again as a single line.", ""};
        QTest::newRow("m3u: other scheme") << false << QStringList{"", "", "", "rtmp://h/list", ""}
                                           << QStringList{"", "", "", wrongLink, ""};
        QTest::newRow("m3u: bad guide link") << false << QStringList{"", "", "", "h/list.m3u", "http://"}
                                             << QStringList{"", "", "", "", wrongLink};
    }
    void fieldChecksBlockTheConnect()
    {
        QFETCH(bool, xtream);
        QFETCH(QStringList, texts);
        QFETCH(QStringList, errors);
        auto form = controller();
        form->setXtreamMode(xtream);
        form->setServer(texts[0]);
        form->setUsername(texts[1]);
        form->setPassword(texts[2]);
        form->setM3uLink(texts[3]);
        form->setEpgLink(texts[4]);
        form->connectPlaylist();
        QCOMPARE(QStringList({form->serverError(), form->usernameError(), form->passwordError(),
                              form->m3uLinkError(), form->epgLinkError()}),
                 errors);
        QVERIFY(!form->busy());
        // Nothing may have started, seen from both ends: no source was made, and no login request
        // reached the provider.
        QVERIFY(sources.made.isEmpty());
        QCOMPARE(provider.requestCount("/player_api.php"), 0);
        // The setters above started draft writes. Waiting for them keeps a late one from landing
        // in the storage that init() clears for the next test.
        settle(*form);
    }

    void errorsLeaveWithAnEditOrAModeSwitch()
    {
        auto form = controller();
        form->connectPlaylist();
        QCOMPARE(form->serverError(), "Required");
        // An edit clears the error of its own field only, so the username error is still there.
        // The mode switch further down clears that one too.
        form->setServer("h");
        QCOMPARE(form->serverError(), "");
        QCOMPARE(form->usernameError(), "Required");
        form->setXtreamMode(false);
        QCOMPARE(form->usernameError(), "");
        form->connectPlaylist();
        QVERIFY(!form->m3uLinkError().isEmpty());
        settle(*form);
    }

    void errorsAreTranslated()
    {
        l10n::setUiLanguage(AppLanguage::ar);
        auto form = controller();
        form->connectPlaylist();
        QCOMPARE(form->serverError(), l10n::translate(AppLanguage::ar, "Required"));
        // If the Arabic text were missing and English came back on both sides, the comparison
        // above would still pass; this line would not.
        QVERIFY(form->serverError() != "Required");
    }

    // ---- Xtream Codes link

    void xtreamLinkIsSpottedWhileTyping_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("spotted");
        QTest::addColumn<bool>("risky");
        QTest::newRow("get.php") << "http://line.example:8080/get.php?username=joe&password=secret&type=m3u_plus" << true << false;
        QTest::newRow("escaped plus") << "line.example/get.php?username=joe&password=a%2Bb" << true << false;
        // In a query a bare plus can stand for a space or for itself, so the password is
        // uncertain: the link is spotted but marked risky. The escaped a%2Bb above has one
        // reading.
        QTest::newRow("bare plus") << "line.example/get.php?username=joe&password=a+b" << true << true;
        // Both a username and a password are needed before a link counts as an Xtream login.
        QTest::newRow("no password") << "http://line.example/get.php?username=joe" << false << false;
        QTest::newRow("plain link") << "http://line.example/list.m3u" << false << false;
    }
    void xtreamLinkIsSpottedWhileTyping()
    {
        QFETCH(QString, link);
        QFETCH(bool, spotted);
        QFETCH(bool, risky);
        auto form = controller();
        form->setXtreamMode(false);
        // Created after the mode switch, so it counts only what setM3uLink() emits: one signal in
        // every row, even when no login is found.
        QSignalSpy changed(form.get(), &AddPlaylistController::xtreamLinkChanged);
        form->setM3uLink(link);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(form->hasXtreamLink(), spotted);
        QCOMPARE(form->xtreamLinkRisky(), risky);
        settle(*form);
    }

    void switchingFillsTheXtreamFields()
    {
        auto form = controller();
        form->setXtreamMode(false);
        form->setName("Mine");
        // Spaces and the line break around the link are dropped, and escapes are decoded: jo%20e
        // becomes "jo e" and p%26w becomes "p&w". The server keeps scheme and port but loses path
        // and query.
        form->setM3uLink(" http://line.example:8080/get.php?username=jo%20e&password=p%26w&type=m3u_plus\n");
        // Shown on purpose, so that the later check proves that filling in the password hides it
        // again.
        form->setPasswordHidden(false);
        QSignalSpy messages(form.get(), &AddPlaylistController::message);
        form->useXtreamLogin();
        QVERIFY(form->xtreamMode());
        QCOMPARE(form->server(), "http://line.example:8080");
        QCOMPARE(form->username(), "jo e");
        QCOMPARE(form->password(), "p&w");
        QVERIFY(form->passwordHidden());
        QCOMPARE(form->name(), "Mine");
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages[0][0].toString(), "Xtream Codes details filled in from your link. Tap Connect.");
        settle(*form);
        // The fields filled in from the link are saved like typed ones, except for the password.
        const auto draft = state->storage().loginDraft();
        QCOMPARE(draft.value("mode"), "xtream");
        QCOMPARE(draft.value("server"), "http://line.example:8080");
        QCOMPARE(draft.value("username"), "jo e");
        QVERIFY(!draft.values().contains("p&w"));
    }

    // ---- file import

    void importedFileReplacesTheLinkUntilRemoved()
    {
        auto form = controller();
        form->setXtreamMode(false);
        // The raw space makes this an invalid M3U link, yet it still holds a username and
        // password, so hasXtreamLink() is true again once the file is removed.
        const QString link = "http://line.example/get.php?username=joe&password=se cret";
        form->setM3uLink(link);
        form->connectPlaylist(); // the spaces error goes once a file hides the link
        QVERIFY(!form->m3uLinkError().isEmpty());
        QSignalSpy messages(form.get(), &AddPlaylistController::message);
        import(*form, "Sports.M3U8", threeChannels);
        QCOMPARE(messages.count(), 0);
        QVERIFY(form->hasPickedFile());
        // The extension is cut whatever its case: "Sports.M3U8" becomes "Sports".
        QCOMPARE(form->pickedFileName(), "Sports");
        QCOMPARE(form->pickedFileEntries(), 3);
        QCOMPARE(form->m3uLinkError(), "");
        // The link text is kept while a file is picked, but it no longer counts; removeFile()
        // brings it back into use.
        QVERIFY(!form->hasXtreamLink());
        QCOMPARE(copies().size(), 1);

        // A second pick replaces the first, whose unused copy goes.
        import(*form, "Movies.m3u", threeChannels);
        QCOMPARE(form->pickedFileName(), "Movies");
        QCOMPARE(form->name(), "Sports"); // no longer the default name
        QCOMPARE(copies().size(), 1);

        form->removeFile();
        QVERIFY(!form->hasPickedFile());
        QCOMPARE(form->m3uLink(), link);
        QVERIFY(form->hasXtreamLink());
        QVERIFY(copies().isEmpty());
        settle(*form);
    }

    void importRenamesOnlyADefaultName_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        // The form runs in Spanish, so this English text shows that the default name is recognised
        // in another language than the current one.
        QTest::newRow("default") << "My Playlist" << "news";
        QTest::newRow("default with spaces") << "  My Playlist " << "news";
        QTest::newRow("empty") << " " << "news";
        QTest::newRow("translated default") << l10n::translate(AppLanguage::es, "My Playlist") << "news";
        QTest::newRow("chosen by the user") << "Family" << "Family";
    }
    void importRenamesOnlyADefaultName()
    {
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        l10n::setUiLanguage(AppLanguage::es);
        auto form = controller();
        form->setName(typed);
        import(*form, "news.txt", threeChannels);
        QCOMPARE(form->name(), expected);
        settle(*form);
    }

    void importFailuresShowOneMessage_data()
    {
        QTest::addColumn<QString>("fileName"); // empty: a pick without a path on disk
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("expected");
        QTest::newRow("header only") << "empty.m3u" << QByteArray("#EXTM3U\n") << "This file has no channels in it.";
        QTest::newRow("web page") << "page.m3u" << QByteArray("<!DOCTYPE html><html><body>hi</body></html>")
                                  << "This file is not an M3U playlist.";
        QTest::newRow("no path on disk") << "" << QByteArray() << "This file could not be opened.";
        // No bytes means that the file is never written, so the path points at nothing.
        QTest::newRow("unreadable") << "missing.m3u" << QByteArray() << "This file could not be opened.";
    }
    void importFailuresShowOneMessage()
    {
        QFETCH(QString, fileName);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, expected);
        auto form = controller();
        QSignalSpy messages(form.get(), &AddPlaylistController::message);
        // This is not a file URL, so it has no local path. It stays in use only for the row
        // without a file name.
        QUrl picked("content://provider/doc/17");
        if (!fileName.isEmpty()) {
            picked = QUrl::fromLocalFile(files.path() + '/' + fileName);
            if (!bytes.isEmpty())
                writeFile(picked.toLocalFile(), bytes);
        }
        form->importFile(picked);
        // Unlike import(), this does not insist that importing() is true first, since a pick may
        // fail at once.
        QTRY_VERIFY_WITH_TIMEOUT(!form->importing(), 10000);
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages[0][0].toString(), expected);
        QVERIFY(!form->hasPickedFile());
        QCOMPARE(form->name(), "My Playlist");
        // A rejected file must leave no copy behind either.
        QVERIFY(copies().isEmpty());
    }

    void abandonedFormDeletesItsUnusedCopy()
    {
        auto form = controller();
        import(*form, "news.m3u", threeChannels);
        QCOMPARE(copies().size(), 1);
        settle(*form);
        form.reset();
        // Checked without a wait, so the copy has to be deleted by the time the form's destructor
        // returns.
        QVERIFY(copies().isEmpty());
    }

    // ---- connect

    void xtreamAccountConnects()
    {
        auto form = controller();
        // A blank name falls back to the default. The other fields are trimmed on connect, the
        // password included: "secret " is stored as "secret".
        form->setName("  ");
        form->setServer(" " + provider.baseUrl() + " ");
        form->setUsername(" joe ");
        form->setPassword("secret ");
        QSignalSpy connected(form.get(), &AddPlaylistController::connected);
        form->connectPlaylist();
        // busy() must be true before the event loop runs again, because it is what stops the
        // second press below.
        QVERIFY(form->busy());
        form->connectPlaylist(); // a second press while busy does nothing
        QVERIFY(connected.wait(10000));
        // The argument is a notice for the user; it is empty when the account loads directly.
        QCOMPARE(connected[0][0].toString(), "");
        QVERIFY(!form->busy());
        QCOMPARE(sources.made.size(), 1);

        const PlaylistConfig stored = *state->playlist();
        QCOMPARE(stored.name, "My Playlist");
        QCOMPARE(stored.server, provider.baseUrl());
        QCOMPARE(stored.username, "joe");
        QCOMPARE(stored.password, "secret");
        QVERIFY(!stored.m3uUrl && !stored.epgUrl);
        settle(*form);
        // A successful connect empties the draft. settle() comes first because that removal is
        // also a write to the store.
        QVERIFY(storedDraft().isEmpty());
    }

    void xtreamFailureIsAMessageAndKeepsTheDraft()
    {
        auto form = controller();
        form->setServer(provider.baseUrl());
        form->setUsername("joe");
        form->setPassword("wrong");
        QSignalSpy messages(form.get(), &AddPlaylistController::message);
        QSignalSpy failed(form.get(), &AddPlaylistController::m3uFailed);
        form->connectPlaylist();
        QTRY_VERIFY_WITH_TIMEOUT(!form->busy(), 10000);
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages[0][0].toString(), "Wrong username or password.");
        // A failed Xtream login is reported through message(); the m3uFailed signal must stay
        // silent.
        QCOMPARE(failed.count(), 0);
        QVERIFY(!state->playlist());
        settle(*form);
        QCOMPARE(state->storage().loginDraft().value("username"), "joe");
    }

    void m3uConfigFromTheForm_data()
    {
        QTest::addColumn<bool>("withFile");
        QTest::newRow("link") << false;
        QTest::newRow("file") << true;
    }
    void m3uConfigFromTheForm()
    {
        QFETCH(bool, withFile);
        auto form = controller();
        form->setXtreamMode(false);
        form->setName(" Home ");
        // Served in both rows, and the link is filled in even when a file is picked. The file row
        // therefore shows that the file wins and that m3uUrl stays unset.
        provider.serve("/list.m3u", FakeResponse::m3u(threeChannels));
        const QString link = provider.baseUrl() + "/list.m3u";
        form->setM3uLink(" " + link + "\n");
        // A blank guide link has to be stored as absent, not as an empty address.
        form->setEpgLink("  ");
        if (withFile)
            import(*form, "news.m3u", threeChannels);
        QSignalSpy connected(form.get(), &AddPlaylistController::connected);
        form->connectPlaylist();
        QVERIFY(connected.wait(10000));
        const PlaylistConfig stored = *state->playlist();
        QCOMPARE(stored.name, "Home");
        QCOMPARE(stored.m3uUrl, withFile ? OptString() : OptString(link));
        QCOMPARE(stored.localFile.has_value(), withFile);
        QVERIFY(!stored.epgUrl && !stored.server);
        settle(*form);
        // Destroying the form deletes only a copy that no playlist uses. After a connect the
        // stored playlist points at the copy, so it must survive, unlike in
        // abandonedFormDeletesItsUnusedCopy().
        form.reset();
        // The stored playlist's copy stays when the screen goes.
        QCOMPARE(copies().size(), withFile ? 1 : 0);
        if (withFile)
            QVERIFY(QFile::exists(*stored.localFile));
    }

    void refusedM3uShowsTheDialog_data()
    {
        QTest::addColumn<QString>("path"); // of the link on the provider; empty: a server that is not there
        // The expected second argument of m3uFailed, which also decides how the question at the
        // end of the note is worded.
        QTest::addColumn<bool>("getPhp");
        QTest::addColumn<QString>("expected");
        // "s3cr3t" is not joe's password, so loading the account through Xtream fails as well, and
        // the M3U refusal is what the user gets to see.
        QTest::newRow("get.php, account refused too") << "/get.php?username=joe&password=s3cr3t&type=m3u_plus" << true
                                                      << accessRefused;
        QTest::newRow("plain link") << "/private/list.m3u" << false << accessRefused;
        QTest::newRow("nothing answers") << "" << true << unreachable;
    }
    void refusedM3uShowsTheDialog()
    {
        QFETCH(QString, path);
        QFETCH(bool, getPhp);
        QFETCH(QString, expected);
        // Both refusals are set for each row; the link alone decides which of them is met.
        provider.xtream.m3uRefusal = plainRefusal(403);
        provider.serve("/private/list.m3u", plainRefusal(403));
        auto form = controller();
        form->setXtreamMode(false);
        form->setM3uLink(path.isEmpty() ? "http://127.0.0.1:9/get.php?username=joe&password=s3cr3t"
                                        : provider.baseUrl() + path);
        QSignalSpy failed(form.get(), &AddPlaylistController::m3uFailed);
        QSignalSpy messages(form.get(), &AddPlaylistController::message);
        const QDateTime before = QDateTime::currentDateTimeUtc();
        form->connectPlaylist();
        QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, 20000);
        QVERIFY(!form->busy());
        QCOMPARE(messages.count(), 0);
        QCOMPARE(failed[0][0].toString(), expected);
        QCOMPARE(failed[0][1].toBool(), getPhp);
        const QString note = failed[0][2].toString();
        QVERIFY(!state->playlist());
        settle(*form);
        if (path.isEmpty()) {
            QCOMPARE(note, ""); // no answer, so nothing to describe
            return;
        }

        // The dot does not match a line break, so the note must be exactly three lines: the time
        // to the minute, a description of the answer, and the question. \z also rules out a
        // trailing line break.
        static const QRegularExpression shape(
            "^M3U playlist download refused \\((\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d) UTC\\)\\.\\n(.+)\\n(Question: .*)\\z");
        const auto match = shape.match(note);
        QVERIFY2(match.hasMatch(), qPrintable(note));
        // The note gives UTC. Without the added offset the text would be parsed as local time, and
        // the check would fail in other time zones.
        const QDateTime when = QDateTime::fromString(match.captured(1) + " +0000", "yyyy-MM-dd HH:mm t");
        QVERIFY(when.isValid());
        // The note drops the seconds, so it can lie up to 59 seconds before the start: begun at
        // 12:00:59, it may say 12:00. The other bound leaves time for the connect itself.
        QVERIFY(when.secsTo(before) < 60 && before.secsTo(when) < 120);
        QVERIFY2(match.captured(2).contains("403"), qPrintable(match.captured(2)));
        QCOMPARE(match.captured(3),
                 getPhp ? "Question: is M3U (get.php) download enabled for my line, and is anything blocking it for playlist apps?"
                        : "Question: is this playlist link still valid, and is anything blocking it for playlist apps?");
        // The note is meant to be pasted into a message, so it must not carry the password, the
        // path, the host or the username.
        for (const QString &secret : {"s3cr3t", "private", "127.0.0.1", "joe"})
            QVERIFY2(!note.contains(secret), qPrintable(note));

        // Copies the note from the last failure and confirms with a message, the first one in this
        // test.
        form->copyProviderNote();
        QCOMPARE(QGuiApplication::clipboard()->text(), note);
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages[0][0].toString(), "Copied. Paste it in your message to your provider.");
    }

    void refusedLinkLoadedThroughXtreamGivesTheNotice()
    {
        // Only the M3U download is blocked; the login for joe still works. The form therefore ends
        // up with an Xtream playlist, whose server comes from the link.
        provider.xtream.m3uRefusal = cloudflareChallenge();
        auto form = controller();
        form->setXtreamMode(false);
        form->setName("Line");
        form->setM3uLink(xtreamLink("joe", "secret"));
        QSignalSpy connected(form.get(), &AddPlaylistController::connected);
        form->connectPlaylist();
        QVERIFY(connected.wait(20000));
        // The same argument that is empty after a direct connect now explains the detour.
        QCOMPARE(connected[0][0].toString(), fallbackNotice);
        QCOMPARE(state->playlist()->server, provider.baseUrl());
        QCOMPARE(state->playlist()->name, "Line");
        QCOMPARE(state->account()->username, "joe");
        settle(*form);
    }

    void unexpectedFailureIsTheGenericMessage()
    {
        // An exception of a general type: its text must not reach the user, who gets a fixed
        // sentence instead.
        sources.forcedFailure = [] { throw std::runtime_error("socket exploded"); };
        auto form = controller();
        form->setXtreamMode(false);
        form->setM3uLink(provider.baseUrl() + "/list.m3u");
        QSignalSpy messages(form.get(), &AddPlaylistController::message);
        QSignalSpy failed(form.get(), &AddPlaylistController::m3uFailed);
        form->connectPlaylist();
        QTRY_VERIFY_WITH_TIMEOUT(!form->busy(), 10000);
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages[0][0].toString(), "Something went wrong. Try again.");
        // Even in M3U mode, an unexpected failure goes to message() and not to the dialog signal.
        QCOMPARE(failed.count(), 0);
        settle(*form);
    }
};

// The clipboard check needs a GUI application object, which this macro creates when Qt Gui is in
// use.
QTEST_MAIN(TestAddPlaylistController)
#include "tst_add_playlist_controller.moc"
