#pragma once

#include "common/Result.h"
#include "service/AttachmentPackage.h"

#include <QString>

enum class PackageError { None, Unreadable, TooLarge };

// Reads every file of an attachment list (paths joined by ";") into one
// package. A path that is not a readable regular file fails the whole package;
// so does a package whose files together exceed `maxBytes`, found out from
// their sizes before any file is read.
Result<AttachmentPackage> CreaPacchettoAllegati(const QString &attachmentList, qint64 maxBytes,
                                                PackageError *error = nullptr);

// The package of a letter without attachments.
AttachmentPackage emptyLetterPackage();

// The file's name as the service gets it: the part after the last "\" or "/".
QString attachmentBaseName(const QString &path);
