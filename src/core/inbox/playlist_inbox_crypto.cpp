/*
 * Opens an inbox envelope in stages: its lengths are checked, its ephemeral point is imported,
 * ECDH with the device key gives a secret, HKDF turns that into an AES key, and GCM decrypts and
 * authenticates. Problems with the envelope itself end as InboxCryptoException, while a failing
 * OpenSSL step goes through check() and becomes std::runtime_error. Key pairs pass through
 * fromPrivate, whether new or stored, so both get the same range checks and the same recomputed
 * public key.
 */
#include "inbox/playlist_inbox_crypto.h"

#include "build_config.h"

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/ec.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/kdf.h>
#include <openssl/param_build.h>

#include <stdexcept>

namespace {

// Serves for three lengths that coincide here: the private scalar, the ECDH secret and the AES-256
// key.
constexpr int scalarSize = 32;
constexpr qsizetype pointSize = 65;
constexpr qsizetype nonceSize = 12;
constexpr qsizetype tagSize = 16;
// Must name the same curve as the NID in sharedCurve() and the "P-256" in generate().
constexpr char curveName[] = "prime256v1";

// The OpenSSL free function is a template argument, so the deleter holds no state. unique_ptr does
// not call it for null, so a failed allocation needs no special case.
template <auto free> struct Free {
    void operator()(auto *p) const { free(p); }
};
using GroupPtr = std::unique_ptr<EC_GROUP, Free<EC_GROUP_free>>;
using PointPtr = std::unique_ptr<EC_POINT, Free<EC_POINT_free>>;
using PkeyPtr = std::unique_ptr<EVP_PKEY, Free<EVP_PKEY_free>>;
using PkeyCtxPtr = std::unique_ptr<EVP_PKEY_CTX, Free<EVP_PKEY_CTX_free>>;
using ParamBuildPtr = std::unique_ptr<OSSL_PARAM_BLD, Free<OSSL_PARAM_BLD_free>>;
using ParamsPtr = std::unique_ptr<OSSL_PARAM, Free<OSSL_PARAM_free>>;
using KdfPtr = std::unique_ptr<EVP_KDF, Free<EVP_KDF_free>>;
using KdfCtxPtr = std::unique_ptr<EVP_KDF_CTX, Free<EVP_KDF_CTX_free>>;
using CipherCtxPtr = std::unique_ptr<EVP_CIPHER_CTX, Free<EVP_CIPHER_CTX_free>>;
using BnCtxPtr = std::unique_ptr<BN_CTX, Free<BN_CTX_free>>;

// OpenSSL reports through a per-thread queue; leave it empty for the next user (the TLS stack too).
[[noreturn]] void fail(const char *step)
{
    ERR_clear_error();
    throw std::runtime_error(std::string("inbox crypto: ") + step + " failed");
}

// Callers pass a whole && chain, which stops at its first failure, so later calls in the chain
// never see a null context.
void check(bool ok, const char *step)
{
    if (!ok)
        fail(step);
}

const uchar *raw(const QByteArray &data)
{
    return reinterpret_cast<const uchar *>(data.constData());
}

uchar *raw(QByteArray &data)
{
    // Non-const data() detaches first, so writing through this pointer cannot change another
    // QByteArray that shared the buffer.
    return reinterpret_cast<uchar *>(data.data());
}

// The curve, made once and shared read-only.
const EC_GROUP *sharedCurve()
{
    // A local static is initialised once even when threads arrive together. It keeps ownership, so
    // callers must not free the returned pointer.
    static const GroupPtr group(EC_GROUP_new_by_curve_name(NID_X9_62_prime256v1));
    check(group != nullptr, "curve setup");
    return group.get();
}

// An EC key of the curve from the given parameters (public point and/or private scalar).
PkeyPtr keyFromParams(int selection, const QByteArray &publicPoint, const BIGNUM *privateScalar)
{
    // Null means only that the import refused the values; setup failures throw. openEnvelope
    // relies on this to report a bad sender point as badKey.
    const ParamBuildPtr build(OSSL_PARAM_BLD_new());
    check(build && OSSL_PARAM_BLD_push_utf8_string(build.get(), OSSL_PKEY_PARAM_GROUP_NAME, curveName, 0)
              && OSSL_PARAM_BLD_push_octet_string(build.get(), OSSL_PKEY_PARAM_PUB_KEY, publicPoint.constData(),
                                                  size_t(publicPoint.size()))
              && (!privateScalar || OSSL_PARAM_BLD_push_BN(build.get(), OSSL_PKEY_PARAM_PRIV_KEY, privateScalar)),
          "key parameters");
    // The builder keeps pointers to the pushed values and copies them only here, so the point and
    // scalar must stay alive until this call.
    const ParamsPtr params(OSSL_PARAM_BLD_to_param(build.get()));
    const PkeyCtxPtr ctx(EVP_PKEY_CTX_new_from_name(nullptr, "EC", nullptr));
    check(params && ctx && EVP_PKEY_fromdata_init(ctx.get()) == 1, "key import");
    EVP_PKEY *key = nullptr;
    // Import decodes the point and refuses one that is not on the curve.
    if (EVP_PKEY_fromdata(ctx.get(), &key, selection, params.get()) != 1) {
        ERR_clear_error();
        return nullptr;
    }
    return PkeyPtr(key);
}

// The x-coordinate of d·E, 32 bytes.
QByteArray sharedSecret(const InboxKeyPair &keys, EVP_PKEY *peer)
{
    const BignumPtr d = InboxKeyPair::_bytesToBig(keys.privateKey);
    const PkeyPtr own = keyFromParams(EVP_PKEY_KEYPAIR, keys.publicKey, d.get());
    check(own != nullptr, "device key import");
    const PkeyCtxPtr ctx(EVP_PKEY_CTX_new_from_pkey(nullptr, own.get(), nullptr));
    // Goes in as the buffer's capacity and comes back as the length written, which is why it is
    // compared again after the derivation.
    size_t size = scalarSize;
    QByteArray secret(scalarSize, Qt::Uninitialized);
    check(ctx && EVP_PKEY_derive_init(ctx.get()) == 1
              && EVP_PKEY_derive_set_peer(ctx.get(), peer) == 1
              && EVP_PKEY_derive(ctx.get(), raw(secret), &size) == 1 && size == scalarSize,
          "key agreement");
    return secret;
}

// With no mode parameter, HKDF runs both extract and expand. The parameters point into the given
// arrays without copying them, and the const_casts only satisfy the OSSL_PARAM signature for input
// that is read.
QByteArray hkdfSha256(const QByteArray &secret, const QByteArray &salt, const QByteArray &info)
{
    const KdfPtr kdf(EVP_KDF_fetch(nullptr, "HKDF", nullptr));
    const KdfCtxPtr ctx(kdf ? EVP_KDF_CTX_new(kdf.get()) : nullptr);
    char digest[] = "SHA256";
    const OSSL_PARAM params[] = {
        OSSL_PARAM_construct_utf8_string(OSSL_KDF_PARAM_DIGEST, digest, 0),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_KEY, const_cast<char *>(secret.constData()),
                                          size_t(secret.size())),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_SALT, const_cast<char *>(salt.constData()),
                                          size_t(salt.size())),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_INFO, const_cast<char *>(info.constData()),
                                          size_t(info.size())),
        OSSL_PARAM_construct_end(),
    };
    QByteArray key(scalarSize, Qt::Uninitialized);
    check(ctx && EVP_KDF_derive(ctx.get(), raw(key), size_t(key.size()), params) == 1, "key derivation");
    return key;
}

