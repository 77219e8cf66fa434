/*
 * Looks settings up in two INI files: the user's, which setValue writes, and the shipped defaults,
 * which are only read here. value() asks the user's file first; the size and time limits also pass
 * through positiveOr, so a bad entry falls back to a built-in number. Both files are opened on
 * first use and shared by all later calls.
 */
#include "common/Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>
#include <QUuid>

namespace {

// Opened once: every web-service call reads several keys, and opening the
// files each time costs more than the call's own work on loopback. Writes go
// through the same objects, so a changed setting is seen at once.
QSettings &userSettings()
{
    static QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Calvento"),
                              QStringLiteral("Revo"));
    return settings;
}

QSettings &defaultSettings()
{
    // The first use fixes the path, and the application object must exist by then.
    static QSettings settings(Settings::defaultsFile(), QSettings::IniFormat);
    return settings;
}

// A positive whole number under `key`, else `fallback`.
qint64 positiveOr(const QString &key, qint64 fallback)
{
    // ok ends false for a missing key or a text such as "10MB", so these, 0 and -5 all give the
    // fallback.
    bool ok = false;
    const qint64 n = Settings::value(key).toLongLong(&ok);
    return ok && n > 0 ? n : fallback;
}

} // namespace

QString Settings::defaultsFile()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("defaults.ini"));
}

QString Settings::userFile() { return userSettings().fileName(); }

QVariant Settings::defaultValue(const QString &key) { return defaultSettings().value(key); }

QVariant Settings::value(const QString &key)
{
    QSettings &user = userSettings();
    // Presence decides, not content: an empty entry in the user's file still hides the default.
    if (user.contains(key))
        return user.value(key);
    return defaultValue(key);
}

void Settings::setValue(const QString &key, const QVariant &value)
{
    QSettings &user = userSettings();
    user.setValue(key, value);
    // Writes the change out now instead of at QSettings' own later moment.
    user.sync();
}

QString Settings::databasePassword() { return value(QStringLiteral("database/password")).toString(); }

QString Settings::serviceHost() { return value(QStringLiteral("service/host")).toString().trimmed(); }

// The fallback is three hours: 3 * 60 * 60 * 1000 ms.
qint64 Settings::serviceTimeoutMs() { return positiveOr(QStringLiteral("service/timeoutMs"), 10800000); }

QString Settings::caCertificatesFile() { return value(QStringLiteral("service/caCertificates")).toString(); }

QString Settings::siteAddress() { return value(QStringLiteral("site/address")).toString().trimmed(); }

qint64 Settings::maxPackageBytes() { return positiveOr(QStringLiteral("service/maxPackageBytes"), 50LL * 1024 * 1024); }

qint64 Settings::maxInstallerBytes()
{
    return positiveOr(QStringLiteral("upgrade/maxInstallerBytes"), 200LL * 1024 * 1024);
}

QString Settings::installationId()
{
    const QString key = QStringLiteral("installation/id");
    // Not read through value(): an id in the shipped defaults would be shared by every
    // installation.
    QString id = userSettings().value(key).toString();
    if (id.isEmpty()) {
        id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        setValue(key, id);
    }
    return id;
}
