#pragma once

#include <QString>
#include <QTemporaryDir>

#include <memory>

// Throwaway certificate authorities for the HTTPS test service, made with the
// openssl command: the trusted test CA with a server certificate for
// 127.0.0.1/localhost, the same CA with a certificate for another name, and a
// second, untrusted CA with its own certificate for 127.0.0.1.
class TestCertificates {
public:
    // Files go into `folder`, or into a temporary folder removed with this object.
    explicit TestCertificates(const QString &folder = QString());
    ~TestCertificates();

    bool generate(QString *error = nullptr);

    QString folder() const { return m_folder; }
    QString caFile() const { return file("ca.pem"); }
    QString serverCertificate() const { return file("server.pem"); }
    QString serverKey() const { return file("server.key"); }
    QString wrongNameCertificate() const { return file("othername.pem"); }
    QString wrongNameKey() const { return file("othername.key"); }
    QString otherCaFile() const { return file("otherca.pem"); }
    QString otherAuthorityCertificate() const { return file("otherauthority.pem"); }
    QString otherAuthorityKey() const { return file("otherauthority.key"); }

private:
    QString file(const char *name) const;
    bool run(const QStringList &arguments, QString *error) const;
    bool makeAuthority(const QString &name, const QString &subject, QString *error) const;
    bool makeServer(const QString &name, const QString &authority, const QString &commonName, const QString &altNames,
                    QString *error) const;

    std::unique_ptr<QTemporaryDir> m_temporary;
    QString m_folder;
};
