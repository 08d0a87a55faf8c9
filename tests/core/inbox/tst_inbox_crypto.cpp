/*
 * Checks the opening of sealed envelopes and the P-256 key handling beneath it. Most tests seal a
 * short text for a key pair, alter the envelope, the sender's options or the opening label, and
 * compare the outcome as a text: "opened" or the reason of the refusal. A fixture sealed elsewhere
 * guards against sealer and opener agreeing on the same mistake. The rest covers strict parsing of
 * envelope JSON, the conversion between big numbers and fixed-width bytes, and the range of valid
 * private keys.
 */
#include "inbox_sealer.h"
#include "inbox/playlist_inbox_crypto.h"
#include "test_support.h"

#include <QFile>
#include <QJsonDocument>
#include <QTest>

#include <openssl/bn.h>

namespace {

// ---- Helpers ----

QByteArray open(const InboxKeyPair &keys, const InboxEnvelope &envelope, const QByteArray &label = inboxLabel())
{
    return openEnvelope(keys, envelope, label);
}

// The reason the envelope is refused for, or "opened".
QString outcome(const InboxKeyPair &keys, const InboxEnvelope &envelope, const QByteArray &label = inboxLabel())
{
    // InboxCryptoException alone is turned into a text. Another exception type leaves this
    // function and fails the test, so a refusal of the wrong kind cannot pass as an expected
    // reason.
    try {
        open(keys, envelope, label);
        return QStringLiteral("opened");
    } catch (const InboxCryptoException &e) {
        return e.reason();
    }
}

QByteArray fromHex(const char *hex) { return QByteArray::fromHex(hex); }

BignumPtr bignum(const char *hex)
{
    BIGNUM *n = nullptr;
    // BN_hex2bn allocates the number because n is null; the BignumPtr returned below then owns it
    // and frees it.
    BN_hex2bn(&n, hex);
    return BignumPtr(n);
}

// The order n of the P-256 group. Valid private scalars run from 1 to n - 1, so n itself is the
// smallest number refused at the upper end.
const char p256Order[] = "FFFFFFFF00000000FFFFFFFFFFFFFFFFBCE6FAADA7179E84F3B9CAC2FC632551";

QJsonObject fixture()
{
    // The data directory comes from the environment. If the file cannot be opened the helper
    // throws, so a wrong setup shows as a failure and not as an empty fixture.
    QFile file(qEnvironmentVariable("KAVRIN_TEST_DATA") + QStringLiteral("/inbox/envelopes.json"));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("fixture missing");
    return QJsonDocument::fromJson(file.readAll()).object();
}

// Ways to spoil an envelope. They fall into three groups, matching the refusals expected in
// damagedEnvelopes_data: right lengths and a valid point but failed decryption, a 65-byte key that
// is no acceptable point, and a field of the wrong length.
enum class Damage {
    none, flipCiphertext, flipTag, flipNonce, otherEphemeralKey, offCurve, compressedPrefix, infinityPrefix,
    unknownPrefix, hybridWrongParity, shortEpk, longEpk, shortNonce, longNonce, tagOnly, shortestCiphertext,
    shortEpkWithBadPrefix
};

// The envelope is taken by value, so the caller's original stays intact and can be damaged again
// in another way.
InboxEnvelope damaged(InboxEnvelope envelope, Damage damage)
{
    switch (damage) {
    case Damage::none: break;
    case Damage::flipCiphertext: envelope.ct[0] = char(envelope.ct[0] ^ 0x01); break;
    // The authentication tag is the last 16 bytes of ct, so changing the final byte hits the tag
    // and leaves the encrypted text as it was.
    case Damage::flipTag: envelope.ct[envelope.ct.size() - 1] = char(envelope.ct.back() ^ 0x80); break;
    case Damage::flipNonce: envelope.iv[5] = char(envelope.iv[5] ^ 0x10); break;
    // A fresh public key is a valid point, so it passes the point check and fails later, when the
    // shared secret comes out different.
    case Damage::otherEphemeralKey: envelope.epk = InboxKeyPair::generate().publicKey; break;
    // Byte 64 is the last byte of y. For one x only y and p - y lie on the curve, so changing y by
    // one practically always leaves it.
    case Damage::offCurve: envelope.epk[64] = char(envelope.epk[64] ^ 0x01); break;
    // The length stays at 65 bytes, so it is the prefix that must cause the refusal; a real
    // compressed point would have 33 bytes.
    case Damage::compressedPrefix: envelope.epk[0] = 0x02; break;
    case Damage::infinityPrefix: envelope.epk[0] = 0x00; break;
    case Damage::unknownPrefix: envelope.epk[0] = 0x05; break;
    // The hybrid form uses 0x06 for an even y and 0x07 for an odd one. This yields the opposite:
    // an even y gives 0x07 - 0 = 0x07, an odd y gives 0x07 - 1 = 0x06.
    case Damage::hybridWrongParity: envelope.epk[0] = char(0x07 - (envelope.epk[64] & 1)); break;
    case Damage::shortEpk: envelope.epk.chop(1); break;
    case Damage::longEpk: envelope.epk.append('\0'); break;
    case Damage::shortNonce: envelope.iv.chop(1); break;
    case Damage::longNonce: envelope.iv.append('\0'); break;
    // With the tag alone there is no encrypted byte left, which is one byte below the shortest
    // accepted length.
    case Damage::tagOnly: envelope.ct = envelope.ct.right(16); break;
    // One encrypted byte and the tag pass the length check. The tag was made for the ten bytes of
    // "a playlist", so authentication fails instead.
    case Damage::shortestCiphertext: envelope.ct = envelope.ct.right(17); break;
    // Wrong in two ways at once, 64 bytes long and with a bad prefix, so the reason given tells
    // which check runs first.
    case Damage::shortEpkWithBadPrefix: envelope.epk = QByteArray(64, '\x02'); break;
    }
    return envelope;
}

} // namespace

