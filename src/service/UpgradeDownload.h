#pragma once

#include "common/Result.h"
#include "service/InstallerSignature.h"

#include <QByteArray>
#include <QString>

// Fetching the installer of a new version and putting it where it can run.
// Every failure carries the text the user sees before "Download fallito".
namespace UpgradeDownload {

// The installer's Base64 text as the service sends it: blanks and line breaks
// are dropped, anything else that is not Base64 is refused, and so is an
// empty result ("KO - 101" must never become installer bytes).
Result<QByteArray> decode(const QString &answer);

// Where the installer is written: a folder of this user's own, not the
// program folder, which is often not writable or writable by others.
QString folder();
QString installerPath(const QString &folder);

// Creates the folder (owner only) when missing; refuses one that is not the
// user's own or that others may write into.
Status prepareFolder(const QString &folder);

// Writes the whole file or nothing.
Status write(const QString &path, const QByteArray &bytes);

// Folder, GetInstallFile decoded into the file as its text arrives: the
// written file's path. The file is replaced only by a whole, valid installer.
Result<QString> download(const QString &folder);

// Execute rights for the owner alone.
Status makeExecutable(const QString &path);

// Starts the installer, in its own folder, without a shell or the desktop's
// action for it: on Linux the sealed bytes that were checked, whatever lies
// at its path by now; on Windows the file at its path.
bool start(const InstallerSignature::SealedInstaller &installer);

} // namespace UpgradeDownload
