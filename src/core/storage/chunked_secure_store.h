#pragma once
// Keeps values of any size in a store whose entries are limited (Windows Credential Manager
// refuses a secret over 2,560 bytes).
//
// A value that fits is stored as it is under its key. A larger one is cut into pieces stored
// under "<key>#<slot><n>", and the key itself then holds a manifest, written last, naming the
// slot, the number of pieces, the size and the SHA-256 of the whole. The two slots alternate,
// so the pieces of the value in force are never touched while a new one is written: a write
// interrupted half-way leaves the previous value readable. A manifest that is malformed, or
// pieces that are missing or do not match it, can only come from damage: reading fails
// (never gives a truncated value, nor none), so that nothing is written over it unawares.

#include "storage/secure_store.h"

#include <QHash>

#include <memory>

class ChunkedSecureStore : public SecureStore {
public:
    static constexpr qsizetype credentialManagerLimit = 2560; // bytes of UTF-8 per entry

    explicit ChunkedSecureStore(std::unique_ptr<SecureStore> backend,
                                qsizetype maxEntryBytes = credentialManagerLimit);

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<void> write(QString key, QString value) override;
    QCoro::Task<void> remove(QString key) override;

    // The backend entry that holds piece `index` of `key` in `slot` ('a' or 'b').
    static QString pieceKey(const QString &key, QChar slot, int index);

private:
    struct Manifest {
        QChar slot;
        int count = 0;
        qsizetype size = 0;
        QByteArray sha256; // hex

        QString text() const;
        // Nothing when `text` is not a well-formed manifest of pieces of at most maxPieceBytes.
        static std::optional<Manifest> parse(const QString &text, qsizetype maxPieceBytes);
    };
    using Layout = std::optional<Manifest>; // nothing: the key holds its value itself, or nothing

    // What the backend holds under `key`, from memory when this store has seen it.
    QCoro::Task<Layout> layoutOf(QString key);
    // Removes the pieces of a replaced value; the new value is in force already, so a failure
    // here only leaves unused entries behind.
    QCoro::Task<void> removePieces(QString key, Manifest manifest);

    std::unique_ptr<SecureStore> _backend;
    qsizetype _maxEntryBytes;
    QHash<QString, Layout> _layouts;
};
