#pragma once
// Keys under which favorites, recently watched entries and resume positions are kept in the
// plain settings (the registry on Windows), made so that they never hold an account.
//
// An M3U item is known by its stream link, which often carries the username and password
// (".../USER/PASS/123.ts"). Such a key is replaced by an HMAC-SHA-256 of it under a random
// secret of this installation, kept in the secure store; keys without a link (Xtream Codes ids)
// stay as they are. Playlists are told apart by an HMAC of their name too, in lower-case hex:
// names differing only in letter case or holding "/" or "\" would otherwise meet in the
// registry (which ignores case) or be split into groups by QSettings.

#include <QByteArray>
#include <QStringList>
#include <QString>

#include <optional>

class ItemKeys {
public:
    // A secret of secretBytes random bytes, hex-encoded for the secure store.
    static QString newSecret();
    // Nothing when `secret` is not one that newSecret() makes.
    static std::optional<ItemKeys> fromSecret(const QString &secret);

    // The stored form of a favorite / recently watched key ("<type>:<id>").
    QString stored(const QString &itemKey) const;
    // The stored form of a resume key: always hashed, since it is a hash of the link already.
    QString resume(const QString &resumeKey) const;
    // The settings group of one playlist's lists.
    QString scope(const QString &playlistName) const;

    // True for a stored key made by resume(), which migration leaves alone.
    static bool isStoredResumeKey(const QString &key);
    // True for an item key that must not be stored as it is.
    static bool holdsLink(const QString &itemKey);

    // stored() of each key, in place (on a worker for a big catalogue); `keys` none leaves them.
    static void storeAll(const std::optional<ItemKeys> &keys, QStringList &itemKeys);

    static constexpr int secretBytes = 32;

private:
    explicit ItemKeys(QByteArray secret) : _secret(std::move(secret)) {}
    QString mac(const QString &domain, const QString &text) const;

    QByteArray _secret;
};
