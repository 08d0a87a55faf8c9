/*
 * Runs XtreamSource against a fake HTTP provider and checks both the requests it sends and what it
 * makes of the answers: account, server clock offset, categories, items and series details. A new
 * provider with a demo catalogue is started before each test function and data row. A test then
 * changes the provider's answers, builds a source on its address and blocks in await() until the
 * returned task ends. Answers are changed at two levels: serve() and route() replace whatever
 * player_api.php returns, while the fields of provider->xtream alter a single part. The helpers
 * that read loosely typed JSON are also tested directly, without a request.
 */
#include "fake_provider.h"
#include "test_support.h"
#include "sources/xtream_source.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace std::chrono_literals;

// Test columns are stored as QVariant, so the type has to be known to the meta-type system before
// requestFailures_data() uses it as a column.
Q_DECLARE_METATYPE(FakeResponse)

// Readable failures for the records compared below.
char *toString(const MediaItem &item)
{
    // The first arg() call fills %1 to %9 in a single pass, so "%" signs in one value are not
    // taken for markers of another. %10 is left for the second call. Absent optional values print
    // as "-".
    const QString text = QStringLiteral("{id=%1 name=%2 type=%3 category=%4 image=%5 rating=%6 plot=%7 epg=%8 url=%9 archive=%10}")
                             .arg(item.id, item.name, enumName(item.type), item.categoryId, item.image.value_or("-"),
                                  item.rating.value_or("-"), item.plot.value_or("-"), item.epgChannelId.value_or("-"),
                                  item.url.value_or("-"))
                             .arg(item.archiveDays);
    // QCOMPARE releases the text with delete[], so it must be allocated by qstrdup() and not point
    // into a temporary.
    return qstrdup(text.toUtf8().constData());
}

char *toString(const Episode &episode)
{
    // Each arg() call fills the lowest markers still left, so the calls have to follow the order
    // of the numbers in the text.
    return qstrdup(QStringLiteral("{id=%1 title=%2 S%3 E%4 url=%5 image=%6 duration=%7}")
                       .arg(episode.id, episode.title)
                       .arg(episode.season)
                       .arg(episode.number)
                       .arg(episode.url, episode.image.value_or("-"), episode.duration.value_or("-"))
                       .toUtf8()
                       .constData());
}

namespace {
// The array brackets allow bare values such as false or "text", which QJsonDocument may refuse at
// the top level. Malformed text yields an Undefined value instead of an error, so a typing mistake
// in a test shows up as a missing value.
QJsonValue json(const QByteArray &text)
{
    return QJsonDocument::fromJson('[' + text + ']').array().first();
}

// Runs the task to its end and turns its failure into comparable text. Success returns "no
// failure", so a test that expects an error message fails with a readable difference. Exceptions
// of other types pass through.
template <typename T> QString failureOf(QCoro::Task<T> &&task)
{
    try {
        await(std::move(task));
    } catch (const PlaylistException &failure) {
        return failure.message();
    }
    return QStringLiteral("no failure");
}

// Fields not given here keep their defaults. Comparing whole items thus also proves that the
// source did not fill in something extra.
MediaItem expectedItem(ContentType type, const QString &id, const QString &name, const QString &category)
{
    MediaItem item;
    item.type = type;
    item.id = id;
    item.name = name;
    item.categoryId = category;
    return item;
}
} // namespace

// The provider is the one piece of state the slots share. Since init() replaces it, changed
// answers and the list of recorded requests do not carry over from one row to the next.
class TestXtreamSource : public QObject {
    Q_OBJECT
    std::unique_ptr<FakeProvider> provider;

    // Copies the provider's address into the config, so the provider must be listening when this
    // is called. Every call gives a separate source with its own client, hence an empty cache. The
    // limit goes into the client's test limits; the short one in requestFailures() keeps the
    // unanswered row quick.
    std::shared_ptr<XtreamSource> source(const QString &username = QStringLiteral("demo"),
                                         const QString &password = QStringLiteral("demo"),
                                         std::chrono::milliseconds limit = 5s)
    {
        PlaylistConfig config;
        config.name = QStringLiteral("Test");
        config.server = provider->baseUrl();
        config.username = username;
        config.password = password;
        return std::make_shared<XtreamSource>(config, std::make_shared<HttpClient>(testLimits(limit)));
    }

