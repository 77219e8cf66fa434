/*
 * Builds a version text from Qt's kernel type and version, and matches such text exactly to choose
 * a button's press offset.
 */
#include "platform/OsVersion.h"

#include <QSysInfo>

QString GetOsVersionString()
{
    QString type = QSysInfo::kernelType();
    if (type.isEmpty())
        type = QStringLiteral("unknown");
    return type + QLatin1Char('.') + QSysInfo::kernelVersion();
}

int pressOffsetTwips(const QString &osVersion)
{
    if (osVersion == QLatin1String("2.5.1") || osVersion == QLatin1String("2.5.2"))
        return 0;
    return 15;
}
