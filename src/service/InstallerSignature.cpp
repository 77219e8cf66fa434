/*
 * Decides whether an upgrade installer carries the expected signature. On Windows the system
 * checks the file's embedded signature and the signer's name is compared with the configured
 * publisher. Elsewhere SealedInstaller::read copies the file into a sealed memory file, and verify
 * maps that copy and hands it to verifySigned, which checks an Ed25519 signature at the file's end
 * against the configured key. read has to succeed before verify can, and the object owns the
 * memory file until it is destroyed or moved from.
 */
#include "service/InstallerSignature.h"

#include "common/Settings.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>

#include <openssl/evp.h>

#include <memory>
#include <utility>

#ifndef Q_OS_WIN
#include <cerrno>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#ifdef Q_OS_WIN
#include <softpub.h>
#include <wincrypt.h>
#include <windows.h>
#include <wintrust.h>
#endif

namespace InstallerSignature {

// These 8 bytes end a signed file, right after the signature.
QByteArray trailerMagic() { return QByteArrayLiteral("REVOSIG1"); }

// The file is payload, signature, magic, in that order, and only the payload is signed. With a
// 64-byte signature and the 8-byte magic, a file of 1000 bytes has a payload of 928, and the
// signature starts at offset 928.
bool verifySigned(QByteArrayView file, const QString &publicKeyBase64)
{
    // Strict decoding: one character outside the Base64 alphabet fails the whole key instead of
    // being skipped. Blanks and line ends around it are trimmed first.
    const auto key
        = QByteArray::fromBase64Encoding(publicKeyBase64.trimmed().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // A raw Ed25519 public key is exactly 32 bytes; a missing or shortened setting fails here.
    if (!key || key.decoded.size() != 32)
        return false;
    const QByteArray magic = trailerMagic();
    // The length test comes first, so the payload size below cannot be negative.
    if (file.size() < SignatureSize + magic.size() || !file.endsWith(magic))
        return false;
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
    // The smart pointers free key and context on every return.
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, pkey.get()) != 1)
        return false;
    // Ed25519 signs the message itself: one shot, no digest.
    return EVP_DigestVerify(ctx.get(), signature, size_t(SignatureSize), payload, size_t(payloadSize)) == 1;
}

QString pinnedPublicKey() { return Settings::value(QStringLiteral("upgrade/publicKey")).toString(); }

#ifdef Q_OS_WIN
namespace {

// The display name of the file's first signer, or an empty string when any step fails. The signer
// record holds only issuer and serial number, which then find the certificate in the store that
// came with the signature.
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
    // Called without a buffer it only reports the size; the second call fills the buffer.
    if (CryptMsgGetParam(message, CMSG_SIGNER_INFO_PARAM, 0, nullptr, &size)) {
        QByteArray buffer(int(size), Qt::Uninitialized);
        auto *info = reinterpret_cast<PCMSG_SIGNER_INFO>(buffer.data());
        if (CryptMsgGetParam(message, CMSG_SIGNER_INFO_PARAM, 0, info, &size)) {
            CERT_INFO certInfo{};
            certInfo.Issuer = info->Issuer;
            certInfo.SerialNumber = info->SerialNumber;
            if (PCCERT_CONTEXT cert = CertFindCertificateInStore(store, X509_ASN_ENCODING | PKCS_7_ASN_ENCODING, 0,
                                                                 CERT_FIND_SUBJECT_CERT, &certInfo, nullptr)) {
                wchar_t name[512];
                // The count includes the closing null, so 1 means an empty name.
                if (CertGetNameStringW(cert, CERT_NAME_SIMPLE_DISPLAY_TYPE, 0, nullptr, name, 512) > 1)
                    subject = QString::fromWCharArray(name);
                CertFreeCertificateContext(cert);
            }
        }
    }
    // Reached on every path once CryptQueryObject has succeeded, so both handles are released even
    // without a subject.
    CryptMsgClose(message);
    CertCloseStore(store, 0);
    return subject;
}

bool trustedByWindows(const QString &path)
{
    const std::wstring file = path.toStdWString();
    WINTRUST_FILE_INFO fileInfo{};
    fileInfo.cbStruct = sizeof(fileInfo);
    // Points into file, which therefore has to live until the closing call.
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
    // The verify call keeps state that this second call releases; the verdict is the first call's
    // status.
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
    // The publisher must be set: signerSubject returns an empty string on failure, which would
    // equal an empty setting. The names must match exactly, case included.
    return !publisher.isEmpty() && trustedByWindows(path) && signerSubject(path) == publisher;
#else
    // The copy lasts only for this call, so the answer is about the bytes as they were when read.
    const Result<SealedInstaller> sealed = SealedInstaller::read(path);
    return sealed && sealed.value().verify();
#endif
}

} // namespace InstallerSignature

