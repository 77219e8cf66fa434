#pragma once

#include <QByteArray>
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
bool verifySigned(const QByteArray &file, const QString &publicKeyBase64);

// Reads the file at `path` and checks it with the pinned key (Linux) or the
// operating system (Windows).
bool verifyFile(const QString &path);

// The pinned key, as the setting holds it.
QString pinnedPublicKey();

} // namespace InstallerSignature
