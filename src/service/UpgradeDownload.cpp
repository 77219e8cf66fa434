#include "service/UpgradeDownload.h"

#include "platform/Launcher.h"
#include "service/WebMethods.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>
#include <array>
#include <functional>

#ifndef Q_OS_WIN
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace UpgradeDownload {

namespace {

QString invalidText() { return QStringLiteral("Il file di aggiornamento ricevuto non è valido."); }

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool isBase64(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/'
           || c == '=';
}

// Strict Base64 decoding of a text that comes in pieces: blanks and line
// breaks are dropped, anything else that is not Base64 is refused, and so is
// anything after the padding. Whole groups of four are decoded as soon as a
// piece is in, so only a piece's worth is ever held.
class Base64Pieces {
public:
    // False once the text is refused.
    bool add(QByteArrayView text, const std::function<bool(const QByteArray &)> &decoded)
    {
        // Copied in one pass, blanks dropped, into the room made for it.
        const qsizetype at = m_pending.size();
        m_pending.resize(at + text.size());
        char *out = m_pending.data() + at;
        for (char c : text) {
            const Kind kind = kinds()[static_cast<unsigned char>(c)];
            if (kind == Kind::Blank)
                continue;
            if (kind == Kind::Other || m_ended)
                return false;
            *out++ = c;
        }
        m_pending.truncate(out - m_pending.constData());
        if (m_pending.size() < Piece)
            return true;
        return flush(m_pending.size() / 4 * 4, decoded);
    }
    bool finish(const std::function<bool(const QByteArray &)> &decoded) { return flush(m_pending.size(), decoded); }

private:
    static constexpr qsizetype Piece = 256 * 1024;
    enum class Kind : quint8 { Other, Blank, Base64 };

    static const std::array<Kind, 256> &kinds()
    {
        static const std::array<Kind, 256> table = [] {
            std::array<Kind, 256> t{};
            for (int c = 0; c < 256; ++c)
                t[size_t(c)] = isBlank(char(c)) ? Kind::Blank : isBase64(char(c)) ? Kind::Base64 : Kind::Other;
            return t;
        }();
        return table;
    }

    bool flush(qsizetype n, const std::function<bool(const QByteArray &)> &decoded)
    {
        if (n == 0)
            return true;
        if (m_ended)
            return false; // text after the padding
        auto bytes = QByteArray::fromBase64Encoding(QByteArray::fromRawData(m_pending.constData(), n),
                                                    QByteArray::AbortOnBase64DecodingErrors);
        if (!bytes)
            return false;
        m_ended = m_pending.at(n - 1) == '=';
        m_pending.remove(0, n);
        return decoded(bytes.decoded);
    }

    QByteArray m_pending;
    bool m_ended = false;
};

// The installer's text decoded straight into its file as it arrives; the file
// replaces the installer only once the whole text was good.
class InstallerSink : public SoapEnvelope::ResultSink {
public:
    explicit InstallerSink(const QString &path) : m_out(path) { }

    bool open()
    {
        if (m_out.open(QIODevice::WriteOnly))
            return true;
        m_error = writeError();
        return false;
    }

    bool take(QByteArrayView text) override
    {
        if (m_pieces.add(text, [this](const QByteArray &bytes) { return write(bytes); }))
            return true;
        if (m_error.isEmpty())
            m_error = invalidText();
        return false;
    }

    Status commit()
    {
        if (!m_pieces.finish([this](const QByteArray &bytes) { return write(bytes); }) || m_written == 0) {
            m_out.cancelWriting();
            return Status::fail(m_error.isEmpty() ? invalidText() : m_error);
        }
        if (!m_out.commit())
            return Status::fail(writeError());
        return Status::ok();
    }

    void cancel() { m_out.cancelWriting(); }
    const QString &error() const { return m_error; }

private:
    QString writeError() const
    {
        return QStringLiteral("Impossibile scrivere il file %1: %2")
            .arg(QDir::toNativeSeparators(m_out.fileName()), m_out.errorString());
    }

    bool write(const QByteArray &bytes)
    {
        if (m_out.write(bytes) != bytes.size()) {
            m_error = writeError();
            return false;
        }
        m_written += bytes.size();
        return true;
    }

    QSaveFile m_out;
    Base64Pieces m_pieces;
    qint64 m_written = 0;
    QString m_error;
};

} // namespace

Result<QByteArray> decode(const QString &answer)
{
    // A character beyond Latin-1 turns into "?" and one beyond ASCII stays
    // above 0x7f: neither is Base64, so the strict decoder refuses both.
    const QByteArray text = answer.toLatin1();
    QByteArray out;
    Base64Pieces pieces;
    const auto append = [&out](const QByteArray &bytes) {
        out += bytes;
        return true;
    };
    if (!pieces.add(text, append) || !pieces.finish(append) || out.isEmpty())
        return Result<QByteArray>::fail(invalidText());
    return Result<QByteArray>::ok(std::move(out));
}

QString folder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation))
        .filePath(QStringLiteral("upgrade"));
}

