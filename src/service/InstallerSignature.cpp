/*
 * Decides whether an installer carries the expected publisher's signature, by a route chosen at
 * compile time. On Windows a configured publisher, the system's trust check and the signer's name
 * must all agree. Elsewhere the whole file is read, split from its end into payload, signature and
 * marker, and verified with the key from the settings. Each failure, from a missing setting to an
 * unreadable file, comes out as plain false, so the caller cannot tell the reasons apart.
 */
#include "service/InstallerSignature.h"

#include "common/Settings.h"

#include <QFile>

#include <openssl/evp.h>

#include <memory>

#ifdef Q_OS_WIN
#include <softpub.h>
#include <wincrypt.h>
#include <windows.h>
#include <wintrust.h>
#endif

namespace InstallerSignature {

QByteArray trailerMagic() { return QByteArrayLiteral("REVOSIG1"); }

bool verifySigned(const QByteArray &file, const QString &publicKeyBase64)
{
    // Strict decoding matters: by default Qt skips invalid characters, and a mistyped key could
    // decode to other bytes. Blanks around the setting are tolerated.
    const auto key
        = QByteArray::fromBase64Encoding(publicKeyBase64.trimmed().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!key || key.decoded.size() != 32)
        return false;
    const QByteArray magic = trailerMagic();
    // The length test keeps the payload size from going negative; 72 bytes is the least, with an
    // empty payload.
    if (file.size() < SignatureSize + magic.size() || !file.endsWith(magic))
        return false;
    // In a file of 1072 bytes the payload is the first 1000, the signature starts at offset 1000
    // and the marker at 1064.
    const qsizetype payloadSize = file.size() - SignatureSize - magic.size();
    const auto *payload = reinterpret_cast<const unsigned char *>(file.constData());
    const auto *signature = payload + payloadSize;

    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>
        pkey(EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr,
                                         reinterpret_cast<const unsigned char *>(key.decoded.constData()),
                                         size_t(key.decoded.size())),
             &EVP_PKEY_free);
    if (!pkey)
        return false;
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, pkey.get()) != 1)
        return false;
    // Ed25519 signs the message itself: one shot, no digest.
    return EVP_DigestVerify(ctx.get(), signature, size_t(SignatureSize), payload, size_t(payloadSize)) == 1;
}

QString pinnedPublicKey() { return Settings::value(QStringLiteral("upgrade/publicKey")).toString(); }

#ifdef Q_OS_WIN
namespace {

// Returns the display name of the first signer's certificate, or an empty string when any step
// fails.
QString signerSubject(const QString &path)
{
    HCERTSTORE store = nullptr;
    HCRYPTMSG message = nullptr;
    const std::wstring file = path.toStdWString();
    if (!CryptQueryObject(CERT_QUERY_OBJECT_FILE, file.c_str(), CERT_QUERY_CONTENT_FLAG_PKCS7_SIGNED_EMBED,
                          CERT_QUERY_FORMAT_FLAG_BINARY, 0, nullptr, nullptr, nullptr, &store, &message, nullptr))
        return QString();
    QString subject;
    DWORD size = 0;
    // Asked twice: first for the size, then for the data. The structure's pointers lead into the
    // same buffer, which must therefore outlive the certificate search.
    if (CryptMsgGetParam(message, CMSG_SIGNER_INFO_PARAM, 0, nullptr, &size)) {
        QByteArray buffer(int(size), Qt::Uninitialized);
        auto *info = reinterpret_cast<PCMSG_SIGNER_INFO>(buffer.data());
        if (CryptMsgGetParam(message, CMSG_SIGNER_INFO_PARAM, 0, info, &size)) {
            // Issuer and serial number are what this kind of search matches on; the other fields
            // stay zero.
            CERT_INFO certInfo{};
            certInfo.Issuer = info->Issuer;
            certInfo.SerialNumber = info->SerialNumber;
            if (PCCERT_CONTEXT cert = CertFindCertificateInStore(store, X509_ASN_ENCODING | PKCS_7_ASN_ENCODING, 0,
                                                                 CERT_FIND_SUBJECT_CERT, &certInfo, nullptr)) {
                wchar_t name[512];
                // The count includes the terminating zero, so 1 means an empty name.
                if (CertGetNameStringW(cert, CERT_NAME_SIMPLE_DISPLAY_TYPE, 0, nullptr, name, 512) > 1)
                    subject = QString::fromWCharArray(name);
                CertFreeCertificateContext(cert);
            }
        }
    }
    CryptMsgClose(message);
    CertCloseStore(store, 0);
    return subject;
}

bool trustedByWindows(const QString &path)
{
    // The file info keeps only a pointer to this string, so it must live through both calls below.
    const std::wstring file = path.toStdWString();
    WINTRUST_FILE_INFO fileInfo{};
    fileInfo.cbStruct = sizeof(fileInfo);
    fileInfo.pcwszFilePath = file.c_str();
    WINTRUST_DATA data{};
    data.cbStruct = sizeof(data);
    data.dwUIChoice = WTD_UI_NONE;
    data.fdwRevocationChecks = WTD_REVOKE_WHOLECHAIN;
    data.dwUnionChoice = WTD_CHOICE_FILE;
    data.pFile = &fileInfo;
    data.dwStateAction = WTD_STATEACTION_VERIFY;
    GUID action = WINTRUST_ACTION_GENERIC_VERIFY_V2;
    const LONG status = WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
    // The verify call leaves state behind in the same structure, and this second call releases it.
    // The verdict is the first call's status.
    data.dwStateAction = WTD_STATEACTION_CLOSE;
    WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
    return status == ERROR_SUCCESS;
}

} // namespace
#endif

bool verifyFile(const QString &path)
{
#ifdef Q_OS_WIN
    const QString publisher = Settings::value(QStringLiteral("upgrade/publisher")).toString().trimmed();
    // The empty test comes first because a failed name lookup is also empty and would equal an
    // unset publisher.
    return !publisher.isEmpty() && trustedByWindows(path) && signerSubject(path) == publisher;
#else
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    return verifySigned(in.readAll(), pinnedPublicKey());
#endif
}

} // namespace InstallerSignature
