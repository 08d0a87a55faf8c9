/*
 * Encrypts a message to a device's P-256 public key with OpenSSL's EVP calls. A throwaway key pair
 * agrees on a secret with the device key, HKDF turns that secret into an AES-256-GCM key, and the
 * result carries the public half of the throwaway pair, the nonce and the ciphertext with its tag.
 * The checked OpenSSL steps throw std::runtime_error on failure, and the owning pointers release
 * what was made until then.
 */
#include "inbox_sealer.h"

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/kdf.h>
#include <openssl/param_build.h>
#include <openssl/rand.h>

#include <memory>
#include <stdexcept>

namespace {

template <auto free> struct Free {
    void operator()(auto *p) const { free(p); }
};
using Pkey = std::unique_ptr<EVP_PKEY, Free<EVP_PKEY_free>>;

// On a non-const array data() detaches from shared copies first, so writing through this pointer
// changes only this array.
uchar *raw(QByteArray &data) { return reinterpret_cast<uchar *>(data.data()); }
const uchar *raw(const QByteArray &data) { return reinterpret_cast<const uchar *>(data.constData()); }

QByteArray publicPoint(EVP_PKEY *key)
{
    // An uncompressed P-256 point is a 0x04 byte followed by X and Y of 32 bytes each, so 65 in
    // all; an export of another size is refused.
    QByteArray point(65, Qt::Uninitialized);
    size_t size = 0;
    if (EVP_PKEY_get_octet_string_param(key, OSSL_PKEY_PARAM_PUB_KEY, raw(point), size_t(point.size()), &size) != 1
        || size != 65)
        throw std::runtime_error("public key export");
    return point;
}

Pkey peerKey(const QByteArray &point)
{
    std::unique_ptr<OSSL_PARAM_BLD, Free<OSSL_PARAM_BLD_free>> build(OSSL_PARAM_BLD_new());
    // The same curve that sealEnvelope names P-256; the agreement fails if the two keys are on
    // different curves.
    OSSL_PARAM_BLD_push_utf8_string(build.get(), OSSL_PKEY_PARAM_GROUP_NAME, "prime256v1", 0);
    OSSL_PARAM_BLD_push_octet_string(build.get(), OSSL_PKEY_PARAM_PUB_KEY, point.constData(), size_t(point.size()));
    std::unique_ptr<OSSL_PARAM, Free<OSSL_PARAM_free>> params(OSSL_PARAM_BLD_to_param(build.get()));
    std::unique_ptr<EVP_PKEY_CTX, Free<EVP_PKEY_CTX_free>> ctx(EVP_PKEY_CTX_new_from_name(nullptr, "EC", nullptr));
    EVP_PKEY *key = nullptr;
    if (EVP_PKEY_fromdata_init(ctx.get()) != 1
        || EVP_PKEY_fromdata(ctx.get(), &key, EVP_PKEY_PUBLIC_KEY, params.get()) != 1)
        throw std::runtime_error("device key import");
    return Pkey(key);
}

} // namespace

InboxEnvelope sealEnvelope(const QByteArray &devicePublicKey, const QByteArray &plaintext, const SealOptions &sender)
{
    const Pkey ephemeral(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"));
    if (!ephemeral)
        throw std::runtime_error("ephemeral key");
    QByteArray epk = publicPoint(ephemeral.get());
    // The hybrid prefix carries the parity of Y: a last byte of 0x3b gives 0x07, 0x3a gives 0x06.
    // It is set before info is built, so the key derivation covers the bytes that are really sent.
    if (sender.hybridEpk)
        epk[0] = char(0x06 | (epk[64] & 1));

    const Pkey device = peerKey(devicePublicKey);
    std::unique_ptr<EVP_PKEY_CTX, Free<EVP_PKEY_CTX_free>> agree(EVP_PKEY_CTX_new(ephemeral.get(), nullptr));
    QByteArray secret(32, Qt::Uninitialized);
    size_t secretSize = 32;
    if (EVP_PKEY_derive_init(agree.get()) != 1 || EVP_PKEY_derive_set_peer(agree.get(), device.get()) != 1
        || EVP_PKEY_derive(agree.get(), raw(secret), &secretSize) != 1)
        throw std::runtime_error("agreement");

    // Normally 130 bytes, 65 for each key, which ties the derived key to both sides.
    QByteArray info = epk + (sender.infoWithoutDeviceKey ? QByteArray() : devicePublicKey);
    // The parameters below only point at salt, info, secret and digest, so these locals must
    // outlive the derivation.
    QByteArray salt = sender.salt;
    std::unique_ptr<EVP_KDF, Free<EVP_KDF_free>> kdf(EVP_KDF_fetch(nullptr, "HKDF", nullptr));
    std::unique_ptr<EVP_KDF_CTX, Free<EVP_KDF_CTX_free>> kdfCtx(EVP_KDF_CTX_new(kdf.get()));
    char digest[] = "SHA256";
    const OSSL_PARAM params[] = {
        OSSL_PARAM_construct_utf8_string(OSSL_KDF_PARAM_DIGEST, digest, 0),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_KEY, secret.data(), size_t(secret.size())),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_SALT, salt.data(), size_t(salt.size())),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_INFO, info.data(), size_t(info.size())),
        OSSL_PARAM_construct_end(),
    };
    QByteArray key(32, Qt::Uninitialized);
    if (EVP_KDF_derive(kdfCtx.get(), raw(key), size_t(key.size()), params) != 1)
        throw std::runtime_error("hkdf");

    QByteArray iv(12, Qt::Uninitialized);
    if (RAND_bytes(raw(iv), int(iv.size())) != 1)
        throw std::runtime_error("nonce");
    // GCM does not pad: 5 bytes of plaintext give 5 of ciphertext and a 16-byte tag, 21 in all.
    QByteArray ct(plaintext.size() + 16, Qt::Uninitialized);
    std::unique_ptr<EVP_CIPHER_CTX, Free<EVP_CIPHER_CTX_free>> cipher(EVP_CIPHER_CTX_new());
    int size = 0;
    // The order is fixed: associated data goes in first, with no output buffer, then the
    // plaintext, and the tag can be read only after the final call.
    if (EVP_EncryptInit_ex(cipher.get(), EVP_aes_256_gcm(), nullptr, raw(key), raw(iv)) != 1
        || EVP_EncryptUpdate(cipher.get(), nullptr, &size, raw(sender.associatedData),
                             int(sender.associatedData.size()))
               != 1
        || EVP_EncryptUpdate(cipher.get(), raw(ct), &size, raw(plaintext), int(plaintext.size())) != 1
        || EVP_EncryptFinal_ex(cipher.get(), raw(ct) + size, &size) != 1
        || EVP_CIPHER_CTX_ctrl(cipher.get(), EVP_CTRL_GCM_GET_TAG, 16, ct.data() + plaintext.size()) != 1)
        throw std::runtime_error("encryption");
    return {epk, iv, ct};
}


QJsonObject envelopeJson(const InboxEnvelope &envelope)
{
    return {
        {QStringLiteral("epk"), QString::fromLatin1(envelope.epk.toBase64())},
        {QStringLiteral("iv"), QString::fromLatin1(envelope.iv.toBase64())},
        {QStringLiteral("ct"), QString::fromLatin1(envelope.ct.toBase64())},
    };
}