QString installerPath(const QString &folder) { return QDir(folder).filePath(QStringLiteral("Upgrade.exe")); }

namespace {

#ifndef Q_OS_WIN
// A folder another user could change: by writing into it, or by replacing
// it, when it is a link or not owned by this user or root. The home folder
// is taken as the system names it (it may be a link); every folder below it
// must be a folder itself.
bool exposed(const QString &folder, bool followLink)
{
    struct stat st { };
    const QByteArray name = QFile::encodeName(folder);
    if ((followLink ? ::stat(name.constData(), &st) : ::lstat(name.constData(), &st)) != 0)
        return true;
    return !S_ISDIR(st.st_mode) || (st.st_uid != ::geteuid() && st.st_uid != 0)
           || (st.st_mode & (S_IWGRP | S_IWOTH)) != 0;
}

// A folder of root's own that anyone may write into, but where the sticky
// bit keeps each entry to its owner (/tmp): nobody else can move what lies
// below it, so the walk up ends there.
bool stickyRootFolder(const QString &folder)
{
    struct stat st { };
    return ::lstat(QFile::encodeName(folder).constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == 0
           && (st.st_mode & S_ISVTX) != 0;
}
#endif

} // namespace

Status prepareFolder(const QString &folder)
{
    if (!QFileInfo(folder).isDir()) {
        const QString failed
            = QStringLiteral("Impossibile creare la cartella %1.").arg(QDir::toNativeSeparators(folder));
#ifdef Q_OS_WIN
        if (!QDir().mkpath(folder))
            return Status::fail(failed);
#else
        // Each missing folder for the owner alone, whatever the umask: one
        // left open to the group would be refused below.
        QStringList missing;
        for (QString at = QDir::cleanPath(QDir(folder).absolutePath()); !QFileInfo::exists(at);
             at = QFileInfo(at).path())
            missing.prepend(at);
        for (const QString &at : std::as_const(missing))
            if (::mkdir(QFile::encodeName(at).constData(), S_IRWXU) != 0 && errno != EEXIST)
                return Status::fail(failed);
#endif
    }
#ifndef Q_OS_WIN
    // Every folder from this one up to the home folder (or up to the root,
    // for a folder outside it): one that another user could change lets him
    // put his own file in the installer's place.
    const QString home = QDir::cleanPath(QDir::homePath());
    const QString own = QDir::cleanPath(QDir(folder).absolutePath());
    for (QString at = own;;) {
        const bool isHome = at == home;
        if (at != own && !isHome && stickyRootFolder(at))
            break;
        if (exposed(at, isHome))
            return Status::fail(QStringLiteral("La cartella ") + QDir::toNativeSeparators(at)
                                + QStringLiteral(" non è protetta."));
        const QString parent = QFileInfo(at).path();
        if (isHome || parent == at)
            break;
        at = parent;
    }
#endif
    return Status::ok();
}

Status write(const QString &path, const QByteArray &bytes)
{
    QSaveFile out(path);
    // QSaveFile writes to a temporary file and replaces the target on commit, so a failure earlier
    // in this chain leaves a previous installer untouched. A short write counts as a failure too.
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
        return Status::fail(QStringLiteral("Impossibile scrivere il file %1: %2")
                                .arg(QDir::toNativeSeparators(path), out.errorString()));
    return Status::ok();
}

Result<QString> download(const QString &folder)
{
    // The folder first: the installer is written as its text arrives.
    if (Status s = prepareFolder(folder); !s)
        return Result<QString>::fail(s.error());
    const QString path = installerPath(folder);
    InstallerSink sink(path);
    if (!sink.open())
        return Result<QString>::fail(sink.error());
    ServiceFailure failure = ServiceFailure::None;
    const Status answer = WebMethod::GetInstallFile(sink, &failure);
    if (!answer) {
        sink.cancel();
        return Result<QString>::fail(
            failure == ServiceFailure::ResultRefused && !sink.error().isEmpty() ? sink.error() : answer.error());
    }
    if (Status s = sink.commit(); !s)
        return Result<QString>::fail(s.error());
    return Result<QString>::ok(path);
}

Status makeExecutable(const QString &path)
{
    // This replaces the whole permission set, so group and others lose any rights they had.
    if (!QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
        return Status::fail(
            QStringLiteral("Impossibile rendere eseguibile il file %1.").arg(QDir::toNativeSeparators(path)));
    return Status::ok();
}

bool start(const InstallerSignature::SealedInstaller &installer)
{
    const QString folder = QFileInfo(installer.path()).absolutePath();
#ifdef Q_OS_WIN
    // Checked again by path just before, as the box shown in between may
    // have stayed open for long.
    return installer.verify() && Launcher::startDetached(installer.path(), {}, folder);
#else
    return Launcher::startDescriptor(installer.descriptor(), installer.path(), {}, folder);
#endif
}

} // namespace UpgradeDownload
