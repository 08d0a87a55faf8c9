#!/usr/bin/env python3
"""Writes envelopes.json: inbox envelopes sealed the way the website seals them, made with an
implementation independent of ours (python3-cryptography), for a device key whose scalar starts
with a zero byte. Run again only to change the fixture; the output differs on every run."""
import base64, json, os, pathlib
from cryptography.hazmat.primitives import hashes, serialization
from cryptography.hazmat.primitives.asymmetric import ec
from cryptography.hazmat.primitives.ciphers.aead import AESGCM
from cryptography.hazmat.primitives.kdf.hkdf import HKDF

LABEL = b"kavrin4k-inbox-v1"
b64 = lambda b: base64.b64encode(b).decode()

def public_bytes(key):
    return key.public_key().public_bytes(serialization.Encoding.X962, serialization.PublicFormat.UncompressedPoint)

def seal(device_public, plaintext):
    eph = ec.generate_private_key(ec.SECP256R1())
    epk = public_bytes(eph)
    peer = ec.EllipticCurvePublicKey.from_encoded_point(ec.SECP256R1(), device_public)
    secret = eph.exchange(ec.ECDH(), peer)
    key = HKDF(hashes.SHA256(), 32, salt=LABEL, info=epk + device_public).derive(secret)
    iv = os.urandom(12)
    ct = AESGCM(key).encrypt(iv, plaintext, LABEL)
    return {"epk": b64(epk), "iv": b64(iv), "ct": b64(ct)}

def key_with_leading_zero():
    while True:
        d = int.from_bytes(b"\x00" + os.urandom(31), "big")
        if d > 0:
            return ec.derive_private_key(d, ec.SECP256R1()), d.to_bytes(32, "big")

device, scalar = key_with_leading_zero()
other, _ = key_with_leading_zero()
device_public = public_bytes(device)
payload = lambda obj: json.dumps(obj, ensure_ascii=False).encode()

xtream = {"v": 1, "type": "xtream", "name": "  Living Room  ", "server": "http://line.example.net:8080",
          "username": "alice", "password": "s3cret"}
m3u_long_name = {"v": 1, "type": "m3u", "name": "N" * 61, "url": "http://example.net/get.php?a=1", "epg": "  "}
m3u_with_guide = {"v": 1, "type": "m3u", "name": "Sport \U0001F3C6", "url": "http://example.net/list.m3u",
                  "epg": "http://example.net/guide.xml"}

tampered = seal(device_public, payload(xtream))
ct = bytearray(base64.b64decode(tampered["ct"]))
ct[0] ^= 1
tampered["ct"] = b64(bytes(ct))
url_safe = seal(device_public, payload(xtream))
url_safe["epk"] = url_safe["epk"].replace("+", "-").replace("/", "_")

items = [
    seal(device_public, payload(xtream)),
    seal(public_bytes(other), payload(xtream)),                  # for another device
    "not an envelope",
    url_safe,                                                    # not standard Base64 (unless it had no + or /)
    seal(device_public, payload(m3u_long_name)),
    seal(device_public, b'{"v":1,"type":"m3u","url":"http://x/\xff"}'),  # not UTF-8
    seal(device_public, payload({**xtream, "v": 2})),
    tampered,
    seal(device_public, payload(m3u_with_guide)),
]

fixture = {
    "label": LABEL.decode(),
    "device_private_key": b64(scalar),
    "device_public_key": b64(device_public),
    "known_answer": {"envelope": seal(device_public, b"hello inbox"), "plaintext": "hello inbox"},
    "items": items,
}
out = pathlib.Path(__file__).with_name("envelopes.json")
out.write_text(json.dumps(fixture, indent=1, ensure_ascii=False) + "\n")
