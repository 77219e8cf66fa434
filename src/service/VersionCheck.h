#pragma once

#include "common/Result.h"

#include <QString>

// Whether the service offers another client version than the installed one.
namespace VersionCheck {

enum class Outcome {
    UpToDate, // "Nessun aggiornamento disponibile."
    Offer, // ask whether to install; older service versions too
    CheckFailed, // no usable answer
};

// The installed version from the registry text: trimmed and filtered to its
// digits and dots. A value that could not be read ("Error") counts as
// `fallback`, filtered the same way.
QString installedVersion(const QString &registryText, const QString &fallback = QString());

// Exact, case-sensitive comparison with the service's answer, taken unchanged.
// A failed call and an answer holding "KO" are no version at all.
Outcome compare(const QString &installed, const Result<QString> &serviceAnswer);

// The registry value v under HKEY_LOCAL_MACHINE\SOFTWARE\CalventoHome. No
// installer writes it on Linux, where the build's own version stands in.
QString readInstalledVersion();

// The version this program was built as.
QString buildVersion();

} // namespace VersionCheck