// Lets the type serve as a test data column. The macro specialises a Qt template, so it has to
// stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Damage)
Q_DECLARE_METATYPE(SealOptions)

class TestInboxCrypto : public QObject {
    Q_OBJECT
private slots:
    void generatedKeysRoundTrip()
    {
        const InboxKeyPair keys = InboxKeyPair::generate();
        QCOMPARE(keys.privateKey.size(), 32);
        QCOMPARE(keys.publicKey.size(), 65);
        // The public key is an uncompressed point: the prefix 0x04, then 32 bytes of x and 32
        // bytes of y, 65 in total.
        QCOMPARE(keys.publicKey.at(0), '\x04');
        QCOMPARE(InboxKeyPair::fromPrivate(keys.privateKey), keys);
        QVERIFY(InboxKeyPair::generate().privateKey != keys.privateKey);

        const QByteArray playlist = R"({"v":1,"type":"m3u","url":"example.net/list.m3u"})";
        QCOMPARE(open(keys, sealEnvelope(keys.publicKey, playlist)), playlist);
    }

    void scalarOneGivesTheBasePoint()
    {
        const QByteArray one = QByteArray(31, '\0') + '\x01';
        const InboxKeyPair keys = InboxKeyPair::fromPrivate(one);
        QCOMPARE(keys.privateKey, one); // leading zero bytes kept as stored
        // One times the base point is the base point itself, so the public key can be compared
        // with the curve's fixed coordinates without trusting another calculation.
        QCOMPARE(keys.publicKey.toHex(),
                 QByteArray("04"
                            "6b17d1f2e12c4247f8bce6e563a440f277037d812deb33a0f4a13945d898c296"
                            "4fe342e2fe1a7f9b8ee7eb4a7c0f9e162bce33576b315ececbb6406837bf51f5"));
        QCOMPARE(open(keys, sealEnvelope(keys.publicKey, "x")), QByteArray("x"));
    }

