#pragma once

#include <QString>

// The documents of a fax or letter, as the attachment lists choose them.
namespace Attachments {

// The Open dialog's type list: ten types, every file first.
QString dialogFilter();
// Only an existing file is accepted, no read-only box.
constexpr int DialogFlags = 6148;

// The stored list joins paths by ";", so a path holding one would come
// back as two files: such a path cannot be attached.
bool canAttach(const QString &path);
QString refusalText(const QString &path);

// What the list says when a listed file cannot be opened.
QString missingFileText(const QString &path);

} // namespace Attachments
