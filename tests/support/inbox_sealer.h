#pragma once
// The website's side of the inbox encryption, written against OpenSSL directly so that the
// device's opening is checked against an independent sealer.

#include "inbox/playlist_inbox_crypto.h"

#include <QJsonObject>

// What the sealer binds into the envelope; the defaults are what the website does.
struct SealOptions {
    QByteArray salt = inboxLabel();
    QByteArray associatedData = inboxLabel();
    bool infoWithoutDeviceKey = false;
    bool hybridEpk = false; // send the ephemeral key in SEC1 hybrid form
};

// Seals plaintext for the device's 65-byte public key with a fresh ephemeral key and nonce.
InboxEnvelope sealEnvelope(const QByteArray &devicePublicKey, const QByteArray &plaintext,
                           const SealOptions &options = {});

// The envelope as the inbox service hands it out: "epk", "iv" and "ct" in standard Base64.
QJsonObject envelopeJson(const InboxEnvelope &envelope);