    // Sealed by an independent implementation for a key whose scalar starts with a zero byte.
    void opensWhatTheWebsiteSealed()
    {
        const QJsonObject data = fixture();
        const QByteArray privateKey = QByteArray::fromBase64(data["device_private_key"].toString().toLatin1());
        QCOMPARE(privateKey.size(), 32);
        // Guards the fixture: with an ordinary key in its place, the case of a scalar that needs
        // padding to 32 bytes would go untested without notice.
        QCOMPARE(privateKey.at(0), '\0');
        const InboxKeyPair keys = InboxKeyPair::fromPrivate(privateKey);
        QCOMPARE(keys.privateKey, privateKey);
        QCOMPARE(QString::fromLatin1(keys.publicKey.toBase64()), data["device_public_key"].toString());

        const QJsonObject knownAnswer = data["known_answer"].toObject();
        const auto envelope = InboxEnvelope::fromJson(knownAnswer["envelope"].toObject());
        // QVERIFY leaves the test on failure, so the envelope is not dereferenced below when
        // parsing gave nothing.
        QVERIFY(envelope);
        QCOMPARE(open(keys, *envelope, data["label"].toString().toLatin1()),
                 knownAnswer["plaintext"].toString().toUtf8());
    }

    void hybridEphemeralKeyOpens()
    {
        const InboxKeyPair keys = InboxKeyPair::generate();
        SealOptions sender;
        // The counterpart of hybridWrongParity: a hybrid key is accepted when its prefix agrees
        // with y.
        sender.hybridEpk = true;
        QCOMPARE(open(keys, sealEnvelope(keys.publicKey, "hybrid", sender)), QByteArray("hybrid"));
    }

    // Failed decryption gives the same reason whether the ciphertext, tag, nonce or ephemeral key
    // was changed; it cannot tell them apart. Bad points and bad lengths have reasons of their
    // own.
    void damagedEnvelopes_data()
    {
        QTest::addColumn<Damage>("damage");
        QTest::addColumn<QString>("reason");
        const QString malformed = InboxCryptoException::malformed;
        const QString badKey = InboxCryptoException::badKey;
        const QString notForThisDevice = InboxCryptoException::notForThisDevice;
        QTest::newRow("intact") << Damage::none << QStringLiteral("opened");
        QTest::newRow("ciphertext bit") << Damage::flipCiphertext << notForThisDevice;
        QTest::newRow("tag bit") << Damage::flipTag << notForThisDevice;
        QTest::newRow("nonce bit") << Damage::flipNonce << notForThisDevice;
        QTest::newRow("other ephemeral key") << Damage::otherEphemeralKey << notForThisDevice;
        QTest::newRow("shortest ciphertext") << Damage::shortestCiphertext << notForThisDevice;
        QTest::newRow("point off the curve") << Damage::offCurve << badKey;
        QTest::newRow("compressed prefix 0x02") << Damage::compressedPrefix << badKey;
        QTest::newRow("infinity prefix 0x00") << Damage::infinityPrefix << badKey;
        QTest::newRow("unknown prefix 0x05") << Damage::unknownPrefix << badKey;
        QTest::newRow("hybrid prefix, wrong parity") << Damage::hybridWrongParity << badKey;
        QTest::newRow("epk 64 bytes") << Damage::shortEpk << malformed;
        QTest::newRow("epk 66 bytes") << Damage::longEpk << malformed;
        QTest::newRow("iv 11 bytes") << Damage::shortNonce << malformed;
        QTest::newRow("iv 13 bytes") << Damage::longNonce << malformed;
        QTest::newRow("ct 16 bytes") << Damage::tagOnly << malformed;
        QTest::newRow("lengths before the point") << Damage::shortEpkWithBadPrefix << malformed;
    }

    void damagedEnvelopes()
    {
        QFETCH(Damage, damage);
        QFETCH(QString, reason);
        // Static, so the rows share one key pair and one sealed envelope. Each row then differs
        // from the intact one in its damage alone.
        static const InboxKeyPair keys = InboxKeyPair::generate();
        static const InboxEnvelope envelope = sealEnvelope(keys.publicKey, "a playlist");
        QCOMPARE(outcome(keys, damaged(envelope, damage)), reason);
    }

