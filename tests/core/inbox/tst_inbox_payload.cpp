/*
 * Checks the way from a service address and a stored key to finished playlists. Pure functions are
 * driven by tables: the endpoint address, the limits on payload fields, exact UTF-8 and the
 * service's answers. The stored key is exercised through an in-memory store that counts writes and
 * can refuse them. One test runs the whole path on fetched items sealed elsewhere, from Base64 and
 * decryption to the playlists. Optional fields that are unusable fall back to a default, while
 * unusable required ones reject the payload.
 */
#include "inbox/playlist_inbox.h"
#include "storage/secure_store.h"
#include "test_playlists.h"
#include "test_support.h"

#include <QFile>
#include <QJsonDocument>
#include <QSet>
#include <QTest>

namespace {

QJsonObject fixture()
{
    QFile file(qEnvironmentVariable("KAVRIN_TEST_DATA") + QStringLiteral("/inbox/envelopes.json"));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("fixture missing");
    // A file that does not parse gives an empty object here, and the tests then fail on the values
    // they look up.
    return QJsonDocument::fromJson(file.readAll()).object();
}

QJsonObject json(const char *text)
{
    // Text that does not parse becomes an empty object, so a slip in a test's literal appears as
    // missing fields.
    return QJsonDocument::fromJson(text).object();
}

// The secure store as the inbox sees it, in memory; it can be told to refuse writes.
class MemoryKeyStore : public InboxKeyStore {
public:
    // A key given here is in place from the start and does not count as a write.
    explicit MemoryKeyStore(OptString key = std::nullopt) : key(std::move(key)) {}
    OptString storedKey() const override { return key; }
    // Not a coroutine itself: it moves the value into the static one below, whose frame holds its
    // own copy of the value and a pointer to the store. The store must therefore outlive the task.
    QCoro::Task<void> storeKey(QString value) override { return write(this, std::move(value)); }

    OptString key;
    int writes = 0;
    bool refuse = false;

private:
    static QCoro::Task<void> write(MemoryKeyStore *store, QString value)
    {
        // Refusal comes before the counter and the key change, so a refused write leaves no trace
        // in the store.
        if (store->refuse)
            throw SecureStoreError(SecureStoreError::Reason::failed, QStringLiteral("refused"));
        ++store->writes;
        store->key = std::move(value);
        co_return;
    }
};

} // namespace

using OptPlaylist = std::optional<PlaylistConfig>;
Q_DECLARE_METATYPE(OptPlaylist)

// Shown by QCOMPARE on a mismatch.
char *toString(const OptPlaylist &playlist)
{
    // QCOMPARE releases the text with delete[], so it has to be a fresh copy made by qstrdup. The
    // temporary JSON bytes live until that copy is made.
    return qstrdup(playlist ? writeOrderedJson(playlist->toJson()).constData() : "none");
}

class TestInboxPayload : public QObject {
    Q_OBJECT
private slots:
    void endpointFrom_data()
    {
        QTest::addColumn<QString>("serviceAddress");
        QTest::addColumn<QString>("endpoint");
        // Here c gives way to inbox, while port, query and fragment stay. The escaped %26 must
        // remain escaped, since a bare & would split the query value.
        QTest::newRow("last segment replaced, the rest kept")
            << "https://inbox.example.net:8443/a/b/c?x=1&y=%26#top"
            << "https://inbox.example.net:8443/a/b/inbox?x=1&y=%26#top";
        QTest::newRow("script name") << "https://example.net/api/relay.php" << "https://example.net/api/inbox";
        // The last segment is empty after a trailing slash, so inbox is added and api stays;
        // without the slash, api itself would be replaced.
        QTest::newRow("trailing slash") << "https://example.net/api/" << "https://example.net/api/inbox";
        QTest::newRow("root") << "https://example.net/" << "https://example.net/inbox";
        QTest::newRow("no path") << "https://example.net" << "https://example.net/inbox";
        QTest::newRow("escapes kept") << "https://example.net/my%20api/x" << "https://example.net/my%20api/inbox";
        QTest::newRow("user info kept") << "http://u:p@127.0.0.1:9000/v1/register"
                                        << "http://u:p@127.0.0.1:9000/v1/inbox";
    }

    void endpointFrom()
    {
        QFETCH(QString, serviceAddress);
        QFETCH(QString, endpoint);
        // Compared in fully encoded form, because a prettier form could hide whether %20 and %26
        // survived unchanged.
        QCOMPARE(PlaylistInbox::endpointFrom(QUrl(serviceAddress)).toString(QUrl::FullyEncoded), endpoint);
    }

