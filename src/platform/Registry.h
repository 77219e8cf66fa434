#pragma once

#include <QString>
#include <functional>

// Registry string values by one full path: root name, backslash, sub-key
// ("HKEY_LOCAL_MACHINE\SOFTWARE\CalventoHome"). The values go through
// RegistryStore::instance().

// The predefined key of one of the seven root names (exact case), else 0.
qint32 RegRootFromName(const QString &name);
// The root name of a predefined key, empty for 0 or an unknown key.
QString RegRootName(qint32 root);

// Splits path into root (output) and sub-key (written back into path). A path
// that ends with a backslash or does not begin with "HKEY_" is refused: the
// format-error sink gets "Incorrect Format:\n\n" and the path, root becomes 0.
void RegSplitPath(QString &path, qint32 &root);

// Where the refused-path message goes; core code shows no boxes, so the shell
// installs a sink that does. The default writes it to the log. An empty
// function restores the default.
void setRegistryFormatErrorSink(std::function<void(QString)> sink);

// The value's text without leading blanks; "Error" for a missing key or value
// or a value too long for the 255-byte read buffer; empty for a refused path
// or an unknown root. path holds only the sub-key afterwards.
QString RegReadString(QString &path, QString &valueName);

// Stores value under an existing key; every failure is silent. path holds
// only the sub-key afterwards.
void RegWriteString(QString &path, QString &valueName, QString &value);
