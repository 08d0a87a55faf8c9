#include "app_state.h"
#include "scripted_source.h"
#include "storage_support.h"
#include "test_support.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>

namespace {
const QString refusedLink = "http://line.example:8080/get.php?username=joe&password=secret&type=m3u_plus";

PlaylistConfig m3uConfig(const QString &name, const QString &url)
{
    return {.name = name, .m3uUrl = url};
}

// Logins: an M3U link is refused with the given diagnosis; Xtream accounts log in as "joe".
struct Provider {
    std::optional<bool> accountWorks;
    bool xtreamFails = false;
    QList<PlaylistConfig> made;

    SourceFactory factory()
    {
        return [this](const PlaylistConfig &config) -> std::shared_ptr<PlaylistSource> {
            made.append(config);
            return std::make_shared<ScriptedSource>(config, [this](const PlaylistConfig &c) -> std::optional<AccountInfo> {
                if (c.isXtream()) {
                    if (xtreamFails)
                        throw PlaylistException("Wrong username or password.");
                    return AccountInfo{.username = c.username, .status = "Active"};
                }
                if (c.m3uUrl && c.m3uUrl->contains("get.php"))
                    throw PlaylistException("Access refused (error {code}). Check your username and password, or ask "
                                            "your provider whether M3U is enabled for your line.",
                                            {.args = {{"code", 403}}, .sameAccountWorksViaXtream = accountWorks});
                if (c.m3uUrl && c.m3uUrl->contains("broken"))
                    throw std::runtime_error("socket exploded");
                return std::nullopt;
            });
        };
    }
};
} // namespace

class TestAppState : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    Provider provider;
    std::unique_ptr<AppState> state;

    void fresh()
    {
        provider = Provider{};
        state = std::make_unique<AppState>(openTestStorage(dir), provider.factory());
    }

