/*
 * Makes an Ed25519 key pair through OpenSSL's EVP interface and uses it to append a signature
 * trailer to installer bytes. If key generation fails in the constructor, the key pointer stays
 * null and the later calls answer with false or an empty result.
 */
#include "InstallerSigner.h"

#include <openssl/evp.h>

struct InstallerSigner::Key {
    EVP_PKEY *pkey = nullptr;
    ~Key() { EVP_PKEY_free(pkey); }
};

InstallerSigner::InstallerSigner() : m_key(std::make_unique<Key>())
{
    EVP_PKEY_CTX *ctx = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
    if (ctx && EVP_PKEY_keygen_init(ctx) == 1)
        EVP_PKEY_keygen(ctx, &m_key->pkey);
    EVP_PKEY_CTX_free(ctx);
}

InstallerSigner::~InstallerSigner() = default;

bool InstallerSigner::isValid() const { return m_key->pkey != nullptr; }

QString InstallerSigner::publicKeyBase64() const
{
    if (!isValid())
        return QString();
    QByteArray raw(32, '\0');
    size_t size = size_t(raw.size());
    if (EVP_PKEY_get_raw_public_key(m_key->pkey, reinterpret_cast<unsigned char *>(raw.data()), &size) != 1)
        return QString();
    raw.resize(qsizetype(size));
    return QString::fromLatin1(raw.toBase64());
}

QByteArray InstallerSigner::sign(const QByteArray &installer) const
{
    QByteArray signature(64, '\0');
    size_t size = size_t(signature.size());
    EVP_MD_CTX *ctx = EVP_MD_CTX_new();
    // No digest is named because Ed25519 hashes the message itself, so the whole installer goes
    // through one call.
    const bool ok
        = ctx && isValid() && EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, m_key->pkey) == 1
          && EVP_DigestSign(ctx, reinterpret_cast<unsigned char *>(signature.data()), &size,
                            reinterpret_cast<const unsigned char *>(installer.constData()), size_t(installer.size()))
                 == 1;
    EVP_MD_CTX_free(ctx);
    if (!ok)
        return QByteArray();
    // The 48-byte quick script becomes 48 + 64 + 8 = 120 bytes.
    return installer + signature + QByteArrayLiteral("REVOSIG1");
}

QByteArray InstallerSigner::signedQuickScript() const
{
    return sign(QByteArrayLiteral("#!/bin/sh\n# Calvento Revo test installer\nexit 0\n"));
}