    // Sends the bytes as they are for any request to player_api.php, whatever its action or
    // account. Tests can therefore send answers that the fake provider would not build itself.
    void answerLogin(const QByteArray &raw)
    {
        // The text is captured by value because the handler runs later, when the caller's array
        // may be gone.
        provider->route("/player_api.php", [raw](const FakeRequest &) { return FakeResponse::text(raw, "application/json"); });
    }

private slots:
    // Qt Test calls this before every test function and every data row. When listening fails,
    // QVERIFY leaves init() and the test itself is not run.
    void init()
    {
        provider = std::make_unique<FakeProvider>();
        QVERIFY(provider->listen());
        provider->loadDemoCatalog();
    }

    void serverAddress_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("expected");
        QTest::newRow("host and port") << "tv.example:8080/" << "http://tv.example:8080";
        QTest::newRow("https kept") << "https://tv.example" << "https://tv.example";
        QTest::newRow("trimmed") << "  http://tv.example/ " << "http://tv.example";
        // A single slash is taken off, not the whole run, so one of the two remains.
        QTest::newRow("one slash removed") << "http://tv.example//" << "http://tv.example/";
        QTest::newRow("scheme in capitals") << "HTTP://tv.example" << "HTTP://tv.example";
    }
    void serverAddress()
    {
        QFETCH(QString, server);
        QFETCH(QString, expected);
        PlaylistConfig config;
        config.server = server;
        // There is no HTTP client here, so the address has to be worked out from the config alone.
        QCOMPARE(XtreamSource(config, nullptr)._server(), expected);
    }

    // Credentials travel as query components in requests and as URI components in links.
    void requestsAndLinksEncodeTheAccount()
    {
        // The space and the plus show the difference between the encodings. In a query a space
        // becomes "+", in a path "%20"; a literal plus must be "%2B" in the query, or it would be
        // read back as a space.
        const QString user = QStringLiteral("user one");
        const QString password = QStringLiteral("p&ss+w rd");
        // The provider has to know this account before login() is called, as it checks the
        // credentials it receives.
        provider->xtream.accounts.insert(user, password);
        auto xtream = source(user, password);

        // The first three calls are in the order of the request indices checked below. New calls
        // belong after them, or the indices shift.
        QVERIFY(await(xtream->login()).has_value());
        await(xtream->categories(ContentType::live));
        await(xtream->seriesDetails(expectedItem(ContentType::series, "501", "Demo Show", "20")));
        const QList<MediaItem> live = await(xtream->items(ContentType::live));
        const QList<MediaItem> films = await(xtream->items(ContentType::movie));
        // The same show is asked for again to obtain its episode links; the request of the first
        // call was needed at index 2.
        const SeriesDetails show = await(xtream->seriesDetails(expectedItem(ContentType::series, "501", "Demo Show", "20")));

        const QByteArray account = "username=user+one&password=p%26ss%2Bw+rd";
        // Login is the plain request: the account and no action parameter.
        QCOMPARE(provider->requests.at(0).target, "/player_api.php?" + account);
        QCOMPARE(provider->requests.at(1).target, "/player_api.php?" + account + "&action=get_live_categories");
        QCOMPARE(provider->requests.at(2).target, "/player_api.php?" + account + "&action=get_series_info&series_id=501");
        // Builds the path form of the account for comparison: server, kind, user, password, then
        // the file name.
        const auto link = [this](const char *kind, const char *file) {
            return provider->baseUrl() + '/' + kind + "/user%20one/p%26ss%2Bw%20rd/" + file;
        };
        QCOMPARE(live.first().url, link("live", "101.m3u8"));
        QCOMPARE(films.first().url, link("movie", "1001.mkv"));
        // Episode links carry the episode's own id, 5011, and not the 501 of the show.
        QCOMPARE(show.seasons.value(1).first().url, link("series", "5011.mkv"));
    }

    void requestFailures_data()
    {
        QTest::addColumn<FakeResponse>("response");
        QTest::addColumn<QString>("message");
        // The connection is accepted but no answer follows, so the client's own time limit has to
        // end the request.
        FakeResponse never;
        never.neverAnswer = true;
        const QString unreachable = "Could not reach the server. Check the URL and your connection.";
        QTest::newRow("no answer in time") << never << unreachable;
        QTest::newRow("server error") << FakeResponse::withStatus(500, "oops") << "Server responded with 500.";
        QTest::newRow("refused") << plainRefusal(403) << "Server responded with 403.";
        // Status 200 passes the status check, so the failure has to come from reading the body as
        // JSON.
        QTest::newRow("web page with 200") << FakeResponse::text("<html><body>Panel</body></html>", "text/html")
                                           << "The server did not return valid Xtream data.";
        QTest::newRow("empty body") << FakeResponse::text("") << "The server did not return valid Xtream data.";
    }
    void requestFailures()
    {
        QFETCH(FakeResponse, response);
        QFETCH(QString, message);
        provider->serve("/player_api.php", response);
        // The row without an answer uses up the limit twice, once for each call below: about 0.8
        // seconds instead of 10 with the default.
        auto xtream = source("demo", "demo", 400ms);
        QCOMPARE(failureOf(xtream->login()), message);
        // Items are requested directly, not on the strength of a successful login, and report the
        // same failure.
        QCOMPARE(failureOf(xtream->items(ContentType::live)), message);
    }

    void unreachableServer()
    {
        auto xtream = source();
        // The order matters: source() reads the address from the provider. After that the provider
        // goes away and nothing listens on its port any more.
        provider.reset();
        QCOMPARE(failureOf(xtream->login()), "Could not reach the server. Check the URL and your connection.");
    }

    void statusArgument()
    {
        provider->serve("/player_api.php", FakeResponse::withStatus(502));
        try {
            // The temporary source lives until the whole statement ends, so it outlasts the task
            // that await() is waiting for.
            await(source()->login());
            // Reached when no exception was thrown. Without it the test would pass although
            // nothing had been checked.
            QFAIL("login passed");
        } catch (const PlaylistException &failure) {
            // The exception keeps the text with its placeholder apart from the value. message(),
            // used by the other tests, gives the two combined: "Server responded with 502."
            QCOMPARE(failure.keys, QStringList{"Server responded with {code}."});
            QCOMPARE(failure.args, (MessageArgs{{"code", 502}}));
        }
    }

    void loginFailures_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("message");
        // An object in user_info whose auth is not 1 means wrong credentials. An answer that lacks
        // such an object is reported as invalid.
        const QString wrong = "Wrong username or password.";
        const QString invalid = "Invalid server response.";
        QTest::newRow("auth 0") << QByteArray(R"({"user_info":{"auth":0}})") << wrong;
        QTest::newRow("auth missing") << QByteArray(R"({"user_info":{"username":"demo"}})") << wrong;
        // The text of this value is "true", which is not the number 1, so it does not count as a
        // login.
        QTest::newRow("auth true") << QByteArray(R"({"user_info":{"auth":true}})") << wrong;
        QTest::newRow("no user_info") << QByteArray(R"({"server_info":{}})") << invalid;
        QTest::newRow("user_info not an object") << QByteArray(R"({"user_info":"1"})") << invalid;
        QTest::newRow("array") << QByteArray("[]") << invalid;
        // This is valid JSON, so it passes the parsing step and gets a different message from a
        // web page or an empty body.
        QTest::newRow("bare value") << QByteArray("false") << invalid;
        QTest::newRow("bare text") << QByteArray(R"("blocked")") << invalid;
    }
    void loginFailures()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QString, message);
        answerLogin(answer);
        QCOMPARE(failureOf(source()->login()), message);
    }

    void wrongPasswordAtTheProvider()
    {
        // Uses the credential check of the fake provider rather than a fixed answer, so the
        // password really has to travel with the request.
        QCOMPARE(failureOf(source("demo", "nope")->login()), "Wrong username or password.");
    }

    void accountInfo_data()
    {
        // Holds just the inner part of the user_info object; accountInfo() adds the braces and the
        // status around it.
        QTest::addColumn<QByteArray>("userInfo");
        QTest::addColumn<OptString>("username");
        QTest::addColumn<std::optional<qint64>>("expiry");
        QTest::addColumn<std::optional<qint64>>("maxConnections");
        QTest::addColumn<std::optional<qint64>>("activeConnections");
        using N = std::optional<qint64>;
        // Providers may send numbers as text. "0" has to come out as the number 0 and not as
        // absent, and the spaces around the name are trimmed.
        QTest::newRow("numbers as text") << QByteArray(R"("auth":"1","username":" demo ","exp_date":"1700000000","max_connections":"2","active_cons":"0")")
                                         << OptString("demo") << N(1700000000) << N(2) << N(0);
        QTest::newRow("numbers") << QByteArray(R"("auth":1,"username":"demo","exp_date":1700000000,"max_connections":3,"active_cons":1)")
                                 << OptString("demo") << N(1700000000) << N(3) << N(1);
        // null, empty text and unreadable text all end up as no value, and none of them makes the
        // login fail.
        QTest::newRow("unlimited") << QByteArray(R"("auth":1,"username":null,"exp_date":null,"max_connections":"","active_cons":"x")")
                                   << OptString() << N() << N() << N();
        // The word "null" sent as text counts as null. The two connection fields are left out
        // completely and give the same result as unreadable ones.
        QTest::newRow("text null") << QByteArray(R"("auth":1,"username":"null","exp_date":"null")")
                                   << OptString() << N() << N() << N();
    }
    void accountInfo()
    {
        QFETCH(QByteArray, userInfo);
        QFETCH(OptString, username);
        QFETCH(std::optional<qint64>, expiry);
        QFETCH(std::optional<qint64>, maxConnections);
        QFETCH(std::optional<qint64>, activeConnections);
        // The fixed part ends in a comma, so a row must start with a field:
        // {"user_info":{"status":"Active","auth":1,...}}.
        answerLogin(R"({"user_info":{"status":"Active",)" + userInfo + "}}");
        const AccountInfo account = *await(source()->login());
        QCOMPARE(account.username, username);
        QCOMPARE(account.status, OptString("Active"));
        // Presence is compared first, so the expiry is read below only when both sides have one.
        QCOMPARE(account.expiresAt.has_value(), expiry.has_value());
        if (expiry) {
            QCOMPARE(account.expiresAt->toSecsSinceEpoch(), *expiry);
            // Seconds since the epoch are the same in every time zone, so the comparison above
            // would not notice a time left in UTC.
            QCOMPARE(account.expiresAt->timeSpec(), Qt::LocalTime);
        }
        QCOMPARE(account.maxConnections, maxConnections);
        QCOMPARE(account.activeConnections, activeConnections);
    }

    void loginSetsTheServerOffset()
    {
        // The clock reads 21:00 while the stamp is 19:58 UTC. That is 62 minutes, which rounds to
        // an offset of 60.
        provider->xtream.serverInfo = json(R"({"timezone":"Europe/Paris","timestamp_now":1704484680,"time_now":"2024-01-05 21:00:00"})");
        auto xtream = source();
        // The offset comes with a login answer; until then there is none.
        QCOMPARE(xtream->serverOffset(), std::nullopt);
        await(xtream->login());
        QCOMPARE(xtream->serverOffset(), std::optional(60min));

        // The second answer has no clock, so the offset of the first login must be cleared instead
        // of staying in use. This also shows that login() asks the server every time.
        provider->xtream.serverInfo = json(R"({"timezone":"UTC"})");
        await(xtream->login());
        QCOMPARE(xtream->serverOffset(), std::nullopt);
    }

    void serverOffset_data()
    {
        QTest::addColumn<QByteArray>("serverInfo");
        QTest::addColumn<std::optional<int>>("minutes");
        using M = std::optional<int>;
        // 1704484680 is 2024-01-05 19:58:00 UTC.
        QTest::newRow("one hour ahead") << QByteArray(R"({"timestamp_now":1704484680,"time_now":"2024-01-05 21:00:00"})") << M(60);
        QTest::newRow("stamp as text") << QByteArray(R"({"timestamp_now":"1704484680","time_now":" 2024-01-05 21:00:00 "})") << M(60);
        // The stamp is 20:52:30 UTC, 7.5 minutes before 21:00. Cut to 7 whole minutes it rounds
        // down to 0, whereas 7.5 is exactly half of a quarter hour and could round up to 15.
        QTest::newRow("7.5 minutes truncated to 7") << QByteArray(R"({"timestamp_now":1704487950,"time_now":"2024-01-05 21:00:00"})") << M(0);
        // 20:06 is 8 minutes after 19:58, more than half of 15, so the nearest quarter hour is 15.
        QTest::newRow("8 minutes round up") << QByteArray(R"({"timestamp_now":1704484680,"time_now":"2024-01-05 20:06:00"})") << M(15);
        QTest::newRow("behind UTC") << QByteArray(R"({"timestamp_now":1704484680,"time_now":"2024-01-05 14:58:00"})") << M(-300);
        // The local clock is already on the next day: from 19:58 to 01:43 is 5 hours 45 minutes,
        // or 345. Rounding to half hours would lose such zones.
        QTest::newRow("quarter-hour zone") << QByteArray(R"({"timestamp_now":1704484680,"time_now":"2024-01-06 01:43:00"})") << M(345);
        QTest::newRow("fraction after seconds") << QByteArray(R"({"timestamp_now":1704484680,"time_now":"2024-01-05 19:58:00.123"})") << M(0);
        QTest::newRow("time_now missing") << QByteArray(R"({"timestamp_now":1704484680})") << M();
        QTest::newRow("timestamp missing") << QByteArray(R"({"time_now":"2024-01-05 21:00:00"})") << M();
        QTest::newRow("other date form") << QByteArray(R"({"timestamp_now":1704484680,"time_now":"05/01/2024 21:00"})") << M();
        QTest::newRow("impossible date") << QByteArray(R"({"timestamp_now":1704484680,"time_now":"2024-13-45 21:00:00"})") << M();
        // The number fits into 64 bits, so reading it succeeds. Subtracting it from a present-day
        // time would overflow, so the range has to be checked before that.
        QTest::newRow("absurd timestamp") << QByteArray(R"({"timestamp_now":"-9223372036854775807","time_now":"2024-01-05 21:00:00"})") << M();
        QTest::newRow("not an object") << QByteArray(R"("2024-01-05 21:00:00")") << M();
    }
    void serverOffset()
    {
        QFETCH(QByteArray, serverInfo);
        QFETCH(std::optional<int>, minutes);
        const auto offset = xtreamServerOffset(json(serverInfo));
        // A missing offset differs from an offset of 0, so presence is compared before the
        // minutes.
        QCOMPARE(offset.has_value(), minutes.has_value());
        if (minutes)
            QCOMPARE(offset->count(), *minutes);
    }

    void categories()
    {
        // Elements that are not objects are skipped without failing the list. The remaining ones
        // keep their order, and a numeric id becomes text.
        provider->xtream.answers["get_live_categories"] = json(R"([
            {"category_id":"5","category_name":" News "},
            {"category_id":7,"category_name":"Sport"},
            "junk", 42, null,
            {"category_name":"No id"},
            {"category_id":"9","category_name":null}])");
        // A missing id turns into the text "null", the same value that items without a category
        // get in items_data(). A missing name becomes empty and the category stays.
        const QList<Category> expected{{"5", "News"}, {"7", "Sport"}, {"null", "No id"}, {"9", ""}};
        QCOMPARE(await(source()->categories(ContentType::live)), expected);
    }

    void successesAreCached()
    {
        // An object where a list is expected counts as a successful, empty list, and that result
        // is cached too.
        provider->xtream.answers["get_vod_categories"] = json(R"({"error":"not allowed"})");
        auto xtream = source();
        QCOMPARE(await(xtream->categories(ContentType::movie)), QList<Category>());
        QCOMPARE(await(xtream->categories(ContentType::movie)), QList<Category>());
        QCOMPARE(await(xtream->items(ContentType::live)).size(), 3);
        QCOMPARE(await(xtream->items(ContentType::live)).size(), 3);
        // Four calls, two requests: the second call of each pair was answered from the cache.
        QCOMPARE(provider->requests.size(), 2);
        await(xtream->categories(ContentType::live));
        QCOMPARE(provider->requests.size(), 3); // each type has its own list
    }

    void failuresAreNotCached()
    {
        // The answer is 503 for whatever action is asked, so both calls below fail before anything
        // could be stored.
        provider->serve("/player_api.php", FakeResponse::withStatus(503));
        auto xtream = source();
        QCOMPARE(failureOf(xtream->items(ContentType::series)), "Server responded with 503.");
        QCOMPARE(failureOf(xtream->categories(ContentType::series)), "Server responded with 503.");
        // One element serves both actions: items() reads the series id and name from it,
        // categories() the category id. The same source is used again, so a remembered failure
        // would show up here.
        provider->route("/player_api.php", [](const FakeRequest &) {
            return FakeResponse::json(json(R"([{"series_id":1,"name":"Back","category_id":"2"}])"));
        });
        QCOMPARE(await(xtream->items(ContentType::series)).size(), 1);
        QCOMPARE(await(xtream->categories(ContentType::series)).size(), 1);
    }

    void overlappingCallsEachAsk()
    {
        auto xtream = source();
        // QCoro tasks start running when they are called, so both are under way before the first
        // await(). The cache is still empty at that point and the second call sends a request of
        // its own.
        auto first = xtream->items(ContentType::live);
        auto second = xtream->items(ContentType::live);
        QCOMPARE(await(std::move(first)).size(), 3);
        QCOMPARE(await(std::move(second)).size(), 3);
        QCOMPARE(provider->requestCount("/player_api.php"), 2);
    }

    void items_data()
    {
        QTest::addColumn<ContentType>("type");
        QTest::addColumn<QByteArray>("element");
        QTest::addColumn<MediaItem>("expected");
        // Links are written "kind:file": the provider's port is known only when a row runs.

        MediaItem live = expectedItem(ContentType::live, "101", "News", "1");
        live.image = "img/1.png";
        live.epgChannelId = "news.uk";
        live.url = "live:101.m3u8";
        live.archiveDays = 7;
        QTest::newRow("live") << ContentType::live
                              << QByteArray(R"({"stream_id":101,"name":" News ","category_id":"1","stream_icon":"img/1.png",
                                               "epg_channel_id":"news.uk","tv_archive":1,"tv_archive_duration":"7","rating":"5"})")
                              << live;
        // The name "null" counts as missing and is replaced by "Channel" and the id. Blank text in
        // the icon or guide id means no value. The duration of 7 is ignored because tv_archive is
        // 0.
        MediaItem bare = expectedItem(ContentType::live, "102", "Channel 102", "null");
        bare.url = "live:102.m3u8";
        QTest::newRow("live, nothing given") << ContentType::live
                                             << QByteArray(R"({"stream_id":"102","name":"null","stream_icon":"  ","epg_channel_id":"",
                                                              "tv_archive":"0","tv_archive_duration":"7"})")
                                             << bare;
        // An archive that is switched on but has no readable length counts as 0 days.
        MediaItem badArchive = expectedItem(ContentType::live, "103", "Channel 103", "3");
        badArchive.url = "live:103.m3u8";
        QTest::newRow("archive days unreadable") << ContentType::live
                                                 << QByteArray(R"({"stream_id":103,"category_id":3,"tv_archive":"1","tv_archive_duration":"a week"})")
                                                 << badArchive;

        // The guide id, archive flag and plot in this row must be ignored for a film, while the
        // numeric rating is turned into text.
        MediaItem film = expectedItem(ContentType::movie, "1001", "Film", "10");
        film.rating = "7.5";
        film.url = "movie:1001.mkv";
        QTest::newRow("film") << ContentType::movie
                              << QByteArray(R"({"stream_id":1001,"name":"Film","category_id":"10","rating":7.5,
                                               "container_extension":"mkv","epg_channel_id":"x","tv_archive":1,"plot":"p"})")
                              << film;
        // Without an extension the link ends in ".mp4"; the next row expects the same for an empty
        // one.
        MediaItem noExtension = expectedItem(ContentType::movie, "1002", "Movie 1002", "10");
        noExtension.url = "movie:1002.mp4";
        QTest::newRow("film without extension") << ContentType::movie
                                                << QByteArray(R"({"stream_id":1002,"category_id":"10","rating":""})") << noExtension;
        MediaItem emptyExtension = noExtension;
        emptyExtension.id = "1003";
        emptyExtension.name = "Movie 1003";
        emptyExtension.url = "movie:1003.mp4";
        QTest::newRow("film with empty extension") << ContentType::movie
                                                   << QByteArray(R"({"stream_id":"1003","category_id":"10","container_extension":""})")
                                                   << emptyExtension;

        // A series takes its id from series_id and its picture from cover, even though stream_id
        // and stream_icon are present. It has no link of its own, as the links belong to the
        // episodes.
        MediaItem show = expectedItem(ContentType::series, "501", "Show", "20");
        show.image = "img/cover.jpg";
        show.rating = "8";
        show.plot = "A plot.";
        QTest::newRow("series") << ContentType::series
                                << QByteArray(R"({"series_id":501,"stream_id":9,"name":"Show","category_id":"20","cover":"img/cover.jpg",
                                                 "stream_icon":"x","rating":"8","plot":" A plot. "})")
                                << show;
        QTest::newRow("series, nothing given") << ContentType::series << QByteArray(R"({"series_id":"502","plot":"null"})")
                                               << expectedItem(ContentType::series, "502", "Series 502", "null");
    }
    void items()
    {
        QFETCH(ContentType, type);
        QFETCH(QByteArray, element);
        QFETCH(MediaItem, expected);
        // Completes the short form: "live:101.m3u8" becomes the base URL followed by
        // "/live/demo/demo/101.m3u8". Series rows have no link and skip this.
        if (expected.url) {
            const QStringList parts = expected.url->split(':');
            expected.url = QStringLiteral("%1/%2/demo/demo/%3").arg(provider->baseUrl(), parts[0], parts[1]);
        }
        static const QMap<ContentType, QString> actions{
            {ContentType::live, "get_live_streams"}, {ContentType::movie, "get_vod_streams"}, {ContentType::series, "get_series"}};
        // Surrounds the element with a text and a number, so every row also checks that entries
        // which are not objects are passed over.
        provider->xtream.answers[actions[type]] = json("[\"skipped\", " + element + ", 5]");
        const QList<MediaItem> items = await(source()->items(type));
        // QCOMPARE leaves the test on a mismatch, so first() is not reached with an empty list.
        QCOMPARE(items.size(), 1);
        QCOMPARE(items.first(), expected);
    }

    void seriesDetails_data()
    {
        QTest::addColumn<QByteArray>("episodes");
        const QByteArray s1e1 = R"({"id":"11","episode_num":1,"season":1,"title":"One","container_extension":"mkv",
                                    "info":{"movie_image":"img/11.jpg","duration":"00:42:00"}})";
        // The sparse case: numbers as text, no title, no extension, and info as an empty array
        // instead of an object. It must still give an episode, titled "Episode", with an mp4 link.
        const QByteArray s1e2 = R"({"id":12,"episode_num":"2","season":"1","info":[]})";
        const QByteArray s2e1 = R"({"id":"21","episode_num":1,"season":2,"title":"Back","container_extension":"mp4"})";
        const QByteArray s2e3 = R"({"id":"23","episode_num":"3","season":2,"title":"Third","container_extension":"ts"})";
        // Seasons and episodes are deliberately out of order, and the entry "x" holds text where a
        // list belongs.
        QTest::newRow("by season") << "{\"2\":[" + s2e3 + "," + s2e1 + "],\"1\":[" + s1e2 + "," + s1e1 + "],\"x\":\"junk\"}";
        // The same episodes without grouping, so the season has to be taken from the episodes
        // themselves. Both rows must lead to the same result.
        QTest::newRow("flat") << "[" + s2e3 + "," + s1e2 + ",\"junk\"," + s2e1 + "," + s1e1 + "]";
    }
    void seriesDetails()
    {
        QFETCH(QByteArray, episodes);
        // The empty cover must not replace the picture the show already has; the expected cover is
        // therefore the image of the item passed in.
        provider->xtream.seriesInfo["501"] = json(R"({"info":{"plot":" Plot ","genre":"Drama","cover":""},"episodes":)" + episodes + "}");
        MediaItem show = expectedItem(ContentType::series, "501", "Show", "20");
        show.image = "img/show.jpg";
        const SeriesDetails details = await(source()->seriesDetails(show));

        QCOMPARE(details.plot, OptString("Plot"));
        QCOMPARE(details.genre, OptString("Drama"));
        QCOMPARE(details.cover, OptString("img/show.jpg"));
        // Season 2 comes first in both rows, so this order shows that the seasons were sorted.
        QCOMPARE(details.seasons.keys(), (QList<qint64>{1, 2}));
        const QString links = provider->baseUrl() + "/series/demo/demo/";
        Episode one{"11", "One", 1, 1, links + "11.mkv", "img/11.jpg", "00:42:00"};
        Episode two{"12", "Episode", 1, 2, links + "12.mp4", std::nullopt, std::nullopt};
        QCOMPARE(details.seasons[1], (QList<Episode>{one, two}));
        QCOMPARE(details.seasons[2].size(), 2);
        // Episode 3 was sent before episode 1; within a season the episode number decides the
        // order.
        QCOMPARE(details.seasons[2][0].id, "21");
        QCOMPARE(details.seasons[2][1].url, links + "23.ts");
    }

    void seriesDetailsOddAnswers()
    {
        auto xtream = source();
        MediaItem show = expectedItem(ContentType::series, "600", "Show", "20");
        show.image = "img/show.jpg";
        // info is an empty array here, so there is no plot and the cover falls back to the show's
        // image. The second episode has no number either, yet it is kept.
        provider->xtream.seriesInfo["600"] = json(R"({"info":[],"episodes":[{"id":"1","episode_num":"1"}, {"id":"2","season":"two"}]})");
        const SeriesDetails details = await(xtream->seriesDetails(show));
        QCOMPARE(details.cover, show.image);
        QCOMPARE(details.plot, std::nullopt);
        QCOMPARE(details.seasons.keys(), QList<qint64>{1}); // no season given, or none readable: season 1
        QCOMPARE(details.seasons[1].size(), 2);

        // The same source is asked for the same show and must return the new answer, so series
        // details are not cached as lists are. Unusable episodes give an empty season map rather
        // than a failure.
        provider->xtream.seriesInfo["600"] = json(R"({"info":{"cover":"img/c.jpg"},"episodes":"none"})");
        const SeriesDetails empty = await(xtream->seriesDetails(show));
        QCOMPARE(empty.cover, OptString("img/c.jpg"));
        QVERIFY(empty.seasons.isEmpty());

        // Odd parts inside the answer are tolerated, but an answer that is not an object at all
        // fails the call.
        provider->xtream.seriesInfo["600"] = json("[]");
        QCOMPARE(failureOf(xtream->seriesDetails(show)), "Could not load this series.");
    }

    void textForms_data()
    {
        // One value is read in three ways: textOf() keeps the text as sent, cleanText() trims it
        // and treats blank text and "null" as absent, and parseWholeNumber() works on the raw
        // text.
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QString>("text");
        QTest::addColumn<OptString>("clean");
        QTest::addColumn<std::optional<qint64>>("number");
        using N = std::optional<qint64>;
        QTest::newRow("text") << QByteArray(R"(" a ")") << " a " << OptString("a") << N();
        QTest::newRow("number as text") << QByteArray(R"(" 42 ")") << " 42 " << OptString("42") << N(42);
        QTest::newRow("whole number") << QByteArray("42") << "42" << OptString("42") << N(42);
        QTest::newRow("negative") << QByteArray(R"("-3")") << "-3" << OptString("-3") << N(-3);
        // A fraction is no whole number; it is not cut down to 7.
        QTest::newRow("fraction") << QByteArray("7.5") << "7.5" << OptString("7.5") << N();
        QTest::newRow("null") << QByteArray("null") << "null" << OptString() << N();
        QTest::newRow("text null") << QByteArray(R"(" null ")") << " null " << OptString() << N();
        QTest::newRow("empty") << QByteArray(R"("")") << "" << OptString() << N();
        QTest::newRow("boolean") << QByteArray("true") << "true" << OptString("true") << N();
        // The value lies above the largest signed 64-bit number, about 9.2 times 10 to the 18th.
        // The result is no number, not a clamped or wrapped one, while the text stays usable.
        QTest::newRow("too big") << QByteArray(R"("99999999999999999999")") << "99999999999999999999"
                                 << OptString("99999999999999999999") << N();
    }
    void textForms()
    {
        QFETCH(QByteArray, value);
        QFETCH(QString, text);
        QFETCH(OptString, clean);
        QFETCH(std::optional<qint64>, number);
        QCOMPARE(textOf(json(value)), text);
        QCOMPARE(cleanText(json(value)), clean);
        QCOMPARE(parseWholeNumber(textOf(json(value))), number);
        // Looking up a key that a JSON object does not have gives Undefined. It must read like
        // null, which is how a missing category id becomes "null".
        QCOMPARE(textOf(QJsonValue(QJsonValue::Undefined)), "null");
        QCOMPARE(cleanText(QJsonValue(QJsonValue::Undefined)), std::nullopt);
    }

    void factory()
    {
        PlaylistConfig config;
        config.name = "Both";
        config.server = provider->baseUrl();
        config.username = "demo";
        config.password = "demo";
        // The config also holds a playlist link for the same account, so the factory has two
        // possible sources to choose from; the Xtream one must win.
        config.m3uUrl = provider->baseUrl() + "/get.php?username=demo&password=demo";
        const auto made = PlaylistSource::from(config);
        // The cast gives null for any other kind of source, which fails the check.
        QVERIFY(std::dynamic_pointer_cast<XtreamSource>(made));
        // The source keeps the config unchanged, including the playlist link it does not use for
        // its type.
        QCOMPARE(made->config(), config);
        QVERIFY(await(made->login()).has_value());
    }
};

QTEST_GUILESS_MAIN(TestXtreamSource)
#include "tst_xtream_source.moc"