private slots:
    void init()
    {
        QVERIFY(dir.isValid());
        clearTestStorage(dir);
        fresh();
    }

    void restoreWithoutPlaylist()
    {
        QVERIFY(!await(state->restore()));
        QVERIFY(!state->source());
    }

    void restoreKeepsSourceWhenLoginFails()
    {
        provider.xtreamFails = true;
        await(state->storage().addPlaylist({.name = "X", .server = "http://h", .username = "u", .password = "p"}));
        QSignalSpy changed(state.get(), &AppState::changed);
        QVERIFY(await(state->restore()));
        QVERIFY(state->source());
        QVERIFY(!state->account());
        QCOMPARE(changed.count(), 0);
    }

    void connectStoresAndNotifies()
    {
        QSignalSpy changed(state.get(), &AppState::changed);
        QCOMPARE(await(state->connect(m3uConfig("Home", "http://h/list.m3u"))), ConnectResult::connected);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(state->playlist()->name, "Home");
        QCOMPARE(state->source()->config().m3uUrl, "http://h/list.m3u");
        QVERIFY(!state->account());
    }

    void refusedGetPhpLoadsThroughXtream()
    {
        provider.accountWorks = true;
        QSignalSpy changed(state.get(), &AppState::changed);
        QCOMPARE(await(state->connect(m3uConfig("My line", refusedLink))), ConnectResult::loadedThroughXtream);
        QCOMPARE(changed.count(), 1);
        const PlaylistConfig stored = *state->playlist();
        QCOMPARE(stored.name, "My line");
        QCOMPARE(stored.server, "http://line.example:8080");
        QCOMPARE(stored.username, "joe");
        QCOMPARE(stored.password, "secret");
        QVERIFY(!stored.m3uUrl && !stored.epgUrl && !stored.localFile);
        QCOMPARE(state->storage().playlists().size(), 1);
        QCOMPARE(state->account()->username, "joe");
    }

    void refusalWithoutWorkingAccountReachesCaller_data()
    {
        QTest::addColumn<QVariant>("accountWorks");
        QTest::newRow("unknown") << QVariant();
        QTest::newRow("rejected") << QVariant(false);
    }
    void refusalWithoutWorkingAccountReachesCaller()
    {
        QFETCH(QVariant, accountWorks);
        if (accountWorks.isValid())
            provider.accountWorks = accountWorks.toBool();
        QSignalSpy changed(state.get(), &AppState::changed);
        try {
            await(state->connect(m3uConfig("Mine", refusedLink)));
            QFAIL("the refusal must reach the caller");
        } catch (const PlaylistException &error) {
            QCOMPARE(error.args.value(0).second.toInt(), 403);
            QVERIFY(error.keys.first().startsWith("Access refused"));
        }
        QCOMPARE(changed.count(), 0);
        QVERIFY(state->storage().playlists().isEmpty());
        QCOMPARE(provider.made.size(), 1); // no Xtream attempt
    }

    void failedXtreamRetryReachesCaller()
    {
        provider.accountWorks = true;
        provider.xtreamFails = true;
        QVERIFY_THROWS_EXCEPTION(PlaylistException, await(state->connect(m3uConfig("Mine", refusedLink))));
        QVERIFY(state->storage().playlists().isEmpty());
    }

    void otherFailuresPassThrough()
    {
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, await(state->connect(m3uConfig("B", "http://broken/x.m3u"))));
        QVERIFY(!state->source());
    }

    void switchToFailureKeepsNewIndexAndSource()
    {
        await(state->connect({.name = "A", .server = "http://a", .username = "u", .password = "p"}));
        await(state->connect(m3uConfig("B", "http://h/b.m3u")));
        await(state->switchTo(0));
        QCOMPARE(state->account()->username, "u");

        await(state->connect({.name = "C", .server = "http://c", .username = "v", .password = "p"}));
        QCOMPARE(state->account()->username, "v");
        provider.xtreamFails = true;
        QSignalSpy changed(state.get(), &AppState::changed);
        QVERIFY_THROWS_EXCEPTION(PlaylistException, await(state->switchTo(0)));
        QCOMPARE(changed.count(), 0);
        QCOMPARE(state->storage().activeIndex(), 0);
        QCOMPARE(state->source()->config().name, "A");
        QVERIFY(!state->account()); // C's account is not shown under A's name
    }

    void reloadRenewsSourceWithoutLogin()
    {
        await(state->connect({.name = "A", .server = "http://a", .username = "u", .password = "p"}));
        const auto before = state->source();
        QSignalSpy changed(state.get(), &AppState::changed);
        state->reload();
        QCOMPARE(changed.count(), 1);
        QVERIFY(state->source() != before);
        QCOMPARE(std::static_pointer_cast<ScriptedSource>(state->source())->loginCalls, 0);
        QVERIFY(state->account());
    }

    void logoutDeletesImportedFile()
    {
        const QString file = dir.filePath("playlist_1.m3u");
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("#EXTM3U\n");
        }
        await(state->connect(m3uConfig("Web", "http://h/w.m3u")));
        await(state->connect({.name = "File", .localFile = file}));
        QSignalSpy changed(state.get(), &AppState::changed);
        await(state->logout());
        QCOMPARE(changed.count(), 1);
        QVERIFY(!QFile::exists(file));
        QVERIFY(!state->source());
        QCOMPARE(state->storage().playlists().size(), 1);
        QCOMPARE(state->playlist()->name, "Web");

        await(state->logout());
        QVERIFY(!state->playlist());
        QVERIFY(!await(state->restore()));
    }

    void favoritesNotify()
    {
        await(state->connect(m3uConfig("Web", "http://h/w.m3u")));
        const MediaItem item{.id = "7", .name = "Seven", .type = ContentType::movie};
        QSignalSpy changed(state.get(), &AppState::changed);
        await(state->toggleFavorite(item));
        QVERIFY(state->isFavorite(item));
        await(state->toggleFavorite(item));
        QVERIFY(!state->isFavorite(item));
        QCOMPARE(changed.count(), 2);
    }

    void lockedCategories_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("locked");
        QTest::newRow("adult") << "ADULT movies" << true;
        QTest::newRow("inside a word") << "Adults only" << true;
        QTest::newRow("xxx") << "xXx" << true;
        QTest::newRow("+18") << "Films +18" << true;
        QTest::newRow("18+") << "18+ night" << true;
        QTest::newRow("porn") << "PORNO" << true;
        QTest::newRow("18 plus") << "18 plus" << false;
        QTest::newRow("plain") << "News" << false;
    }
    void lockedCategories()
    {
        QFETCH(QString, name);
        QFETCH(bool, locked);
        const Category category{.id = "adult-id-ignored", .name = name};
        QVERIFY(!state->isLocked(category));
        await(state->storage().setParentalPin(QString("1234")));
        QCOMPARE(state->isLocked(category), locked);
        QVERIFY(!state->isLocked({.id = "xxx", .name = "Kids"}));
    }

    void languageLookup()
    {
        QVERIFY(!state->language());
        await(state->storage().setLanguage(QString("de")));
        QVERIFY(!state->language());
        QSignalSpy changed(state.get(), &AppState::changed);
        await(state->setLanguage(AppLanguage::ar));
        QCOMPARE(state->language(), AppLanguage::ar);
        QCOMPARE(state->storage().language(), "ar");
        await(state->setLanguage(std::nullopt));
        QVERIFY(!state->storage().language());
        QCOMPARE(changed.count(), 2);
    }

    void inboxNeedsAService()
    {
        QVERIFY(!state->inbox());
    }
};

QTEST_GUILESS_MAIN(TestAppState)
#include "tst_app_state.moc"
