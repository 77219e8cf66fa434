#pragma once

#include "common/Result.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// The publisher's signature of a downloaded installer, checked before it runs.
//
// Linux: the file carries its own signature at its end: the installer's bytes,
// the 64-byte Ed25519 signature of exactly those bytes, then the eight ASCII
// bytes "REVOSIG1". A script stops before the trailer and an executable
// ignores it, so the signed file runs as it is. The public key is pinned in
// the setting upgrade/publicKey (Base64 of the 32 raw bytes); an empty or
// malformed key verifies nothing.
//
// Windows: the operating system's Authenticode check, and the signer's
// subject equal to the setting upgrade/publisher.
namespace InstallerSignature {

constexpr qsizetype SignatureSize = 64;
QByteArray trailerMagic();

// True only when `file` ends with a trailer whose signature over the bytes
// before it verifies against `publicKeyBase64`.
bool verifySigned(QByteArrayView file, const QString &publicKeyBase64);

// Reads the file at `path` and checks it with the pinned key (Linux) or the
// operating system (Windows).
bool verifyFile(const QString &path);

// The downloaded installer, read once, so that the bytes checked are the
// bytes started.
//
// Linux: the file is opened once without following a link, and its bytes
// are copied through that descriptor into an in-memory file sealed against
// any further write, growth or shrinking. The signature is checked over that
// copy and the copy is what runs; a file replaced or rewritten on disk
// afterwards changes neither.
//
// Windows: the path, checked and started by the operating system.
class SealedInstaller {
public:
    SealedInstaller() = default;
    ~SealedInstaller();
    SealedInstaller(SealedInstaller &&other) noexcept;
    SealedInstaller &operator=(SealedInstaller &&other) noexcept;
    SealedInstaller(const SealedInstaller &) = delete;
    SealedInstaller &operator=(const SealedInstaller &) = delete;

    // Fails with the text to show when the file cannot be read as a regular
    // file of this user's own, or no sealed copy can be made.
    static Result<SealedInstaller> read(const QString &path);

    const QString &path() const { return m_path; }
    // The sealed copy's descriptor (Linux), closed on exec; -1 when empty.
    int descriptor() const { return m_fd; }
    qint64 size() const { return m_size; }

    // The pinned key's signature over the sealed bytes (Linux), the operating
    // system's check of the file (Windows).
    bool verify() const;

private:
    QString m_path;
    int m_fd = -1;
    qint64 m_size = 0;
};

// The pinned key, as the setting holds it.
QString pinnedPublicKey();

} // namespace InstallerSignature
