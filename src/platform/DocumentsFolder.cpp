/*
 * Takes the first non-empty of three sources in turn; the environment and home paths are cleaned,
 * while the standard location is returned as Qt gives it.
 */
#include "platform/DocumentsFolder.h"

#include <QDir>
#include <QStandardPaths>

QString documentsFolder()
{
    const QString fromEnvironment = qEnvironmentVariable("XDG_DOCUMENTS_DIR");
    if (!fromEnvironment.isEmpty())
        return QDir::cleanPath(fromEnvironment);
    const QString standard = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!standard.isEmpty())
        return standard;
    return QDir::cleanPath(QDir::homePath() + QStringLiteral("/Documents"));
}
