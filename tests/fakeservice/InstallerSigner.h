#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

// A throwaway Ed25519 publisher key, made in memory when constructed and never
// written anywhere: signs test installers the way the publisher signs a real
// one (installer bytes, 64-byte signature, "REVOSIG1").
class InstallerSigner {
public:
    InstallerSigner();
    ~InstallerSigner();
    InstallerSigner(const InstallerSigner &) = delete;
    InstallerSigner &operator=(const InstallerSigner &) = delete;

    bool isValid() const;
    // Base64 of the 32 raw public-key bytes, as the setting upgrade/publicKey holds it.
    QString publicKeyBase64() const;
    // The installer followed by its signature trailer.
    QByteArray sign(const QByteArray &installer) const;

    // A shell script that exits at once, signed.
    QByteArray signedQuickScript() const;

private:
    struct Key;
    std::unique_ptr<Key> m_key;
};