    // Lengths and the point are checked before the device key is touched.
    void refusesBeforeAnyKeyWork()
    {
        // Nothing is generated or loaded into this pair. The expected reasons concern the
        // envelope, so they show that opening stopped before it needed a usable key.
        const InboxKeyPair noKeys;
        const InboxEnvelope envelope = sealEnvelope(InboxKeyPair::generate().publicKey, "x");
        QCOMPARE(outcome(noKeys, damaged(envelope, Damage::shortNonce)), InboxCryptoException::malformed);
        QCOMPARE(outcome(noKeys, damaged(envelope, Damage::compressedPrefix)), InboxCryptoException::badKey);
    }

    // The envelopes here are well formed, and each row changes one thing about the recipient, the
    // sender's derivation inputs or the opening label. Such a mismatch cannot be seen in the
    // lengths or the point, so it appears as a failed decryption.
    void wrongKeyOrSender_data()
    {
        QTest::addColumn<SealOptions>("sender");
        QTest::addColumn<bool>("forOtherDevice");
        QTest::addColumn<QByteArray>("openingLabel");
        QTest::newRow("another device's key") << SealOptions{} << true << inboxLabel();
        QTest::newRow("empty salt") << SealOptions{.salt = {}} << false << inboxLabel();
        QTest::newRow("no associated data") << SealOptions{.associatedData = {}} << false << inboxLabel();
        QTest::newRow("info without device key") << SealOptions{.infoWithoutDeviceKey = true} << false << inboxLabel();
        QTest::newRow("another label") << SealOptions{} << false << QByteArray("other-label-1");
    }

    void wrongKeyOrSender()
    {
        QFETCH(SealOptions, sender);
        QFETCH(bool, forOtherDevice);
        QFETCH(QByteArray, openingLabel);
        const InboxKeyPair keys = InboxKeyPair::generate();
        // Opening below uses keys in both cases; sealing for a second generated key is what makes
        // the envelope belong to another device.
        const QByteArray recipient = forOtherDevice ? InboxKeyPair::generate().publicKey : keys.publicKey;
        QCOMPARE(outcome(keys, sealEnvelope(recipient, "x", sender), openingLabel), InboxCryptoException::notForThisDevice);
    }

    void exceptionText()
    {
        const InboxCryptoException e(InboxCryptoException::badKey);
        QCOMPARE(e.toString(), QStringLiteral("InboxCryptoException(bad_key)"));
        QCOMPARE(QByteArray(e.what()), QByteArray("InboxCryptoException(bad_key)"));
    }

    void envelopeFromJson_data()
    {
        QTest::addColumn<QJsonObject>("json");
        QTest::addColumn<bool>("accepted");
        // BAEC decodes to the bytes 04 01 02. The ct value uses + and /, the two characters in
        // which the standard alphabet differs from the URL-safe one.
        const QJsonObject valid{{"epk", "BAEC"}, {"iv", "AAAAAAAAAAAAAAAA"}, {"ct", "+/+/"}};
        // Works on a copy of the valid object, so a row departs from it in one field.
        const auto with = [&valid](const char *key, const QJsonValue &value) {
            QJsonObject json = valid;
            json[QLatin1String(key)] = value;
            return json;
        };
        QTest::newRow("standard alphabet") << valid << true;
        // Decodes to the two bytes 04 01. That is far too short for a key, yet accepted: parsing
        // checks the encoding and leaves lengths to the opening.
        QTest::newRow("padding") << with("epk", "BAE=") << true;
        QTest::newRow("empty text") << with("iv", "") << true; // refused later by its length
        QTest::newRow("missing key") << QJsonObject{{"epk", "BAEC"}, {"iv", "AAAA"}} << false;
        QTest::newRow("number") << with("ct", 12) << false;
        QTest::newRow("null") << with("epk", QJsonValue::Null) << false;
        QTest::newRow("url-safe alphabet") << with("ct", "-_-_") << false;
        QTest::newRow("missing padding") << with("epk", "BAE") << false;
        // Two complete padded groups in a row: padding is allowed at the end of the text, not in
        // the middle.
        QTest::newRow("too much padding") << with("epk", "BA==BA==") << false;
        QTest::newRow("line break") << with("iv", "AAAA\nAAAA") << false;
        QTest::newRow("space") << with("iv", "AAAA AAA") << false;
        QTest::newRow("non-ASCII") << with("iv", QStringLiteral("AAA\u00e9")) << false;
    }

