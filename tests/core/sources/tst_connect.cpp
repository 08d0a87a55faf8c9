// Adding a playlist end to end: the real source factory over loopback HTTP against the fake
// provider, and the real storage with the keyring.

#include "app_state.h"
#include "fake_provider.h"
#include "storage_support.h"
#include "test_support.h"
#include "sources/m3u_source.h"
#include "sources/xtream_source.h"

#include <QSignalSpy>
#include <QTest>

// Registers the type with Qt's meta-object system, so it can be a column of the refusal test's
// data table.
Q_DECLARE_METATYPE(FakeResponse)

class TestConnect : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    // Declared before state, so it is destroyed after it: members go in reverse order, and the
    // source inside state talks to this server.
    std::unique_ptr<FakeProvider> provider;
    std::unique_ptr<AppState> state;

    // Only the password varies: "demo" logs in, anything else is turned down. The port is random,
    // so this works only after listen().
    PlaylistConfig getPhpLink(const QString &password) const
    {
        return {.name = "My TV",
                .m3uUrl = provider->baseUrl() + "/get.php?username=demo&password=" + password + "&type=m3u_plus&output=ts"};
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        const QString problem = secretServiceProblem();
        if (!problem.isEmpty())
            QFAIL(qPrintable(problem));
    }

    void init()
    {
        provider = std::make_unique<FakeProvider>();
        QVERIFY(provider->listen());
        provider->loadDemoCatalog();
        // The storage on disk is emptied before AppState opens it, so that no playlist of an
        // earlier test is found there.
        clearTestStorage(dir);
        state = std::make_unique<AppState>(openTestStorage(dir), &PlaylistSource::from);
    }

    void cleanup()
    {
        // Releases the storage before its files and keys are cleared away.
        state.reset();
        clearTestStorage(dir);
    }

    void workingLinkConnects()
    {
        QSignalSpy changed(state.get(), &AppState::changed);
        const PlaylistConfig link = getPhpLink("demo");
        QCOMPARE(await(state->connect(link)), ConnectResult::connected);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(state->storage().playlists(), QList<PlaylistConfig>{link});
        QVERIFY(std::dynamic_pointer_cast<M3uSource>(state->source()));
        // The login loaded the playlist; the catalogue comes from it without a new download.
        QCOMPARE(await(state->source()->items(ContentType::live)).size(), 3);
        QCOMPARE(provider->requestCount("/get.php"), 1);
    }

    void refusedLinkLoadsThroughXtream_data()
    {
        QTest::addColumn<FakeResponse>("refusal");
        QTest::newRow("provider's server") << plainRefusal(403);
        QTest::newRow("Cloudflare block page") << cloudflareBlock();
    }
    void refusedLinkLoadsThroughXtream()
    {
        QFETCH(FakeResponse, refusal);
        // Only the playlist download is refused. The player API of the same server still answers,
        // and that is the way round under test.
        provider->xtream.m3uRefusal = refusal;
        QSignalSpy changed(state.get(), &AppState::changed);
        QCOMPARE(await(state->connect(getPhpLink("demo"))), ConnectResult::loadedThroughXtream);
        QCOMPARE(changed.count(), 1);

        // What gets saved is not the link that was typed in: server, username and password are
        // taken out of it, the name is kept, and m3uUrl stays unset.
        const PlaylistConfig xtream{.name = "My TV", .server = provider->baseUrl(), .username = "demo", .password = "demo"};
        QCOMPARE(state->storage().playlists(), QList<PlaylistConfig>{xtream});
        QCOMPARE(state->playlist(), xtream);
        QVERIFY(std::dynamic_pointer_cast<XtreamSource>(state->source()));
        QCOMPARE(state->account()->username, "demo");
        QCOMPARE(await(state->source()->items(ContentType::movie)).size(), 2);
    }

    // The refusal itself reaches the user when the account does not log in either.
    void refusedLinkWithRejectedLogin()
    {
        QSignalSpy changed(state.get(), &AppState::changed);
        try {
            await(state->connect(getPhpLink("wrong")));
            // QFAIL returns from the test, so the checks below run only after the expected
            // exception was caught.
            QFAIL("connected with a wrong password");
        } catch (const PlaylistException &failure) {
            QCOMPARE(failure.message(), "Access refused (error 401). Check your username and password, or ask your "
                                        "provider whether M3U is enabled for your line.");
            // False means that the login was tried and rejected. An empty optional would mean that
            // nothing is known.
            QCOMPARE(failure.sameAccountWorksViaXtream, std::optional<bool>(false));
            QVERIFY(failure.details.value_or("").contains("same account via Xtream API: login rejected"));
        }
        // A failed connect leaves no trace: no signal, nothing stored and no source.
        QCOMPARE(changed.count(), 0);
        QVERIFY(state->storage().playlists().isEmpty());
        QVERIFY(!state->source());
    }
};

QTEST_GUILESS_MAIN(TestConnect)
#include "tst_connect.moc"
