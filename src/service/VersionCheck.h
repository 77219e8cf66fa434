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

// The whole check for the registry text as read and the service's answer.
// An unreadable value is the empty version, which an empty answer equals;
// `fallback` stands in for it only against an answer that is not empty, so
// it never turns an empty answer into an offer.
Outcome check(const QString &registryText, const Result<QString> &serviceAnswer, const QString &fallback = QString());

// check() against the registry value v under
// HKEY_LOCAL_MACHINE\SOFTWARE\CalventoHome. No installer writes it on Linux,
// where the build's own version is the fallback.
Outcome checkInstalled(const Result<QString> &serviceAnswer);

// The installed version as check() reads it against a non-empty answer.
QString readInstalledVersion();

// The version this program was built as.
QString buildVersion();

} // namespace VersionCheck