    void envelopeFromJson()
    {
        QFETCH(QJsonObject, json);
        QFETCH(bool, accepted);
        const auto envelope = InboxEnvelope::fromJson(json);
        QCOMPARE(envelope.has_value(), accepted);
        // Checks the decoded bytes where epk kept its value; the padding row has another epk and
        // is left out.
        if (accepted && json.value(QLatin1String("epk")) == QJsonValue(QLatin1String("BAEC")))
            QCOMPARE(envelope->epk, fromHex("040102"));
    }

    // The result is big-endian and 32 bytes wide whatever the size of the number: ABCD becomes 30
    // zero bytes followed by AB CD.
    void bigToBytes_data()
    {
        QTest::addColumn<QByteArray>("hex");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("zero") << QByteArray("0") << QByteArray(32, '\0');
        QTest::newRow("one") << QByteArray("1") << QByteArray(31, '\0') + '\x01';
        QTest::newRow("short number padded") << QByteArray("ABCD") << QByteArray(30, '\0') + fromHex("abcd");
        QTest::newRow("top bit") << QByteArray("8" + QByteArray(63, '0')) << '\x80' + QByteArray(31, '\0');
        // These 66 hex digits are 33 bytes: 1F, 31 zero bytes and 07. The leading 1F falls outside
        // the lower 32 bytes and is dropped without an error.
        QTest::newRow("beyond 256 bits: low bits only")
            << QByteArray("1F" + QByteArray(62, '0') + "07") << QByteArray(31, '\0') + '\x07';
    }

    void bigToBytes()
    {
        QFETCH(QByteArray, hex);
        QFETCH(QByteArray, bytes);
        QCOMPARE(InboxKeyPair::_bigToBytes(bignum(hex.constData()).get()), bytes);
    }

    void bytesToBig()
    {
        const BignumPtr n = InboxKeyPair::_bytesToBig(fromHex("0000010203"));
        QCOMPARE(quint64(BN_get_word(n.get())), quint64(0x010203));
        QVERIFY(BN_is_zero(InboxKeyPair::_bytesToBig({}).get()));
        // Three zero bytes and 29 others. As a number it needs 29 bytes, so the way back has to
        // restore the three in front.
        const QByteArray scalar = QByteArray(3, '\0') + fromHex("ff00112233445566778899aabbccddeeff00112233445566778899aabb");
        QCOMPARE(scalar.size(), 32);
        QCOMPARE(InboxKeyPair::_bigToBytes(InboxKeyPair::_bytesToBig(scalar).get()), scalar);
    }

    void fromPrivateRefusesNonScalars_data()
    {
        QTest::addColumn<QByteArray>("privateKey");
        // Both rows of the wrong length hold the number one, a valid scalar, so the length alone
        // must be the cause of the refusal.
        QTest::newRow("31 bytes") << QByteArray(30, '\0') + '\x01';
        QTest::newRow("33 bytes") << QByteArray(32, '\0') + '\x01';
        QTest::newRow("zero") << QByteArray(32, '\0');
        QTest::newRow("group order") << fromHex(p256Order);
        QTest::newRow("all ones") << QByteArray(32, '\xff');
    }

    void fromPrivateRefusesNonScalars()
    {
        QFETCH(QByteArray, privateKey);
        // A bad private key is reported as std::invalid_argument, not as the InboxCryptoException
        // used for bad envelopes.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, InboxKeyPair::fromPrivate(privateKey));
    }

    void largestScalarIsAccepted()
    {
        QByteArray largest = fromHex(p256Order);
        // The order ends in 0x51, so lowering the last byte to 0x50 gives n - 1 with no borrow
        // from the byte before.
        largest[31] = char(largest[31] - 1);
        QCOMPARE(InboxKeyPair::fromPrivate(largest).publicKey.size(), 65);
    }
};

QTEST_GUILESS_MAIN(TestInboxCrypto)
#include "tst_inbox_crypto.moc"
