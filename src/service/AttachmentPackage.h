#pragma once

#include <QByteArray>
#include <QString>

// The attachment files of one message as the sending methods take them: every
// file's bytes back to back plus one zero byte, and the names and sizes lists.
struct AttachmentPackage {
    QByteArray FilesData;
    QString sFileNames;
    QString FileSizes;
};