// AES-256-GCM; nothing when the tag does not verify.
std::optional<QByteArray> decryptGcm(const QByteArray &key, const QByteArray &nonce, const QByteArray &sealed,
                                     const QByteArray &associatedData)
{
    // Needs sealed to be longer than the tag, which openEnvelope checks. For example, 48 bytes
    // split into 32 of ciphertext and the last 16 as tag.
    const qsizetype textSize = sealed.size() - tagSize;
    QByteArray tag = sealed.right(tagSize);
    QByteArray plain(textSize, Qt::Uninitialized);
    const CipherCtxPtr ctx(EVP_CIPHER_CTX_new());
    int size = 0;
    // The order matters: the nonce length is set before the nonce is passed, and the associated
    // data goes in, with a null output, before the ciphertext. The tag must be in place before the
    // final call.
    check(ctx && EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1
              && EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, int(nonce.size()), nullptr) == 1
              && EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, raw(key), raw(nonce)) == 1
              && EVP_DecryptUpdate(ctx.get(), nullptr, &size, raw(associatedData), int(associatedData.size())) == 1
              && EVP_DecryptUpdate(ctx.get(), raw(plain), &size, raw(sealed), int(textSize)) == 1
              && EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, int(tagSize), tag.data()) == 1,
          "decryption");
    int finalSize = 0;
    // Plaintext is already in the buffer but unauthenticated until this call succeeds, so a
    // mismatch must drop it. GCM adds no bytes here.
    if (EVP_DecryptFinal_ex(ctx.get(), raw(plain) + size, &finalSize) != 1) {
        ERR_clear_error();
        return std::nullopt;
    }
    return plain;
}

} // namespace

QByteArray inboxLabel()
{
    return QByteArrayLiteral(KAVRIN_INBOX_LABEL);
}

// "TWE=" decodes to the two bytes "Ma", while "TWE" is refused for its length of three. An empty
// text gives an empty array, not nothing, so callers must check lengths themselves.
std::optional<QByteArray> decodeBase64Strictly(QStringView text)
{
    // Qt's strict mode still accepts a missing '=' padding.
    if (text.size() % 4 != 0)
        return std::nullopt;
    auto result = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::Base64Encoding
                                                                      | QByteArray::AbortOnBase64DecodingErrors);
    if (!result)
        return std::nullopt;
    // toLatin1 maps characters it cannot hold to '?', which the decoder refuses.
    return std::move(result.decoded);
}

void BignumFree::operator()(BIGNUM *n) const
{
    // Overwrites the number before releasing it, because these hold private scalars.
    BN_clear_free(n);
}

