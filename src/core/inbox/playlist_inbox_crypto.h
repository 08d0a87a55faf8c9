#pragma once
// The device's side of the inbox encryption: its long-lived P-256 key pair and the opening of
// envelopes that the website sealed for it (ECDH, HKDF-SHA-256, AES-256-GCM).

#include <QByteArray>
#include <QCoroTask>
#include <QJsonObject>
#include <QString>

#include <openssl/types.h>

#include <exception>
#include <memory>
#include <optional>

// The protocol label of this build: HKDF salt and AES-GCM associated data. The website uses the same.
QByteArray inboxLabel();

// Standard Base64 (RFC 4648 alphabet, with padding); nothing for any other text.
std::optional<QByteArray> decodeBase64Strictly(QStringView text);

struct BignumFree {
    void operator()(BIGNUM *n) const;
};
using BignumPtr = std::unique_ptr<BIGNUM, BignumFree>;

struct InboxKeyPair {
    QByteArray privateKey; // the scalar d, unsigned big-endian, exactly 32 bytes
    QByteArray publicKey;  // d·G as an uncompressed SEC1 point: 0x04, X, Y (65 bytes)

    // A new key pair from OpenSSL's generator, which the operating system seeds.
    static InboxKeyPair generate();
    // The pair of a stored private key, kept byte for byte; the public key is recomputed.
    // Throws std::invalid_argument unless the bytes are a P-256 scalar (32 bytes, 1 ≤ d < n).
    static InboxKeyPair fromPrivate(const QByteArray &privateKey);

    // The low 256 bits of n as exactly 32 big-endian bytes (leading zero bytes kept).
    static QByteArray _bigToBytes(const BIGNUM *n);
    // The unsigned integer whose big-endian bytes are given (any length).
    static BignumPtr _bytesToBig(const QByteArray &bytes);

    bool operator==(const InboxKeyPair &) const = default;
};

// One encrypted item as the inbox service hands it out.
struct InboxEnvelope {
    QByteArray epk; // the sender's ephemeral public key, SEC1 point (65 bytes when well formed)
    QByteArray iv;  // the AES-GCM nonce (12 bytes)
    QByteArray ct;  // ciphertext followed by the 16-byte tag

    // Reads "epk", "iv" and "ct" as standard Base64 texts; nothing when one is missing or not such a text.
    static std::optional<InboxEnvelope> fromJson(const QJsonObject &json);
};

class InboxCryptoException : public std::exception {
public:
    // The reasons, in the order in which opening can meet them.
    static inline const QString malformed = QStringLiteral("malformed");
    static inline const QString badKey = QStringLiteral("bad_key");
    static inline const QString notForThisDevice = QStringLiteral("not_for_this_device");

    explicit InboxCryptoException(QString reason);
    const QString &reason() const { return _reason; }
    // "InboxCryptoException(<reason>)"
    QString toString() const;
    const char *what() const noexcept override { return _text.constData(); }

private:
    QString _reason;
    QByteArray _text;
};

// The plaintext of an envelope sealed for keys.publicKey under label. Fails with InboxCryptoException
// ("malformed" lengths, "bad_key" for an epk that is no point of the curve, "not_for_this_device" when
// the tag does not verify); any other failure is a std::runtime_error. Runs on the calling thread:
// the key agreement is too slow for the UI thread when envelopes come in numbers, so the inbox
// calls it on the background worker.
QByteArray openEnvelope(const InboxKeyPair &keys, const InboxEnvelope &envelope, const QByteArray &label = inboxLabel());
