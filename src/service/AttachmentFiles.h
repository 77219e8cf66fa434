#pragma once

#include "common/Result.h"
#include "service/AttachmentPackage.h"

#include <QString>

// Reads every file of an attachment list (paths joined by ";") into one
// package. A path that is not a readable regular file fails the whole package.
Result<AttachmentPackage> CreaPacchettoAllegati(const QString &attachmentList);

// The package of a letter without attachments.
AttachmentPackage emptyLetterPackage();

// The file's name as the service gets it: the part after the last "\" or "/".
QString attachmentBaseName(const QString &path);
