#pragma once

#include <QString>
#include <QVariant>

// The program's settings: the user's INI file (organisation "Calvento",
// application "Revo") over the defaults shipped beside the executable in
// defaults.ini. Nothing here ever logs a value.
class Settings {
public:
    static QVariant value(const QString &key);
    static void setValue(const QString &key, const QVariant &value);
    // The shipped default alone, ignoring the user's file.
    static QVariant defaultValue(const QString &key);
    static QString defaultsFile();
    static QString userFile();

    static QString databasePassword();
    static QString serviceHost();
    static qint64 serviceTimeoutMs();
    static QString caCertificatesFile();
    static QString siteAddress();
    // Largest attachment package a message may send (service/maxPackageBytes).
    static qint64 maxPackageBytes();
    // Largest installer an upgrade accepts (upgrade/maxInstallerBytes).
    static qint64 maxInstallerBytes();
    // This installation's identity, made once and kept in the user's file.
    static QString installationId();
};