namespace InstallerSignature {

SealedInstaller::~SealedInstaller()
{
#ifndef Q_OS_WIN
    if (m_fd >= 0)
        ::close(m_fd);
#endif
}

// The source is left with -1 and size 0, so just one object closes the descriptor and verify on
// the emptied one returns false.
SealedInstaller::SealedInstaller(SealedInstaller &&other) noexcept
    : m_path(std::move(other.m_path)), m_fd(std::exchange(other.m_fd, -1)), m_size(std::exchange(other.m_size, 0))
{ }

SealedInstaller &SealedInstaller::operator=(SealedInstaller &&other) noexcept
{
    if (this != &other) {
        // gone takes over the old descriptor and closes it at the end of this block. Without the
        // self-assignment test it would close the one to be kept.
        SealedInstaller gone(std::move(*this));
        m_path = std::move(other.m_path);
        m_fd = std::exchange(other.m_fd, -1);
        m_size = std::exchange(other.m_size, 0);
    }
    return *this;
}

#ifdef Q_OS_WIN

// Only notes the path and cannot fail; the file is first looked at in verify.
Result<SealedInstaller> SealedInstaller::read(const QString &path)
{
    SealedInstaller s;
    s.m_path = path;
    return Result<SealedInstaller>::ok(std::move(s));
}

bool SealedInstaller::verify() const { return verifyFile(m_path); }

#else

namespace {

// Kernels from 6.3 on may make a memory file non-executable unless asked
// otherwise; older ones refuse the flag, and their memory files execute.
#ifndef MFD_EXEC
#define MFD_EXEC 0x0010U
#endif

int executableMemoryFile()
{
    // Sealing has to be allowed at creation, or adding the seals in read would fail. The name is a
    // label only; no file of that name appears on disk.
    int fd = ::memfd_create("Upgrade.exe", MFD_CLOEXEC | MFD_ALLOW_SEALING | MFD_EXEC);
    if (fd < 0 && errno == EINVAL)
        fd = ::memfd_create("Upgrade.exe", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    return fd;
}

// write may take fewer bytes than offered: if 4096 of 1,048,576 go through, the loop goes on with
// the other 1,044,480. An interrupted call is repeated, and a result of 0 counts as failure so the
// loop cannot spin.
bool writeAll(int fd, const char *data, ssize_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= n;
    }
    return true;
}

} // namespace

Result<SealedInstaller> SealedInstaller::read(const QString &path)
{
    const QString shown = QDir::toNativeSeparators(path);
    const auto unreadable = [&shown](int error) {
        return Result<SealedInstaller>::fail(
            error == ENOMEM || error == ENOSPC
                ? QStringLiteral("Memoria insufficiente per leggere il file %1.").arg(shown)
                : QStringLiteral("Impossibile leggere il file %1.").arg(shown));
    };
    const auto unsafe = [&shown] {
        return Result<SealedInstaller>::fail(
            QStringLiteral("Il file %1 non è un file protetto di questo utente: non verrà eseguito.").arg(shown));
    };

    // Not blocking: a FIFO in its place must not hold the window up.
    const int in
        = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    // With O_NOFOLLOW a symbolic link as the last part of the path fails with ELOOP and gets the
    // refusal message, not the read error.
    if (in < 0)
        return errno == ELOOP ? unsafe() : unreadable(errno);
    const auto closeIn = qScopeGuard([in] { ::close(in); });
    struct stat st { };
    // Asks the open descriptor, not the path, so the answer concerns the very file read below.
    if (::fstat(in, &st) != 0)
        return unreadable(errno);
    // Its folders are checked to be closed to others: the file itself must
    // be a plain file written by this user.
    if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
        return unsafe();

    // From here each early return destroys s, which closes the memory file.
    SealedInstaller s;
    s.m_path = path;
    s.m_fd = executableMemoryFile();
    if (s.m_fd < 0)
        return unreadable(errno);
    constexpr ssize_t Chunk = 1 << 20;
    // The nothrow form lets a lack of memory end in the message for ENOMEM instead of an
    // exception.
    const std::unique_ptr<char[]> buffer(new (std::nothrow) char[Chunk]);
    if (!buffer)
        return unreadable(ENOMEM);
    for (;;) {
        const ssize_t n = ::read(in, buffer.get(), Chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return unreadable(errno);
        if (n == 0)
            break;
        if (!writeAll(s.m_fd, buffer.get(), n))
            return unreadable(errno);
        // Adds up the bytes copied rather than using st_size, so m_size matches the memory file
        // even if the source changed length meanwhile.
        s.m_size += n;
    }
    // Runnable and readable (a script's interpreter reads it) by its owner
    // alone, then closed to every change, the seals included.
    if (::fchmod(s.m_fd, S_IRUSR | S_IXUSR) != 0
        || ::fcntl(s.m_fd, F_ADD_SEALS, F_SEAL_WRITE | F_SEAL_GROW | F_SEAL_SHRINK | F_SEAL_SEAL) != 0)
        return unreadable(errno);
    return Result<SealedInstaller>::ok(std::move(s));
}

bool SealedInstaller::verify() const
{
    // Turns away an object without a descriptor and a copy too short for signature and magic,
    // which also avoids mapping zero bytes.
    if (m_fd < 0 || m_size < SignatureSize + trailerMagic().size())
        return false;
    // Ed25519 checks the whole message at once: map the sealed copy rather
    // than hold a second one.
    void *mapped = ::mmap(nullptr, size_t(m_size), PROT_READ, MAP_PRIVATE, m_fd, 0);
    if (mapped == MAP_FAILED)
        return false;
    // The view only borrows the mapping, so the result is kept and the mapping released
    // afterwards.
    const bool good = verifySigned(QByteArrayView(static_cast<const char *>(mapped), m_size), pinnedPublicKey());
    ::munmap(mapped, size_t(m_size));
    return good;
}

#endif

} // namespace InstallerSignature
