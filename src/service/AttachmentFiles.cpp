#include "service/AttachmentFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

QString attachmentBaseName(const QString &path)
{
    const qsizetype cut = qMax(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
    return path.mid(cut + 1);
}

Result<AttachmentPackage> CreaPacchettoAllegati(const QString &attachmentList)
{
    AttachmentPackage package;
    QStringList names;
    QStringList sizes;
    for (const QString &path : attachmentList.split(QLatin1Char(';'))) {
        QFile file(path);
        if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
            return Result<AttachmentPackage>::fail(path);
        const QByteArray bytes = file.readAll();
        if (file.error() != QFileDevice::NoError)
            return Result<AttachmentPackage>::fail(path);
        package.FilesData += bytes;
        sizes << QString::number(bytes.size());
        names << attachmentBaseName(path);
    }
    package.FilesData += '\0';
    package.sFileNames = names.join(QLatin1Char(','));
    package.FileSizes = sizes.join(QLatin1Char(','));
    return Result<AttachmentPackage>::ok(package);
}

AttachmentPackage emptyLetterPackage()
{
    AttachmentPackage package;
    package.FilesData = QByteArray(2, '\0');
    return package;
}