// Works on a copy because masking changes the number, and drops the sign. 2^256 + 5 and 5 both
// give 31 zero bytes and then 05. Without the mask, BN_bn2binpad would fail on the larger one.
QByteArray InboxKeyPair::_bigToBytes(const BIGNUM *n)
{
    const BignumPtr low(BN_dup(n));
    QByteArray out(scalarSize, Qt::Uninitialized);
    check(low != nullptr, "number copy");
    BN_set_negative(low.get(), 0);
    BN_mask_bits(low.get(), scalarSize * 8); // fails only when n is already shorter
    check(BN_bn2binpad(low.get(), raw(out), scalarSize) == scalarSize, "number encoding");
    return out;
}

BignumPtr InboxKeyPair::_bytesToBig(const QByteArray &bytes)
{
    BignumPtr n(BN_bin2bn(raw(bytes), int(bytes.size()), nullptr));
    check(n != nullptr, "number decoding");
    return n;
}

InboxKeyPair InboxKeyPair::generate()
{
    const PkeyPtr key(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"));
    BIGNUM *d = nullptr;
    check(key && EVP_PKEY_get_bn_param(key.get(), OSSL_PKEY_PARAM_PRIV_KEY, &d) == 1, "key generation");
    // OpenSSL allocated d because it was passed in as null, so it is owned and freed here.
    const BignumPtr scalar(d);
    return fromPrivate(_bigToBytes(scalar.get()));
}

InboxKeyPair InboxKeyPair::fromPrivate(const QByteArray &privateKey)
{
    const EC_GROUP *curve = sharedCurve();
    const BignumPtr d = _bytesToBig(privateKey);
    // The length needs its own test because leading zero bytes vanish in the number: 33 bytes
    // starting with zero could still be in range.
    if (privateKey.size() != scalarSize || BN_is_zero(d.get()) || BN_cmp(d.get(), EC_GROUP_get0_order(curve)) >= 0)
        throw std::invalid_argument("not a P-256 private key");

    const BnCtxPtr bnCtx(BN_CTX_new());
    const PointPtr point(EC_POINT_new(curve));
    QByteArray publicKey(pointSize, Qt::Uninitialized);
    // Only the generator's scalar is given, so this computes d·G. EC_POINT_point2oct returns 0 on
    // failure, which the length comparison catches.
    check(bnCtx && point && EC_POINT_mul(curve, point.get(), d.get(), nullptr, nullptr, bnCtx.get()) == 1
              && EC_POINT_point2oct(curve, point.get(), POINT_CONVERSION_UNCOMPRESSED, raw(publicKey),
                                    size_t(pointSize), bnCtx.get())
                     == size_t(pointSize),
          "public key computation");
    return {privateKey, publicKey};
}

// Checks only presence, type and encoding; wrong lengths are left for openEnvelope to report as
// malformed.
std::optional<InboxEnvelope> InboxEnvelope::fromJson(const QJsonObject &json)
{
    const auto field = [&json](const char *key) -> std::optional<QByteArray> {
        const QJsonValue value = json.value(QLatin1String(key));
        if (!value.isString())
            return std::nullopt;
        return decodeBase64Strictly(value.toString());
    };
    auto epk = field("epk");
    auto iv = field("iv");
    auto ct = field("ct");
    if (!epk || !iv || !ct)
        return std::nullopt;
    return InboxEnvelope{std::move(*epk), std::move(*iv), std::move(*ct)};
}

// _reason is declared before _text, so it is already set when toString() reads it. The text is
// stored because what() returns a pointer into it.
InboxCryptoException::InboxCryptoException(QString reason)
    : _reason(std::move(reason)), _text(toString().toUtf8())
{
}

QString InboxCryptoException::toString() const
{
    return QStringLiteral("InboxCryptoException(%1)").arg(_reason);
}

QByteArray openEnvelope(const InboxKeyPair &keys, const InboxEnvelope &envelope, const QByteArray &label)
{
    // A ct of exactly 16 bytes would be a tag with no text and is refused too, so the shortest
    // accepted is 17.
    if (envelope.epk.size() != pointSize || envelope.iv.size() != nonceSize || envelope.ct.size() <= tagSize)
        throw InboxCryptoException(InboxCryptoException::malformed);

    // The first byte must announce an uncompressed or hybrid point, and the point must lie on the curve.
    const PkeyPtr peer = keyFromParams(EVP_PKEY_PUBLIC_KEY, envelope.epk, nullptr);
    if (!peer)
        throw InboxCryptoException(InboxCryptoException::badKey);

    // Both public keys go into the HKDF info, sender first, which ties the AES key to this pair of
    // parties. The sealing side must use the same order and label.
    const QByteArray aesKey = hkdfSha256(sharedSecret(keys, peer.get()), label, envelope.epk + keys.publicKey);
    std::optional<QByteArray> plain = decryptGcm(aesKey, envelope.iv, envelope.ct, label);
    // Another device's key, altered bytes and a different label all show up as the same tag
    // failure and cannot be told apart here.
    if (!plain)
        throw InboxCryptoException(InboxCryptoException::notForThisDevice);
    return std::move(*plain);
}
