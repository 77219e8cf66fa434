/*
 * Packs the files of a list into one byte buffer with matching lists of names and sizes. A first
 * pass takes each size and stops at a path that is no regular file or that pushes the total past
 * the limit. The second pass reads into a buffer allocated once from those sizes, so a file that
 * shrank or grew in between fails the package. A failure carries the path as its text and its kind
 * through the optional pointer.
 */
#include "service/AttachmentFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

QString attachmentBaseName(const QString &path)
{
    // A missing separator gives -1, so a bare name comes back whole; "C:\docs/a.pdf" has them at 2
    // and 7 and yields "a.pdf".
    const qsizetype cut = qMax(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
    return path.mid(cut + 1);
}

Result<AttachmentPackage> CreaPacchettoAllegati(const QString &attachmentList, qint64 maxBytes, PackageError *error)
{
    using R = Result<AttachmentPackage>;
    const auto fail = [error](PackageError kind, const QString &path) {
        if (error)
            *error = kind;
        return R::fail(path);
    };
    if (error)
        *error = PackageError::None;

    // Empty parts are kept: an empty list or a trailing ";" yields an empty path, which fails as
    // Unreadable.
    const QStringList paths = attachmentList.split(QLatin1Char(';'));
    // Sizes first: a file too large for the package is refused unread.
    QList<qint64> sizes;
    qint64 total = 0;
    for (const QString &path : paths) {
        const QFileInfo info(path);
        if (!info.isFile())
            return fail(PackageError::Unreadable, path);
        sizes << info.size();
        total += info.size();
        if (total > maxBytes)
            return fail(PackageError::TooLarge, path);
    }

    AttachmentPackage package;
    // One buffer of the final size, each file read straight into its place.
    package.FilesData.resize(total + 1);
    // Must follow the resize, which may move the bytes. Files of 3 and 5 bytes make a buffer of 9,
    // and the pointer ends at index 8, where the zero byte goes.
    char *at = package.FilesData.data();
    QStringList names, sizeTexts;
    for (qsizetype i = 0; i < paths.size(); ++i) {
        QFile file(paths.at(i));
        if (!file.open(QIODevice::ReadOnly))
            return fail(PackageError::Unreadable, paths.at(i));
        // An empty file skips the loop but keeps its place in both lists, with size 0.
        qint64 left = sizes.at(i);
        while (left > 0) {
            const qint64 n = file.read(at, left);
            if (n <= 0)
                return fail(PackageError::Unreadable, paths.at(i)); // shorter than its size, or a read error
            at += n;
            left -= n;
        }
        char extra;
        if (file.read(&extra, 1) != 0)
            return fail(PackageError::Unreadable, paths.at(i)); // grew while read: its size would be wrong
        sizeTexts << QString::number(sizes.at(i));
        names << attachmentBaseName(paths.at(i));
    }
    *at = '\0';
    package.sFileNames = names.join(QLatin1Char(','));
    package.FileSizes = sizeTexts.join(QLatin1Char(','));
    return R::ok(package);
}

AttachmentPackage emptyLetterPackage()
{
    AttachmentPackage package;
    package.FilesData = QByteArray(2, '\0');
    return package;
}