    // The rows pair a field's longest accepted length with one beyond it. A name or guide that
    // fails its check costs that field alone; a link, server, user name or password that fails
    // costs the whole playlist.
    void playlistFromInbox_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<OptPlaylist>("playlist");
        // The name given to a playlist whose own name is missing, blank, too long or not a text.
        const QString myPlaylist = QStringLiteral("My Playlist");
        // This emoji lies outside the basic plane and takes two UTF-16 units, so 30 of them reach
        // the limit of 60 exactly.
        const QString emoji30 = QString(QStringLiteral("\U0001F3AC")).repeated(30); // 60 UTF-16 code units

        QTest::newRow("xtream, values trimmed")
            << QByteArray(R"({"v":1,"type":"xtream","name":" Home ","server":" h.example:80 ","username":" u ","password":" p "})")
            << OptPlaylist(xtreamPlaylist("Home", "h.example:80", "u", "p"));
        // JSON has one number type, so the version 1.0 is equal to 1 and accepted.
        QTest::newRow("m3u with guide")
            << QByteArray(R"({"v":1.0,"type":"m3u","name":"TV","url":"h.example/l.m3u","epg":"h.example/g.xml"})")
            << OptPlaylist(m3uPlaylist("TV", "h.example/l.m3u", "h.example/g.xml"));
        QTest::newRow("m3u, empty guide is absent")
            << QByteArray(R"({"v":1,"type":"m3u","name":"TV","url":"h.example/l.m3u","epg":"  "})")
            << OptPlaylist(m3uPlaylist("TV", "h.example/l.m3u"));
        QTest::newRow("m3u, guide not a text")
            << QByteArray(R"({"v":1,"type":"m3u","url":"u","epg":5})") << OptPlaylist(m3uPlaylist(myPlaylist, "u"));
        // The guide is one character over its limit of 2048. It is dropped, not shortened, and the
        // playlist is still made.
        QTest::newRow("m3u, guide too long")
            << ("{\"v\":1,\"type\":\"m3u\",\"url\":\"u\",\"epg\":\"" + QByteArray(2049, 'g') + "\"}")
            << OptPlaylist(m3uPlaylist(myPlaylist, "u"));
        QTest::newRow("m3u, longest link and guide")
            << ("{\"v\":1,\"type\":\"m3u\",\"url\":\"" + QByteArray(4096, 'u') + "\",\"epg\":\"" + QByteArray(2048, 'g')
                + "\"}")
            << OptPlaylist(m3uPlaylist(myPlaylist, QString(4096, 'u'), QString(2048, 'g')));
        // One character above the limit of 4096. The link is required, so nothing is returned,
        // unlike the overlong guide above.
        QTest::newRow("m3u, link too long")
            << ("{\"v\":1,\"type\":\"m3u\",\"url\":\"" + QByteArray(4097, 'u') + "\"}") << OptPlaylist();
        QTest::newRow("name of 60 characters")
            << ("{\"v\":1,\"type\":\"m3u\",\"url\":\"u\",\"name\":\"" + QByteArray(60, 'n') + "\"}")
            << OptPlaylist(m3uPlaylist(QString(60, 'n'), "u"));
        // The blanks around it do not count: 61 characters remain after trimming, one too many,
        // and the default name is used instead of a cut one.
        QTest::newRow("name of 61 characters")
            << ("{\"v\":1,\"type\":\"m3u\",\"url\":\"u\",\"name\":\" " + QByteArray(61, 'n') + " \"}")
            << OptPlaylist(m3uPlaylist(myPlaylist, "u"));
        QTest::newRow("name of 30 emoji is 60 code units")
            << ("{\"v\":1,\"type\":\"m3u\",\"url\":\"u\",\"name\":\"" + emoji30.toUtf8() + "\"}")
            << OptPlaylist(m3uPlaylist(emoji30, "u"));
        // Counted as characters these would be 31 and fit; counted as UTF-16 units they are 62 and
        // do not.
        QTest::newRow("name of 31 emoji is 62 code units")
            << ("{\"v\":1,\"type\":\"m3u\",\"url\":\"u\",\"name\":\"" + emoji30.toUtf8() + "\U0001F3AC\"}")
            << OptPlaylist(m3uPlaylist(myPlaylist, "u"));
        QTest::newRow("name blank") << QByteArray(R"({"v":1,"type":"m3u","url":"u","name":" \t"})")
                                    << OptPlaylist(m3uPlaylist(myPlaylist, "u"));
        QTest::newRow("name not a text") << QByteArray(R"({"v":1,"type":"m3u","url":"u","name":["a"]})")
                                         << OptPlaylist(m3uPlaylist(myPlaylist, "u"));
        // The longest accepted lengths: 2048 for the server, 256 each for user name and password.
        // The next two rows go one beyond for the password and the server.
        QTest::newRow("xtream, longest values")
            << ("{\"v\":1,\"type\":\"xtream\",\"server\":\"" + QByteArray(2048, 's') + "\",\"username\":\""
                + QByteArray(256, 'u') + "\",\"password\":\"" + QByteArray(256, 'p') + "\"}")
            << OptPlaylist(xtreamPlaylist(myPlaylist, QString(2048, 's'), QString(256, 'u'), QString(256, 'p')));
        QTest::newRow("xtream, password too long")
            << ("{\"v\":1,\"type\":\"xtream\",\"server\":\"s\",\"username\":\"u\",\"password\":\"" + QByteArray(257, 'p')
                + "\"}")
            << OptPlaylist();
        QTest::newRow("xtream, server too long")
            << ("{\"v\":1,\"type\":\"xtream\",\"server\":\"" + QByteArray(2049, 's')
                + "\",\"username\":\"u\",\"password\":\"p\"}")
            << OptPlaylist();
        QTest::newRow("xtream without password")
            << QByteArray(R"({"v":1,"type":"xtream","server":"s","username":"u"})") << OptPlaylist();
        // Trimming leaves an empty text, which counts as missing for a required field.
        QTest::newRow("xtream, blank user name")
            << QByteArray(R"({"v":1,"type":"xtream","server":"s","username":"  ","password":"p"})") << OptPlaylist();
        // The number is not converted to the text 1234; a required field must be a JSON string.
        QTest::newRow("xtream, password a number")
            << QByteArray(R"({"v":1,"type":"xtream","server":"s","username":"u","password":1234})") << OptPlaylist();
        QTest::newRow("xtream ignores a link")
            << QByteArray(R"({"v":1,"type":"xtream","server":"s","username":"u","password":"p","url":"x"})")
            << OptPlaylist(xtreamPlaylist(myPlaylist, "s", "u", "p"));
        // Version and type are matched exactly: another number, a text "1", a capital letter or a
        // trailing blank rejects the payload, although names and addresses are trimmed.
        QTest::newRow("version 2") << QByteArray(R"({"v":2,"type":"m3u","url":"u"})") << OptPlaylist();
        QTest::newRow("version as text") << QByteArray(R"({"v":"1","type":"m3u","url":"u"})") << OptPlaylist();
        QTest::newRow("no version") << QByteArray(R"({"type":"m3u","url":"u"})") << OptPlaylist();
        QTest::newRow("type in capitals") << QByteArray(R"({"v":1,"type":"Xtream","server":"s","username":"u","password":"p"})")
                                          << OptPlaylist();
        QTest::newRow("type with space") << QByteArray(R"({"v":1,"type":"m3u ","url":"u"})") << OptPlaylist();
        QTest::newRow("no type") << QByteArray(R"({"v":1,"url":"u"})") << OptPlaylist();
    }

    void playlistFromInbox()
    {
        QFETCH(QByteArray, payload);
        QFETCH(OptPlaylist, playlist);
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(payload, &error);
        // Guards the table: a row with broken JSON would otherwise give no playlist for the wrong
        // reason and pass where none is expected.
        QCOMPARE(error.error, QJsonParseError::NoError);
        QCOMPARE(PlaylistInbox::playlistFromInbox(document.object()), playlist);
        // The parsed object and the raw bytes must lead to the same result, so both entry points
        // run on every row.
        QCOMPARE(PlaylistInbox::playlistFromPayload(payload), playlist);
    }

    void notAnObjectGivesNothing()
    {
        QCOMPARE(PlaylistInbox::playlistFromInbox(QJsonValue(1)), OptPlaylist());
        // The array holds a payload that would be accepted by itself; it is not unwrapped.
        QCOMPARE(PlaylistInbox::playlistFromInbox(QJsonArray{json(R"({"v":1,"type":"m3u","url":"u"})")}),
                 OptPlaylist());
    }

    // Opened bytes must be exact UTF-8 and a JSON object.
    void payloadBytes_data()
    {
        QTest::addColumn<QByteArray>("plaintext");
        QTest::addColumn<bool>("accepted");
        // Ends inside the open url text, so a row adds its bytes and then closes the string and
        // the object.
        const QByteArray head = "{\"v\":1,\"type\":\"m3u\",\"url\":\"h.example/";
        // Sequences of two, three and four bytes, the multi-byte lengths UTF-8 allows.
        QTest::newRow("valid, non-ASCII") << head + "\xc3\xa9\xe2\x82\xac\xf0\x9f\x93\xba\"}" << true;
        QTest::newRow("invalid byte") << head + "\xff\"}" << false;
        // C0 AF spells a slash, 0x2F, in two bytes where one is enough; strict decoding refuses
        // this longer form.
        QTest::newRow("overlong encoding") << head + "\xc0\xaf\"}" << false;
        // ED A0 80 would be U+D800, half of a surrogate pair, which UTF-8 does not allow as a
        // character.
        QTest::newRow("encoded surrogate") << head + "\xed\xa0\x80\"}" << false;
        // The JSON is complete before the two stray bytes, which begin a three-byte sequence. A
        // decoder that ignored the unfinished tail would accept this payload.
        QTest::newRow("cut off at the end") << head + "\"}\xe2\x82" << false;
        QTest::newRow("not JSON") << QByteArray("v=1&type=m3u") << false;
        QTest::newRow("JSON array") << "[" + head + "\"}]" << false;
        QTest::newRow("empty") << QByteArray() << false;
    }

    void payloadBytes()
    {
        QFETCH(QByteArray, plaintext);
        QFETCH(bool, accepted);
        QCOMPARE(PlaylistInbox::playlistFromPayload(plaintext).has_value(), accepted);
    }

    // Sealed elsewhere: valid items among one for another device, damaged ones, bad payloads and a
    // non-object; the good ones come out in their order.
    void playlistsFromFetchedItems()
    {
        const QJsonObject data = fixture();
        const InboxKeyPair keys = InboxKeyPair::fromPrivate(
            *decodeBase64Strictly(data["device_private_key"].toString()));
        const QList<PlaylistConfig> playlists = await(PlaylistInbox::playlistsFromItems(
            data["items"].toArray(), keys, data["label"].toString().toLatin1()));
        // The second item shows the default name, and its order among the others is part of the
        // comparison.
        const QList<PlaylistConfig> expected{
            xtreamPlaylist("Living Room", "http://line.example.net:8080", "alice", "s3cret"),
            m3uPlaylist("My Playlist", "http://example.net/get.php?a=1"),
            m3uPlaylist(QStringLiteral("Sport \U0001F3C6"), "http://example.net/list.m3u", "http://example.net/guide.xml"),
        };
        QCOMPARE(playlists, expected);

        // With a foreign key no item opens. That gives an empty list, not an exception, just as a
        // single bad item does not stop the others.
        const InboxKeyPair otherKeys = InboxKeyPair::generate();
        QVERIFY(await(PlaylistInbox::playlistsFromItems(data["items"].toArray(), otherKeys)).isEmpty());
    }

    void keysMadeOnceAndKept()
    {
        MemoryKeyStore store;
        const InboxKeyPair first = await(inboxKeys(store));
        QCOMPARE(store.writes, 1);
        // The store holds the private key alone, as standard Base64; the public key is derived
        // again on loading.
        QCOMPARE(store.key, QString::fromLatin1(first.privateKey.toBase64()));

        const InboxKeyPair again = await(inboxKeys(store));
        QCOMPARE(again, first);
        // The count is still one, so the second call read the stored key and did not write it
        // back.
        QCOMPARE(store.writes, 1);
    }

    void storedKeyIsUsed()
    {
        const QJsonObject data = fixture();
        MemoryKeyStore store(data["device_private_key"].toString());
        const InboxKeyPair keys = await(inboxKeys(store));
        // The fixture lists the public key separately, so this confirms that it is derived
        // correctly from the stored private one.
        QCOMPARE(QString::fromLatin1(keys.publicKey.toBase64()), data["device_public_key"].toString());
        QCOMPARE(store.writes, 0);
    }

    void emptyStoredKeyIsReplaced()
    {
        // An empty text, not an absent value: the optional is set, yet it is treated as having no
        // key and a new one is written.
        MemoryKeyStore store(QString{});
        const InboxKeyPair keys = await(inboxKeys(store));
        QCOMPARE(store.writes, 1);
        QCOMPARE(store.key, QString::fromLatin1(keys.privateKey.toBase64()));
    }

    void damagedStoredKeyIsKept_data()
    {
        QTest::addColumn<QString>("stored");
        // Starts "AA+/" in the standard alphabet.
        const QByteArray key = QByteArray::fromHex("000fbf") + QByteArray(29, '\x11');
        const QString standard = QString::fromLatin1(key.toBase64());
        // Without + and / in the text, the URL-safe row would equal the valid standard form and
        // test nothing.
        QVERIFY(standard.startsWith(QLatin1String("AA+/")));
        QTest::newRow("not Base64") << QStringLiteral("not a key!");
        QTest::newRow("URL-safe alphabet") << QString::fromLatin1(key.toBase64(QByteArray::Base64UrlEncoding));
        // 32 bytes encode to 44 characters ending in one =, so this cuts just the padding and
        // leaves 43.
        QTest::newRow("missing padding") << standard.chopped(1);
        // Proper Base64 in this row and the next: one fails by its length, the other because zero
        // is not a valid scalar.
        QTest::newRow("31 bytes") << QString::fromLatin1(QByteArray(31, '\x01').toBase64());
        QTest::newRow("zero scalar") << QString::fromLatin1(QByteArray(32, '\0').toBase64());
    }

    void damagedStoredKeyIsKept()
    {
        QFETCH(QString, stored);
        MemoryKeyStore store(stored);
        QVERIFY_THROWS_EXCEPTION(InboxKeyError, await(inboxKeys(store)));
        // The stored text must survive the error. Replacing it would give the device another
        // public key, and envelopes sealed for the old one could no longer be opened.
        QCOMPARE(store.key, stored);
        QCOMPARE(store.writes, 0);
    }

    // A key the store did not take would be lost at the next start: it is not handed out.
    void refusedStoreGivesNoKey()
    {
        MemoryKeyStore store;
        store.refuse = true;
        // The store's own error reaches the caller unchanged, unlike the InboxKeyError for a
        // damaged key.
        QVERIFY_THROWS_EXCEPTION(SecureStoreError, await(inboxKeys(store)));
        QCOMPARE(store.key, OptString());
    }

    void requestBodies()
    {
        const InboxKeyPair keys = InboxKeyPair::generate();
        const QJsonObject body = PlaylistInbox::registerBody("abc123", keys.publicKey, "007007");
        // QJsonObject returns its keys sorted, so the list does not depend on the order of
        // insertion. Comparing it whole also rules out extra fields.
        QCOMPARE(body.keys(), (QStringList{"action", "code", "device_hash", "public_key"}));
        QCOMPARE(body["action"].toString(), QStringLiteral("register"));
        QCOMPARE(body["device_hash"].toString(), QStringLiteral("abc123"));
        // The code travels as a text. As a number it would lose its leading zeros, and toString
        // would return an empty text.
        QCOMPARE(body["code"].toString(), QStringLiteral("007007"));
        // A failed decoding becomes an empty array, which differs from the 65-byte key and fails
        // the comparison.
        QCOMPARE(decodeBase64Strictly(body["public_key"].toString()).value_or(QByteArray()), keys.publicKey);

        QCOMPARE(PlaylistInbox::fetchBody("abc123"), json(R"({"action":"fetch","device_hash":"abc123"})"));
    }

    // The boolean true is the one value of ok that counts as acceptance. A text or a number that
    // looks true is refused, as is an answer without the field; further fields such as ttl do not
    // matter.
    void registrationAccepted_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("true") << QByteArray(R"({"ok":true,"ttl":1500})") << true;
        QTest::newRow("false") << QByteArray(R"({"ok":false})") << false;
        QTest::newRow("text true") << QByteArray(R"({"ok":"true"})") << false;
        QTest::newRow("number 1") << QByteArray(R"({"ok":1})") << false;
        QTest::newRow("missing") << QByteArray(R"({"error":"busy"})") << false;
    }

    void registrationAccepted()
    {
        QFETCH(QByteArray, answer);
        QFETCH(bool, accepted);
        QCOMPARE(PlaylistInbox::registrationAccepted(json(answer.constData())), accepted);
    }

    void registrationCodes()
    {
        // A fixed seed repeats the same sequence on every run, so the check on the digits below
        // cannot fail by chance now and then.
        QRandomGenerator random(20240611);
        // One set for each of the six positions, collecting the different digits seen there.
        QList<QSet<QChar>> seen(6);
        // With 2000 codes a digit is expected about 200 times in a position, so one that is absent
        // points to a wrong range, such as a first digit that is never zero.
        for (int i = 0; i < 2000; ++i) {
            const QString code = PlaylistInbox::registrationCode(random);
            // Checked before the inner loop, which indexes six characters.
            QCOMPARE(code.size(), 6);
            for (int position = 0; position < 6; ++position) {
                QVERIFY(code[position].isDigit());
                seen[position].insert(code[position]);
            }
        }
        for (const QSet<QChar> &digits : std::as_const(seen))
            QCOMPARE(digits.size(), 10); // every digit, zero too, in every position
    }
};

QTEST_GUILESS_MAIN(TestInboxPayload)
#include "tst_inbox_payload.moc"
