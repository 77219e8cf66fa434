/*
 * Builds a small set of authorities and server certificates by running the openssl command in one
 * folder. The constructor settles the folder, and generate() then makes the two authorities before
 * the servers they sign. The steps hand results on through files named after the certificate, so a
 * later command finds an earlier one's output by its base name. The first failing command stops
 * the chain.
 */
#include "TestCertificates.h"

#include <QDir>
#include <QFile>
#include <QProcess>

TestCertificates::TestCertificates(const QString &folder)
{
    if (folder.isEmpty()) {
        m_temporary = std::make_unique<QTemporaryDir>();
        m_folder = m_temporary->path();
    } else {
        QDir().mkpath(folder);
        // Made absolute so that a later change of the current directory does not move the files.
        m_folder = QDir(folder).absolutePath();
    }
}

TestCertificates::~TestCertificates() = default;

QString TestCertificates::file(const char *name) const { return QDir(m_folder).filePath(QString::fromLatin1(name)); }

bool TestCertificates::run(const QStringList &arguments, QString *error) const
{
    QProcess openssl;
    openssl.setWorkingDirectory(m_folder);
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    openssl.start(QStringLiteral("openssl"), arguments);
    // A program that cannot be started, one still running after 60 seconds, a crash and a nonzero
    // exit code all count as failure. Merged channels put openssl's own error text into the
    // message.
    if (!openssl.waitForFinished(60000) || openssl.exitStatus() != QProcess::NormalExit || openssl.exitCode() != 0) {
        if (error)
            *error
                = QStringLiteral("openssl %1: %2").arg(arguments.join(u' '), QString::fromLocal8Bit(openssl.readAll()));
        return false;
    }
    return true;
}

bool TestCertificates::makeAuthority(const QString &name, const QString &subject, QString *error) const
{
    // With -x509 the result is a self-signed certificate instead of a request, and -nodes leaves
    // the key unencrypted so that no passphrase is asked for.
    return run({QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
                QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                QStringLiteral("-keyout"), name + QStringLiteral(".key"), QStringLiteral("-out"),
                name + QStringLiteral(".pem"), QStringLiteral("-days"), QStringLiteral("30"), QStringLiteral("-subj"),
                subject, QStringLiteral("-addext"), QStringLiteral("basicConstraints=critical,CA:TRUE"),
                QStringLiteral("-addext"), QStringLiteral("keyUsage=critical,keyCertSign,cRLSign")},
               error);
}

bool TestCertificates::makeServer(const QString &name, const QString &authority, const QString &commonName,
                                  const QString &altNames, QString *error) const
{
    // The extensions go into a file for the signing step, because openssl x509 -req does not copy
    // them from the request by default.
    const QString extensions = name + QStringLiteral(".ext");
    QFile ext(QDir(m_folder).filePath(extensions));
    if (!ext.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    ext.write("basicConstraints=CA:FALSE\n"
              "keyUsage=critical,digitalSignature,keyEncipherment\n"
              "extendedKeyUsage=serverAuth\n");
    ext.write("subjectAltName=" + altNames.toLatin1() + "\n");
    ext.close();

    // First a key and a request, then the authority's signature on it. For "othername" and "ca"
    // this reads ca.pem and ca.key and leaves othername.key, othername.csr and othername.pem.
    return run({QStringLiteral("req"), QStringLiteral("-new"), QStringLiteral("-newkey"), QStringLiteral("ec"),
                QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                QStringLiteral("-keyout"), name + QStringLiteral(".key"), QStringLiteral("-out"),
                name + QStringLiteral(".csr"), QStringLiteral("-subj"), QStringLiteral("/CN=") + commonName},
               error)
           && run({QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), name + QStringLiteral(".csr"),
                   QStringLiteral("-CA"), authority + QStringLiteral(".pem"), QStringLiteral("-CAkey"),
                   authority + QStringLiteral(".key"), QStringLiteral("-CAcreateserial"), QStringLiteral("-out"),
                   name + QStringLiteral(".pem"), QStringLiteral("-days"), QStringLiteral("30"),
                   QStringLiteral("-extfile"), extensions},
                  error);
}

bool TestCertificates::generate(QString *error)
{
    // Catches a temporary folder that could not be created.
    if (m_folder.isEmpty() || (m_temporary && !m_temporary->isValid())) {
        if (error)
            *error = QStringLiteral("no folder for the test certificates");
        return false;
    }
    // An address in a URL is matched against IP entries and a host name against DNS entries, so
    // both are listed.
    const QString local = QStringLiteral("IP:127.0.0.1,DNS:localhost");
    return makeAuthority(QStringLiteral("ca"), QStringLiteral("/CN=Calvento Revo Test CA"), error)
           && makeAuthority(QStringLiteral("otherca"), QStringLiteral("/CN=Another Authority"), error)
           && makeServer(QStringLiteral("server"), QStringLiteral("ca"), QStringLiteral("127.0.0.1"), local, error)
           && makeServer(QStringLiteral("othername"), QStringLiteral("ca"), QStringLiteral("other.invalid"),
                         QStringLiteral("DNS:other.invalid"), error)
           && makeServer(QStringLiteral("otherauthority"), QStringLiteral("otherca"), QStringLiteral("127.0.0.1"),
                         local, error);
}
